#pragma once

#include <QString>
#include <ostream>

// Failure messages show Qt strings as text rather than as bytes of UTF-16.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
