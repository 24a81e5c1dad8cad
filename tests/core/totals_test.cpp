/*
 * Checks that an offer's totals are counted in whole cents, each line rounded first and each later
 * figure taken from the rounded ones before it, and that the texts shown for them agree. Small
 * tables of quantity and price are turned into offers by the two helpers, run through offerTotals
 * and compared figure by figure. Amounts beyond the range of Cents give no value, and the
 * formatting functions have to accept that too. The app language is a global shared by the tests,
 * so a test that changes it sets it back.
 */
#include "core/app_language.h"
#include "core/formatting.h"
#include "core/offer_totals.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

using namespace merivo;

namespace {

// The default type is the exact text that counts as material, so lines that name no type add to
// both the material and the subtotal.
OfferItem item(double quantity, double price, const char* type = "Materijal") {
    OfferItem result;
    result.quantity = quantity;
    result.unitPrice = price;
    result.type = QString::fromUtf8(type);
    return result;
}

struct Line {
    double quantity;
    double price;
    const char* type = "Materijal";
};

// The VAT rate is stored even when VAT is off; the totals must then ignore it, as in the case "VAT
// off" with its 25 %.
Offer offerOf(const std::vector<Line>& lines, double discount, bool vatOn, double vat = 25) {
    Offer offer;
    for (const Line& line : lines)
        offer.items.append(item(line.quantity, line.price, line.type));
    offer.discountPercent = discount;
    offer.vatEnabled = vatOn;
    offer.vatPercent = vat;
    return offer;
}

} // namespace

// Half cents round away from zero. Half of 10001 is 5000.5, so the discount is 5001 and 5000
// remains. Below zero, -12.5 becomes -13, half of -10013 becomes -5007, and 25 % of the remaining
// -5006 is -1251.5, which becomes -1252.
TEST(OfferTotals, CountInCentsSoTheFiguresAddUp) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        double discount;
        bool vatOn;
        double vat;
        OfferTotals expected; // material, labor, mixed, subtotal, discount, total, vat, grandTotal
    } cases[] = {
        // 686,70 - 103,01 = 583,69; 583,69 + 145,92 = 729,61: each figure from the rounded ones above it.
        {"example",
         {{2, 178.20}, {2, 111.62}, {0.75, 142.74}},
         15,
         true,
         25,
         {68670, 0, 68670, 68670, 10301, 58369, 14592, 72961}},
        {"no items", {}, 10, true, 25, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Each line is rounded before it is summed: three times 0,13, not 0,375 rounded.
        {"line ties", {{1, 0.125}, {1, 0.125}, {1, 0.125}}, 0, false, 25, {39, 0, 39, 39, 0, 39, 0, 39}},
        {"discount tie", {{1, 100.01}}, 50, false, 25, {10001, 0, 10001, 10001, 5001, 5000, 0, 5000}},
        {"negative ties away from zero",
         {{-1, 0.125}, {1, -100}},
         50,
         true,
         25,
         {-10013, 0, -10013, -10013, -5007, -5006, -1252, -6258}},
        {"discount 7.5 %", {{1, 12.34}}, 7.5, false, 25, {1234, 0, 1234, 1234, 93, 1141, 0, 1141}},
        {"discount 12.5 %", {{4, 0.25}}, 12.5, true, 25, {100, 0, 100, 100, 13, 87, 22, 109}},
        {"VAT 13.5 %", {{1, 1}}, 0, true, 13.5, {100, 0, 100, 100, 0, 100, 14, 114}},
        {"VAT off", {{2, 10}, {1, 5.5}}, 0, false, 25, {2550, 0, 2550, 2550, 0, 2550, 0, 2550}},
        // Material and labour count only their exact types, before discount; the rest only in the sum.
        {"by type",
         {{1, 100, "Materijal"}, {1, 50, "Rad / ruke"}, {1, 20, "Prijevoz"}, {1, 7, "materijal"}},
         50,
         false,
         25,
         {10000, 5000, 15000, 17700, 8850, 8850, 0, 8850}},
    };
    for (const Case& c : cases) {
        const std::optional<OfferTotals> totals = offerTotals(offerOf(c.lines, c.discount, c.vatOn, c.vat));
        ASSERT_TRUE(totals) << c.name;
        const OfferTotals& t = *totals;
        const OfferTotals& e = c.expected;
        // Compared as lists so that a failure prints all eight figures together, which shows where
        // the first wrong one enters.
        EXPECT_EQ(
            std::vector<Cents>({t.material, t.labor, t.mixed, t.subtotal, t.discount, t.total, t.vat, t.grandTotal}),
            std::vector<Cents>({e.material, e.labor, e.mixed, e.subtotal, e.discount, e.total, e.vat, e.grandTotal}))
            << c.name;
        // These two sums are checked on the results themselves, so a mistake in the table's
        // expected figures cannot hide a total that does not add up.
        EXPECT_EQ(t.total, t.subtotal - t.discount) << c.name;
        EXPECT_EQ(t.grandTotal, t.total + t.vat) << c.name;
    }
}

TEST(OfferTotals, ShownAsMoneyAndInTheQrForm) {
    const Offer offer = offerOf({{2, 178.20}, {2, 111.62}, {0.75, 142.74}}, 15, true);
    const OfferTotals totals = offerTotals(offer).value();
    EXPECT_EQ(moneyOfCents(QStringLiteral("EUR"), -totals.discount), QStringLiteral("-103,01 EUR"));
    EXPECT_EQ(moneyOfCents(QStringLiteral("BAM"), totals.grandTotal), QStringLiteral("729,61 KM"));
    EXPECT_EQ(moneyOfCents(QStringLiteral("EUR"), Cents(123456789)), QStringLiteral("1.234.567,89 EUR"));
    EXPECT_EQ(moneyOfCents(QStringLiteral("EUR"), Cents(-5)), QStringLiteral("-0,05 EUR"));
    // The lowest value has no positive counterpart in its type, so a formatter that simply negated
    // it to get the digits would overflow.
    EXPECT_EQ(moneyOfCents(QStringLiteral("EUR"), std::numeric_limits<Cents>::min()),
              QStringLiteral("-92.233.720.368.547.758,08 EUR"));
    // The QR form has a point, two decimals and no currency or grouping, unlike the money shown on
    // screen.
    EXPECT_EQ(centsAsDecimal(totals.grandTotal), QStringLiteral("729.61"));
    EXPECT_EQ(centsAsDecimal(Cents(-5)), QStringLiteral("-0.05"));
    EXPECT_EQ(centsAsDecimal(Cents(0)), QStringLiteral("0.00"));
}

TEST(OfferTotals, AmountsTooLargeToCountSayNothingRatherThanOverflow) {
    // The text for a missing amount depends on the language, so it is fixed for this test and put
    // back at the end.
    currentAppLanguage = AppLanguage::en;
    // Cents end near 9.22e18. Two lines of 5e16 are 5e18 cents each and fit, but their sum of 1e19
    // does not. A line of 9e16 is 9e18 cents; a discount of -3 % adds 2.7e17 and passes the limit,
    // and VAT of 100 % doubles it.
    const Offer cases[] = {
        offerOf({{1e12, 1e12}}, 0, false),             // one line beyond the count
        offerOf({{1e12, 5e4}, {1e12, 5e4}}, 0, false), // lines that fit, a sum that does not
        offerOf({{1, 1}}, 1e300, false),               // a stored rate no editor would keep
        offerOf({{1e12, 9e4}}, -3, false),             // a discount that pushes the total out
        offerOf({{1e12, 9e4}}, 0, true, 100),          // VAT that pushes the amount payable out
    };
    for (const Offer& offer : cases)
        EXPECT_FALSE(offerTotals(offer)) << offer.items.first().quantity;
    EXPECT_EQ(moneyOfCents(QStringLiteral("EUR"), std::nullopt), QStringLiteral("amount too large"));
    EXPECT_EQ(centsAsDecimal(std::nullopt), QString());
    currentAppLanguage = AppLanguage::hr;
}

TEST(LineAmount, RoundsExactlyAsMoneyShows) {
    // The cents and the displayed money of the same amount can never disagree, ties and all.
    std::vector<double> amounts{0.125, -0.125, 1.005, 2.675, 31.875, 107.055, 0.0, -0.0, -0.004, 999.995, 1e15 + 0.5};
    // The fixed seed repeats the same amounts on each run, so a failure can be reproduced.
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> spread(-1e7, 1e7);
    for (int i = 0; i < 2000; ++i)
        amounts.push_back(std::round(spread(random) * 1000) / 1000); // many exact and near ties
    for (double amount : amounts) {
        const std::optional<Cents> cents = roundToCents(amount);
        ASSERT_TRUE(cents) << amount;
        QString shown = money(QStringLiteral("EUR"), amount);
        // The money text may keep the minus of an amount that rounds to nothing, while a count of
        // zero cents has no sign to show.
        if (*cents == 0)
            shown.remove(QLatin1Char('-')); // -0.004 counts as no cents at all
        EXPECT_EQ(moneyOfCents(QStringLiteral("EUR"), *cents), shown) << amount;
    }
    // 0.75 times 142.74 is 107.055, a tie in the third decimal, and it goes up to 107.06.
    EXPECT_EQ(lineAmount(item(0.75, 142.74)), Cents(10706));
    // What cannot be counted gives no value: NaN has no cents, and 1e17 would be 1e19 of them.
    EXPECT_FALSE(roundToCents(std::nan("")));
    EXPECT_FALSE(roundToCents(1e17));
}
