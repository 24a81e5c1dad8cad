// The store as a whole file: checking one, copying it, backing it up and replacing it.

#include "sqlite_state_store.h"

#include "sqlite_statements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <filesystem>
#include <system_error>

namespace merivo::services {

using platform::StoreProblem;
using platform::StoreResult;

namespace {

// A connection of its own to another file, closed and removed when it goes.
class OtherFile {
public:
    explicit OtherFile(const QString& path, bool readOnly)
        : m_name(QStringLiteral("merivo-other-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = db.open();
        m_error = sqlite::describe(db.lastError());
    }
    ~OtherFile() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

StoreProblem unreadable(const QString& description) {
    return {StoreProblem::Kind::Unreadable, description};
}

// Renames over an existing file in one step.
bool replaceFile(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    return !error;
}

} // namespace

StoreResult<> SqliteStateStore::check(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists())
        return unreadable(QStringLiteral("there is no file %1").arg(QDir::toNativeSeparators(path)));
    if (!file.isFile())
        return unreadable(QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path)));
    OtherFile other(path, true);
    if (!other.isOpen())
        return unreadable(other.error());
    QSqlDatabase db = other.db();
    try {
        QSqlQuery query(db);
        sqlite::run(query, QStringLiteral("PRAGMA quick_check"));
        if (!query.next() || query.value(0).toString() != QLatin1String("ok"))
            return StoreProblem{StoreProblem::Kind::Unreadable, QStringLiteral("the file is damaged"),
                                StoreProblem::Cause::Damaged};
        switch (sqlite::layoutOf(db)) {
        case sqlite::FileLayout::Rows:
        case sqlite::FileLayout::Earlier:
            break;
        case sqlite::FileLayout::Newer:
            return StoreProblem::writtenByNewerVersion(StoreProblem::Kind::Unreadable, sqlite::userVersion(db));
        case sqlite::FileLayout::Blank:
        case sqlite::FileLayout::Foreign:
            return StoreProblem{StoreProblem::Kind::NotAStore, QStringLiteral("it is not a Merivo store")};
        }
    } catch (const sqlite::SqlFailure& failure) {
        return failure.notADatabase
                   ? StoreProblem{StoreProblem::Kind::NotAStore, QStringLiteral("it is not a Merivo store")}
                   : StoreProblem{StoreProblem::Kind::Unreadable, failure.description, failure.cause};
    }
    return {};
}

StoreResult<> SqliteStateStore::copyTo(const QString& target) {
    if (!QFileInfo::exists(m_databasePath))
        return unreadable(QStringLiteral("there is no store at %1").arg(QDir::toNativeSeparators(m_databasePath)));
    StoreResult<QSqlDatabase> opened = open();
    if (!opened.ok())
        return unreadable(opened.problem().description);
    // Written as the hidden .NAME.part beside the target (which a killed run leaves and the next
    // copy to the same target removes), owner-only, and then given the target's name.
    StoreResult<> copied = copyDatabase(opened.value(), target);
    if (copied.ok() && m_readsFileAsItStands && QFileInfo::exists(m_databasePath + QStringLiteral("-wal"))) {
        // A program opened the store while it was copied as its file stood: copied again with
        // SQLite's locks, so that the copy holds everything that program wrote.
        close();
        m_usualReadsOnly = true;
        opened = open();
        if (!opened.ok())
            return unreadable(opened.problem().description);
        copied = copyDatabase(opened.value(), target);
    }
    return copied;
}

StoreResult<QString> SqliteStateStore::backUp(BackupOccasion occasion) {
    if (!QFileInfo::exists(m_databasePath))
        return QString();
    StoreResult<QSqlDatabase> opened = open();
    if (opened.ok()) {
        StoreResult<QString> written = writeBackup(opened.value(), backupFolder(), occasion, m_now());
        // A full disk or a folder it may not write to takes no copy of any kind.
        if (written.ok() || written.problem().cause == StoreProblem::Cause::DiskFull ||
            written.problem().cause == StoreProblem::Cause::NoPermission)
            return written;
    }
    // A store SQLite cannot copy (damaged, not a database): its files are kept as they are.
    QDir().mkpath(backupFolder());
    const QString target =
        backupFolder() + QStringLiteral("/merivo-as-found-") + m_now().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        const QString from = m_databasePath + suffix;
        if (QFileInfo::exists(from) && !QFile::copy(from, target + QStringLiteral(".sqlite") + suffix))
            return StoreProblem{
                StoreProblem::Kind::WriteRefused,
                QStringLiteral("no backup copy could be written in %1").arg(QDir::toNativeSeparators(backupFolder()))};
    }
    return QString(target + QStringLiteral(".sqlite"));
}

StoreResult<> SqliteStateStore::replaceWith(const QString& source) {
    StoreResult<> sound = check(source);
    if (!sound.ok())
        return sound;
    const QString folder = QFileInfo(m_databasePath).absolutePath();
    if (!QDir().mkpath(folder))
        return StoreProblem{StoreProblem::Kind::WriteRefused,
                            QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder))};
    const QString incoming = m_databasePath + QStringLiteral(".incoming");
    QFile::remove(incoming);
    {
        OtherFile file(source, true);
        QSqlDatabase db = file.db();
        StoreResult<> copied = copyDatabase(db, incoming);
        if (!copied.ok())
            return copied;
    }
    // The journal beside the old file must not be applied to the new one: everything in it goes
    // into the old file first, and then the journal goes.
    if (QFileInfo::exists(m_databasePath)) {
        StoreResult<QSqlDatabase> opened = open();
        if (opened.ok()) {
            QSqlQuery query(opened.value());
            query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        close();
    }
    QFile::remove(m_databasePath + QStringLiteral("-wal"));
    QFile::remove(m_databasePath + QStringLiteral("-shm"));
    if (!replaceFile(incoming, m_databasePath)) {
        QFile::remove(incoming);
        return StoreProblem{StoreProblem::Kind::WriteRefused,
                            QStringLiteral("cannot replace %1").arg(QDir::toNativeSeparators(m_databasePath))};
    }
    return {};
}

} // namespace merivo::services
