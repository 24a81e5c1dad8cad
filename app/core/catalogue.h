#pragma once

#include "app_language.h"

#include <QAnyStringView>
#include <QString>

#include <array>
#include <span>

// The text catalogue. Its functions live in their own namespace and are always called qualified
// (text::trc("newOffer")), so they never mix with QObject::tr.
namespace merivo::text {

// One catalogue entry: a key and its text in each language, indexed by AppLanguage (hr, en, de,
// it, sl), as UTF-8. A null text means the entry has no text in that language.
struct CatalogueEntry {
    const char* key;
    std::array<const char*, 5> texts;
};

// All entries, in catalogue order.
std::span<const CatalogueEntry> catalogueEntries();

// The text of `key` in `language`; the Croatian text when that language has none; the key
// itself when there is no entry.
QString tr(QAnyStringView key, AppLanguage language);

// The same in the current interface language.
QString trc(QAnyStringView key);

} // namespace merivo::text
