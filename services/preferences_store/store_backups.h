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

// Writes a consistent copy of the open database to `target`, which must not exist yet. The copy
// appears under its name only when complete.
platform::StoreResult<> copyDatabase(QSqlDatabase& db, const QString& target);

// A copy named after the occasion and `now` in `folder` (made when missing); gives its path.
platform::StoreResult<QString> writeBackup(QSqlDatabase& db, const QString& folder, BackupOccasion occasion,
                                           const QDateTime& now);

// The first call of a day writes that day's copy; the oldest daily copies beyond the last
// `dailyBackupsKept` are removed. Later calls on the same day do nothing.
platform::StoreResult<> writeDailyBackup(QSqlDatabase& db, const QString& folder, const QDateTime& now);

} // namespace merivo::services
