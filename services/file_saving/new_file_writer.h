#pragma once

#include <QByteArray>
#include <QString>

#include "platform/service_error.h"

// Saving a file among the user's own files (Downloads, Pictures): the name is made safe, the bytes
// appear all at once under the final name, and a file the user already has is never replaced.
namespace merivo::services {

// The name with every character that a file name cannot hold on some system (\ / : * ? " < > |
// and the control characters) turned into "_" and surrounding blanks removed; "file" when nothing
// usable is left. A name of dots alone would name a folder, so it becomes "file" as well.
QString safeFileName(const QString& name);

// The n-th name a saved copy takes beside files of the same name, the way browsers number their
// downloads: "offer.pdf", "offer (2).pdf", "offer (3).pdf" ... (n = 1 is the name itself).
QString numberedFileName(const QString& name, int n);

struct WrittenFile {
    QString path;                   // the final file, empty on failure
    platform::ServiceFailure error; // what went wrong, when nothing was written
};

// Writes `bytes` as a new file in `folder` (created when missing) under the safe form of
// `fileName`, numbered when that name is taken. The bytes go to a hidden temporary file first,
// which is then renamed in one step, so no half-written file ever carries the name and an
// existing file is never overwritten, not even one that appears while writing.
WrittenFile writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes);

} // namespace merivo::services
