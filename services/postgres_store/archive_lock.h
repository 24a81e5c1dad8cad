#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <optional>

namespace merivo::services {

// Who holds the shared archive for a whole-archive change, as the server knows the session: the
// name it gave itself ("merivo import ana@laptop-ured"), its role, where it connects from and
// since when. The server shows a colleague's address and start only to the same role or an
// administrator, so the name carries who it is.
struct ArchiveHolder {
    QString program;
    QString role;
    QString clientAddress; // empty for a local socket, or when the server does not say
    QDateTime since;       // empty when the server does not say
};

// One line naming the holder for a message: "merivo import ana@laptop-ured (role estimator,
// from 10.0.0.7, since 13:02:11)".
QString describeArchiveHolder(const ArchiveHolder& holder);

// The archive stayed held by another session for longer than the caller would wait. `holder` is
// missing when it let go just as the wait ended.
struct ArchiveBusy {
    std::optional<ArchiveHolder> holder;
    // "the archive on the server is being replaced by …; try again when it has finished"
    QString text() const;
};

// A whole-archive change (an import replacing the archive, a step of the schema) holds the archive
// alone, so two of them never interleave: two imports started at once would otherwise both read
// the archive as it was and both add their offers. Saves of running programs hold it shared (see
// holdArchiveForSaving), so no save lands in the middle of a replacement either; they do not hold
// each other up. The lock is PostgreSQL's advisory lock on a key of Merivo's own.

// Takes the archive alone for this session until releaseArchive or the connection ends; waits up
// to `wait` for those holding it. Throws ArchiveBusy or ServerConnectionFailure.
void takeArchiveAlone(QSqlDatabase& db, std::chrono::milliseconds wait);
void releaseArchive(QSqlDatabase& db);

// Inside the caller's transaction, until it ends: the archive shared with other saves, waiting up
// to `wait` for a whole-archive change to finish. Throws ArchiveBusy or ServerConnectionFailure.
void holdArchiveForSaving(QSqlDatabase& db, std::chrono::milliseconds wait);

// Inside the caller's transaction, until it ends: the archive alone, as takeArchiveAlone. Taken
// again by a session that already holds it, it is granted at once.
void holdArchiveAloneForTransaction(QSqlDatabase& db, std::chrono::milliseconds wait);

} // namespace merivo::services
