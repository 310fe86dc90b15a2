#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// One application object for every widget test of the executable; the profile goes to the
// test-mode location so no test touches the user's real settings.
class QtTestApp : public testing::Environment
{
public:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        static int argc = 1;
        static char name[] = "quillon-tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
};

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new QtTestApp);

} // namespace
