// Offer numbering from any stored numbers: the input is a date byte pair followed by one stored
// number per line. The next number is always a counter of at least two digits (never negative)
// and the month's suffix, and it is higher than every counter the month already has, as far as
// one can be.

#include "core/offer_numbering.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace merivo;

namespace {

[[noreturn]] void fail(const char* what, const QString& next) {
    std::fprintf(stderr, "%s: %s\n", what, next.toStdString().c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const QDate date(2000 + data[0] % 100, 1 + data[1] % 12, 1);
    const QDateTime now(date, QTime(12, 0), Qt::UTC);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    OfferList offers;
    for (const QString& number : text.split(QLatin1Char('\n'))) {
        Offer offer;
        offer.number = number;
        offers.append(std::make_shared<const Offer>(offer));
    }

    const QString next = nextOfferNumber(offers, now);
    const QString suffix = QStringLiteral("/%1.%2")
                               .arg(date.month(), 2, 10, QLatin1Char('0'))
                               .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
    static const QRegularExpression form(QStringLiteral("^[0-9]{2,}/[0-9]{2}\\.[0-9]{2}$"));
    if (!form.match(next).hasMatch() || !next.endsWith(suffix))
        fail("not a counter and this month's suffix", next);
    bool ok = false;
    const qint64 counter = next.left(next.indexOf(QLatin1Char('/'))).toLongLong(&ok);
    if (!ok || counter < 1)
        fail("counter out of range", next);
    // Every plain counter of the month stays below the new one, unless it is already the largest.
    for (const OfferPtr& offer : offers) {
        if (!offer->number.endsWith(suffix))
            continue;
        const QString head = offer->number.left(offer->number.indexOf(QLatin1Char('/')));
        bool plain = false;
        const qint64 existing = head.toLongLong(&plain);
        static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
        if (plain && digits.match(head).hasMatch() && existing < std::numeric_limits<qint64>::max() &&
            existing >= counter)
            fail("not above an existing counter", next);
    }
    return 0;
}
