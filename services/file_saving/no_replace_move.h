#pragma once

#include <QString>

namespace merivo::services {

// Moving a finished file to its final name in one step, never over a file that has that name. The
// check and the move are one operation of the file system, so a file that another program creates
// under the name at any moment before is kept and the move reports it.
enum class MoveOutcome {
    Moved,        // `to` is the file that was `from`; `from` is gone
    TargetExists, // a file named `to` exists and is untouched; `from` is left as it was
    Failed,       // nothing moved; `reason` says why
};

struct MoveResult {
    MoveOutcome outcome;
    QString reason; // the system's reason, for Failed
};

// Both paths in the same folder (a move across file systems is not one step). Linux: renameat2
// with RENAME_NOREPLACE; where the file system lacks it, link() and unlink(); where it has no hard
// links either (FAT), the name is first claimed by creating it exclusively and then replaced by the
// file. Windows: MoveFileExW without MOVEFILE_REPLACE_EXISTING.
MoveResult moveWithoutReplacing(const QString& from, const QString& to);

} // namespace merivo::services
