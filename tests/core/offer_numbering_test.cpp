/*
 * Checks how an offer gets its number, written as a counter, the month and a two-digit year, such
 * as 04/05.24. The counter follows from the numbers already in use and from a time that the caller
 * passes in, so the tests choose the month themselves and do not depend on the clock. The same
 * numbering is then checked through duplicated offers and through the replacement of a number
 * already taken, next to the written forms of date and time.
 */
#include "core/offer_numbering.h"

#include "support/record_builders.h"

#include <gtest/gtest.h>

using namespace merivo;
using merivo::test::offersNumbered;

namespace {

// Noon by default, for the tests where only the day or month counts.
QDateTime at(int year, int month, int day, int hour = 12, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

// The counter goes one past the highest of the month and fills no gaps: 01 and 03 give 04. Two
// digits are a minimum, so 99 is followed by 100. Month and year must both match, and nothing may
// follow them.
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
        {{"-5/05.24"}, "01/05.24"},
        {{"00/05.24", "-1/05.24"}, "01/05.24"},
        {{"9223372036854775807/05.24", "01/05.24"}, "02/05.24"},
        {{"3/05.24x", "abc/05.24", "/05.24"}, "01/05.24"},
        {{"99999999999999999999999/05.24", "02/05.24"}, "03/05.24"},
    };
    // Counters that can't be continued are passed over: 9223372036854775807 is the largest 64-bit
    // value and has no successor, so 01 beside it leads to 02.
    for (const Case& c : cases)
        EXPECT_EQ(nextOfferNumber(offersNumbered(c.existing), at(2024, 5, 31)).toStdString(), c.expected);
}

TEST(OfferNumbering, CounterRestartsEveryMonth) {
    OfferList offers;
    auto may = std::make_shared<Offer>();
    may->number = nextOfferNumber(offers, at(2024, 5, 31, 23, 59));
    // The number counts as used only once its offer is in the list.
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

TEST(OfferNumbering, ADuplicateKeepsTheContentAndIsStampedAsANewDraft) {
    Offer source;
    source.number = QStringLiteral("04/03.24");
    source.date = QStringLiteral("02.03.2024.");
    source.time = QStringLiteral("08:15");
    source.client = QStringLiteral("Ana Čebašek");
    source.clientEmail = QStringLiteral("ana@example.com");
    source.object = QStringLiteral("Kuća");
    source.note = QStringLiteral("Rok: 30 dana");
    source.discountPercent = 7.5;
    source.currency = QStringLiteral("BAM");
    source.vatEnabled = true;
    source.vatPercent = 17;
    // The fields are filled with distinct values, so that one lost in copying shows in the
    // comparison below.
    source.items = {
        {QStringLiteral("Pločice"), QStringLiteral("Materijal"), 2, QStringLiteral("m2"), 10, QStringLiteral("BAM")}};
    source.previousWorks = {QStringLiteral("/docs/rad_1_0.jpg")};
    source.status = OfferStatus::accepted;

    // The source's own month, 03.24, plays no part: the number comes from the list and the given
    // time, so 02/05.24 leads to 03/05.24.
    const Offer copy = duplicateOffer(source, offersNumbered({"01/05.24", "02/05.24"}), at(2024, 5, 31, 23, 59));
    EXPECT_EQ(copy.number, QStringLiteral("03/05.24"));
    EXPECT_EQ(copy.date, QStringLiteral("31.05.2024."));
    EXPECT_EQ(copy.time, QStringLiteral("23:59"));
    EXPECT_EQ(copy.status, OfferStatus::draft);
    // Everything else as in the source.
    Offer expected = source;
    expected.number = copy.number;
    expected.date = copy.date;
    expected.time = copy.time;
    expected.status = OfferStatus::draft;
    // Comparing the whole JSON covers each field that toJson writes, including ones added later; a
    // field it leaves out would go unnoticed.
    EXPECT_EQ(writeJson(JsonValue(copy.toJson())), writeJson(JsonValue(expected.toJson())));
}

TEST(OfferNumbering, ATakenNumberGivesWayToTheNextFreeOneOfItsMonth) {
    // December has a gap between 03 and 07, so the expected 08 shows that the highest number
    // counts, not the first free one.
    const QStringList inUse{QStringLiteral("03/12.26"), QStringLiteral("07/12.26"), QStringLiteral("09/11.26")};
    struct Case {
        const char* taken;
        const char* expected;
    } cases[] = {
        {"03/12.26", "08/12.26"},                           // the month of the taken number, not the current one
        {"09/11.26", "10/11.26"}, {"01/01.27", "01/01.27"}, // a month nobody used yet starts at 01
        {"Ponuda 5", "01/05.24"},                           // no month's form: the current month's next number
        {"x/12.26", "01/05.24"},
    };
    // No number in use belongs to May 2024, so a result ending in 05.24 can only come from the
    // given time.
    for (const Case& c : cases)
        EXPECT_EQ(nextFreeNumber(QString::fromUtf8(c.taken), inUse, at(2024, 5, 31)).toStdString(), c.expected)
            << c.taken;
}
