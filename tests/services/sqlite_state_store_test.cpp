// The real SQLite store: rows per record, revisions, one change kept whole or not at all, the
// earlier layout read and brought up to date only after a backup, stores it must not touch, and
// the daily backups.

#include "sqlite_state_store.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <sys/stat.h>

using merivo::platform::OfferRow;
using merivo::platform::PriceRow;
using merivo::platform::StoreChanges;
using merivo::platform::StoreProblem;
using merivo::services::SqliteStateStore;

namespace {

using merivo::test::fileBytes;

::testing::AssertionResult applied(SqliteStateStore& store, const StoreChanges& changes) {
    const auto result = store.apply(changes);
    if (result.ok())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.problem().description.toStdString();
}

OfferRow row(const QString& id, qint64 position, qint64 revision, const char* json) {
    OfferRow offer;
    offer.id = id;
    offer.position = position;
    offer.revision = revision;
    offer.json = QByteArray(json);
    offer.columns.number = id;
    offer.columns.grandTotal = 12.5;
    return offer;
}

// Runs SQL on the file with a connection of its own, as another program would.
QList<QVariantList> query(const QString& path, const QString& sql) {
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(sql);
        while (q.next()) {
            QVariantList values;
            for (int i = 0; i < q.record().count(); ++i)
                values.append(q.value(i));
            rows.append(values);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
    return rows;
}

struct StoreFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Merivo/merivo.sqlite"));
};

} // namespace

TEST(SqliteStateStore, AStoreNeverWrittenReadsEmptyAndLeavesNoFile) {
    StoreFile file;
    SqliteStateStore store(file.path);
    for (const auto& loaded : {store.loadOverview(), store.load()}) {
        ASSERT_TRUE(loaded.ok());
        EXPECT_TRUE(loaded.value().offers.isEmpty());
        EXPECT_FALSE(loaded.value().settings);
        EXPECT_FALSE(loaded.value().legacy);
    }
    EXPECT_FALSE(QFile::exists(file.path));
}

// What the file adds to the rules every store keeps (store_contract_test): the rows are there for
// the next program that opens it, reading the overview writes nothing (not even the day's backup),
// and the file is in the current layout with a write-ahead journal.
TEST(SqliteStateStore, RowsComeBackInListOrderWithTheirExactTexts) {
    StoreFile file;
    {
        SqliteStateStore store(file.path);
        StoreChanges changes;
        changes.offers = {row(QStringLiteral("b"), 2, 0, R"({"number":"02/05.24","vatPercent":25.0})"),
                          row(QStringLiteral("a"), -1, 0, R"({"number":"Šljunak"})")};
        changes.prices = {
            {{QStringLiteral("p1"), R"({"name":"Fuga"})"}, {QStringLiteral("p0"), R"({"name":"Ljepilo"})"}}};
        changes.settings = R"({"name":"Obrt"})";
        ASSERT_TRUE(applied(store, changes));
    }
    SqliteStateStore reopened(file.path);
    const auto overview = reopened.loadOverview();
    ASSERT_TRUE(overview.ok()) << overview.problem().description.toStdString();
    ASSERT_EQ(overview.value().offers.size(), 2);
    EXPECT_EQ(overview.value().prices.size(), 2);
    EXPECT_FALSE(QDir(reopened.backupFolder()).exists());

    const auto loaded = reopened.load();
    ASSERT_TRUE(loaded.ok()) << loaded.problem().description.toStdString();
    ASSERT_EQ(loaded.value().offers.size(), 2);
    EXPECT_EQ(loaded.value().offers[0].json, QByteArray(R"({"number":"Šljunak"})"));
    EXPECT_EQ(loaded.value().settings, QByteArray(R"({"name":"Obrt"})"));

    EXPECT_EQ(query(file.path, QStringLiteral("PRAGMA user_version")).value(0).value(0).toInt(),
              SqliteStateStore::schemaVersion);
    EXPECT_EQ(query(file.path, QStringLiteral("PRAGMA journal_mode")).value(0).value(0).toString(),
              QStringLiteral("wal"));
}

TEST(SqliteStateStore, AChangeWritesOnlyItsOwnRow) {
    StoreFile file;
    SqliteStateStore store(file.path);
    StoreChanges first;
    for (int i = 0; i < 50; ++i)
        first.offers.append(row(QStringLiteral("offer-%1").arg(i), i, 0, R"({"number":"x"})"));
    ASSERT_TRUE(applied(store, first));
    const auto before =
        query(file.path, QStringLiteral("SELECT id, revision, changed_at, json FROM offers ORDER BY id"));

    StoreChanges edit;
    edit.offers = {row(QStringLiteral("offer-17"), 17, 1, R"({"number":"edited"})")};
    edit.prices = {{{QStringLiteral("p0"), R"({"name":"Fuga"})"}}};
    ASSERT_TRUE(applied(store, edit));
    const auto after =
        query(file.path, QStringLiteral("SELECT id, revision, changed_at, json FROM offers ORDER BY id"));
    ASSERT_EQ(after.size(), 50);
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i][0] == QStringLiteral("offer-17")) {
            EXPECT_EQ(after[i][1].toInt(), 2);
            EXPECT_EQ(after[i][3].toString(), QStringLiteral(R"({"number":"edited"})"));
        } else {
            EXPECT_EQ(after[i], before[i]) << "row " << after[i][0].toString().toStdString() << " was written";
        }
    }
    StoreChanges removal;
    removal.deletedOffers = {QStringLiteral("offer-3"), QStringLiteral("never-stored")};
    ASSERT_TRUE(applied(store, removal));
    EXPECT_EQ(query(file.path, QStringLiteral("SELECT count(*) FROM offers")).value(0).value(0).toInt(), 49);
}

// A change is kept whole or not at all: a stale revision, or a failure of the disk in the middle.
// Lists and counts are read from an index that holds every list column, never from the rows with
// their JSON forms; a store written before that index existed gets it with its first write.
TEST(SqliteStateStore, TheListIsReadFromAnIndexAlone) {
    StoreFile file;
    {
        SqliteStateStore store(file.path);
        StoreChanges first;
        first.offers = {row(QStringLiteral("a"), 0, 0, R"({"number":"01/05.24"})")};
        ASSERT_TRUE(applied(store, first));
    }
    query(file.path, QStringLiteral("DROP INDEX offers_list"));
    query(file.path, QStringLiteral("CREATE INDEX offers_in_list_order ON offers(position)"));
    SqliteStateStore store(file.path);
    StoreChanges second;
    second.offers = {row(QStringLiteral("b"), -1, 0, R"({"number":"02/05.24"})")};
    ASSERT_TRUE(applied(store, second));
    const auto plan = query(file.path, QStringLiteral("EXPLAIN QUERY PLAN SELECT id, position, revision, changed_at, "
                                                      "number, date, time, client, object, currency, grand_total, "
                                                      "status FROM offers ORDER BY position, id"));
    ASSERT_EQ(plan.size(), 1);
    EXPECT_EQ(plan[0].value(3).toString(), QStringLiteral("SCAN offers USING COVERING INDEX offers_list"));
    EXPECT_TRUE(
        query(file.path, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'offers_in_list_order'")).isEmpty());
    EXPECT_EQ(store.loadOverview().value().offers.size(), 2);
}

// The conflicts and numbers taken are the rules every store keeps (store_contract_test); here a
// write the file itself refuses half-way, with SQLite's own words.
TEST(SqliteStateStore, ARefusedChangeLeavesEverythingAsItWas) {
    StoreFile file;
    SqliteStateStore store(file.path);
    StoreChanges first;
    first.offers = {row(QStringLiteral("a"), 0, 0, "{}"), row(QStringLiteral("b"), 1, 0, "{}")};
    first.settings = "{}";
    ASSERT_TRUE(applied(store, first));

    // A trigger makes the settings write fail, as a full disk would.
    query(file.path, QStringLiteral("CREATE TRIGGER full BEFORE UPDATE ON settings BEGIN "
                                    "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    StoreChanges failing;
    failing.offers = {row(QStringLiteral("a"), 0, 1, R"({"new":1})")};
    failing.deletedOffers = {QStringLiteral("b")};
    failing.settings = R"({"new":1})";
    const auto failed = store.apply(failing);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.problem().kind, StoreProblem::Kind::WriteRefused);
    EXPECT_TRUE(failed.problem().description.contains(QStringLiteral("disk is full")));

    const auto loaded = store.load();
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded.value().offers.size(), 2);
    for (const OfferRow& offer : loaded.value().offers) {
        EXPECT_EQ(offer.json, QByteArray("{}"));
        EXPECT_EQ(offer.revision, 1);
    }
    EXPECT_EQ(loaded.value().settings, QByteArray("{}"));
}

// The price list is kept by id in the order written (store_contract_test); in the file each entry
// holds its place in the list, counted from 0.
TEST(SqliteStateStore, PricesAreKeptByIdInTheOrderWritten) {
    StoreFile file;
    SqliteStateStore store(file.path);
    StoreChanges first;
    first.prices = {{{QStringLiteral("a"), "[0]"}, {QStringLiteral("b"), "[1]"}, {QStringLiteral("c"), "[2]"}}};
    ASSERT_TRUE(applied(store, first));
    StoreChanges second;
    second.prices = {{{QStringLiteral("c"), "[9]"}, {QStringLiteral("a"), "[0]"}}};
    ASSERT_TRUE(applied(store, second));
    EXPECT_EQ(store.load().value().prices, *second.prices);
    EXPECT_EQ(query(file.path, QStringLiteral("SELECT id, position FROM prices ORDER BY position")),
              (QList<QVariantList>{{QStringLiteral("c"), 0}, {QStringLiteral("a"), 1}}));
}

// A file of version 2 kept its price entries by their place. It reads with ids, and the first write
// brings it up to date after a backup: the same ids in the same order, the texts byte for byte,
// so a write naming the ids it read changes the entries it means.
TEST(SqliteStateStore, PriceEntriesKeyedByTheirPlaceGetIdsInTheirOrder) {
    StoreFile file;
    QDir().mkpath(QFileInfo(file.path).absolutePath());
    for (const char* statement :
         {"CREATE TABLE offers(id TEXT PRIMARY KEY, position INTEGER NOT NULL, revision INTEGER NOT NULL, "
          "changed_at TEXT NOT NULL, number TEXT NOT NULL, date TEXT NOT NULL, time TEXT NOT NULL, "
          "client TEXT NOT NULL, object TEXT NOT NULL, currency TEXT NOT NULL, grand_total REAL, "
          "status TEXT NOT NULL, json TEXT NOT NULL)",
          "CREATE TABLE prices(position INTEGER PRIMARY KEY, json TEXT NOT NULL)",
          "CREATE TABLE settings(id INTEGER PRIMARY KEY CHECK (id = 1), json TEXT NOT NULL)",
          "CREATE TABLE set_aside(id INTEGER PRIMARY KEY, key TEXT NOT NULL, value TEXT NOT NULL, "
          "reason TEXT NOT NULL, set_aside_at TEXT NOT NULL)",
          // Places as an earlier program left them: not from 0, with a gap; texts as it wrote them.
          "INSERT INTO prices VALUES (7, '{\"name\": \"Žbuka\"}'), (3, '{\"name\":\"Fuga\" }'), "
          "(12, '{\"name\":\"Rad\"}')",
          "PRAGMA user_version = 2"})
        query(file.path, QString::fromUtf8(statement));
    const QList<QByteArray> texts{"{\"name\":\"Fuga\" }", "{\"name\": \"Žbuka\"}", "{\"name\":\"Rad\"}"};
    const QByteArray before = fileBytes(file.path);

    SqliteStateStore store(file.path);
    store.setClock([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 0)); });
    const auto overview = store.loadOverview();
    const auto read = store.load();
    ASSERT_TRUE(read.ok()) << read.problem().description.toStdString();
    ASSERT_EQ(read.value().prices.size(), 3);
    QStringList ids;
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(read.value().prices[i].json, texts[i]);
        ids.append(read.value().prices[i].id);
    }
    EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), 3);
    EXPECT_EQ(overview.value().prices, read.value().prices);
    EXPECT_EQ(SqliteStateStore(file.path).load().value().prices, read.value().prices) << "the same ids every time";

    // The user changes the second entry and removes the first, by the ids read.
    StoreChanges edit;
    edit.prices = {{{ids[1], "{\"name\":\"Žbuka\",\"price\":4}"}, {ids[2], texts[2]}}};
    ASSERT_TRUE(applied(store, edit));

    const QString backup = store.backupFolder() + QStringLiteral("/merivo-before-migration-2026-12-17-090000.sqlite");
    ASSERT_TRUE(QFile::exists(backup));
    EXPECT_EQ(query(backup, QStringLiteral("SELECT count(*) FROM prices")).value(0).value(0).toInt(), 3);
    EXPECT_EQ(query(file.path, QStringLiteral("PRAGMA user_version")).value(0).value(0).toInt(),
              SqliteStateStore::schemaVersion);
    EXPECT_EQ(store.load().value().prices, *edit.prices);
    EXPECT_TRUE(
        query(file.path, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'prices_by_position'")).isEmpty());

    // The step alone, on a copy of the file as it was: ids in order, texts as they were.
    StoreFile copy;
    QDir().mkpath(QFileInfo(copy.path).absolutePath());
    {
        QFile out(copy.path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(before);
    }
    SqliteStateStore copied(copy.path);
    StoreChanges settingsOnly;
    settingsOnly.settings = "{}";
    ASSERT_TRUE(applied(copied, settingsOnly));
    const auto rows = query(copy.path, QStringLiteral("SELECT id, position, CAST(json AS BLOB) FROM prices "
                                                      "ORDER BY position"));
    ASSERT_EQ(rows.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i][0].toString(), ids[i]);
        EXPECT_EQ(rows[i][1].toInt(), i);
        EXPECT_EQ(rows[i][2].toByteArray(), texts[i]);
    }
}

TEST(SqliteStateStore, SetAsideKeepsEachDamagedTextOnceAndTakesItsRowOut) {
    StoreFile file;
    SqliteStateStore store(file.path);
    StoreChanges first;
    first.offers = {row(QStringLiteral("bad"), 0, 0, "{oops"), row(QStringLiteral("good"), 1, 0, "{}")};
    ASSERT_TRUE(applied(store, first));
    StoreChanges aside;
    aside.setAside = {
        {QStringLiteral("merivo_offers"), QStringLiteral("{oops"), QStringLiteral("not JSON"), QStringLiteral("bad")}};
    ASSERT_TRUE(applied(store, aside));
    ASSERT_TRUE(applied(store, aside));
    EXPECT_EQ(
        query(file.path, QStringLiteral("SELECT key, value, reason FROM set_aside")),
        (QList<QVariantList>{{QStringLiteral("merivo_offers"), QStringLiteral("{oops"), QStringLiteral("not JSON")}}));
    ASSERT_EQ(store.load().value().offers.size(), 1);
    EXPECT_EQ(store.load().value().offers[0].id, QStringLiteral("good"));
}

TEST(SqliteStateStore, TheEarlierLayoutIsReadAndBroughtUpToDateOnlyAfterABackup) {
    StoreFile file;
    QDir().mkpath(QFileInfo(file.path).absolutePath());
    query(file.path, QStringLiteral("CREATE TABLE preferences(key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
    query(file.path, QStringLiteral("INSERT INTO preferences VALUES('merivo_offers', '[{\"number\":\"01/05.24\"}]'), "
                                    "('merivo_prices', '[]')"));
    const QByteArray earlier = fileBytes(file.path);

    SqliteStateStore store(file.path);
    store.setClock([] { return QDateTime(QDate(2024, 5, 31), QTime(23, 59, 10)); });
    const auto loaded = store.load();
    ASSERT_TRUE(loaded.ok());
    ASSERT_TRUE(loaded.value().legacy);
    EXPECT_EQ(loaded.value().legacy->offers, QStringLiteral("[{\"number\":\"01/05.24\"}]"));
    EXPECT_EQ(loaded.value().legacy->prices, QStringLiteral("[]"));
    EXPECT_FALSE(loaded.value().legacy->settings);
    // The overview of the earlier layout says only which layout it is: the texts are load()'s.
    const auto overview = store.loadOverview();
    ASSERT_TRUE(overview.ok() && overview.value().legacy);
    EXPECT_FALSE(overview.value().legacy->offers || overview.value().legacy->prices);
    EXPECT_TRUE(overview.value().offers.isEmpty());

    // Nothing but the migration itself is written over it.
    StoreChanges plain;
    plain.settings = "{}";
    EXPECT_FALSE(store.apply(plain).ok());
    EXPECT_EQ(fileBytes(file.path), earlier);
    EXPECT_FALSE(QDir(store.backupFolder()).exists());

    StoreChanges migration;
    migration.offers = {row(QStringLiteral("a"), 0, 0, R"({"number":"01/05.24"})")};
    migration.completesMigration = true;
    ASSERT_TRUE(applied(store, migration));
    const QString backup = store.backupFolder() + QStringLiteral("/merivo-before-migration-2024-05-31-235910.sqlite");
    ASSERT_TRUE(QFile::exists(backup));
    EXPECT_EQ(
        query(backup, QStringLiteral("SELECT value FROM preferences WHERE key = 'merivo_offers'")).value(0).value(0),
        QStringLiteral("[{\"number\":\"01/05.24\"}]"));
    EXPECT_EQ(query(file.path, QStringLiteral("PRAGMA user_version")).value(0).value(0).toInt(),
              SqliteStateStore::schemaVersion);
    EXPECT_TRUE(query(file.path, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'preferences'")).isEmpty());

    const auto again = store.load();
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.value().legacy);
    EXPECT_EQ(again.value().offers.size(), 1);
    StoreChanges second = migration;
    second.offers.clear();
    EXPECT_EQ(store.apply(second).problem().kind, StoreProblem::Kind::Conflict);
}

// What the store cannot read it never writes over: a file that is not a database and an SQLite
// database of another program (named as not a store, whatever their size or layout version, and
// never taken for an empty store), a layout of a newer version of this program.
TEST(SqliteStateStore, AStoreItCannotReadIsLeftAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        StoreProblem::Kind kind;
    };
    const auto fileOf = [](const QByteArray& bytes) {
        return [bytes](const QString& path) {
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
        };
    };
    const auto databaseOf = [](const QStringList& statements) {
        return [statements](const QString& path) {
            for (const QString& statement : statements)
                query(path, statement);
        };
    };
    const QString tasks = QStringLiteral("CREATE TABLE tasks(id INTEGER PRIMARY KEY, title TEXT)");
    const QString task = QStringLiteral("INSERT INTO tasks(title) VALUES ('fuga 3 kg')");
    const Case cases[] = {
        {"a page of text", fileOf(QByteArray(4096, 'x')), StoreProblem::Kind::NotAStore},
        {"a short note", fileOf("just some text, not a database"), StoreProblem::Kind::NotAStore},
        {"another program's tables", databaseOf({tasks, task}), StoreProblem::Kind::NotAStore},
        {"another program's tables and layout version",
         databaseOf({tasks, task, QStringLiteral("PRAGMA user_version = 7")}), StoreProblem::Kind::NotAStore},
        {"another program's empty database with a layout version",
         databaseOf({QStringLiteral("PRAGMA user_version = 2")}), StoreProblem::Kind::NotAStore},
        {"another program's offers",
         databaseOf({QStringLiteral("CREATE TABLE offers(id INTEGER PRIMARY KEY, customer TEXT, total REAL)"),
                     QStringLiteral("INSERT INTO offers(customer, total) VALUES ('Ivo', 90)")}),
         StoreProblem::Kind::NotAStore},
        {"another program's settings at this layout's version",
         databaseOf({QStringLiteral("CREATE TABLE settings(name TEXT PRIMARY KEY, value TEXT)"),
                     QStringLiteral("INSERT INTO settings VALUES ('theme', 'dark')"),
                     QStringLiteral("PRAGMA user_version = %1").arg(SqliteStateStore::schemaVersion)}),
         StoreProblem::Kind::NotAStore},
        {"another program's preferences",
         databaseOf({QStringLiteral("CREATE TABLE preferences(key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
                     QStringLiteral("INSERT INTO preferences VALUES ('theme', 'dark')")}),
         StoreProblem::Kind::NotAStore},
        {"preferences of another shape",
         databaseOf({QStringLiteral("CREATE TABLE preferences(name TEXT, colour TEXT)")}),
         StoreProblem::Kind::NotAStore},
        {"newer layout",
         [](const QString& path) {
             {
                 SqliteStateStore store(path);
                 StoreChanges changes;
                 changes.settings = "{}";
                 ASSERT_TRUE(applied(store, changes));
             }
             query(path, QStringLiteral("PRAGMA user_version = %1").arg(SqliteStateStore::schemaVersion + 1));
         },
         StoreProblem::Kind::Unreadable},
    };
    for (const Case& c : cases) {
        StoreFile file;
        QDir().mkpath(QFileInfo(file.path).absolutePath());
        c.make(file.path);
        const QByteArray bytes = fileBytes(file.path);
        ASSERT_FALSE(bytes.isEmpty()) << c.name;
        {
            SqliteStateStore store(file.path);
            const auto loaded = store.load();
            ASSERT_FALSE(loaded.ok()) << c.name;
            EXPECT_EQ(loaded.problem().kind, c.kind) << c.name;
            EXPECT_FALSE(loaded.problem().description.isEmpty()) << c.name;
            const auto overview = store.loadOverview();
            ASSERT_FALSE(overview.ok()) << c.name;
            EXPECT_EQ(overview.problem().kind, c.kind) << c.name;
            const auto columns = store.loadOfferColumns();
            ASSERT_FALSE(columns.ok()) << c.name;
            EXPECT_EQ(columns.problem().kind, c.kind) << c.name;
            for (const bool migration : {false, true}) {
                StoreChanges changes;
                changes.settings = "{}";
                changes.completesMigration = migration;
                const auto written = store.apply(changes);
                ASSERT_FALSE(written.ok()) << c.name;
                EXPECT_EQ(written.problem().kind,
                          c.kind == StoreProblem::Kind::NotAStore ? c.kind : StoreProblem::Kind::WriteRefused)
                    << c.name;
            }
            // Nor is such a file taken for a store to restore from.
            const auto sound = SqliteStateStore::check(file.path);
            ASSERT_FALSE(sound.ok()) << c.name;
            EXPECT_EQ(sound.problem().kind, c.kind) << c.name;
        }
        EXPECT_EQ(fileBytes(file.path), bytes) << c.name;
        EXPECT_EQ(
            QDir(QFileInfo(file.path).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("merivo.sqlite")})
            << c.name;
    }
}

// An empty file or a database without tables in the store's place is a store with nothing in it
// yet, as a missing file is: it reads as empty (not as the earlier layout), and the first write
// makes it the current layout without a migration's backup.
TEST(SqliteStateStore, AnEmptyDatabaseIsANewStore) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"an empty file",
         [](const QString& path) {
             QFile out(path);
             out.open(QIODevice::WriteOnly);
         }},
        {"a database without tables",
         [](const QString& path) {
             query(path, QStringLiteral("CREATE TABLE scratch(x)"));
             query(path, QStringLiteral("DROP TABLE scratch"));
         }},
    };
    for (const Case& c : cases) {
        StoreFile file;
        QDir().mkpath(QFileInfo(file.path).absolutePath());
        c.make(file.path);
        SqliteStateStore store(file.path);
        for (const auto& loaded : {store.loadOverview(), store.load()}) {
            ASSERT_TRUE(loaded.ok()) << c.name << ": " << loaded.problem().description.toStdString();
            EXPECT_TRUE(loaded.value().offers.isEmpty()) << c.name;
            EXPECT_FALSE(loaded.value().settings) << c.name;
            EXPECT_FALSE(loaded.value().legacy) << c.name;
        }
        ASSERT_TRUE(store.loadOfferColumns().ok()) << c.name;
        EXPECT_TRUE(store.loadOfferColumns().value().isEmpty()) << c.name;

        StoreChanges changes;
        changes.offers = {row(QStringLiteral("a"), 0, 0, R"({"number":"01/05.24"})")};
        changes.settings = "{}";
        ASSERT_TRUE(applied(store, changes)) << c.name;
        const auto again = store.load();
        ASSERT_TRUE(again.ok()) << c.name;
        EXPECT_EQ(again.value().offers.size(), 1) << c.name;
        EXPECT_EQ(again.value().settings, QByteArray("{}")) << c.name;
        EXPECT_EQ(query(file.path, QStringLiteral("PRAGMA user_version")).value(0).value(0).toInt(),
                  SqliteStateStore::schemaVersion)
            << c.name;
        EXPECT_EQ(query(file.path, QStringLiteral("PRAGMA journal_mode")).value(0).value(0).toString(),
                  QStringLiteral("wal"))
            << c.name;
        EXPECT_TRUE(
            QDir(store.backupFolder()).entryList({QStringLiteral("merivo-before-migration-*")}, QDir::Files).isEmpty())
            << c.name;
    }
}

// What the store does with a file it may read but not write: it reads it, refuses every write as
// such, and the file keeps what it held.
void expectReadButNotWritten(const QString& path) {
    SqliteStateStore store(path);
    ASSERT_TRUE(store.load().ok());
    StoreChanges changes;
    changes.settings = R"({"name":"x"})";
    const auto refused = store.apply(changes);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.problem().kind, StoreProblem::Kind::WriteRefused);
    EXPECT_EQ(refused.problem().cause, StoreProblem::Cause::NoPermission)
        << refused.problem().description.toStdString();
    EXPECT_EQ(store.load().value().settings, QByteArray("{}"));
}

// A file made read-only by its permissions; for root, who is not bound by them, a file mounted
// read-only over itself, in a mount namespace of a second run of this test that only it sees.
TEST(SqliteStateStore, AReadOnlyFileIsReadAndRefusesWrites) {
    const QString readOnlyFile = qEnvironmentVariable("MERIVO_READ_ONLY_STORE");
    if (!readOnlyFile.isEmpty()) { // the second run, inside the namespace
        expectReadButNotWritten(readOnlyFile);
        return;
    }
    StoreFile file;
    {
        SqliteStateStore store(file.path);
        StoreChanges changes;
        changes.settings = "{}";
        ASSERT_TRUE(applied(store, changes));
    }
    QFile::setPermissions(file.path, QFile::ReadOwner);
    if (!QFile(file.path).open(QIODevice::ReadWrite)) {
        expectReadButNotWritten(file.path);
        return;
    }
    const QByteArray bytes = fileBytes(file.path);
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MERIVO_READ_ONLY_STORE"), file.path);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("unshare"),
              {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
               QStringLiteral("sh"), QStringLiteral("-c"),
               QStringLiteral(R"(mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && echo mounted-read-only )"
                              R"(&& exec "$2" --gtest_filter=SqliteStateStore.AReadOnlyFileIsReadAndRefusesWrites)"),
               QStringLiteral("sh"), file.path, QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    if (!output.contains(QStringLiteral("mounted-read-only")))
        GTEST_SKIP() << "no way to make a file read-only with these rights: " << output.toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_EQ(fileBytes(file.path), bytes);
}

// A store of one offer and the settings, written and closed, its journal folded into the file.
void writeSmallStore(const QString& path) {
    {
        SqliteStateStore store(path);
        StoreChanges changes;
        changes.offers = {row(QStringLiteral("a"), 0, 0, R"({"number":"01/05.24"})")};
        changes.settings = "{}";
        ASSERT_TRUE(applied(store, changes));
    }
    query(path, QStringLiteral("PRAGMA journal_mode = DELETE"));
}

// Overwrites the first bytes of the pages that hold `table` and its indexes.
void damagePagesOf(const QString& path, const QString& table) {
    const int pageSize = query(path, QStringLiteral("PRAGMA page_size")).value(0).value(0).toInt();
    const QList<QVariantList> roots =
        query(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE tbl_name = '%1'").arg(table));
    ASSERT_FALSE(roots.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (const QVariantList& root : roots) {
        file.seek(qint64(root.value(0).toInt() - 1) * pageSize);
        file.write(QByteArray(16, '\xee'));
    }
}

// Why a store failed, as a cause the program words for the user: each from a real failure of
// SQLite or of the file system, with the file or folder concerned when it is not the store.
TEST(SqliteStateStore, AFailureNamesItsCause) {
    struct Case {
        const char* name;
        std::function<StoreProblem(const QString& path)> fail;
        StoreProblem::Kind kind;
        StoreProblem::Cause cause;
        const char* path; // under the store's folder; empty: the store itself
    };
    const auto writeOffer = [](SqliteStateStore& store, int size) {
        StoreChanges changes;
        changes.offers = {row(QStringLiteral("big"), -1, 0, "{}")};
        changes.offers[0].json = "{\"note\":\"" + QByteArray(size, 'x') + "\"}";
        const auto written = store.apply(changes);
        return written.ok() ? StoreProblem(StoreProblem::Kind::Conflict, QStringLiteral("it was written"))
                            : written.problem();
    };
    const Case cases[] = {
        {"the disk is full",
         [&](const QString& path) {
             writeSmallStore(path);
             SqliteStateStore store(path);
             store.limitPages(query(path, QStringLiteral("PRAGMA page_count")).value(0).value(0).toInt());
             return writeOffer(store, 200000);
         },
         StoreProblem::Kind::WriteRefused, StoreProblem::Cause::DiskFull, ""},
        {"another program holds the store",
         [&](const QString& path) {
             writeSmallStore(path);
             const QString holder = QStringLiteral("holder");
             StoreProblem problem;
             {
                 QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
                 db.setDatabaseName(path);
                 db.open();
                 QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
                 SqliteStateStore store(path);
                 problem = writeOffer(store, 10);
                 QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                 db.close();
             }
             QSqlDatabase::removeDatabase(holder);
             return problem;
         },
         StoreProblem::Kind::WriteRefused, StoreProblem::Cause::Busy, ""},
        {"the file is damaged",
         [](const QString& path) {
             writeSmallStore(path);
             damagePagesOf(path, QStringLiteral("offers"));
             SqliteStateStore store(path);
             const auto loaded = store.load();
             return loaded.ok() ? StoreProblem() : loaded.problem();
         },
         StoreProblem::Kind::Unreadable, StoreProblem::Cause::Damaged, ""},
        {"a newer version wrote it",
         [](const QString& path) {
             writeSmallStore(path);
             query(path, QStringLiteral("PRAGMA user_version = 99"));
             SqliteStateStore store(path);
             const auto loaded = store.load();
             return loaded.ok() ? StoreProblem() : loaded.problem();
         },
         StoreProblem::Kind::Unreadable, StoreProblem::Cause::NewerVersion, ""},
        {"its folder cannot be made",
         [&](const QString& path) {
             QFile(path).open(QIODevice::WriteOnly); // a file where the store's folder would go
             SqliteStateStore store(path + QStringLiteral("/x/merivo.sqlite"));
             return writeOffer(store, 10);
         },
         StoreProblem::Kind::WriteRefused, StoreProblem::Cause::NoPermission, "/merivo.sqlite/x"},
        {"the backup before a migration cannot be written",
         [](const QString& path) {
             query(path, QStringLiteral("CREATE TABLE preferences(key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
             SqliteStateStore store(path);
             QFile(store.backupFolder()).open(QIODevice::WriteOnly); // a file in the backups folder's place
             StoreChanges migration;
             migration.settings = "{}";
             migration.completesMigration = true;
             const auto written = store.apply(migration);
             return written.ok() ? StoreProblem() : written.problem();
         },
         StoreProblem::Kind::WriteRefused, StoreProblem::Cause::NoPermission, "/backups"},
        {"the day's backup cannot be written",
         [](const QString& path) {
             writeSmallStore(path);
             SqliteStateStore store(path);
             QFile(store.backupFolder()).open(QIODevice::WriteOnly);
             const auto loaded = store.load();
             // The load itself succeeds; what the user should know comes with it.
             if (!loaded.ok() || loaded.value().offers.size() != 1 || loaded.value().notices.size() != 1)
                 return StoreProblem();
             return loaded.value().notices.first();
         },
         StoreProblem::Kind::WriteRefused, StoreProblem::Cause::NoPermission, "/backups"},
    };
    for (const Case& c : cases) {
        StoreFile file;
        QDir().mkpath(QFileInfo(file.path).absolutePath());
        const StoreProblem problem = c.fail(file.path);
        EXPECT_EQ(problem.kind, c.kind) << c.name << ": " << problem.description.toStdString();
        EXPECT_EQ(problem.cause, c.cause) << c.name << ": " << problem.description.toStdString();
        EXPECT_FALSE(problem.description.isEmpty()) << c.name;
        const QString concerned = *c.path ? QFileInfo(file.path).absolutePath() + QLatin1String(c.path) : QString();
        EXPECT_EQ(problem.path, QDir::toNativeSeparators(concerned)) << c.name;
    }
}

TEST(SqliteStateStore, OneBackupADayAndTheLastFourteenAreKept) {
    StoreFile file;
    SqliteStateStore store(file.path);
    StoreChanges changes;
    changes.settings = "{}";
    ASSERT_TRUE(applied(store, changes));
    QDateTime now(QDate(2024, 5, 1), QTime(8, 0));
    store.setClock([&now] { return now; });
    for (int day = 0; day < 20; ++day) {
        now = QDateTime(QDate(2024, 5, 1).addDays(day), QTime(8, 0));
        ASSERT_TRUE(store.load().ok());
        now = now.addSecs(3600); // a second start the same day writes nothing new
        ASSERT_TRUE(store.load().ok());
    }
    const QStringList kept = QDir(store.backupFolder()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), 14);
    EXPECT_EQ(kept.first(), QStringLiteral("merivo-daily-2024-05-07.sqlite"));
    EXPECT_EQ(kept.last(), QStringLiteral("merivo-daily-2024-05-20.sqlite"));
    EXPECT_EQ(query(store.backupFolder() + QLatin1Char('/') + kept.last(), QStringLiteral("PRAGMA integrity_check"))
                  .value(0)
                  .value(0),
              QStringLiteral("ok"));
}

// Copies made before imports and restores: two in one second get two names, a killed copy's
// partial file goes at the next one, they are the owner's alone, and the last fourteen are kept.
TEST(SqliteStateStore, CopiesBeforeImportsNeverShareANameAndTheLastFourteenAreKept) {
    StoreFile file;
    SqliteStateStore store(file.path);
    StoreChanges changes;
    changes.settings = "{}";
    ASSERT_TRUE(applied(store, changes));
    QDateTime now(QDate(2024, 5, 1), QTime(8, 0));
    store.setClock([&now] { return now; });
    ASSERT_TRUE(QDir().mkpath(store.backupFolder()));
    merivo::test::writeFileBytes(store.backupFolder() + QStringLiteral("/.merivo-before-import-x.sqlite.part"), "cut");
    QStringList written;
    for (int second = 0; second < 10; ++second) {
        now = QDateTime(QDate(2024, 5, 1), QTime(8, 0, second));
        for (int copy = 0; copy < 2; ++copy) { // two imports within one second
            const auto backup = store.backUp(merivo::services::BackupOccasion::BeforeImport);
            ASSERT_TRUE(backup.ok()) << backup.problem().description.toStdString();
            written.append(QFileInfo(backup.value()).fileName());
        }
    }
    EXPECT_EQ(QSet<QString>(written.begin(), written.end()).size(), 20);
    const QStringList kept = QDir(store.backupFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    const QStringList newest = written.mid(6);
    EXPECT_EQ(QSet<QString>(kept.begin(), kept.end()), QSet<QString>(newest.begin(), newest.end()))
        << kept.join(QLatin1Char(' ')).toStdString();
    for (const QString& name : kept) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(store.backupFolder() + QLatin1Char('/') + name).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name.toStdString();
    }
    EXPECT_EQ(query(store.backupFolder() + QLatin1Char('/') + kept.last(), QStringLiteral("PRAGMA integrity_check"))
                  .value(0)
                  .value(0),
              QStringLiteral("ok"));
}

// A reader (the tool's export, backup and `pdf --all`) creates nothing beside the store, not even
// while the store's disk is full, and still sees what a program that has the store open wrote.
TEST(SqliteStateStore, AReaderCreatesNothingBesideTheStore) {
    StoreFile file;
    {
        SqliteStateStore writer(file.path);
        StoreChanges changes;
        changes.offers = {row(QStringLiteral("a"), 0, 0, R"({"number":"1"})")};
        changes.settings = "{}";
        ASSERT_TRUE(applied(writer, changes));
    }
    const QString folder = QFileInfo(file.path).absolutePath();
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_EQ(before, QStringList{QStringLiteral("merivo.sqlite")});
    {
        SqliteStateStore reader(file.path, SqliteStateStore::Access::ReadOnly);
        const auto loaded = reader.load();
        ASSERT_TRUE(loaded.ok()) << loaded.problem().description.toStdString();
        EXPECT_EQ(loaded.value().offers.size(), 1);
        EXPECT_TRUE(reader.copyTo(file.dir.filePath(QStringLiteral("copy.sqlite"))).ok());
        StoreChanges change;
        change.settings = "{}";
        EXPECT_FALSE(reader.apply(change).ok());
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

    // A program has the store open and wrote an offer that is still only in its journal.
    SqliteStateStore program(file.path);
    StoreChanges second;
    second.offers = {row(QStringLiteral("b"), 1, 0, R"({"number":"2"})")};
    ASSERT_TRUE(applied(program, second));
    ASSERT_TRUE(QFile::exists(file.path + QStringLiteral("-wal")));
    SqliteStateStore reader(file.path, SqliteStateStore::Access::ReadOnly);
    const auto loaded = reader.load();
    ASSERT_TRUE(loaded.ok()) << loaded.problem().description.toStdString();
    EXPECT_EQ(loaded.value().offers.size(), 2);
}

namespace {

mode_t modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

// The store and its copies hold the clients' personal data: the owner's alone under any creation
// mask, and a store an earlier version made readable to all is tightened at the next start.
TEST(SqliteStateStore, TheStoreAndItsCopiesAreTheOwnersAlone) {
    const mode_t mask = ::umask(022);
    StoreFile file;
    {
        SqliteStateStore store(file.path);
        StoreChanges changes;
        changes.settings = "{}";
        ASSERT_TRUE(applied(store, changes));
        ASSERT_TRUE(store.backUp(merivo::services::BackupOccasion::BeforeImport).ok());
        ASSERT_TRUE(store.load().ok()); // the day's copy
        const QString folder = QFileInfo(file.path).absolutePath();
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(file.path), 0600u);
        EXPECT_EQ(modeOf(file.path + QStringLiteral("-wal")), 0600u);
        EXPECT_EQ(modeOf(store.backupFolder()), 0700u);
        const QStringList copies = QDir(store.backupFolder()).entryList(QDir::Files);
        EXPECT_EQ(copies.size(), 2);
        for (const QString& name : copies)
            EXPECT_EQ(modeOf(store.backupFolder() + QLatin1Char('/') + name), 0600u) << name.toStdString();
    }
    // As an earlier version left them.
    ASSERT_EQ(::chmod(QFile::encodeName(file.path).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(file.path).absolutePath()).constData(), 0755), 0);
    {
        SqliteStateStore store(file.path);
        ASSERT_TRUE(store.load().ok());
        EXPECT_EQ(modeOf(file.path), 0600u);
        EXPECT_EQ(modeOf(QFileInfo(file.path).absolutePath()), 0700u);
    }
    ::umask(mask);
}
