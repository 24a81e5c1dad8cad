#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace merivo::platform {

// What lists show of an offer, kept beside its JSON form so a list is read without parsing records.
struct OfferColumns {
    QString number;
    QString date;
    QString time;
    QString client;
    QString object;
    QString currency;
    double grandTotal = 0;
    QString status; // the status's stored code ("draft", "sent", ...)
};

// One stored offer.
struct OfferRow {
    // The row's key, made by the program when the offer is first stored (a UUID text). It is not
    // part of the offer's JSON form and never shown.
    QString id;
    // The list order: ascending position is the archive's order, newest first. A new offer goes
    // before the first one, so nothing else moves.
    qint64 position = 0;
    // Counts the writes of this row: 1 after the first. A write names the revision it replaces
    // (0 for a new row) and is refused as a Conflict when the stored row is not at that revision.
    qint64 revision = 0;
    QDateTime changedAt; // UTC, set by the store at each write
    QByteArray json;     // the offer's stored JSON form, byte for byte
    OfferColumns columns;
};

// One entry of the price list. A store keeps the entries in list order.
struct PriceRow {
    // The entry's key, made by the program when the entry is first stored (a UUID text). It is not
    // part of the entry's JSON form and never shown; it stays through editing and reordering, so a
    // save changes the entries it changed, whatever others inserted or removed meanwhile.
    QString id;
    QByteArray json; // the entry's stored JSON form, byte for byte

    friend bool operator==(const PriceRow&, const PriceRow&) = default;
};

// A stored text that could not be read. It is kept, unchanged, with the reason and the time, so
// no later write destroys it; the same (key, text) is kept once.
struct SetAsideEntry {
    QString key;  // "merivo_offers", "merivo_settings" or "merivo_prices"
    QString text; // verbatim
    QString reason;
    QString offerId; // when the text is a stored offer row: that row leaves the list
};

// The stored state in the layout the program wrote before records had rows of their own (one JSON
// text per key). The program reads it, sets aside what is damaged and writes it back as rows.
struct LegacyTexts {
    std::optional<QString> offers;
    std::optional<QString> settings;
    std::optional<QString> prices;
};

// Why the store did not do what it was asked. Stores report failures as values, never by
// throwing, so the caller decides what the user sees and what stays pending.
struct StoreProblem {
    enum class Kind {
        Unreadable,   // the store cannot be opened or read: nothing may be written over it
        WriteRefused, // a write failed (disk full, read-only file, ...): nothing of it was kept
        Conflict,     // a row was changed or removed by someone else since it was read
        NumberTaken,  // a new offer's number belongs to another offer by now
        Unreachable,  // the store's server does not answer now: nothing was read or written
        NotAStore,    // the store's file is some other kind of file: nothing was read or written
    };
    // Why, in terms a user can act on: the program words each one in the interface language, and
    // the store's own description stays for the log.
    enum class Cause {
        Other,        // only the description says
        DiskFull,     // no room left on the disk (or under the store's own size limit)
        NoPermission, // the file or its folder may not be read or changed (permissions, a read-only disk)
        Busy,         // another program holds the store locked
        Damaged,      // the store's file is damaged
        DiskError,    // the disk failed to read or write
        NewerVersion, // a newer version of the program wrote the store
    };
    StoreProblem() = default;
    StoreProblem(Kind kind, QString description, Cause cause = Cause::Other)
        : kind(kind)
        , cause(cause)
        , description(std::move(description)) {}

    // A store a newer version of the program wrote, in a layout this one does not know: it is
    // neither read nor written, whichever store it is, and the user is told to update the program.
    // `layout` is the version the store names, for the log.
    static StoreProblem writtenByNewerVersion(Kind kind, int layout) {
        return {kind, QStringLiteral("it was written by a newer version of Merivo (layout %1)").arg(layout),
                Cause::NewerVersion};
    }

    Kind kind = Kind::WriteRefused;
    Cause cause = Cause::Other;
    QString description; // the store's own words ("database or disk is full"), in English
    // The file or folder the cause is about when it is not the store itself (a backups folder).
    QString path;

    // Conflict and NumberTaken: the offer row of the write that was refused.
    QString offerId;
    // Conflict: the row as it is stored now, nothing when it was deleted meanwhile ...
    std::optional<OfferRow> storedOffer;
    // ... and who wrote it last ("ana@laptop-ured"), when the store knows.
    QString changedBy;
};

// Everything a store holds.
struct StoredRecords {
    QList<OfferRow> offers;             // in list order
    std::optional<QByteArray> settings; // nothing when never written
    QList<PriceRow> prices;             // in list order
    std::optional<LegacyTexts> legacy;  // only for a store still in the earlier layout
    // What the user should know though the load succeeded (a backup not written).
    QList<StoreProblem> notices;
};

// A value, or the problem that kept the store from giving it.
template <typename T = std::monostate> class StoreResult {
public:
    StoreResult() requires std::is_same_v<T, std::monostate> : m_value(std::monostate{}) {}
    StoreResult(T value)
        : m_value(std::move(value)) {}
    StoreResult(StoreProblem problem)
        : m_value(std::move(problem)) {}

    bool ok() const { return m_value.index() == 0; }
    const T& value() const { return std::get<0>(m_value); }
    T& value() { return std::get<0>(m_value); }
    const StoreProblem& problem() const { return std::get<1>(m_value); }

private:
    std::variant<T, StoreProblem> m_value;
};

// The changes one write brings. A store applies all of them in one transaction: afterwards
// either all are kept or none is.
struct StoreChanges {
    QList<OfferRow> offers;    // new or changed rows (id, position, revision replaced, json, columns)
    QStringList deletedOffers; // ids; removing a row that is not there is no error
    // The whole price list to store, in order: stored entries not in it go, and only entries whose
    // text or place differ are written. Nothing: the price list is left as it is.
    std::optional<QList<PriceRow>> prices;
    // Given the price list stored now, what to write in place of `prices`: a store that other
    // programs write as well asks it inside the write, with their price writes held off, so an
    // entry they added, changed or removed meanwhile and this program did not keeps what they did.
    // Empty: `prices` is written as it is.
    std::function<QList<PriceRow>(const QList<PriceRow>& stored)> pricesOverStored;
    std::optional<QByteArray> settings;
    // Given the settings stored now, what to write in place of `settings`: a store that other
    // programs write as well asks it inside the write, so a field they changed meanwhile and this
    // program did not keeps their value. Empty: `settings` is written as it is.
    std::function<QByteArray(const QByteArray& stored)> settingsOverStored;
    QList<SetAsideEntry> setAside;
    // Turns a store read in the earlier layout into the current one, together with these rows;
    // the earlier texts are gone afterwards.
    bool completesMigration = false;
    // The offers come as another store held them (an import, a copy between stores): their
    // numbers are kept as they are, repeats included, rather than checked against the stored ones.
    bool keepsNumbers = false;

    bool isEmpty() const {
        return offers.isEmpty() && deletedOffers.isEmpty() && !prices && !settings && setAside.isEmpty() &&
               !completesMigration;
    }
};

// The program's stored state, one row per offer and per price entry plus one for the settings.
// Screens never see a store: the home screen's storage calls it on one worker thread, never two
// calls at once, in the order the user's changes were made.
class StateStore {
public:
    static constexpr const char* serviceName = "merivo.StateStore";

    virtual ~StateStore() = default;

    // Everything stored. A store that does not exist yet reads as empty and is not created by
    // reading. Unreadable when it cannot be opened or read; then it must not be written to.
    virtual StoreResult<StoredRecords> load() = 0;

    // The offers' rows in list order without their JSON forms (json left empty): what a list
    // needs, read without parsing a record.
    virtual StoreResult<QList<OfferRow>> loadOfferColumns() = 0;

    // Everything stored but the offers' JSON forms (json left empty): what the home screen shows
    // before the whole archive is read. Writes nothing (not even a backup). A store in the earlier
    // layout gives only `legacy`, with no texts in it: that layout is read by load() alone.
    virtual StoreResult<StoredRecords> loadOverview() = 0;

    // These offers' rows with their JSON forms, in list order; an id no longer stored is left
    // out. What a program takes over of a colleague's saves. This form reads everything; a store
    // that other programs write reads just these rows.
    virtual StoreResult<QList<OfferRow>> loadOffers(const QStringList& ids) {
        StoreResult<StoredRecords> everything = load();
        if (!everything.ok())
            return everything.problem();
        QList<OfferRow> rows;
        for (OfferRow& row : everything.value().offers) {
            if (ids.contains(row.id))
                rows.append(std::move(row));
        }
        return rows;
    }

    // Applies the changes in one transaction. A written offer row's revision becomes the revision
    // it named plus one.
    virtual StoreResult<> apply(const StoreChanges& changes) = 0;

    // From now on calls `changed` (on any thread) soon after another program changed what is
    // stored; `table` names what changed ("offers", "prices", "settings"), empty when it may be
    // anything. An empty function stops the calls; none comes after that returns. A store only
    // this program writes has nothing to tell.
    // Taken by value because a store that watches keeps the function; this one has none to keep.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void watchForChanges(std::function<void(const QString& table)> changed) { (void)changed; }

    // Where the store is, for messages ("/home/ana/.local/share/Merivo/merivo.sqlite").
    virtual QString location() const = 0;
};

} // namespace merivo::platform
