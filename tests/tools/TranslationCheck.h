#pragma once

#include <QString>
#include <QStringList>

// What is wrong with the English of one Qt Linguist file: every entry not finished (missing
// or unfinished after lupdate), empty, or dropping a "%1"-style placeholder of its source.
// One line per fault, naming the context and the source text; empty when complete.
QStringList translationFaults(const QString& tsPath);
