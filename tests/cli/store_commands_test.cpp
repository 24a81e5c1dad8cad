// merivo backup | restore | export | import, run as a user's script runs them: exit codes, one
// line on standard error, backups, and a store left untouched by anything refused.

#include "core/offer_rows.h"
#include "core/stored_state.h"
#include "sqlite_state_store.h"
#include "store_lock.h"
#include "support/test_data.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace merivo;

namespace {

using merivo::test::fileBytes;
using merivo::test::writeFileBytes;

// Runs the built merivo program as a separate process against stores in a temporary folder and
// judges it by exit code, standard error and the files left behind. Stores are written and read
// back directly through SqliteStateStore, so a mistake in one command cannot hide behind another.
// Refusal tests keep the store's bytes from before the run and compare them afterwards. In these
// tests exit code 2 stands for an input file that was refused, and 1 for a store that is in use or
// is not an archive.
struct ToolRun {
    int exitCode = -1;
    QString err;
};

// Blocks until the program ends, for at most 60 seconds. A program that cannot be started or runs
// longer is recorded as a failure, but the test goes on. Standard output is not handed back, so
// exports are checked through the file named by --output.
ToolRun merivoTool(const QStringList& arguments) {
    QProcess process;
    process.start(test::buildPath("merivo"), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// The fractions 7.5 and 2.5 and the letter č are there to be carried through: an export that
// rounded numbers or broke the encoding would have something to damage.
Offer sampleOffer(const QString& number, const QString& client) {
    Offer offer;
    offer.number = number;
    offer.client = client;
    offer.discountPercent = 7.5;
    offer.items.append(
        {QStringLiteral("Pločice"), QStringLiteral("Materijal"), 2.5, QStringLiteral("m2"), 40, QStringLiteral("EUR")});
    return offer;
}

// A store holding the given offers in this order, one price entry and settings.
void makeStore(const QString& path, const QList<Offer>& offers) {
    // The store object lives only as long as this function, so the test does not hold it while the
    // tool works on the same path.
    services::SqliteStateStore store(path);
    platform::StoreChanges changes;
    // Ids follow the position in the list: the first offer is id-0, the second id-1.
    for (qsizetype i = 0; i < offers.size(); ++i)
        changes.offers.append(offerRow(QStringLiteral("id-%1").arg(i), i, 0, offers[i]));
    changes.prices = {{{QStringLiteral("price-0"),
                        recordText(PriceItem{QStringLiteral("Fuga"), {}, QStringLiteral("kg"), 1, 3.2, {}, {}})}}};
    CompanySettings settings;
    settings.name = QStringLiteral("Obrt Šime");
    changes.settings = recordText(settings);
    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
    // failed and runs on.
    ASSERT_TRUE(store.apply(changes).ok());
}

// Gives the clients in the order the store loads its offers, so comparisons check order as well as
// content. A store that cannot be loaded gives an empty list, which fails against the names a test
// expects.
QStringList storedClients(const QString& path) {
    services::SqliteStateStore store(path);
    const auto loaded = store.load();
    QStringList clients;
    if (loaded.ok()) {
        for (const platform::OfferRow& row : loaded.value().offers)
            clients.append(row.columns.client);
    }
    return clients;
}

// Looks in the "backups" folder beside the store. If that folder does not exist the list is empty,
// so "no backup was made" needs no separate check for the folder.
QStringList backups(const QString& storePath, const char* pattern) {
    return QDir(QFileInfo(storePath).absolutePath() + QStringLiteral("/backups"))
        .entryList({QString::fromUtf8(pattern)}, QDir::Files);
}

// GoogleTest builds a new fixture for each test, so each one has its own folder, which
// QTemporaryDir deletes with its contents at the end.
class StoreCommands : public ::testing::Test {
protected:
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    QTemporaryDir folder;
};

} // namespace

TEST_F(StoreCommands, ExportImportExportGivesTheSameBytes) {
    const QString first = path("first/merivo.sqlite");
    // The numbers are deliberately out of order, 02 before 01: a command that sorted offers by
    // number would turn Ana, Šime into Šime, Ana and fail the check after the import.
    makeStore(first, {sampleOffer(QStringLiteral("02/05.24"), QStringLiteral("Ana")),
                      sampleOffer(QStringLiteral("01/05.24"), QStringLiteral("Šime"))});
    ASSERT_EQ(merivoTool({QStringLiteral("export"), QStringLiteral("--output"), path("a.json"),
                          QStringLiteral("--store"), first})
                  .exitCode,
              0);
    const QJsonObject exported = QJsonDocument::fromJson(fileBytes(path("a.json"))).object();
    // QJsonObject::keys() returns the keys sorted, so this comparison does not depend on their
    // order in the file.
    EXPECT_EQ(exported.keys(), (QStringList{QStringLiteral("merivo_offers"), QStringLiteral("merivo_prices"),
                                            QStringLiteral("merivo_settings")}));
    EXPECT_EQ(exported.value(QStringLiteral("merivo_offers")).toArray().size(), 2);

    // Into an existing store (which is backed up first) and back out again.
    const QString second = path("second/merivo.sqlite");
    // This offer must be gone afterwards: the import replaces what the store holds and does not
    // add to it.
    makeStore(second, {sampleOffer(QStringLiteral("09/04.24"), QStringLiteral("Other"))});
    const ToolRun imported = merivoTool({QStringLiteral("import"), path("a.json"), QStringLiteral("--store"), second});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(storedClients(second), (QStringList{QStringLiteral("Ana"), QStringLiteral("Šime")}));
    EXPECT_EQ(backups(second, "merivo-before-import-*").size(), 1);
    ASSERT_EQ(merivoTool({QStringLiteral("export"), QStringLiteral("--output"), path("b.json"),
                          QStringLiteral("--store"), second})
                  .exitCode,
              0);
    // Equal bytes cover the order of records and the formatting too, which comparing parsed JSON
    // would partly miss.
    EXPECT_EQ(fileBytes(path("b.json")).toStdString(), fileBytes(path("a.json")).toStdString());
}

TEST_F(StoreCommands, ImportRefusesAFileItCannotReadWholeAndChangesNothing) {
    const QString store = path("merivo.sqlite");
    makeStore(store, {sampleOffer(QStringLiteral("01/05.24"), QStringLiteral("Ana"))});
    const QByteArray before = fileBytes(store);
    // The cases go from text that does not parse, through valid JSON of the wrong shape, to a
    // single bad record. In the last one the first offer is readable and the second has a number
    // where text belongs, so importing only the good part would change the store and be noticed.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"not JSON", "{\"merivo_offers\": ["},
        {"an array", "[]"},
        {"a key missing", R"({"merivo_offers":[],"merivo_settings":{}})"},
        {"offers not an array", R"({"merivo_offers":{},"merivo_settings":{},"merivo_prices":[]})"},
        {"one record unreadable",
         R"({"merivo_offers":[{"number":"01/05.24"},{"number":2}],"merivo_settings":{},"merivo_prices":[]})"},
    };
    for (const auto& c : cases) {
        writeFileBytes(path("in.json"), c.content);
        const ToolRun run = merivoTool({QStringLiteral("import"), path("in.json"), QStringLiteral("--store"), store});
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(fileBytes(store), before) << c.name;
    }
    // Also shows the order of steps: the file is judged before a backup is made, so a refused
    // import leaves no backup behind.
    EXPECT_TRUE(backups(store, "*").isEmpty());
    EXPECT_EQ(storedClients(store), QStringList{QStringLiteral("Ana")});
}

TEST_F(StoreCommands, RestoreRefusesAFileThatIsNotAStoreItCanRead) {
    const QString store = path("merivo.sqlite");
    makeStore(store, {sampleOffer(QStringLiteral("01/05.24"), QStringLiteral("Ana"))});
    const QByteArray before = fileBytes(store);

    writeFileBytes(path("text.sqlite"), "just some text, not a database");
    {
        // The inner block is needed. The QSqlDatabase handle must be destroyed before
        // removeDatabase is called, or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(path("other.sqlite"));
        db.open();
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes(text TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // Another program's database with this program's table names and layout version, but not its
    // columns: once in place, every later command failed with "no such column: id".
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lookalike"));
        db.setDatabaseName(path("lookalike.sqlite"));
        db.open();
        for (const char* statement :
             {"CREATE TABLE offers(title TEXT, amount REAL)", "CREATE TABLE prices(name TEXT, amount REAL)",
              "CREATE TABLE settings(key TEXT, value TEXT)", "PRAGMA user_version = 3"})
            QSqlQuery(db).exec(QString::fromLatin1(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lookalike"));
    QByteArray damaged = fileBytes(store);
    // Overwrites bytes 4096 to 8191 and keeps the length. The first 4096 bytes, with SQLite's
    // header, stay intact, so looking at the start of the file is not enough to find the damage.
    damaged.replace(4096, 4096, QByteArray(4096, '\xff'));
    writeFileBytes(path("damaged.sqlite"), damaged);

    for (const char* file : {"missing.sqlite", "text.sqlite", "other.sqlite", "lookalike.sqlite", "damaged.sqlite"}) {
        const ToolRun run = merivoTool({QStringLiteral("restore"), path(file), QStringLiteral("--store"), store});
        EXPECT_EQ(run.exitCode, 2) << file;
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << file << ": " << run.err.toStdString();
        EXPECT_EQ(fileBytes(store), before) << file;
    }
    EXPECT_TRUE(backups(store, "*").isEmpty());
    // Found in the store's place, it is named as not an archive rather than failing on a column.
    const ToolRun exported = merivoTool({QStringLiteral("export"), QStringLiteral("--output"), path("out.json"),
                                         QStringLiteral("--store"), path("lookalike.sqlite")});
    // The code is 1 here and not 2, because the unusable file is the store itself and not an input
    // handed to the command.
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_TRUE(exported.err.contains(QStringLiteral("not a Merivo archive"))) << exported.err.toStdString();
}

TEST_F(StoreCommands, RestoreReplacesTheStoreAfterABackupAndBackupCopiesIt) {
    const QString store = path("data/merivo.sqlite");
    makeStore(store, {sampleOffer(QStringLiteral("01/05.24"), QStringLiteral("Ana"))});
    const QString other = path("other/merivo.sqlite");
    makeStore(other, {sampleOffer(QStringLiteral("07/04.24"), QStringLiteral("Ivo")),
                      sampleOffer(QStringLiteral("06/04.24"), QStringLiteral("Eva"))});

    ASSERT_EQ(merivoTool({QStringLiteral("backup"), QStringLiteral("--output"), path("copy.sqlite"),
                          QStringLiteral("--store"), other})
                  .exitCode,
              0);
    // The copy is checked before it is used, so a bad backup is reported here and not as a failed
    // restore.
    EXPECT_TRUE(services::SqliteStateStore::check(path("copy.sqlite")).ok());

    const ToolRun run = merivoTool({QStringLiteral("restore"), path("copy.sqlite"), QStringLiteral("--store"), store});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(storedClients(store), (QStringList{QStringLiteral("Ivo"), QStringLiteral("Eva")}));
    const QStringList kept = backups(store, "merivo-before-restore-*");
    ASSERT_EQ(kept.size(), 1);
    // The backup must hold the replaced contents, Ana. Had it been taken after the replacement, it
    // would list Ivo and Eva.
    EXPECT_EQ(storedClients(QFileInfo(store).absolutePath() + QStringLiteral("/backups/") + kept[0]),
              QStringList{QStringLiteral("Ana")});
}

// The commands do not block until the lock is free: they end with exit code 1 and a message, and
// the user runs them again later.
TEST_F(StoreCommands, RestoreAndImportWaitUntilTheProgramOnTheStoreHasEnded) {
    const QString store = path("merivo.sqlite");
    makeStore(store, {sampleOffer(QStringLiteral("01/05.24"), QStringLiteral("Ana"))});
    ASSERT_EQ(merivoTool({QStringLiteral("backup"), QStringLiteral("--output"), path("copy.sqlite"),
                          QStringLiteral("--store"), store})
                  .exitCode,
              0);
    ASSERT_EQ(merivoTool({QStringLiteral("export"), QStringLiteral("--output"), path("a.json"),
                          QStringLiteral("--store"), store})
                  .exitCode,
              0);
    const QByteArray before = fileBytes(store);
    // The lock is held by the test's process while the tool runs in another, so it has to work
    // between processes. Both input files were made before this point, which leaves the lock as
    // the reason for the refusals.
    services::StoreLock running(store); // as the program holds it
    ASSERT_TRUE(running.tryLock());
    for (const QStringList& arguments : {QStringList{QStringLiteral("restore"), path("copy.sqlite")},
                                         QStringList{QStringLiteral("import"), path("a.json")}}) {
        const ToolRun run = merivoTool(arguments + QStringList{QStringLiteral("--store"), store});
        EXPECT_EQ(run.exitCode, 1) << arguments[0].toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("running"))) << run.err.toStdString();
    }
    EXPECT_EQ(fileBytes(store), before);
    // The same import succeeds once the lock is released, which shows that the file and the
    // arguments were good all along.
    running.unlock();
    EXPECT_EQ(merivoTool({QStringLiteral("import"), path("a.json"), QStringLiteral("--store"), store}).exitCode, 0);
}
