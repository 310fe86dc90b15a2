/*
 * Makes a QApplication only when none exists, with static arguments that outlive it.
 */
#include "tests/common/TestApplication.h"

#include <QApplication>

void ensureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "quillon-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
