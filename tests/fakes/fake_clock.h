#pragma once

#include "core/clock.h"

namespace merivo::test {

// A clock that stands still wherever the test puts it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(2024, 5, 31), QTime(23, 59)))
        : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};

} // namespace merivo::test
