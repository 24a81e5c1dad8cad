#include "file_identity.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace merivo::layout {

namespace {

// FAT's two seconds, the coarsest tick of a disk a photo folder may be on.
constexpr qint64 coarsestTickNs = qint64{2'000'000'000};

} // namespace

#ifdef Q_OS_UNIX

std::optional<FileIdentity> fileIdentity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const auto nanoseconds = [](const timespec& time) { return qint64{time.tv_sec} * 1'000'000'000 + time.tv_nsec; };
    return FileIdentity{qint64(status.st_dev), qint64(status.st_ino), qint64(status.st_size),
                        nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

#else

std::optional<FileIdentity> fileIdentity(const QString& path) {
    // Without an inode number the file's birth stands in for it: a file put in another's place was
    // born later.
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    const auto nanoseconds = [&](QFileDevice::FileTime which) {
        const QDateTime time = info.fileTime(which);
        return time.isValid() ? time.toMSecsSinceEpoch() * 1'000'000 : 0;
    };
    return FileIdentity{0, nanoseconds(QFileDevice::FileBirthTime), info.size(),
                        nanoseconds(QFileDevice::FileModificationTime),
                        nanoseconds(QFileDevice::FileMetadataChangeTime)};
}

#endif

bool mayStillChangeUnseen(const FileIdentity& identity, qint64 nowNs) {
    return nowNs - std::max(identity.modifiedNs, identity.changedNs) < coarsestTickNs;
}

} // namespace merivo::layout
