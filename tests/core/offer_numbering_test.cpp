#include "core/offer_numbering.h"

#include <gtest/gtest.h>

using namespace merivo;

namespace {

OfferList offersNumbered(std::initializer_list<const char*> numbers) {
    OfferList offers;
    for (const char* number : numbers) {
        auto offer = std::make_shared<Offer>();
        offer->number = QString::fromUtf8(number);
        offers.append(offer);
    }
    return offers;
}

QDateTime at(int year, int month, int day, int hour = 12, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

TEST(OfferNumbering, NextNumberOfTheMonth) {
    struct Case {
        std::initializer_list<const char*> existing;
        const char* expected;
    } cases[] = {
        {{}, "01/05.24"},
        {{"01/05.24", "03/05.24"}, "04/05.24"},
        {{"07/04.24"}, "01/05.24"},
        {{"99/05.24"}, "100/05.24"},
        {{"01/05.24", "02/05.24", "X-5/05.24"}, "03/05.24"},
        {{"05/05.24", "12/05.23"}, "06/05.24"},
        {{"+4/05.24"}, "05/05.24"},
        {{"3/05.24x", "abc/05.24", "/05.24"}, "01/05.24"},
        {{"99999999999999999999999/05.24", "02/05.24"}, "03/05.24"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextOfferNumber(offersNumbered(c.existing), at(2024, 5, 31)).toStdString(), c.expected);
}

TEST(OfferNumbering, CounterRestartsEveryMonth) {
    OfferList offers;
    auto may = std::make_shared<Offer>();
    may->number = nextOfferNumber(offers, at(2024, 5, 31, 23, 59));
    offers.append(may);
    EXPECT_EQ(may->number, QStringLiteral("01/05.24"));
    EXPECT_EQ(nextOfferNumber(offers, at(2024, 6, 1, 0, 1)), QStringLiteral("01/06.24"));
}

TEST(OfferNumbering, DateAndTimeForms) {
    EXPECT_EQ(formatDate(at(2025, 1, 9)), QStringLiteral("09.01.2025."));
    EXPECT_EQ(formatDate(at(2024, 5, 3)), QStringLiteral("03.05.2024."));
    EXPECT_EQ(formatTime(at(2025, 1, 9, 14, 7)), QStringLiteral("14:07"));
    EXPECT_EQ(formatTime(at(2025, 1, 9, 9, 5)), QStringLiteral("09:05"));
    EXPECT_EQ(formatTime(at(2025, 1, 9, 0, 0)), QStringLiteral("00:00"));
    EXPECT_TRUE(defaultPriceList().isEmpty());
}
