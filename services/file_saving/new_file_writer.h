#pragma once

#include <QByteArray>
#include <QString>

#include "platform/service_error.h"

#include <functional>

// Saving a file among the user's own files (Downloads, Pictures, the photos of earlier works): the
// bytes appear all at once under the final name, and a file the user already has is never replaced.
namespace merivo::services {

// The name with every character that a file name cannot hold on some system (\ / : * ? " < > |
// and the control characters) turned into "_" and surrounding blanks removed; "file" when nothing
// usable is left. A name of dots alone would name a folder, so it becomes "file" as well.
QString safeFileName(const QString& name);

// The n-th name a saved copy takes beside files of the same name, the way browsers number their
// downloads: "offer.pdf", "offer (2).pdf", "offer (3).pdf" ... (n = 1 is the name itself).
QString numberedFileName(const QString& name, int n);

struct FreeNameWrite {
    QString path;          // the file written, empty when nothing was
    QString name;          // the name taken, or the last one tried
    QString reason;        // the system's reason, when nothing was written
    bool diskFull = false; // nothing was written because the disk is full
};

// Writes `bytes` as a new file in the existing `folder` under the first of nameFor(1),
// nameFor(2), ... (up to 1000) that is free at the moment the file takes it. The bytes go to a
// hidden temporary file in the folder first, reach the disk, get the user's usual permissions and
// are then moved to the name in one step that refuses a taken name (no_replace_move.h): no
// half-written file ever carries the name, and a file that appears under it at any moment before,
// made by anyone, is kept and the next name is tried.
FreeNameWrite writeUnderFreeName(const QString& folder, const QByteArray& bytes,
                                 const std::function<QString(int attempt)>& nameFor);

struct WrittenFile {
    QString path;                   // the final file, empty on failure
    platform::ServiceFailure error; // what went wrong, when nothing was written
};

// Writes `bytes` as a new file in `folder` (created when missing) under the safe form of
// `fileName`, numbered when that name is taken (writeUnderFreeName). A full disk is named as such
// (the catalogue's "storeDiskFull", naming the folder).
WrittenFile writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes);

} // namespace merivo::services
