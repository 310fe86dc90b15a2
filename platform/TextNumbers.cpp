/*
 * Reads the leading int of UTF-16 or byte text through one template, so both overloads skip the
 * same blanks, take one sign and clamp alike.
 */
#include "platform/TextNumbers.h"

#include <climits>
#include <cstdint>

namespace {
template <typename Char> int leading(const Char* p, const Char* end)
{
    auto at = [](Char c) { return static_cast<char32_t>(c); };
    while (p != end && (at(*p) == ' ' || at(*p) == '\t' || at(*p) == '\n' || at(*p) == '\r' ||
                        at(*p) == '\v' || at(*p) == '\f'))
        ++p;
    bool negative = false;
    if (p != end && (at(*p) == '+' || at(*p) == '-')) {
        negative = at(*p) == '-';
        ++p;
    }
    int64_t value = 0;
    for (; p != end && at(*p) >= '0' && at(*p) <= '9'; ++p) {
        // Digits after the value passes INT_MAX + 1 are consumed but not added, so the int64 never
        // overflows; "-2147483648" reaches 2147483648 and negates to exactly INT_MIN.
        if (value <= int64_t(INT_MAX) + 1)
            value = value * 10 + (at(*p) - '0');
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}
} // namespace

int leadingInt(QStringView text)
{
    return leading(text.utf16(), text.utf16() + text.size());
}

int leadingInt(QByteArrayView text)
{
    return leading(text.data(), text.data() + text.size());
}
