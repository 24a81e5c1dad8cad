#include "store_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QLockFile>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace merivo::services {

StoreLock::StoreLock(const QString& databasePath)
    : m_folder(QFileInfo(databasePath).absolutePath()) {}

StoreLock::~StoreLock() {
    unlock();
}

bool StoreLock::tryLock() {
    if (m_locked)
        return true;
    QDir().mkpath(m_folder);
    const QString path = m_folder + QStringLiteral("/merivo.lock");
#ifdef Q_OS_WIN
    m_lockFile = std::make_unique<QLockFile>(path);
    m_lockFile->setStaleLockTime(0); // stale only when its program is gone, never by age
    m_locked = m_lockFile->tryLock(0);
#else
    // flock: the system releases it when the holder ends in any way, a crash included.
    m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_descriptor < 0)
        return false;
    m_locked = ::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0;
    if (!m_locked) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
#endif
    return m_locked;
}

void StoreLock::unlock() {
    if (!m_locked)
        return;
#ifdef Q_OS_WIN
    m_lockFile->unlock();
#else
    ::close(m_descriptor); // closing releases the lock
    m_descriptor = -1;
#endif
    m_locked = false;
}

QString StoreLock::handOverName() const {
    const QByteArray folder = QFileInfo(m_folder).canonicalFilePath().toUtf8();
    return QStringLiteral("merivo-") +
           QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24));
}

} // namespace merivo::services
