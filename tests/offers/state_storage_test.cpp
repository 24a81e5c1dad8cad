// The storage of the working state on the real SQLite file: the earlier layout brought up to date
// with its damaged values set aside, each change written as rows, and a change that could not be
// written kept pending until the disk has room again.

#include "core/catalogue.h"
#include "core/offer_rows.h"
#include "fakes/fake_state_store.h"
#include "sqlite_state_store.h"
#include "support/test_files.h"
#include "workspace/state_storage.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

using namespace merivo;

namespace {

using merivo::test::fileBytes;

// Drives a StateStorage over a real SQLite store, or over a fake one where a refusal must be
// forced, and then checks the outcome twice: in what the storage returns and in what the file
// holds. Each test on a file starts from a StoreFile, creates the store on its path and a storage
// on that store, and waits for every returned future before going on. The storage is loaded before
// changes are made, except where the refusal of an unread store is the point. column() reads the
// file over its own connection, so a wrong answer from the storage cannot hide wrong rows.
QVariantList column(const QString& path, const QString& sql) {
    QVariantList values;
    {
        // The connection has a fixed name, so it must be removed again before the next call can
        // add it. The database and query objects live in this inner block because Qt requires them
        // to be gone when removeDatabase() runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        query.exec(sql);
        // Only the first column of each row is kept, in the order of the statement, so a test that
        // cares about order has to put ORDER BY in its SQL.
        while (query.next())
            values.append(query.value(0));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
    return values;
}

// Blocks without running an event loop, so it suits only futures that finish without this thread's
// events. Waiting after each change also makes the order of writes in a test certain.
template <typename T> T waitFor(QFuture<T> future) {
    future.waitForFinished();
    return future.result();
}

// Every offer made here has the same single item, so two of them differ only by number and client.
// The result points to a const Offer: an edit in a test is a new object, not a change to this one.
OfferPtr offer(const QString& number, const QString& client = QString()) {
    Offer made;
    made.number = number;
    made.client = client;
    made.items.append(
        {QStringLiteral("Fuga"), QStringLiteral("Materijal"), 2, QStringLiteral("kg"), 1.25, QStringLiteral("EUR")});
    return std::make_shared<const Offer>(std::move(made));
}

// Reduces a list to its numbers with order and duplicates kept, so one comparison checks which
// offers are there and how they are sorted.
QStringList numbers(const OfferList& offers) {
    QStringList result;
    for (const OfferPtr& each : offers)
        result.append(each->number);
    return result;
}

// Member order matters: path is initialised from dir, so dir must be declared first. The directory
// is deleted with this object, so tests declare it before the store that opens the file. Nothing
// is created at path here.
struct StoreFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("merivo.sqlite"));
};

// A store that finds every new offer's number taken, however often it is renumbered.
class NumberRefusingStore final : public platform::StateStore {
public:
    // All three reads succeed with nothing in them, so a storage loads normally and only the later
    // write is refused.
    platform::StoreResult<platform::StoredRecords> load() override { return platform::StoredRecords{}; }
    platform::StoreResult<QList<platform::OfferRow>> loadOfferColumns() override { return QList<platform::OfferRow>{}; }
    platform::StoreResult<platform::StoredRecords> loadOverview() override { return platform::StoredRecords{}; }
    platform::StoreResult<> apply(const platform::StoreChanges& changes) override {
        // A change without offers is accepted, which limits the refusal to offer rows.
        if (changes.offers.isEmpty())
            return {};
        platform::StoreProblem problem(platform::StoreProblem::Kind::NumberTaken, QStringLiteral("number taken"));
        // Names the first offer of the batch as the one whose number is taken. The answer does not
        // depend on the number itself, so a new number is refused just like the old one.
        problem.offerId = changes.offers.first().id;
        return problem;
    }
    QString location() const override { return QStringLiteral("refusing"); }
};

// The language is a global that outlives a test. The destructor restores it even when a failed
// ASSERT leaves the test early, so later tests do not inherit it.
struct LanguageGuard {
    AppLanguage saved = currentAppLanguage;
    ~LanguageGuard() { currentAppLanguage = saved; }
};

} // namespace

// The earlier layout is a single key and value table, with all offers in one JSON array. Loading
// has to split that array into rows without losing the element it cannot read.
TEST(StateStorage, TheEarlierLayoutArrivesInOrderWithTheDamagedValueSetAside) {
    StoreFile file;
    const QString good1 = QString::fromUtf8(recordText(*offer(QStringLiteral("01/05.24"), QStringLiteral("Ana"))));
    const QString good2 = QString::fromUtf8(recordText(*offer(QStringLiteral("02/05.24"))));
    // The damaged element sits between two good ones, so the test also shows that reading goes on
    // after it. Its number is a JSON number where an offer has text.
    const QString offers = QLatin1Char('[') + good1 + QStringLiteral(",{\"number\":7},") + good2 + QLatin1Char(']');
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        db.setDatabaseName(file.path);
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral("CREATE TABLE preferences(key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
        query.prepare(QStringLiteral("INSERT INTO preferences VALUES(?, ?)"));
        // The prepared insert is run once per pair. Values are bound by position, and each exec()
        // starts the positions afresh, so the key must be added before the value.
        for (const auto& [key, value] :
             {std::pair{offersKey(), offers}, std::pair{settingsKey(), QStringLiteral("{\"language\":\"it\"}")},
              std::pair{pricesKey(), QStringLiteral("[{\"name\":\"Fuga\",\"price\":3}]")}}) {
            query.addBindValue(key);
            query.addBindValue(value);
            query.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));

    {
        services::SqliteStateStore store(file.path);
        StateStorage storage(store);
        const StateStorage::LoadResult loaded = waitFor(storage.load());
        ASSERT_FALSE(loaded.readFailure);
        // Bringing the layout up to date writes to the file, so a load can report a write failure
        // as well as a read failure.
        ASSERT_FALSE(loaded.writeFailure) << loaded.writeFailure->toStdString();
        EXPECT_EQ(numbers(loaded.state.offers), (QStringList{QStringLiteral("01/05.24"), QStringLiteral("02/05.24")}));
        ASSERT_EQ(loaded.state.unreadable.size(), 1);
        EXPECT_EQ(loaded.state.settings->language, AppLanguage::it);
    }
    // Every good record is a row of its own, with its stored form unchanged.
    EXPECT_EQ(column(file.path, QStringLiteral("SELECT json FROM offers ORDER BY position")),
              (QVariantList{good1, good2}));
    EXPECT_EQ(column(file.path, QStringLiteral("SELECT client FROM offers ORDER BY position")),
              (QVariantList{QStringLiteral("Ana"), QString()}));
    EXPECT_EQ(column(file.path, QStringLiteral("SELECT value FROM set_aside")),
              (QVariantList{QStringLiteral("{\"number\":7}")}));
    // The price list had one entry, so it too must have become exactly one row.
    EXPECT_EQ(column(file.path, QStringLiteral("SELECT count(*) FROM prices")), (QVariantList{1}));
    // The backup is looked for in a folder beside the database. The count is asserted first
    // because the next check reads element 0.
    const QStringList backups =
        QDir(QFileInfo(file.path).absolutePath() + QStringLiteral("/backups")).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].startsWith(QStringLiteral("merivo-before-migration-")));

    // A second start finds the current layout: nothing is migrated, nothing more set aside.
    services::SqliteStateStore store(file.path);
    StateStorage storage(store);
    const StateStorage::LoadResult again = waitFor(storage.load());
    EXPECT_EQ(numbers(again.state.offers), (QStringList{QStringLiteral("01/05.24"), QStringLiteral("02/05.24")}));
    // The set-aside value is still in its table, yet this list is empty: it reports what the
    // present load set aside, not everything ever set aside.
    EXPECT_TRUE(again.state.unreadable.isEmpty());
    EXPECT_EQ(QDir(QFileInfo(file.path).absolutePath() + QStringLiteral("/backups"))
                  .entryList({QStringLiteral("merivo-before-migration-*")}, QDir::Files)
                  .size(),
              1);
}

// The local list mirrors what the storage should hold. After three prepends it is 03, 02, 01; then
// 02 is edited and 01 deleted, which leaves 03, 02.
TEST(StateStorage, ChangesAreWrittenAsRowsAndReadBackInListOrder) {
    StoreFile file;
    services::SqliteStateStore store(file.path);
    OfferList list;
    {
        StateStorage storage(store);
        waitFor(storage.load());
        for (const char* number : {"01/05.24", "02/05.24", "03/05.24"}) {
            list.prepend(offer(QString::fromUtf8(number)));
            ASSERT_FALSE(waitFor(storage.offerAdded(list.first())).failure);
        }
        const OfferPtr edited = offer(QStringLiteral("02/05.24"), QStringLiteral("Edited"));
        // The replaced offer is passed along with the new one, so the local list takes over the
        // edit only after this call.
        ASSERT_FALSE(waitFor(storage.offerReplaced(list[1], edited)).failure);
        list[1] = edited;
        ASSERT_FALSE(waitFor(storage.offerDeleted(list[2])).failure);
        list.removeAt(2);
        ASSERT_FALSE(waitFor(storage.settingsChanged(CompanySettings{},
                                                     {PriceItem{QStringLiteral("Fuga"), {}, {}, 1, 2, {}, {}}}))
                         .failure);
        EXPECT_FALSE(storage.hasUnsavedChanges());
    }
    // In list order: 03 was written once and has revision 1, while 02 was added and then edited
    // and has revision 2. Rewriting the whole list on each change would raise 03 as well.
    EXPECT_EQ(column(file.path, QStringLiteral("SELECT revision FROM offers ORDER BY position")), (QVariantList{1, 2}));

    // A fresh storage has none of the first one's memory, so what it returns must come from the
    // store.
    StateStorage storage(store);
    const StateStorage::LoadResult loaded = waitFor(storage.load());
    EXPECT_EQ(numbers(loaded.state.offers), numbers(list));
    EXPECT_EQ(loaded.state.offers[1]->client, QStringLiteral("Edited"));
    EXPECT_EQ(loaded.state.prices.size(), 1);
    EXPECT_TRUE(loaded.state.settings);
}

// A full disk: the change stays pending, the next change writes both, nothing is lost. The user
// reads that the disk is full in the interface language, not in SQLite's English.
TEST(StateStorage, AChangeThatFoundTheDiskFullIsWrittenWithTheNextOne) {
    LanguageGuard guard;
    currentAppLanguage = AppLanguage::it;
    StoreFile file;
    services::SqliteStateStore store(file.path);
    StateStorage storage(store);
    waitFor(storage.load());
    OfferList list{offer(QStringLiteral("01/05.24"))};
    ASSERT_FALSE(waitFor(storage.offerAdded(list[0])).failure);
    // The current size of the file in pages becomes the limit below, so the database cannot grow
    // beyond what the first offer needed.
    const int pages = column(file.path, QStringLiteral("PRAGMA page_count")).value(0).toInt();

    store.limitPages(pages);
    Offer big = *offer(QStringLiteral("02/05.24"));
    // The note has to be far larger than any free space left in existing pages. At SQLite's
    // default page size of 4096 bytes, 200000 characters need about 49 pages.
    big.note = QString(200000, QLatin1Char('x'));
    list.prepend(std::make_shared<const Offer>(big));
    const std::optional<QString> full = waitFor(storage.offerAdded(list[0])).failure;
    ASSERT_TRUE(full);
    EXPECT_EQ(*full, text::tr("storeDiskFull", AppLanguage::it).arg(QDir::toNativeSeparators(file.path)));
    EXPECT_TRUE(storage.hasUnsavedChanges());
    // The failed write must leave no part of itself: only the first offer is stored and the file
    // is still sound.
    EXPECT_EQ(column(file.path, QStringLiteral("SELECT count(*) FROM offers")), (QVariantList{1}));
    EXPECT_EQ(column(file.path, QStringLiteral("PRAGMA integrity_check")), (QVariantList{QStringLiteral("ok")}));

    // Zero lifts the limit, so the next save has room for the pending offer too.
    store.limitPages(0);
    list.prepend(offer(QStringLiteral("03/05.24")));
    ASSERT_FALSE(waitFor(storage.offerAdded(list[0])).failure);
    EXPECT_FALSE(storage.hasUnsavedChanges());
    StateStorage reread(store);
    // Expects 03, 02, 01. Had the last save written only its own offer, 02 would be missing here
    // although that save reported success.
    EXPECT_EQ(numbers(waitFor(reread.load()).state.offers), numbers(list));
}

// Damaged rows (not JSON, a number no double can hold, not an offer) are set aside once each and
// leave the list; the good ones stay in their order.
TEST(StateStorage, DamagedRowsAreSetAsideAndLeaveTheList) {
    StoreFile file;
    services::SqliteStateStore store(file.path);
    platform::StoreChanges rows;
    // Rows 0 and 4 are good and rows 1 to 3 are damaged. In row 2, 1e400 is valid JSON syntax but
    // lies beyond the largest double, about 1.8e308.
    const QList<QByteArray> texts = {recordText(*offer(QStringLiteral("01/05.24"))), "{oops",
                                     R"({"number":"x","discountPercent":1e400})", R"({"number":2})",
                                     recordText(*offer(QStringLiteral("02/05.24")))};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The row is built from an empty offer and its JSON then replaced, since no Offer could
        // produce these texts. It goes straight to the store, past the storage.
        platform::OfferRow row = offerRow(QStringLiteral("row-%1").arg(i), i, 0, Offer{});
        row.json = texts[i];
        rows.offers.append(row);
    }
    ASSERT_TRUE(store.apply(rows).ok());

    for (int start = 0; start < 2; ++start) {
        StateStorage storage(store);
        const StateStorage::LoadResult loaded = waitFor(storage.load());
        EXPECT_EQ(numbers(loaded.state.offers), (QStringList{QStringLiteral("01/05.24"), QStringLiteral("02/05.24")}));
        // The first start sets three rows aside; the second finds them gone from the offers and
        // reports none.
        EXPECT_EQ(loaded.state.unreadable.size(), start == 0 ? 3 : 0);
        EXPECT_FALSE(loaded.writeFailure);
    }
    // The texts are kept exactly as they were, in the order they were met, so nothing of a damaged
    // offer is lost.
    EXPECT_EQ(column(file.path, QStringLiteral("SELECT value FROM set_aside ORDER BY id")),
              (QVariantList{QStringLiteral("{oops"), QString::fromUtf8(texts[2]), QString::fromUtf8(texts[3])}));
    EXPECT_EQ(column(file.path, QStringLiteral("SELECT count(*) FROM offers")), (QVariantList{2}));
}

// The storage's own reasons for not writing reach the user in the interface language of the
// moment the change was made: before the store was read, after its reading failed, and when the
// store refused the offers round after round.
TEST(StateStorage, WhyAChangeWasNotStoredIsSaidInTheInterfaceLanguage) {
    LanguageGuard guard;
    currentAppLanguage = AppLanguage::de;
    {
        test::FakeStateStore store;
        StateStorage storage(store);
        // The failure is an optional compared with a text, so a change that wrongly succeeded
        // fails this check as well. load() is deliberately not called first.
        EXPECT_EQ(waitFor(storage.offerAdded(offer(QStringLiteral("01/05.24")))).failure,
                  text::tr("storeNotReadYet", AppLanguage::de));
    }
    {
        test::FakeStateStore store;
        store.failReads(QStringLiteral("disk gone"));
        StateStorage storage(store);
        ASSERT_TRUE(waitFor(storage.load()).readFailure);
        // The reason given by the failed read is carried into the message for the later save.
        EXPECT_EQ(waitFor(storage.offerAdded(offer(QStringLiteral("01/05.24")))).failure,
                  text::tr("storeUnreadNothingWritten", AppLanguage::de).arg(QStringLiteral("disk gone")));
    }
    {
        NumberRefusingStore store;
        StateStorage storage(store);
        waitFor(storage.load());
        // This store never gives in, so the future finishes only if the storage stops trying by
        // itself. Endless retries would hang the test here.
        EXPECT_EQ(waitFor(storage.offerAdded(offer(QStringLiteral("01/05.24")))).failure,
                  text::tr("storeKeptRefusingOffers", AppLanguage::de));
    }
}

// Runs SQL statements on a file as another program would, with a connection of its own.
void runSql(const QString& path, const QStringList& statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(path);
        // A failed ASSERT returns from this function only; the calling test goes on, and so has to
        // check the file it gets.
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString& statement : statements)
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

// Another kind of file in the store's place, a text or another program's SQLite database: the
// user reads, in the interface language, that it is not a Merivo archive (not SQLite's own
// words), and a later save changes nothing in it.
TEST(StateStorage, AFileThatIsNotAnArchiveIsNamedAsSuchAndLeftAsItIs) {
    LanguageGuard guard;
    currentAppLanguage = AppLanguage::sl;
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"a text",
         [](const QString& path) {
             QFile out(path);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             // Plain text has no SQLite header, so the file cannot be read as a database at all.
             out.write("Ponudba 12/2024: fuga 3 kg, delo 2 h\n");
         }},
        {"another program's database",
         [](const QString& path) {
             // This one is a valid SQLite file, so opening it succeeds and only its tables show
             // that it belongs to another program.
             runSql(path, {QStringLiteral("CREATE TABLE tasks(id INTEGER PRIMARY KEY, title TEXT NOT NULL)"),
                           QStringLiteral("INSERT INTO tasks(title) VALUES ('fuga 3 kg'), ('delo 2 h')")});
         }},
    };
    for (const Case& c : cases) {
        StoreFile file;
        c.make(file.path);
        // Taken before the store touches the file, as the reference for the comparison at the end.
        // The check for emptiness matters because an empty file would count as a new store.
        const QByteArray bytes = fileBytes(file.path);
        ASSERT_FALSE(bytes.isEmpty()) << c.name;
        {
            services::SqliteStateStore store(file.path);
            StateStorage storage(store);
            const StateStorage::LoadResult loaded = waitFor(storage.load());
            EXPECT_EQ(loaded.readFailure,
                      text::tr("storeNotAnArchive", AppLanguage::sl).arg(QDir::toNativeSeparators(file.path)))
                << c.name;
            EXPECT_EQ(
                waitFor(storage.offerAdded(offer(QStringLiteral("01/05.24")))).failure,
                text::tr("storeUnreadNothingWritten", AppLanguage::sl).arg(loaded.readFailure.value_or(QString())))
                << c.name;
        }
        EXPECT_EQ(fileBytes(file.path), bytes) << c.name;
        // The store's file must be alone in the directory: no backup folder, and no journal left
        // beside it. Hidden entries and directories are listed so that neither goes unnoticed.
        EXPECT_EQ(QDir(file.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("merivo.sqlite")})
            << c.name;
    }
}

// An empty file or an empty database in the store's place is a store with nothing in it yet, as
// on a first start: it reads without a failure and the first change is stored in it.
TEST(StateStorage, AnEmptyDatabaseIsANewStore) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"an empty file",
         [](const QString& path) {
             // Opening for writing is enough to create a file of zero bytes; it is closed when the
             // object goes out of scope.
             QFile out(path);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
         }},
        {"a database without tables",
         [](const QString& path) {
             // SQLite writes the file only once something is stored. Creating and dropping a table
             // leaves a real database with a header but no tables, unlike the zero-byte case.
             runSql(path, {QStringLiteral("CREATE TABLE scratch(x)"), QStringLiteral("DROP TABLE scratch")});
         }},
    };
    for (const Case& c : cases) {
        StoreFile file;
        c.make(file.path);
        services::SqliteStateStore store(file.path);
        {
            StateStorage storage(store);
            const StateStorage::LoadResult loaded = waitFor(storage.load());
            EXPECT_FALSE(loaded.readFailure) << c.name << ": " << loaded.readFailure.value_or(QString()).toStdString();
            EXPECT_FALSE(loaded.writeFailure) << c.name;
            EXPECT_TRUE(loaded.state.offers.isEmpty()) << c.name;
            EXPECT_FALSE(waitFor(storage.offerAdded(offer(QStringLiteral("01/05.24")))).failure) << c.name;
        }
        StateStorage reread(store);
        EXPECT_EQ(numbers(waitFor(reread.load()).state.offers), QStringList{QStringLiteral("01/05.24")}) << c.name;
        // The first use must also stamp the schema version into the file, which marks it as having
        // the current layout.
        EXPECT_EQ(column(file.path, QStringLiteral("PRAGMA user_version")),
                  (QVariantList{services::SqliteStateStore::schemaVersion}))
            << c.name;
    }
}
