#include "settings_merge.h"

#include "company_settings.h"
#include "json_sources.h"
#include "stored_state.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace merivo {

namespace {

std::optional<QJsonObject> fields(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = json::parseDocumentWithQt(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

QByteArray settingsOverStored(const std::optional<QByteArray>& base, const QByteArray& mine, const QByteArray& stored) {
    const std::optional<QJsonObject> theirs = fields(stored);
    const std::optional<QJsonObject> ours = fields(mine);
    if (!theirs || !ours)
        return mine;
    // Settings never stored before this program's first save: every field counts as changed here.
    const QJsonObject before = base ? fields(*base).value_or(QJsonObject()) : QJsonObject();
    QJsonObject merged = *theirs;
    for (auto it = ours->constBegin(); it != ours->constEnd(); ++it) {
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            merged.insert(it.key(), it.value());
    }
    // Read back through the settings' own rules, so the stored form stays the record's form
    // whatever the other program wrote.
    QList<UnreadableEntry> unreadable;
    const std::optional<CompanySettings> settings =
        decodeStoredSettings(QJsonDocument(merged).toJson(QJsonDocument::Compact), unreadable);
    return settings ? recordText(*settings) : mine;
}

} // namespace merivo

namespace merivo {

namespace {

using platform::PriceRow;

QHash<QString, QByteArray> textsById(const QList<PriceRow>& rows) {
    QHash<QString, QByteArray> texts;
    for (const PriceRow& row : rows)
        texts.insert(row.id, row.json);
    return texts;
}

QStringList idsOf(const QList<PriceRow>& rows, const QHash<QString, QByteArray>& among) {
    QStringList ids;
    for (const PriceRow& row : rows) {
        if (among.contains(row.id))
            ids.append(row.id);
    }
    return ids;
}

// Puts the rows of `order` that `placed` lacks and `wanted` names into `placed`, each right after
// the nearest row before it in `order` that `placed` holds, or first when there is none.
void placeAfterPredecessors(QList<PriceRow>& placed, const QList<PriceRow>& order,
                            const QHash<QString, QByteArray>& wanted) {
    QSet<QString> present;
    for (const PriceRow& row : placed)
        present.insert(row.id);
    QString predecessor;
    for (const PriceRow& row : order) {
        if (!present.contains(row.id)) {
            if (!wanted.contains(row.id))
                continue;
            qsizetype at = 0;
            if (!predecessor.isEmpty()) {
                const auto it = std::find_if(placed.cbegin(), placed.cend(),
                                             [&predecessor](const PriceRow& each) { return each.id == predecessor; });
                at = it == placed.cend() ? placed.size() : (it - placed.cbegin()) + 1;
            }
            placed.insert(at, {row.id, wanted.value(row.id)});
            present.insert(row.id);
        }
        predecessor = row.id;
    }
}

} // namespace

QList<PriceRow> priceListOverStored(const QList<PriceRow>& base, const QList<PriceRow>& mine,
                                    const QList<PriceRow>& stored) {
    const QHash<QString, QByteArray> before = textsById(base);
    const QHash<QString, QByteArray> now = textsById(stored);
    const QHash<QString, QByteArray> mineTexts = textsById(mine);

    // Every entry that stays, with the text it keeps.
    QHash<QString, QByteArray> kept;
    for (const PriceRow& row : mine) {
        const bool changedHere = !before.contains(row.id) || before.value(row.id) != row.json;
        if (changedHere)
            kept.insert(row.id, row.json);
        else if (now.contains(row.id))
            kept.insert(row.id, now.value(row.id));
    }
    for (const PriceRow& row : stored) {
        if (!before.contains(row.id) && !mineTexts.contains(row.id))
            kept.insert(row.id, row.json); // added by a colleague
    }

    // The order of the entries both this program's list and the one it read hold tells whether
    // this program reordered them.
    const bool reorderedHere = idsOf(base, mineTexts) != idsOf(mine, before);
    const QList<PriceRow>& leading = reorderedHere ? mine : stored;
    const QList<PriceRow>& following = reorderedHere ? stored : mine;
    QList<PriceRow> merged;
    for (const PriceRow& row : leading) {
        if (kept.contains(row.id))
            merged.append({row.id, kept.value(row.id)});
    }
    placeAfterPredecessors(merged, following, kept);
    return merged;
}

} // namespace merivo
