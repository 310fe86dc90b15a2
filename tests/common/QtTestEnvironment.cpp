#include "tests/common/TestApplication.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// One application object for every widget test of the executable; the profile goes to the
// test-mode location so no test touches the user's real settings.
class QtTestEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        ensureApplication();
    }
};

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new QtTestEnvironment);

} // namespace
