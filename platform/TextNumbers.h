#pragma once

#include <QByteArrayView>
#include <QStringView>

// The leading decimal number of a text the way the C library's atoi reads it: blanks
// skipped, an optional sign, then digits; no digits gives 0. Values beyond 32 bits are
// clamped instead of overflowing.
int leadingInt(QStringView text);
int leadingInt(QByteArrayView text);
