/*
 * Creates a Qt application and a main window, and expects the shown window to be visible.
 */
#include <QApplication>
#include <QMainWindow>
#include <gtest/gtest.h>

TEST(AppSmoke, OffscreenWindowShows)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QApplication app(argc, argv);
    QMainWindow w;
    w.show();
    EXPECT_TRUE(w.isVisible());
}
