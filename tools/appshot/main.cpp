// appshot OUTDIR [WIDTHxHEIGHT]: runs the main window against the simulated target and saves PNGs
// of both pages while a run goes on. Uses the bundle beside the program for device files.
#include "app/CDebugView.h"
#include "app/CMainFrame.h"
#include "app/CQuillonTabView.h"
#include "app/CommandIds.h"
#include "app/DebugSession.h"
#include "data/CIniFile.h"
#include "data/SettingsFile.h"
#include "link/RunControl.h"
#include "platform/HeadlessServices.h"
#include "platform/ModuleDir.h"
#include "tools/qxsim/Simulator.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: appshot OUTDIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Device files and settings come from the bundle the tool is started in.
    ModuleDir::setOverride(QDir::currentPath());

    qxsim::SimConfig config;
    config.format.layout = 2;
    config.format.channelTable = {0, 1, 2, 3, 4, 5, 6, 7};
    config.frameRate = 200;
    config.noise = 4;
    config.touches = {{2, 600, 1200, 300, 0x7}, {5, 1500, 900, 200, 0x7}};
    qxsim::Simulator sim(config);
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "appshot: %s\n", error.c_str());
        return 1;
    }

    CIniFile ini;
    CMainFrame frame(SettingsFile::load(ini));
    QSize size(1600, 1000);
    if (argc > 2) {
        const QStringList wh = QString::fromLocal8Bit(argv[2]).split('x');
        if (wh.size() == 2)
            size = QSize(wh[0].toInt(), wh[1].toInt());
    }
    frame.resize(size);
    frame.show();
    QTest::qWait(200);
    frame.grab().save(out + "/config-page.png");

    frame.findChild<CQuillonTabView*>()->setCurrentIndex(CQuillonTabView::Debug);
    frame.onCommand(cmd::Start);
    QTest::qWait(2500);
    frame.grab().save(out + "/debug-curves.png");
    frame.findChild<CDebugView*>()->setActivePage(1);
    QTest::qWait(800);
    frame.grab().save(out + "/debug-data.png");
    frame.onCommand(cmd::Stop);
    return QTest::qWaitFor([&] { return frame.findChild<DebugSession*>()->runControl().isIdle(); },
                           5000)
               ? 0
               : 1;
}
