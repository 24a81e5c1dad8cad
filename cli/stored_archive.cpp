#include "stored_archive.h"

#include "core/errors.h"
#include "core/stored_state.h"
#include "sqlite_state_store.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace merivo::cli {

namespace {

// The offer number as it stands in a stored text that could not be read as an offer, so that the
// user can tell which offer to look at: read by its shape, since the text need not be valid JSON.
QString numberIn(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"re("number"\s*:\s*(?:"((?:[^"\\]|\\.)*)"|([-+.\w]+)))re"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return {};
    return match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
}

} // namespace

StoredArchive readStoredArchive(const QString& storePath) {
    // Opening a missing file would create an empty store: a wrong path is reported instead.
    if (!QFileInfo(storePath).isFile())
        throw Error(QStringLiteral("no store at %1").arg(storePath));
    services::SqliteStateStore store(storePath, services::SqliteStateStore::Access::ReadOnly);
    const platform::StoreResult<platform::StoredRecords> loaded = store.load();
    if (!loaded.ok())
        throw Error(QStringLiteral("the store %1 cannot be read: %2").arg(storePath, loaded.problem().description));
    const platform::StoredRecords& records = loaded.value();

    StoredArchive archive;
    QList<UnreadableEntry> unreadable;
    if (records.legacy) {
        // A store the program has not brought up to date yet: one text per key.
        DecodedState state = decodeStoredState({records.legacy->offers, records.legacy->settings, std::nullopt});
        archive.offers = std::move(state.offers);
        archive.settings = std::move(state.settings);
        unreadable = std::move(state.unreadable);
    } else {
        for (const platform::OfferRow& row : records.offers) {
            if (std::optional<Offer> offer = decodeStoredOffer(row.json, unreadable))
                archive.offers.append(std::make_shared<const Offer>(std::move(*offer)));
        }
        if (records.settings)
            archive.settings = decodeStoredSettings(*records.settings, unreadable);
    }
    for (const UnreadableEntry& entry : unreadable) {
        if (entry.key != offersKey())
            continue;
        const QString number = numberIn(entry.text);
        archive.damaged
            << (number.isEmpty()
                    ? QStringLiteral("a stored offer could not be read (%1)").arg(entry.reason)
                    : QStringLiteral("a stored offer could not be read, number %1 (%2)").arg(number, entry.reason));
    }
    return archive;
}

QString defaultStorePath() {
    return services::SqliteStateStore::defaultDatabasePath();
}

} // namespace merivo::cli
