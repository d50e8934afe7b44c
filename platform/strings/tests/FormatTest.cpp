/*
 * Tests Format against printf for formats built in two stages, long outputs and a comma decimal
 * locale. It also checks FormatFixed and AppendFixed text for text against snprintf over edge
 * values and 20000 random ones, and checks that ParseDouble reads like atof. The locale tests
 * switch LC_NUMERIC and set it back to "C" at their end.
 */
#include "strings/Format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

TEST(Format, TwoStageFormatsOfValueStrings)
{
    // The inner call turns each "%%" into a literal '%', giving "(%.2f,%.2f)", which the outer
    // call then fills.
    const std::string position = Format(Format("(%%.%df,%%.%df)", 2, 2).c_str(), 5.0, 10.0);
    EXPECT_EQ(position, "(5.00,10.00)");
    EXPECT_EQ(Format(Format("%%.%df", 3).c_str(), 3.14159), "3.142");
    EXPECT_EQ(Format("%-6s|%d", "ab", -4), "ab    |-4");
    EXPECT_EQ(Format("%s", ""), "");
}

TEST(Format, IgnoresACommaDecimalLocale)
{
    // scripts/install-deps.sh generates the locale.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // Without a comma decimal point the locale checks below would pass even if the C locale were
    // not forced.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(Format("%.1f", 2.5), "2.5");
    EXPECT_EQ(ParseDouble("2.5"), 2.5);
    std::setlocale(LC_NUMERIC, "C");
}

TEST(Format, LongTextsAreNotCut)
{
    const std::string long_text(5000, 'x');
    // 5000 'x' plus the two brackets: the text is not bounded by a fixed buffer.
    EXPECT_EQ(Format("<%s>", long_text.c_str()).size(), 5002u);
}

// The fixed formatter gives printf's own text for every kind of value: halfway cases, signs of zero, the ends of
// the range, non-numbers, and many random values of every magnitude, at every decimals the program uses. Also
// under a comma decimal locale.
TEST(Format, FixedTextsAreThoseOfPrintf)
{
    std::vector<double> values = {0.0,     -0.0,    0.5,     1.5,    2.5,    0.125,  0.375,  -0.125, 1e-300,
                                  -1e-300, 4.9e-324, 1e300,  -1e300, DBL_MAX, -DBL_MAX, 123456789.987654321,
                                  0.0005,  0.00049999999999999999, 2.675,  -2.675, 1e15 + 0.3,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
    // A fixed seed gives the same values on every run, so a failure repeats.
    std::mt19937_64 random(41);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    // With a mantissa in (-1, 1), the values range in magnitude up to about 1e18.
    std::uniform_int_distribution<int> exponent(-12, 18);
    for (int i = 0; i < 20000; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    for (const char* locale : {"de_DE.UTF-8", "C"}) {
        std::setlocale(LC_NUMERIC, locale);
        for (double value : values)
            for (int decimals = 0; decimals <= 10; ++decimals) {
                char printed[512];
                std::snprintf(printed, sizeof printed, "%.*f", decimals, value);
                // Under the comma locale snprintf itself writes a comma, so Format, which stays in
                // the C locale, is the reference there.
                if (std::string(locale) == "C") {
                    ASSERT_EQ(FormatFixed(value, decimals), printed) << decimals;
                } else {
                    ASSERT_EQ(FormatFixed(value, decimals), Format("%.*f", decimals, value)) << decimals;
                }
            }
    }
    std::string appended = "x=";
    AppendFixed(appended, 2.5, 2);
    EXPECT_EQ(appended, "x=2.50");
    // DBL_MAX has 309 digits before the point; the point and 10 decimals make 320.
    EXPECT_EQ(FormatFixed(DBL_MAX, 10).size(), 309u + 11u) << "the widest text is not cut";
}

TEST(ParseDouble, ReadsTheLeadingNumberLikeAtof)
{
    // "2,5" reads as 2 because the comma ends the number; text without a number, and null, give 0.
    const struct { const char* text; double value; } cases[] = {
        {"30.5", 30.5}, {"  7 mm", 7.0}, {"-1e2x", -100.0}, {"+.25", 0.25}, {"2,5", 2.0}, {"abc", 0.0}, {"", 0.0},
        {nullptr, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDouble(c.text), c.value) << (c.text ? c.text : "null");
}
