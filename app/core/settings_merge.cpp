#include "settings_merge.h"

#include "company_settings.h"
#include "stored_state.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace merivo {

namespace {

std::optional<QJsonObject> fields(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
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
