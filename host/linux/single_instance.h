#pragma once

#include "store_lock.h"

#include <QObject>

#include <functional>

class QLocalServer;

namespace merivo::host {

// One tavrel per data folder. The first start takes the store's lock and listens for later
// starts; a second start with the same folder asks the first to bring its window to the front
// and ends. A lock left by a program that crashed is taken over.
class SingleInstance : public QObject {
public:
    explicit SingleInstance(const QString& databasePath, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        First,      // this program serves the folder
        HandedOver, // another one does and was asked to come to the front
        Unreachable // another one holds the lock but did not answer
    };
    Claim claim();

    // Runs `bringToFront` in the first program whenever a second start asks for it.
    void onSecondStart(std::function<void()> bringToFront) { m_bringToFront = std::move(bringToFront); }

private:
    bool handOver();

    services::StoreLock m_lock;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_bringToFront;
};

} // namespace merivo::host
