#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Symbols
{
    bool ran = false;
    QStringList lines;
};

// Every symbol of a staged program, demangled, defined or not: a widget class the program
// calls shows up as an undefined QWidget:: symbol.
Symbols symbolsOf(const QString& program)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-C"), QStringLiteral(QUILLON_BUNDLE_DIR "/") + program});
    Symbols s;
    s.ran =
        nm.waitForFinished(60000) && nm.exitStatus() == QProcess::NormalExit && nm.exitCode() == 0;
    s.lines = QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return s;
}

qsizetype widgetLines(const Symbols& s)
{
    return s.lines.filter(QStringLiteral("QWidget")).size();
}

// The headless programs run where no display exists: no widget may be linked into them.
TEST(HeadlessPrograms, CarryNoWidget)
{
    for (const char* program : {"quillon-cli", "qxsim"}) {
        const Symbols s = symbolsOf(QString::fromLatin1(program));
        ASSERT_TRUE(s.ran) << program;
        ASSERT_FALSE(s.lines.isEmpty()) << program << " has no symbols to look at";
        EXPECT_EQ(widgetLines(s), 0) << program;
    }
}

// The same look finds the widgets of the desktop program, so a zero above means something.
TEST(HeadlessPrograms, TheLookFindsWidgetsWhereThereAreSome)
{
    const Symbols s = symbolsOf(QStringLiteral("Quillon"));
    ASSERT_TRUE(s.ran);
    EXPECT_GT(widgetLines(s), 0);
}

} // namespace
