#pragma once

#include <QStringList>

// One function per quillon-cli command; each gets the arguments after the command name
// and returns the process exit status.
int cliPorts(const QStringList& args);
int cliRecord(const QStringList& args);
int cliReplay(const QStringList& args);
int cliGenerate(const QStringList& args);
int cliAnalyze(const QStringList& args);
