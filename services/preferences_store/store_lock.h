#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace merivo::services {

// One program at a time per data folder: a lock file beside the database. The lock belongs to
// the running process, so one left behind by a program that crashed is simply taken over.
class StoreLock {
public:
    explicit StoreLock(const QString& databasePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Takes the lock (the folder is made when missing); false while another program holds it.
    bool tryLock();
    bool isLocked() const { return m_locked; }
    void unlock();

    // The name under which the holder of the lock listens for a second start, the same for every
    // program that names the same folder.
    QString handOverName() const;

private:
    QString m_folder;
    bool m_locked = false;
#ifdef Q_OS_WIN
    std::unique_ptr<QLockFile> m_lockFile;
#else
    int m_descriptor = -1;
#endif
};

} // namespace merivo::services
