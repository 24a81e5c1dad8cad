#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

namespace merivo::test {

// What a held fake call waits on. Its own signal without arguments: a coroutine cannot wait on
// QTimer::timeout, whose private-signal argument does not survive the queued connection the wait
// resumes through (the waiting code is handed a reference to nothing).
class ReleaseSignal : public QObject {
    Q_OBJECT
signals:
    void released();
};

// Lets a fake service keep a call waiting until the test releases it, so that a test can look at
// a screen while the call runs, or close the screen meanwhile.
class HeldCall {
public:
    void hold() { m_held = true; }
    // The waiting call goes on once the event loop runs.
    void release() {
        m_held = false;
        emit m_release.released();
    }
    bool waiting() const { return m_waiting > 0; }

    // Completes at once unless the call is held; then when it is released.
    QCoro::Task<> pass() {
        if (!m_held)
            co_return;
        ++m_waiting;
        co_await qCoro(&m_release, &ReleaseSignal::released);
        --m_waiting;
    }

private:
    ReleaseSignal m_release;
    bool m_held = false;
    int m_waiting = 0;
};

} // namespace merivo::test
