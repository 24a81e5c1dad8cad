#pragma once

#include <QString>
#include <QStringList>

namespace merivo::cli {

// Exit codes of the `merivo` tool.
enum ExitCode { Success = 0, BuildFailed = 1, BadInput = 2 };

// The text `merivo --help` prints.
QString helpText();

struct Outcome {
    int exitCode = Success;
    QString message; // one line for standard error; on success empty or a warning
};

// Runs `merivo pdf|jpg --offer OFFER.json [--settings SETTINGS.json] [--language CODE] --output OUT`
// with the arguments after the program name. The output file is written whole or not at all.
Outcome runRenderCommand(const QStringList& arguments);

} // namespace merivo::cli
