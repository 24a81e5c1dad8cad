#include "no_replace_move.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace merivo::services {

#ifdef Q_OS_WIN

MoveResult moveWithoutReplacing(const QString& from, const QString& to) {
    const std::wstring source = from.toStdWString();
    const std::wstring target = to.toStdWString();
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists, in the same step.
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return {MoveOutcome::Moved, {}};
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return {MoveOutcome::TargetExists, {}};
    return {MoveOutcome::Failed, qt_error_string(static_cast<int>(error))};
}

#else

namespace {

MoveResult failedWith(int error) {
    return {MoveOutcome::Failed, qt_error_string(error)};
}

// For file systems without hard links: claim the name with an exclusive create, then put the file
// over that empty claim, which is ours alone.
MoveResult moveOverClaimedName(const QByteArray& source, const QByteArray& target) {
    const int claim = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0)
        return errno == EEXIST ? MoveResult{MoveOutcome::TargetExists, {}} : failedWith(errno);
    ::close(claim);
    if (::rename(source.constData(), target.constData()) == 0)
        return {MoveOutcome::Moved, {}};
    const int error = errno;
    ::unlink(target.constData());
    return failedWith(error);
}

} // namespace

MoveResult moveWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {MoveOutcome::Moved, {}};
    if (errno == EEXIST)
        return {MoveOutcome::TargetExists, {}};
    // Some file systems (older network ones among them) do not know the flag; the rest is an error.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failedWith(errno);
#endif
    if (::link(source.constData(), target.constData()) == 0) {
        // Two names for the file now; the temporary one goes. Should that fail, the caller's
        // temporary file removes it.
        ::unlink(source.constData());
        return {MoveOutcome::Moved, {}};
    }
    if (errno == EEXIST)
        return {MoveOutcome::TargetExists, {}};
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)
        return moveOverClaimedName(source, target);
    return failedWith(errno);
}

#endif

} // namespace merivo::services
