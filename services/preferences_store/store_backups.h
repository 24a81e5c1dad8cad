#pragma once

#include "platform/state_store.h"

#include <QDateTime>
#include <QString>

class QSqlDatabase;

namespace merivo::services {

// Copies of the store in its backups folder. A copy is a complete SQLite file taken from one
// consistent moment, also while the program writes.
enum class BackupOccasion { Daily, BeforeMigration, BeforeRestore, BeforeImport };

inline constexpr int dailyBackupsKept = 14;

// Writes a consistent copy of the open database to `target` (owner-only, mode 0600), replacing
// it. The copy is written as the hidden `.NAME.part` beside it and appears under its name only
// when complete.
platform::StoreResult<> copyDatabase(QSqlDatabase& db, const QString& target);

// A name for a new copy in `folder`: `base` + `extension`, or `base-2` + `extension` … when that
// is taken, claimed by creating the file empty and exclusively (mode 0600), so that two copies
// made in the same second, by two processes too, never share a name. Gives its path.
platform::StoreResult<QString> claimBackupName(const QString& folder, const QString& base, const QString& extension);

// Removes the oldest of the files `prefix*extension` in `folder` beyond the last `kept`.
void pruneCopies(const QString& folder, const QString& prefix, const QString& extension, int kept);

// A copy named after the occasion and `now` in `folder` (made when missing); gives its path.
// Copies made before an import or a restore are pruned to the last `dailyBackupsKept` of their kind.
platform::StoreResult<QString> writeBackup(QSqlDatabase& db, const QString& folder, BackupOccasion occasion,
                                           const QDateTime& now);

// The first call of a day writes that day's copy; the oldest daily copies beyond the last
// `dailyBackupsKept` are removed. Later calls on the same day do nothing.
platform::StoreResult<> writeDailyBackup(QSqlDatabase& db, const QString& folder, const QDateTime& now);

} // namespace merivo::services
