#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// What the port, power and target-UART dialogs decide, without any window.
namespace ConnectionRules {

// At most this many baud choices are offered.
inline constexpr int kMaxBaudChoices = 20;

// The entry whose decimal value equals the rate: the last such entry in the port dialog, the
// first in the target-UART dialog; entry 0 when none does, -1 for an empty list.
int lastIndexOfRate(const QStringList& choices, int rate);
int firstIndexOfRate(const QStringList& choices, int rate);

// Port numbers from friendly names in enumeration order: built-in ports ("通信端口") and
// Bluetooth links ("蓝牙链接") are skipped, as are names without a "(COM<n>)" number.
QList<int> portNumbers(const std::vector<std::string>& friendlyNames);
// The entry to select for the wanted port: its index, else 0, else -1 for an empty list.
int portIndex(const QList<int>& ports, int wanted);
QString portText(int port);
// "COM7" -> 7; text without a number -> 0.
int portFromText(const QString& text);

// Power choices in index order: "3.3V", "5.0V", "外部供电".
QStringList powerChoices();

// The note under the target-UART rate list for the rate at that index.
QString mcuUartNote(int index);

} // namespace ConnectionRules
