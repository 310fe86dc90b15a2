/*
 * Runs the application; a failed InitInstance exits with status 1.
 */
#include "app/CQuillonApp.h"

int main(int argc, char* argv[])
{
    CQuillonApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    return app.ExitInstance(app.exec());
}
