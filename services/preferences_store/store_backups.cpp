#include "store_backups.h"

#include "sqlite_statements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace merivo::services {

using platform::StoreProblem;
using platform::StoreResult;

namespace {

const QString dailyPrefix = QStringLiteral("merivo-daily-");
const QString suffix = QStringLiteral(".sqlite");

QString occasionName(BackupOccasion occasion) {
    switch (occasion) {
    case BackupOccasion::Daily:
        return QStringLiteral("daily");
    case BackupOccasion::BeforeMigration:
        return QStringLiteral("before-migration");
    case BackupOccasion::BeforeRestore:
        return QStringLiteral("before-restore");
    case BackupOccasion::BeforeImport:
        return QStringLiteral("before-import");
    }
    return QStringLiteral("copy");
}

// A copy not written into `folder`, and why.
StoreProblem backupProblem(const QString& folder, const QString& why, StoreProblem::Cause cause) {
    StoreProblem problem(StoreProblem::Kind::WriteRefused, QStringLiteral("no backup copy could be written: ") + why,
                         cause);
    problem.path = QDir::toNativeSeparators(folder);
    return problem;
}

} // namespace

StoreResult<> copyDatabase(QSqlDatabase& db, const QString& target) {
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial); // left by a copy that was cut off
    QSqlQuery query(db);
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(partial);
    if (!query.exec()) {
        const sqlite::SqlFailure failure = sqlite::failureOf(query.lastError());
        QFile::remove(partial);
        return backupProblem(QFileInfo(target).absolutePath(), failure.description, failure.cause);
    }
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return backupProblem(QFileInfo(target).absolutePath(),
                             QStringLiteral("cannot name the copy %1").arg(QDir::toNativeSeparators(target)),
                             StoreProblem::Cause::NoPermission);
    }
    return {};
}

StoreResult<QString> writeBackup(QSqlDatabase& db, const QString& folder, BackupOccasion occasion,
                                 const QDateTime& now) {
    if (!QDir().mkpath(folder))
        return backupProblem(folder,
                             QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder)),
                             StoreProblem::Cause::NoPermission);
    const QString stamp = occasion == BackupOccasion::Daily ? now.toString(QStringLiteral("yyyy-MM-dd"))
                                                            : now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString base = folder + QStringLiteral("/merivo-") + occasionName(occasion) + QLatin1Char('-') + stamp;
    QString target = base + suffix;
    for (int copy = 2; QFile::exists(target); ++copy)
        target = base + QStringLiteral("-%1").arg(copy) + suffix;
    const StoreResult<> copied = copyDatabase(db, target);
    if (!copied.ok())
        return copied.problem();
    return target;
}

StoreResult<> writeDailyBackup(QSqlDatabase& db, const QString& folder, const QDateTime& now) {
    const QString today = folder + QLatin1Char('/') + dailyPrefix + now.toString(QStringLiteral("yyyy-MM-dd")) + suffix;
    if (QFile::exists(today))
        return {};
    const StoreResult<QString> written = writeBackup(db, folder, BackupOccasion::Daily, now);
    if (!written.ok())
        return written.problem();
    // The names sort by date: the oldest come first.
    const QStringList daily =
        QDir(folder).entryList({dailyPrefix + QLatin1Char('*') + suffix}, QDir::Files, QDir::Name);
    for (qsizetype i = 0; i + dailyBackupsKept < daily.size(); ++i)
        QFile::remove(folder + QLatin1Char('/') + daily[i]);
    return {};
}

} // namespace merivo::services
