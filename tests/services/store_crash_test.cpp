// Crash safety: a program saving in a loop is killed with SIGKILL at random moments, twenty times.
// Each time the store opens, passes SQLite's integrity check and holds exactly the saves that were
// committed: every save it reported, and at most the one it committed without reporting it yet.

#include "sqlite_state_store.h"
#include "support/test_data.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

namespace {

QString integrity(const QString& path) {
    QString answer;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA integrity_check"));
        answer = query.next() ? query.value(0).toString() : db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return answer;
}

} // namespace

TEST(StoreCrash, EveryCommittedSaveSurvivesAKill) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("merivo.sqlite"));
    qint64 reported = 0;
    for (int round = 0; round < 20; ++round) {
        QProcess writer;
        writer.start(merivo::test::buildPath("store_crash_writer"), {path});
        ASSERT_TRUE(writer.waitForStarted());
        // Let it get going, then kill it wherever it is.
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << writer.readAllStandardError().toStdString();
        QTest::qWait(static_cast<int>(QRandomGenerator::global()->bounded(20, 200)));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        const QList<QByteArray> lines = writer.readAllStandardOutput().trimmed().split('\n');
        ASSERT_FALSE(lines.isEmpty());
        reported = lines.last().toLongLong();

        ASSERT_EQ(integrity(path), QStringLiteral("ok")) << "round " << round;
        merivo::services::SqliteStateStore store(path);
        const auto loaded = store.load();
        ASSERT_TRUE(loaded.ok()) << loaded.problem().description.toStdString();
        const qint64 kept = loaded.value().offers.size();
        EXPECT_TRUE(kept == reported || kept == reported + 1) << "reported " << reported << ", kept " << kept;
        // The rows are the saves 1..kept, newest first, and the settings belong to the last of them.
        for (qint64 i = 0; i < kept; ++i)
            ASSERT_EQ(loaded.value().offers[i].id, QStringLiteral("offer-%1").arg(kept - i));
        EXPECT_EQ(loaded.value().settings, QByteArray::number(kept));
    }
    EXPECT_GT(reported, 20);
}
