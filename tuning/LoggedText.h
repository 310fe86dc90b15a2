#pragma once

#include <QCoreApplication>
#include <QString>

// Some texts go both to the application log and to the screen. The log is a record kept in
// the source language whatever the interface shows; the screen follows the interface
// language. Code that builds such a text once for each says which one it builds.
enum class TextFor
{
    Log,
    Screen
};

// source must be marked for lupdate (QT_TRANSLATE_NOOP with the same context).
inline QString textFor(TextFor use, const char* context, const char* source)
{
    return use == TextFor::Screen ? QCoreApplication::translate(context, source)
                                  : QString::fromUtf8(source);
}
