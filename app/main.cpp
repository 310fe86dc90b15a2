#include <QApplication>
#include <QMainWindow>
#include <QSettings>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QSettings settings(QCoreApplication::applicationDirPath() + "/Dll/Settings.dll",
                       QSettings::IniFormat);
    QMainWindow window;
    window.setWindowTitle(settings.value("Settings/WndText", "Quillon").toString() + " V" +
                          settings.value("Settings/Version", "2.0.1.0").toString());
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
