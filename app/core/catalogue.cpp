/*
 * Finds interface texts by key through a hash built from the catalogue on first use and kept until
 * the program ends.
 */
#include "catalogue.h"

#include <QHash>

namespace merivo::text {

namespace {

const QHash<QString, const CatalogueEntry*>& index() {
    static const QHash<QString, const CatalogueEntry*> byKey = [] {
        QHash<QString, const CatalogueEntry*> map;
        // The map keeps pointers into the catalogue, so its entries must stay in place. Of two
        // entries with the same key, the later one wins.
        for (const CatalogueEntry& entry : catalogueEntries())
            map.insert(QString::fromLatin1(entry.key), &entry);
        return map;
    }();
    return byKey;
}

} // namespace

QString tr(QAnyStringView key, AppLanguage language) {
    QString keyText = key.toString();
    const CatalogueEntry* entry = index().value(keyText, nullptr);
    if (!entry)
        return keyText;
    if (const char* text = entry->texts[static_cast<std::size_t>(languageIndex(language))])
        return QString::fromUtf8(text);
    if (const char* croatian = entry->texts[0])
        return QString::fromUtf8(croatian);
    return keyText;
}

QString trc(QAnyStringView key) {
    return tr(key, currentAppLanguage);
}

} // namespace merivo::text
