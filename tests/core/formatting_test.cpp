/*
 * Compares amounts, units, decimals and type names with the exact text they are displayed as,
 * mostly through tables of input and expected output. The display functions take the language from
 * the global currentAppLanguage unless a call to money passes one, so tests that depend on another
 * language set it through LanguageGuard. Tests that set none expect the Croatian form, with points
 * between thousands and a decimal comma.
 */
#include "core/app_language.h"
#include "core/formatting.h"

#include <gtest/gtest.h>

#include <limits>

using namespace merivo;

namespace {
// Ends by setting Croatian, not the language it found, so one guard inside another would not bring
// the outer language back.
class LanguageGuard {
public:
    explicit LanguageGuard(AppLanguage language) { currentAppLanguage = language; }
    ~LanguageGuard() { currentAppLanguage = AppLanguage::hr; }
};
} // namespace

// Only the exact code BAM is printed as KM; USD and the lower-case bam come out as EUR. A negative
// amount that rounds to nothing keeps its sign, as -0.004 does, while -0.0 is written without one.
TEST(Money, Formats) {
    struct Case {
        const char* currency;
        double amount;
        const char* expected;
    } cases[] = {
        {"EUR", 1234.5, "1.234,50 EUR"},
        {"BAM", -25, "-25,00 KM"},
        {"EUR", 1000000, "1.000.000,00 EUR"},
        {"EUR", -0.004, "-0,00 EUR"},
        {"EUR", 0.0, "0,00 EUR"},
        {"EUR", -0.0, "0,00 EUR"},
        {"BAM", 999.999, "1.000,00 KM"},
        {"EUR", 100, "100,00 EUR"},
        {"USD", 5, "5,00 EUR"},
        {"bam", 5, "5,00 EUR"},
        // Exact ties round away from zero on the double's own value; 1.005 lies below its tie.
        {"EUR", 0.125, "0,13 EUR"},
        {"EUR", 0.625, "0,63 EUR"},
        {"EUR", -0.375, "-0,38 EUR"},
        {"EUR", 1.005, "1,00 EUR"},
        {"EUR", 31.875, "31,88 EUR"},
        {"EUR", std::numeric_limits<double>::quiet_NaN(), "NaN,00 EUR"},
        {"EUR", 1e21, "1e+21,00 EUR"},
        {"BAM", -1.5e22, "-1,5e+22 KM"}, // split at its point like any other text
        {"EUR", 999999999999999999999.0 / 10, "100.000.000.000.000.000.000,00 EUR"},
    };
    // The last row divides a literal that rounds to 1e21 by 10, giving 1e20, which is still
    // written out in full digits; 1e21 itself is already in exponent form and, having no point,
    // gets ",00" appended.
    for (const Case& c : cases)
        EXPECT_EQ(money(QString::fromUtf8(c.currency), c.amount).toStdString(), c.expected) << c.amount;
}

TEST(Money, EnglishWritesCommasAndAPointAsItsQuantitiesDo) {
    struct Case {
        AppLanguage language;
        double amount;
        const char* expected;
    } cases[] = {
        {AppLanguage::en, 1250.5, "1,250.50 EUR"},
        {AppLanguage::en, -1234567.891, "-1,234,567.89 EUR"},
        {AppLanguage::en, 100, "100.00 EUR"},
        {AppLanguage::en, -0.004, "-0.00 EUR"},
        {AppLanguage::hr, 1250.5, "1.250,50 EUR"},
        {AppLanguage::de, 1250.5, "1.250,50 EUR"},
        {AppLanguage::it, -1234567.891, "-1.234.567,89 EUR"},
        {AppLanguage::sl, 1250.5, "1.250,50 EUR"},
    };
    for (const Case& c : cases) {
        // Runs before the guard is set, so the language passed as an argument has to decide the
        // form by itself.
        EXPECT_EQ(money(QStringLiteral("EUR"), c.amount, c.language).toStdString(), c.expected);
        // Without a language, in the interface's own.
        LanguageGuard guard(c.language);
        EXPECT_EQ(money(QStringLiteral("EUR"), c.amount).toStdString(), c.expected);
    }
    // Rounding comes before grouping: 999.999 becomes 1000.00 and only then needs a separator. The
    // currency sign does not change with the language.
    EXPECT_EQ(money(QStringLiteral("BAM"), 999.999, AppLanguage::en), QStringLiteral("1,000.00 KM"));
}

// These forms write a point even where money would write a comma. A whole number loses its
// decimals in shortNumber, and any other gets two, so 7.5 becomes 7.50.
TEST(Money, FixedAndShortForms) {
    EXPECT_EQ(fixedDecimals(12.5, 2), QStringLiteral("12.50"));
    EXPECT_EQ(fixedDecimals(0, 2), QStringLiteral("0.00"));
    EXPECT_EQ(fixedDecimals(0.125, 2), QStringLiteral("0.13"));
    EXPECT_EQ(shortNumber(10), QStringLiteral("10"));
    EXPECT_EQ(shortNumber(7.5), QStringLiteral("7.50"));
    EXPECT_EQ(shortNumber(0), QStringLiteral("0"));
    EXPECT_EQ(shortNumber(12.345), QStringLiteral("12.35"));
    EXPECT_EQ(shortNumber(-0.0), QStringLiteral("0"));
    EXPECT_EQ(fixedDecimals(-0.0, 2), QStringLiteral("0.00"));
    EXPECT_EQ(fixedDecimals(-0.004, 2), QStringLiteral("-0.00")); // the sign of the unrounded value, as money
}

TEST(DisplayFormatting, UnitsFollowTheLanguage) {
    // Indexed by languageIndex, so a language added to allAppLanguages needs its entry here at the
    // same position, or the lookup reads past the end.
    const char* pieces[] = {"kom", "pcs", "Stk.", "pz.", "kos"};
    for (AppLanguage language : allAppLanguages) {
        LanguageGuard guard(language);
        EXPECT_EQ(displayUnit(QStringLiteral("kom")).toStdString(), pieces[languageIndex(language)]);
        EXPECT_EQ(displayUnit(QStringLiteral("m2")), QStringLiteral("m²"));
        EXPECT_EQ(displayUnit(QStringLiteral("m3")), QStringLiteral("m³"));
        EXPECT_EQ(displayUnit(QStringLiteral("lfm")), QStringLiteral("lfm"));
        // Units are matched by case: "Kom" is not "kom" and passes through unchanged.
        EXPECT_EQ(displayUnit(QStringLiteral("Kom")), QStringLiteral("Kom"));
    }
}

// Only the decimal sign is exchanged; no thousands separator is put in, and "12" gains no
// decimals.
TEST(DisplayFormatting, DecimalsTakeTheLanguagesSign) {
    for (AppLanguage language : allAppLanguages) {
        LanguageGuard guard(language);
        const QString expected = language == AppLanguage::en ? QStringLiteral("1234.50") : QStringLiteral("1234,50");
        EXPECT_EQ(displayDecimal(QStringLiteral("1234.50")), expected);
        EXPECT_EQ(displayDecimal(QStringLiteral("12")), QStringLiteral("12"));
    }
}

TEST(DisplayFormatting, TypesAreTranslatedOnlyWhenKnown) {
    LanguageGuard guard(AppLanguage::en);
    EXPECT_EQ(displayType(QStringLiteral("Rad / ruke")), QStringLiteral("Labor"));
    EXPECT_EQ(displayType(QStringLiteral("Materijal")), QStringLiteral("Material"));
    EXPECT_EQ(displayType(QStringLiteral("Prijevoz")), QStringLiteral("Prijevoz"));
    // Assigned directly while the guard is alive, whose destructor still sets Croatian at the end.
    currentAppLanguage = AppLanguage::de;
    EXPECT_EQ(displayType(QStringLiteral("Rad / ruke")), QStringLiteral("Arbeitsleistung"));
}
