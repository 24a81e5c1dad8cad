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
        // Killed once it has reported a random number of further saves, wherever it is in the next.
        const qint64 target = reported + QRandomGenerator::global()->bounded(2, 40);
        QByteArray output;
        const auto lastReported = [&output] {
            const qsizetype end = output.lastIndexOf('\n');
            if (end < 0)
                return qint64{0};
            return output.left(end).mid(output.lastIndexOf('\n', end - 1) + 1).toLongLong();
        };
        while (lastReported() < target) {
            ASSERT_TRUE(writer.waitForReadyRead(10000)) << writer.readAllStandardError().toStdString();
            output += writer.readAllStandardOutput();
        }
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        output += writer.readAllStandardOutput();
        reported = lastReported();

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
