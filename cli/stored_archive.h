#pragma once

#include "core/company_settings.h"
#include "core/offer.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace merivo::cli {

// The offers of a store as the program would show them in its archive, with the settings whose
// logo and language the documents take.
struct StoredArchive {
    OfferList offers;
    std::optional<CompanySettings> settings;
    QStringList damaged; // one line for each stored offer that could not be read
};

// Reads the store at `storePath` without changing it. Throws merivo::Error when there is no store
// there or it cannot be read.
StoredArchive readStoredArchive(const QString& storePath);

// Where the program keeps its store when no other is named.
QString defaultStorePath();

} // namespace merivo::cli
