#pragma once

#include "data/KeyStatistics.h"

#include <QString>

// The key statistics of a recording, as `analyze` and `record --analyze` print them.
struct KeyAnalysis
{
    QString file;
    KeyStatistics stats;
    QString error; // the data file's message when it could not be read

    // Streams the file through the statistics; false with error set on a bad file.
    bool run(const QString& path, bool showProgress);
    // The table as text, or one JSON object.
    QByteArray text() const;
    QByteArray json() const;
    // 0 when every touched key passes, 1 when one fails.
    int exitStatus() const { return KeyStatistics::allPass(stats.rows()) ? 0 : 1; }
};
