#include "new_file_writer.h"

#include "no_replace_move.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace merivo::services {

namespace {

bool isForbiddenInFileName(QChar c) {
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    return c.unicode() < 32 || forbidden.contains(c);
}

// The bytes must be on the disk before the name points at them: a power cut right after the
// rename must not leave an empty file where the user expects the document.
bool flushToDisk(QFile& file) {
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

#ifndef Q_OS_WIN
// The process's file creation mask. Linux tells it in /proc without changing it; setting and
// restoring it with umask() would let another thread create a file with the wrong mask meanwhile.
mode_t creationMask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // Read whole: a /proc file tells no size, so it seems at its end before the first read.
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith("Umask:")) {
                bool read = false;
                const uint mask = line.mid(6).trimmed().toUInt(&read, 8);
                if (read)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    return 022; // the common default where the mask cannot be read
}
#endif

// A temporary file is readable by its owner alone; the saved document is a file of the user's like
// any other, with the permissions the user's programs give new files (0666 less the mask).
bool giveUsualPermissions(QFile& file) {
#ifdef Q_OS_WIN
    Q_UNUSED(file);
    return true;
#else
    return ::fchmod(file.handle(), 0666 & ~creationMask()) == 0;
#endif
}

bool isDiskFull(int error) {
#ifdef EDQUOT
    if (error == EDQUOT) // the user's quota on the disk is used up: full for this user
        return true;
#endif
    return error == ENOSPC;
}

// No user keeps a thousand copies of one offer; past that something else is wrong.
constexpr int maxNumberedCopies = 1000;

} // namespace

QString safeFileName(const QString& name) {
    QString safe = name;
    for (QChar& c : safe) {
        if (isForbiddenInFileName(c))
            c = QLatin1Char('_');
    }
    safe = safe.trimmed();
    const bool onlyDots = !safe.isEmpty() && safe.count(QLatin1Char('.')) == safe.size();
    if (safe.isEmpty() || onlyDots)
        return QStringLiteral("file");
    return safe;
}

QString numberedFileName(const QString& name, int n) {
    if (n <= 1)
        return name;
    const QString suffix = QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) // no extension, or a name such as ".pdf" that is all extension
        return name + suffix;
    return name.left(dot) + suffix + name.mid(dot);
}

namespace {

platform::ServiceFailure notWritten(const QString& name, const QString& reason) {
    return {"fileNotWritten", QStringLiteral("%1 could not be saved: %2").arg(name, reason), {name, reason}};
}

} // namespace

FreeNameWrite writeUnderFreeName(const QString& folder, const QByteArray& bytes,
                                 const std::function<QString(int attempt)>& nameFor) {
    const QDir dir(folder);
    QString name = nameFor(1);
    QTemporaryFile temporary(dir.filePath(QStringLiteral(".") + name + QStringLiteral(".XXXXXX.part")));
    if (!temporary.open())
        return {{}, name, temporary.errorString()};
    if (temporary.write(bytes) != bytes.size() || !flushToDisk(temporary) || !giveUsualPermissions(temporary)) {
        // A failed fsync leaves Qt's error unset ("Unknown error"): the system's reason is errno's.
        const int error = errno;
        const bool qtKnowsWhy = temporary.error() != QFileDevice::NoError;
        return {{},
                name,
                qtKnowsWhy ? temporary.errorString() : QString::fromLocal8Bit(std::strerror(error)),
                isDiskFull(error)};
    }
    // Closed before the move (Windows moves no open file); removed by `temporary` unless moved.
    const QString temporaryPath = temporary.fileName();
    temporary.close();

    for (int attempt = 1; attempt <= maxNumberedCopies; ++attempt) {
        if (attempt > 1)
            name = nameFor(attempt);
        const QString path = dir.filePath(name);
        const MoveResult moved = moveWithoutReplacing(temporaryPath, path);
        if (moved.outcome == MoveOutcome::Moved)
            return {path, name, {}};
        if (moved.outcome == MoveOutcome::Failed)
            return {{}, name, moved.reason};
    }
    return {{}, name, QStringLiteral("too many files of that name")};
}

WrittenFile writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes) {
    if (folder.isEmpty())
        return {{}, {"noFolderToSaveInto", QStringLiteral("There is no folder to save into.")}};
    if (!QDir().mkpath(folder))
        return {{},
                {"folderNotCreated",
                 QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder)),
                 {QDir::toNativeSeparators(folder)}}};

    const QString name = safeFileName(fileName);
    const FreeNameWrite written =
        writeUnderFreeName(folder, bytes, [&name](int attempt) { return numberedFileName(name, attempt); });
    if (written.diskFull)
        return {{},
                {"storeDiskFull",
                 QStringLiteral("%1 could not be saved: the disk holding %2 is full")
                     .arg(name, QDir::toNativeSeparators(folder)),
                 {QDir::toNativeSeparators(folder)}}};
    if (written.path.isEmpty())
        return {{}, notWritten(name, written.reason)};
    return {written.path, {}};
}

} // namespace merivo::services
