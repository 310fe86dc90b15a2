#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a core operation reports back: whether it did its work and the texts the user should
// read, in the order they arose. Core code never shows them; the window that started the
// operation shows them (Prompt::show) and the command line prints them.
//
// A failure may carry no text at all: a cancelled dialog, or a refusal that needs no word.
class Result
{
public:
    enum class Level
    {
        Information,
        Warning,
        Error
    };
    struct Note
    {
        QString text;
        Level level = Level::Warning;
    };

    // Done, nothing to say.
    Result() = default;

    static Result failure(const QString& text = QString(), Level level = Level::Warning)
    {
        Result r;
        r.fail(text, level);
        return r;
    }
    static Result notice(const QString& text, Level level = Level::Information)
    {
        Result r;
        r.note(text, level);
        return r;
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }

    // Adds a text without changing the outcome (an empty text adds nothing).
    Result& note(const QString& text, Level level = Level::Information)
    {
        if (!text.isEmpty())
            m_notes.append({text, level});
        return *this;
    }
    // Marks the operation failed, with an optional text.
    Result& fail(const QString& text = QString(), Level level = Level::Warning)
    {
        m_ok = false;
        return note(text, level);
    }
    // Takes the other result's texts after this one's, keeping this outcome.
    Result& addNotes(const Result& other)
    {
        m_notes += other.m_notes;
        return *this;
    }
    // Takes the other result's texts after this one's; fails when the other failed.
    Result& merge(const Result& other)
    {
        m_ok = m_ok && other.m_ok;
        m_notes += other.m_notes;
        return *this;
    }

    const QList<Note>& notes() const { return m_notes; }
    QStringList texts() const
    {
        QStringList out;
        for (const Note& n : m_notes)
            out << n.text;
        return out;
    }
    // Every text, one per line (empty when there is nothing to say).
    QString message() const { return texts().join(QLatin1Char('\n')); }

private:
    bool m_ok = true;
    QList<Note> m_notes;
};

// A result that carries a value when the operation succeeded.
template <typename T> class ResultWith : public Result
{
public:
    ResultWith() = default;
    ResultWith(const Result& result) : Result(result) {}
    ResultWith(T value) : m_value(std::move(value)) {}

    const T& value() const { return m_value; }
    T& value() { return m_value; }

private:
    T m_value{};
};
