#include "core/number_reading.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace merivo;

TEST(NumberReading, ReadsPlainDecimalsWithCommaOrPoint) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"2,5", 2.5},
                 {"12.50", 12.5},
                 {" 7 ", 7},
                 {"-1", -1},
                 {"+3", 3},
                 {"1e3", 1000},
                 {".5", 0.5},
                 {"5.", 5},
                 {"1,5e-1", 0.15},
                 // Thousands separators where they cannot be decimal marks; a lone one is a decimal mark.
                 {"1.234,5", 1234.5},
                 {"1,234.5", 1234.5},
                 {" -1.234.567,25 ", -1234567.25},
                 {"1.234.567", 1234567},
                 {"1,234,567", 1234567},
                 {"12.345,", 12345},
                 {"1.234", 1.234},
                 {"1,234", 1.234}};
    for (const Case& c : cases) {
        const auto value = readDecimal(QString::fromUtf8(c.text));
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
    }
}

TEST(NumberReading, UnreadableTextsGiveNothing) {
    // Values that would be infinite or not a number are unreadable like any other garbage, so they
    // can never reach the stored state.
    for (const char* text :
         {"",        " ",       "abc",      "1e999",     "-1e999",    "inf",        "Infinity", "nan",
          "NaN",     "1,2,3",   "1 000",    "0x10",      "1e",        "--1",        "5 %",      "1.234.5",
          "1,234,5", "12.34,5", "1.2345,6", "1.234,5,6", "1.234,5e3", "1,234.567.8"})
        EXPECT_FALSE(readDecimal(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_EQ(readDecimalOr(QStringLiteral("abc"), 25), 25);
}

TEST(NumberReading, NegativeZeroReadsAsZero) {
    for (const char* text : {"-0", "-0,0", "-0.000", "-0e5"}) {
        const auto value = readDecimal(QString::fromUtf8(text));
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_FALSE(std::signbit(*value)) << text;
    }
}
