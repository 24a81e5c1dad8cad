#include "offer_numbering.h"

#include <limits>
#include <optional>

namespace merivo {

namespace {

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// An optional sign followed by decimal digits, nothing else.
std::optional<qint64> readCounter(QStringView text) {
    QStringView digits = text;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The counter after the highest among `numbers` that end with `suffix` ("/05.24"), then the suffix.
QString nextNumberWithSuffix(const QStringList& numbers, const QString& suffix) {
    // A hand-typed counter at the very top of the range cannot be followed: it is passed over, so
    // the month goes on after the others rather than wrapping around into a negative number or
    // repeating one of them. Counters below one (a typed "-5/…") never lead below one.
    qint64 highest = 0;
    for (const QString& number : numbers) {
        if (!number.endsWith(suffix))
            continue;
        const qsizetype slash = number.indexOf(QLatin1Char('/'));
        if (const auto counter = readCounter(QStringView(number).left(slash))) {
            if (*counter > highest && *counter < std::numeric_limits<qint64>::max())
                highest = *counter;
        }
    }
    const qint64 counter = highest + 1;
    return QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0')) + suffix;
}

QString monthSuffix(const QDateTime& now) {
    const QDate date = now.date();
    return QLatin1Char('/') + twoDigits(date.month()) + QLatin1Char('.') + QString::number(date.year()).mid(2);
}

} // namespace

QString nextOfferNumber(const OfferList& offers, const QDateTime& now) {
    QStringList numbers;
    numbers.reserve(offers.size());
    for (const OfferPtr& offer : offers)
        numbers.append(offer->number);
    return nextNumberWithSuffix(numbers, monthSuffix(now));
}

QString nextFreeNumber(const QString& taken, const QStringList& numbersInUse, const QDateTime& now) {
    const qsizetype slash = taken.indexOf(QLatin1Char('/'));
    const bool counted = slash >= 0 && readCounter(QStringView(taken).left(slash)).has_value();
    return nextNumberWithSuffix(numbersInUse, counted ? taken.mid(slash) : monthSuffix(now));
}

QString formatDate(const QDateTime& now) {
    const QDate date = now.date();
    return twoDigits(date.day()) + QLatin1Char('.') + twoDigits(date.month()) + QLatin1Char('.') +
           QString::number(date.year()) + QLatin1Char('.');
}

QString formatTime(const QDateTime& now) {
    const QTime time = now.time();
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

Offer duplicateOffer(const Offer& source, const OfferList& offers, const QDateTime& now) {
    Offer offer = source.copy();
    offer.number = nextOfferNumber(offers, now);
    offer.date = formatDate(now);
    offer.time = formatTime(now);
    offer.status = OfferStatus::draft;
    return offer;
}

PriceList defaultPriceList() {
    return {};
}

} // namespace merivo
