// The real SQLite store: a file on disk, one transaction for all values, set-aside entries kept.

#include "sqlite_preferences_store.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

using merivo::platform::StoreError;
using merivo::services::SqlitePreferencesStore;

namespace {

// Pairs the three texts with their keys in a fixed order: offers, settings, prices.
// AFailedWriteChangesNothing builds on prices being last, so that two entries come before the one
// that is refused.
QList<QPair<QString, QByteArray>> values(const char* offers, const char* settings, const char* prices) {
    return {{QStringLiteral("merivo_offers"), QByteArray(offers)},
            {QStringLiteral("merivo_settings"), QByteArray(settings)},
            {QStringLiteral("merivo_prices"), QByteArray(prices)}};
}

// Counts through a connection of its own, so the number comes from the file and not from the store
// object. The result stays -1 when the file does not open or the SQL fails, so a failed query
// cannot pass for a count of 0.
int rowCount(const QString& path, const char* sql) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
    db.setDatabaseName(path);
    db.open();
    int count = -1;
    {
        // The query lives in an inner block because it must be gone before the connection is
        // closed and removed; Qt warns about a connection still in use otherwise.
        QSqlQuery query(db);
        query.exec(QString::fromUtf8(sql));
        if (query.next())
            count = query.value(0).toInt();
    }
    db.close();
    // The handle itself also counts as a use of the connection, so it is emptied before
    // removeDatabase. The name is then free for the next call.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
    return count;
}

} // namespace

TEST(SqlitePreferencesStore, FirstRunReadsNothingAndLeavesNoFile) {
    QTemporaryDir dir;
    // The Merivo folder does not exist yet, so the read has to cope with a missing folder as well
    // as a missing file.
    const QString path = dir.filePath(QStringLiteral("Merivo/merivo.sqlite"));
    SqlitePreferencesStore store(path);
    EXPECT_FALSE(store.read(QStringLiteral("merivo_offers")).has_value());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SqlitePreferencesStore, ValuesSurviveAReopen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Merivo/merivo.sqlite"));
    {
        SqlitePreferencesStore store(path);
        store.writeAll(values("[]", "{\"name\":\"Šljunak d.o.o.\"}", "[1]"));
        // The second write must replace the values under the same keys: two writes of three
        // entries leave 3 rows, not 6.
        store.writeAll(values("[{\"number\":\"01/05.24\"}]", "{}", "[]"));
    }
    SqlitePreferencesStore reopened(path);
    EXPECT_EQ(reopened.read(QStringLiteral("merivo_offers")), QStringLiteral("[{\"number\":\"01/05.24\"}]"));
    EXPECT_EQ(reopened.read(QStringLiteral("merivo_settings")), QStringLiteral("{}"));
    EXPECT_EQ(rowCount(path, "SELECT count(*) FROM preferences"), 3);
}

TEST(SqlitePreferencesStore, AFailedWriteChangesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("merivo.sqlite"));
    SqlitePreferencesStore store(path);
    // The first write has to succeed: it creates the table the trigger is attached to and the rows
    // whose update sets it off.
    store.writeAll(values("[\"old\"]", "{\"old\":1}", "[]"));

    // A trigger makes the third write of the transaction fail, as a full disk would.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sabotage"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // The trigger is stored in the file, so it also fires for the store's own connection.
        // ABORT undoes only the statement that failed, so earlier updates of the transaction
        // disappear only if the store rolls back.
        QSqlQuery(db).exec(QStringLiteral("CREATE TRIGGER no_prices BEFORE UPDATE ON preferences WHEN "
                                          "NEW.key = 'merivo_prices' BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("sabotage"));
    }
    try {
        store.writeAll(values("[\"new\"]", "{\"new\":1}", "[\"new\"]"));
        FAIL() << "the write should have failed";
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("disk is full"))) << error.what();
    }
    // Offers and settings come before the refused prices, so their old texts show that the whole
    // write was undone.
    EXPECT_EQ(store.read(QStringLiteral("merivo_offers")), QStringLiteral("[\"old\"]"));
    EXPECT_EQ(store.read(QStringLiteral("merivo_settings")), QStringLiteral("{\"old\":1}"));
}

TEST(SqlitePreferencesStore, ReadOnlyFileGivesAReadableError) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("merivo.sqlite"));
    {
        SqlitePreferencesStore store(path);
        store.writeAll(values("[]", "{}", "[]"));
    }
    // The first store is closed by now, so the one below has to open a file that is already
    // read-only.
    QFile::setPermissions(path, QFile::ReadOwner);
    // Root can open the file for writing despite its permissions, and the expected error would
    // then not come.
    if (QFile(path).open(QIODevice::ReadWrite))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    SqlitePreferencesStore store(path);
    EXPECT_THROW(store.writeAll(values("[1]", "{}", "[]")), StoreError);
    EXPECT_EQ(store.read(QStringLiteral("merivo_offers")), QStringLiteral("[]"));
}

TEST(SqlitePreferencesStore, SetAsideKeepsEachDamagedTextOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("merivo.sqlite"));
    SqlitePreferencesStore store(path);
    store.setAside(QStringLiteral("merivo_offers"), QStringLiteral("[oops"), QStringLiteral("not JSON"));
    // The same key, text and reason again: three calls leave two rows.
    store.setAside(QStringLiteral("merivo_offers"), QStringLiteral("[oops"), QStringLiteral("not JSON"));
    store.setAside(QStringLiteral("merivo_prices"), QStringLiteral("{}"), QStringLiteral("not an array"));
    EXPECT_EQ(rowCount(path, "SELECT count(*) FROM set_aside"), 2);
    EXPECT_EQ(rowCount(path, "SELECT count(*) FROM set_aside WHERE value = '[oops' AND set_aside_at <> ''"), 1);
}
