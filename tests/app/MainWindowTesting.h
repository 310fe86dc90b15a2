#pragma once

#include "app/CMainFrame.h"
#include "data/AppProfile.h"
#include "display/ui/CWaveView.h"
#include "display/ui/chart/CPlotCtrl.h"
#include "platform/ModuleDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A program folder of its own for a main window under test: Dll/Settings.dll, a private
// profile and a runtime folder for the registered ports. Undone when it goes.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        const QString root = m_dir.path();
        QDir().mkpath(root + "/Dll");
        QDir().mkpath(root + "/run");
        qputenv("XDG_RUNTIME_DIR", (root + "/run").toLocal8Bit());
        ModuleDir::setOverride(root);
        AppProfile::redirectForTests(root + "/profile");
        writeSettings(1);
    }
    ~ProgramFolder()
    {
        ModuleDir::setOverride(QString());
        AppProfile::redirectForTests(QString());
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

    // The settings file with one baud rate and the given rate model; false when unwritable.
    bool writeSettings(int rateModel) const
    {
        QFile settings(m_dir.path() + "/Dll/Settings.dll");
        return settings.open(QIODevice::WriteOnly) &&
               settings.write(QStringLiteral("[Settings]\r\nRateModel=%1\r\n[Baudrate]\r\n"
                                             "total=1\r\nbaudrate0=1000000\r\ninit=1000000\r\n")
                                  .arg(rateModel)
                                  .toLatin1()) > 0;
    }

private:
    QTemporaryDir m_dir;
};

// Every series of the waveform view that would be drawn (visible and holding points).
inline int drawnCurves(CMainFrame& f)
{
    int drawn = 0;
    for (int k = 0; k < 3; ++k)
        for (int p = 0; p < CWaveView::kPositions; ++p)
            if (const CPlotLineSeries* s = f.waveView()->seriesAt(k, p))
                drawn += s->isVisible() && s->PointCount() > 0;
    return drawn;
}
