#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QTimer>

namespace merivo::test {

// Lets a fake service keep a call waiting until the test releases it, so that a test can look at
// a screen while the call runs, or close the screen meanwhile.
class HeldCall {
public:
    HeldCall() { m_release.setSingleShot(true); }
    void hold() { m_held = true; }
    void release() {
        m_held = false;
        m_release.start(0);
    }
    bool waiting() const { return m_waiting > 0; }

    // Completes at once unless the call is held; then when it is released.
    QCoro::Task<> pass() {
        if (!m_held)
            co_return;
        ++m_waiting;
        auto released = qCoro(&m_release, &QTimer::timeout);
        co_await released;
        --m_waiting;
    }

private:
    QTimer m_release;
    bool m_held = false;
    int m_waiting = 0;
};

} // namespace merivo::test
