#include "data_file.h"

#include "catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace merivo {

namespace {

FileRefusal tooLarge(qint64 limit) {
    return {"fileTooLarge", QString::number(limit / bytesPerMegabyte)};
}

FileRefusal notRegular() {
    return {"fileNotRegular", {}};
}

FileRefusal doesNotExist() {
    return {"fileMissing", {}};
}

FileRefusal unreadable(const QString& why) {
    return {"fileUnreadable", why};
}

DataFileCheck refused(const FileRefusal& reason, bool missing = false) {
    return {reason.text(AppLanguage::en), missing, reason};
}

DataFile notRead(const FileRefusal& reason, bool missing = false) {
    return {std::nullopt, reason.text(AppLanguage::en), missing, reason};
}

} // namespace

QString FileRefusal::text(AppLanguage language) const {
    if (!key)
        return {};
    const QString worded = text::tr(key, language);
    return detail.isEmpty() ? worded : worded.arg(detail);
}

std::optional<QByteArray> readAtMost(QIODevice& device, qint64 limit) {
    // Room for what a file says it holds, not for the whole limit: a buffer of the limit's size
    // would be fresh memory for every file, which the kernel maps and zeroes page by page as the
    // bytes arrive (a fifth of the time it took to read a photo).
    const qint64 announced = device.isSequential() ? limit : std::clamp<qint64>(device.size() - device.pos(), 0, limit);
    QByteArray bytes = device.read(announced);
    // Then whatever is there beyond (a file that grew, a pipe) up to one byte past the limit, which
    // tells a device that holds exactly `limit` bytes from one that holds more.
    constexpr qint64 chunk = qint64{64} * 1024;
    while (bytes.size() <= limit) {
        const QByteArray more = device.read(std::min(limit + 1 - bytes.size(), chunk));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

#ifdef Q_OS_UNIX

DataFileCheck checkDataFile(const QString& path, qint64 limit) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return refused(doesNotExist(), true);
        return refused(unreadable(QString::fromLocal8Bit(std::strerror(error))));
    }
    if (!S_ISREG(status.st_mode))
        return refused(notRegular());
    if (status.st_size > limit)
        return refused(tooLarge(limit));
    return {};
}

DataFile readDataFile(const QString& path, qint64 limit) {
    // Opened without waiting (the open of a FIFO without a writer would block), and what was
    // opened is checked, not the name, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return notRead(doesNotExist(), true);
        return notRead(unreadable(QString::fromLocal8Bit(std::strerror(error))));
    }
    struct stat status {};
    FileRefusal refusal;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        refusal = notRegular();
    else if (status.st_size > limit)
        refusal = tooLarge(limit);
    QFile file;
    if (!refusal.key && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        refusal = unreadable(file.errorString());
    if (refusal.key) {
        ::close(fd);
        return notRead(refusal);
    }
    std::optional<QByteArray> bytes = readAtMost(file, limit);
    if (!bytes)
        return notRead(tooLarge(limit));
    if (file.error() != QFileDevice::NoError)
        return notRead(unreadable(file.errorString()));
    return {std::move(bytes), {}, false, {}};
}

#else

DataFileCheck checkDataFile(const QString& path, qint64 limit) {
    // Opening \\server\share\… would reach out to another computer and offer it the user's
    // credentials; stored data has no business naming one.
    if (QDir::fromNativeSeparators(path).startsWith(QLatin1String("//")))
        return refused({"fileOnAnotherComputer", {}});
    const QFileInfo info(path);
    if (!info.exists())
        return refused(doesNotExist(), true);
    if (!info.isFile())
        return refused(notRegular());
    if (info.size() > limit)
        return refused(tooLarge(limit));
    return {};
}

DataFile readDataFile(const QString& path, qint64 limit) {
    const DataFileCheck check = checkDataFile(path, limit);
    if (!check)
        return notRead(check.reason, check.missing);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return notRead(unreadable(file.errorString()));
    std::optional<QByteArray> bytes = readAtMost(file, limit);
    if (!bytes)
        return notRead(tooLarge(limit));
    return {std::move(bytes), {}, false, {}};
}

#endif

} // namespace merivo
