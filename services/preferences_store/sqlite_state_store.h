#pragma once

#include "platform/state_store.h"
#include "store_backups.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

class QSqlDatabase;

namespace merivo::services {

// The program's state in one SQLite file (WAL journal, synchronous=FULL): a row per offer in
// `offers`, per price entry in `prices` (by id, with its place in the list), the settings in the
// one row of `settings`, and the texts that could not be read in `set_aside`. `PRAGMA
// user_version` is 3. A missing file or an empty database is a store with nothing in it yet; an
// SQLite database of another program is refused as not a store and never written. A file in the
// earlier layout (`preferences(key, value)` with one JSON text per key), or of version 2 (price
// entries keyed by their place), is read as such and becomes the current layout with the first
// write, after a copy of it was put into the backups folder.
class SqliteStateStore final : public platform::StateStore {
public:
    static constexpr int schemaVersion = 3;
    // The first version with a row per record; older files hold one JSON text per key.
    static constexpr int firstRowsVersion = 2;

    // How the store is opened. A reader (the tool's export, backup and `pdf --all`) creates
    // nothing: no folder, no daily copy, no journal or shared-memory file, and it writes nothing,
    // so it works while the store's disk is full. A store no program has open (no -wal file) is
    // read from its file as it stands, without SQLite's locks, and read again the usual way if a
    // program opened or changed it meanwhile.
    enum class Access { ReadWrite, ReadOnly };

    // `databasePath` is the file; its folder is created on the first write.
    explicit SqliteStateStore(QString databasePath, Access access = Access::ReadWrite);
    ~SqliteStateStore() override;

    // $XDG_DATA_HOME/Merivo/merivo.sqlite on Linux; the platform's app-data folder elsewhere.
    static QString defaultDatabasePath();

    platform::StoreResult<platform::StoredRecords> load() override;
    platform::StoreResult<QList<platform::OfferRow>> loadOfferColumns() override;
    platform::StoreResult<platform::StoredRecords> loadOverview() override;
    platform::StoreResult<> apply(const platform::StoreChanges& changes) override;
    QString location() const override { return m_databasePath; }

    QString databasePath() const { return m_databasePath; }
    // `Merivo/backups/` beside the database.
    QString backupFolder() const;
    // The clock that names and rotates backups; the system's local time unless a test sets one.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Checks that `path` is a store this program can read: a sound SQLite file in the current or
    // the earlier layout. The problem when it is not: NotAStore for an empty database or any other
    // file, Unreadable for a damaged one or one of a newer version.
    static platform::StoreResult<> check(const QString& path);
    // A consistent copy of the store in `target`, which is replaced when it exists.
    platform::StoreResult<> copyTo(const QString& target);
    // A copy in the backups folder, named after `occasion`; gives its path. A store that cannot be
    // read is copied as its files are.
    platform::StoreResult<QString> backUp(BackupOccasion occasion);
    // Replaces the whole store with a consistent copy of the store in `source` (see check()).
    // Only while this program holds the store's lock.
    platform::StoreResult<> replaceWith(const QString& source);

    // Writes that would make the file larger than `pages` pages fail as on a full disk; 0 lifts
    // the limit. For trying what the program does when the disk is full.
    void limitPages(int pages) { m_pageLimit = pages; }

private:
    QString connectionName() const;
    // The calling thread's connection, opened (and the folder made) when needed.
    platform::StoreResult<QSqlDatabase> open();
    void close();
    // Everything stored in one read transaction; the offers' JSON forms only when asked for.
    // `holdsRows` tells whether the file holds the current layout's rows (not a blank or earlier one).
    platform::StoreResult<platform::StoredRecords> read(bool withOfferJson, bool& holdsRows);
    platform::StoreResult<platform::StoredRecords> readOnce(bool withOfferJson, bool& holdsRows);
    platform::StoreResult<QSqlDatabase> openReadOnly(const QString& name);
    // The store's files and its backups the owner's alone (0600, folders 0700), as they are made.
    void tightenPermissions() const;

    QString m_databasePath;
    Access m_access;
    QString m_connectionPrefix;
    std::atomic<bool> m_readsFileAsItStands{false}; // a reader opened the file without SQLite's locks
    std::atomic<bool> m_usualReadsOnly{false};      // a program came meanwhile: read the usual way
    std::atomic<bool> m_permissionsTightened{false};
    std::function<QDateTime()> m_now;
    std::atomic<int> m_pageLimit{-1};         // -1: never limited
    std::atomic<bool> m_schemaChecked{false}; // the tables and indexes were brought up to date in this run
};

} // namespace merivo::services
