#pragma once

#include <QString>

#include <optional>

namespace merivo::layout {

// A file as the file system knows it. A file rewritten, replaced under its name, touched or even
// given back its old modification time has another identity: the change time is set by the system
// at every change and cannot be set back.
struct FileIdentity {
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // nanoseconds since the epoch, as fine as the file system keeps them
    qint64 changedNs = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the regular file at `path`; nothing for anything else or when it cannot be asked.
std::optional<FileIdentity> fileIdentity(const QString& path);

// Whether a file of this identity could still change without its identity changing, as seen at
// `nowNs`: the file system keeps times only to its own tick (4 ms to 2 s), so a file written twice
// within one tick keeps its size and times. Only a file whose last change is well past any tick can
// be known by its identity.
bool mayStillChangeUnseen(const FileIdentity& identity, qint64 nowNs);

} // namespace merivo::layout
