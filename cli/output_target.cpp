/*
 * Guards the place a command writes to, then writes there, in two stages. checkOutputTarget looks
 * at the path alone and throws InputError, so a refusal comes before the work of building
 * anything; writeOutputFile takes the finished bytes and throws Error. The disk can change between
 * the two, so without replace the final move settles once more whether the name is free.
 */
#include "output_target.h"

#include "options.h"

#include "core/catalogue.h"
#include "core/errors.h"
#include "no_replace_move.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace merivo::cli {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The same file: the same device and inode when both exist; the same name in the same folder
// (links resolved) when one does not exist yet, such as a journal the store will make.
bool sameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    const bool firstExists = ::stat(QFile::encodeName(a).constData(), &first) == 0;
    const bool secondExists = ::stat(QFile::encodeName(b).constData(), &second) == 0;
    if (firstExists && secondExists)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstExists || secondExists)
        return false;
    const QFileInfo left(a);
    const QFileInfo right(b);
    const QString leftFolder = QFileInfo(left.absolutePath()).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist; without the first test, two
    // missing folders would count as the same one.
    return !leftFolder.isEmpty() && left.fileName() == right.fileName() &&
           leftFolder == QFileInfo(right.absolutePath()).canonicalFilePath();
}

[[noreturn]] void refuse(const QString& message) {
    throw InputError{message};
}

} // namespace

QString systemReason(int error, const QString& path) {
    if (error == ENOSPC || error == EDQUOT)
        return text::tr("storeDiskFull", AppLanguage::en).arg(shown(path));
    return QString::fromLocal8Bit(std::strerror(error));
}

QStringList storeFiles(const QString& storePath) {
    const QFileInfo store(storePath);
    // The lock file stays last: backupServer deletes the first four names for a partial file, and
    // the lock's name depends on the folder alone, so it may belong to a store kept there.
    return {storePath, storePath + QStringLiteral("-wal"), storePath + QStringLiteral("-shm"),
            storePath + QStringLiteral("-journal"), store.absolutePath() + QStringLiteral("/merivo.lock")};
}

void checkOutputTarget(const QString& path, OutputKind kind, bool force, const QStringList& untouchable) {
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    // lstat sees a link itself, so a dangling link lands in the else branch, where stat fails on
    // it. ENOENT just means the output is new.
    if (::lstat(name.constData(), &entry) != 0) {
        if (errno != ENOENT)
            refuse(QStringLiteral("cannot write %1: %2").arg(shown(path), systemReason(errno, path)));
    } else {
        struct stat target {};
        if (::stat(name.constData(), &target) != 0)
            refuse(QStringLiteral("%1 is a link that leads to no file (%2); name another output")
                       .arg(shown(path), QString::fromLocal8Bit(std::strerror(errno))));
        if (kind == OutputKind::Folder) {
            if (!S_ISDIR(target.st_mode))
                refuse(QStringLiteral("%1 is not a folder; --all writes one file per offer into a folder")
                           .arg(shown(path)));
            return;
        }
        if (S_ISDIR(target.st_mode))
            refuse(QStringLiteral("%1 is a folder; name the file to write").arg(shown(path)));
        if (!S_ISREG(target.st_mode))
            refuse(QStringLiteral("%1 is not a regular file (a device, FIFO or socket); it is never written over")
                       .arg(shown(path)));
    }
    // Also runs for a path that does not exist yet, so a journal still to be made is refused too.
    // force has no say here.
    for (const QString& other : untouchable) {
        if (!other.isEmpty() && sameFile(path, other))
            refuse(QStringLiteral("%1 is %2 itself; name another output").arg(shown(path), shown(other)));
    }
    if (kind == OutputKind::File && !force && QFileInfo::exists(path))
        refuse(QStringLiteral("%1 exists; add --force to replace it").arg(shown(path)));
}

QString partialFileFor(const QString& path) {
    const QFileInfo info(path);
    // The partial file for /tmp/offer.pdf is /tmp/.offer.pdf.part. Sharing the folder lets a plain
    // rename put it in place.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

void writeOutputFile(const QString& path, const QByteArray& bytes, FileAccess access, bool replace) {
    // Through a link, the file it leads to is replaced, and the link stays.
    const QFileInfo info(path);
    // Renaming onto the link's own path would replace the link, so the partial file is made beside
    // the file it leads to.
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    const QString partial = partialFileFor(target);
    const QByteArray partialName = QFile::encodeName(partial);
    // The error comes in as a value because unlink may change errno before the message is built.
    const auto fail = [&](int error) {
        ::unlink(partialName.constData());
        throw Error(QStringLiteral("cannot write %1: %2").arg(shown(path), systemReason(error, path)));
    };
    ::unlink(partialName.constData()); // left by a run that was killed
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    // O_EXCL accepts only a file made by this call, so the mode, less the umask, applies from the
    // first byte. If open fails, nothing is unlinked: a file under that name is not this call's.
    const int fd = ::open(partialName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        throw Error(QStringLiteral("cannot write %1: %2").arg(shown(path), systemReason(errno, path)));
    // write may take fewer bytes than asked: if 4 of 10 go through, the next call starts at 4 and
    // asks for 6. A result of 0 counts as EIO, or the loop might never end.
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t step = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            const int error = step < 0 ? errno : EIO;
            ::close(fd);
            fail(error);
        }
        written += step;
    }
    // The bytes must reach the disk before the rename; otherwise a crash could leave the final
    // name on an incomplete file.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    // Some file systems report a failed write only at close, so this result counts as well.
    if (::close(fd) != 0)
        fail(errno);
    if (replace) {
        if (::rename(partialName.constData(), QFile::encodeName(target).constData()) != 0)
            fail(errno);
        return;
    }
    const services::MoveResult moved = services::moveWithoutReplacing(partial, target);
    if (moved.outcome == services::MoveOutcome::Moved)
        return;
    ::unlink(partialName.constData());
    if (moved.outcome == services::MoveOutcome::TargetExists)
        throw Error(QStringLiteral("%1 appeared meanwhile; add --force to replace it").arg(shown(path)));
    throw Error(QStringLiteral("cannot write %1: %2").arg(shown(path), moved.reason));
}

} // namespace merivo::cli
