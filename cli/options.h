#pragma once

#include "core/app_language.h"
#include "core/company_settings.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace merivo::cli {

// A problem with what the user handed in: exit code 2, nothing written.
struct InputError {
    QString message;
};

// The options after the command word: `--name VALUE` or `--name=VALUE` for each of `names`, and
// the bare `flags` (mapped to an empty value). Throws InputError for an unknown option or a
// missing value.
QMap<QString, QString> readOptions(const QStringList& arguments, const QStringList& names,
                                   const QStringList& flags = {});

// The language of the documents' texts: the one `code` names, else the settings' language, else
// Croatian. Throws InputError for a code that names no language.
AppLanguage documentLanguage(const QString& code, const std::optional<CompanySettings>& settings);

} // namespace merivo::cli
