/*
 * Makes copies of an open SQLite store in a folder and removes the older ones beyond a set number.
 * A backup first claims a free file name by creating an empty file, then the store is copied into
 * a hidden partial file, which takes the claimed name by a rename. A copy that fails takes its
 * claim away again, and its problem goes back to the caller as a value. The daily path adds a test
 * for today's file in front and prunes only after a successful write.
 */
#include "store_backups.h"

#include "sqlite_statements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace merivo::services {

using platform::StoreProblem;
using platform::StoreResult;

namespace {

// Must stay equal to the prefix writeBackup builds from occasionName for the daily copies, or
// today's copy would not be found and pruning would match nothing.
const QString dailyPrefix = QStringLiteral("merivo-daily-");
const QString suffix = QStringLiteral(".sqlite");

// These words become part of the file names, and pruning finds copies by them: after a change
// here, copies under the old word would no longer be counted or removed.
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
    // Written as a hidden file beside the target, which takes the target's name only when whole.
    const QFileInfo targetInfo(target);
    // In the target's own folder, so that the rename stays within one file system. The leading dot
    // and the .part ending also keep it out of the pattern pruneCopies matches.
    const QString partial =
        targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".part");
    // VACUUM INTO refuses an output file that has content, so a leftover would block later copies
    // to this target.
    QFile::remove(partial); // left by a copy that was cut off
    QSqlQuery query(db);
    // SQLite refuses VACUUM inside a transaction, so the caller must have none open on this
    // connection.
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(partial);
    if (!query.exec()) {
        const sqlite::SqlFailure failure = sqlite::failureOf(query.lastError());
        QFile::remove(partial);
        return backupProblem(targetInfo.absolutePath(), failure.description, failure.cause);
    }
    // The copy holds the clients' personal data: the owner's alone, whatever the creation mask.
    // It replaces the target's empty claim (claimBackupName) in one step.
    std::error_code renamed;
    // Permissions come before the rename, so the finished copy never stands under its final name
    // with wider access.
    if (QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner))
        std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(target).toStdString(),
                                renamed);
    else
        renamed = std::make_error_code(std::errc::permission_denied);
    if (renamed) {
        QFile::remove(partial);
        return backupProblem(targetInfo.absolutePath(),
                             QStringLiteral("cannot name the copy %1").arg(QDir::toNativeSeparators(target)),
                             StoreProblem::Cause::NoPermission);
    }
    return {};
}

// NewOnly makes the test for a free name and its creation one step, so two runs cannot claim the
// same one. With base "a" and extension ".sqlite" the tries are a.sqlite, a-2.sqlite, a-3.sqlite.
// The caller must fill the empty file or remove it.
StoreResult<QString> claimBackupName(const QString& folder, const QString& base, const QString& extension) {
    for (int copy = 1; copy <= 1000; ++copy) {
        const QString path =
            folder + QLatin1Char('/') + base + (copy == 1 ? QString() : QStringLiteral("-%1").arg(copy)) + extension;
        QFile claim(path);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            claim.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            return path;
        }
        // A name already taken leads to the next counter; with no file there, the folder itself
        // refused and further names would not help.
        if (QFileInfo::exists(path))
            continue;
        return backupProblem(folder, claim.errorString(),
                             claim.error() == QFileDevice::ResourceError ? StoreProblem::Cause::DiskFull
                                                                         : StoreProblem::Cause::NoPermission);
    }
    return backupProblem(folder, QStringLiteral("too many copies named %1").arg(base), StoreProblem::Cause::Other);
}

void pruneCopies(const QString& folder, const QString& prefix, const QString& extension, int kept) {
    // The names sort by date and time: the oldest come first, a counter after its first copy.
    QStringList names = QDir(folder).entryList({prefix + QLatin1Char('*') + extension}, QDir::Files);
    // Compared without the extension because '-' sorts before '.': with it, a-2.sqlite would come
    // before a.sqlite and count as the older.
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return a.chopped(extension.size()) < b.chopped(extension.size());
    });
    // With 9 names and 7 kept, indexes 0 and 1 go; with 7 or fewer, nothing does.
    for (qsizetype i = 0; i + kept < names.size(); ++i)
        QFile::remove(folder + QLatin1Char('/') + names[i]);
}

StoreResult<QString> writeBackup(QSqlDatabase& db, const QString& folder, BackupOccasion occasion,
                                 const QDateTime& now) {
    // Asked before mkpath, which would make the answer always true; a folder that was already
    // there keeps its permissions.
    const bool folderExisted = QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        return backupProblem(folder,
                             QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder)),
                             StoreProblem::Cause::NoPermission);
    if (!folderExisted) // the copies hold the clients' personal data
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Copies cut off by a killed run (their hidden partial files) go first.
    for (const QString& name : QDir(folder).entryList({QStringLiteral(".merivo-*.part")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder + QLatin1Char('/') + name);
    const QString stamp = occasion == BackupOccasion::Daily ? now.toString(QStringLiteral("yyyy-MM-dd"))
                                                            : now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString prefix = QStringLiteral("merivo-") + occasionName(occasion) + QLatin1Char('-');
    StoreResult<QString> target = claimBackupName(folder, prefix + stamp, suffix);
    if (!target.ok())
        return target;
    const StoreResult<> copied = copyDatabase(db, target.value());
    if (!copied.ok()) {
        // An empty claim left behind would pass for today's copy in writeDailyBackup and take up a
        // place when copies are pruned.
        QFile::remove(target.value());
        return copied.problem();
    }
    // Copies made before an import or a restore are kept as the daily ones are.
    if (occasion == BackupOccasion::BeforeImport || occasion == BackupOccasion::BeforeRestore)
        pruneCopies(folder, prefix, suffix, dailyBackupsKept);
    return target;
}

StoreResult<> writeDailyBackup(QSqlDatabase& db, const QString& folder, const QDateTime& now) {
    const QString today = folder + QLatin1Char('/') + dailyPrefix + now.toString(QStringLiteral("yyyy-MM-dd")) + suffix;
    if (QFile::exists(today))
        return {};
    const StoreResult<QString> written = writeBackup(db, folder, BackupOccasion::Daily, now);
    if (!written.ok())
        return written.problem();
    // Reached only once a new copy exists, so failing backups do not use up the older ones. The
    // limit counts files, not calendar days.
    pruneCopies(folder, dailyPrefix, suffix, dailyBackupsKept);
    return {};
}

} // namespace merivo::services
