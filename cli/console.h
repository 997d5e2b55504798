#pragma once
#include <QString>

// The program's two output streams, in UTF-8. Results go to standard output;
// progress and errors to standard error, one line each, written at once.
void printResult(const QString &text);
void printProgress(const QString &line);
