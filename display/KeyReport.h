#pragma once

#include <QDateTime>
#include <QString>

class KeyStatistics;

// The tuning report: a PDF with the run's particulars, the key statistics table and per
// key a plot of Differ over the run with its finger threshold and release level. Drawn
// without widgets, so the headless front end makes the same report as the window.
// Needs a QGuiApplication (fonts).
namespace KeyReport {

struct RunInfo
{
    QDateTime date;
    QString source; // the recording, or the live run
    QString port;
    QString firmware;
    QString chip;
    QString project;
};

// Writes the report to path through a temporary file, so a failed write leaves any old
// report as it was. false with the error text set on failure.
bool write(const QString& path, const KeyStatistics& stats, const RunInfo& info,
           QString* errorText);

} // namespace KeyReport
