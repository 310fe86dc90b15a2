#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The checks the display dialogs make before they close with OK, without any window.
namespace DisplayDialogRules {

// Result of checking a number field: the value, or the message that keeps the dialog open.
struct NumberCheck
{
    bool ok = false;
    qint64 value = 0;
    QString message;
};

// An unsigned field limited to [minimum, maximum]: text that is not a number or lies outside
// the range is refused with the standard field message.
NumberCheck checkUnsigned(const QString& text, quint32 minimum, quint32 maximum);
// A signed integer field.
NumberCheck checkInteger(const QString& text);

inline constexpr quint32 kMinPoints = 200;
inline constexpr quint32 kMaxPoints = 100000;
inline constexpr quint32 kMinSavedRows = 0;
inline constexpr quint32 kMaxSavedRows = 100000000;

// The first kind (BaseLine, RawData, Differ) whose maximum is below its minimum gives
// "<kind>坐标轴最小值不能大于最大值！"; equal bounds are fine.
std::optional<QString> axisRangeError(const std::array<int, 3>& minimum,
                                      const std::array<int, 3>& maximum);

// Caption colour of a colour cell: black on white, white on every other colour (0x00BBGGRR).
uint32_t cellTextColour(uint32_t background);

} // namespace DisplayDialogRules
