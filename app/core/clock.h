#pragma once

#include <QDateTime>

namespace merivo {

// Where "now" comes from. Offer numbers, dates, times and photo file names are stamped from it,
// so tests can stand on any moment they like.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace merivo
