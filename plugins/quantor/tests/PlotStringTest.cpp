/*
 * Tests CPlotString: whole-text wildcard matching, typed parsing into a raw byte buffer,
 * printf-style Format, append and byte-wise compare, AssignDouble's text and the static IntPower.
 * ReadBack reads the parsed bytes at each type letter's width, so a test can check both the value
 * and how many bytes were written.
 */
#include "quantor/PlotString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct MatchCase {
    const char* text;
    const char* pattern;
    bool match;
};

struct ParseCase {
    char type;
    const char* text;
    bool ok;
    // value is compared only when ok is true.
    double value;  // what the stored bytes must read back as
};

double ReadBack(char type, const unsigned char* bytes)
{
    // Widths by type letter: c, C and b take 1 byte; s and S take 2; i, I, l, L and f take 4; any
    // other letter reads 8 bytes as a double. memcpy avoids misaligned reads from the byte buffer.
    switch (type) {
    case 'c': return static_cast<int8_t>(bytes[0]);
    case 'C': case 'b': return bytes[0];
    case 's': { int16_t v; std::memcpy(&v, bytes, 2); return v; }
    case 'S': { uint16_t v; std::memcpy(&v, bytes, 2); return v; }
    case 'i': case 'l': { int32_t v; std::memcpy(&v, bytes, 4); return v; }
    case 'I': case 'L': { uint32_t v; std::memcpy(&v, bytes, 4); return v; }
    case 'f': { float v; std::memcpy(&v, bytes, 4); return v; }
    default: { double v; std::memcpy(&v, bytes, 8); return v; }
    }
}

}  // namespace

TEST(PlotString, WildcardsConsumeTheWholeText)
{
    // '*' matches any run of characters including none, and '?' exactly one, and the pattern must
    // cover the whole text. For example, "abyc" matches "a*b?c" with '*' empty and '?' taking "y",
    // but "abc" fails because '?' has nothing left.
    const MatchCase cases[] = {
        {"", "*", true},         {"", "?", false},          {"", "", true},         {"a", "", false},
        {"axxbyc", "a*b?c", true}, {"abyc", "a*b?c", true}, {"abc", "a*b?c", false}, {"abyc", "a*b?", false},
        {"abc", "abc*", true},   {"abc", "abc**", true},     {"abc", "ab", false},   {"aab", "*ab", true},
        {"abab", "*ab*ab", true}, {"ab", "?*?", true},       {"a", "?*?", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(CPlotString(c.text).Match(c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

TEST(PlotString, ParseHonoursTypeRangesSuffixesAndTheZeroRule)
{
    // Rules shown by the table: unsigned types refuse negatives, and a bare "-0" or ".0" is
    // refused while "0" and "0.0" pass. Integer fractions truncate toward zero (2.9 gives 2, -2.9
    // gives -2). Suffixes are type-bound: l or L for i/l/L, f or F for f and d. Leading and
    // trailing blanks pass for numbers, but 'b' takes only the exact words or digits, so "1 "
    // fails. An unknown type letter fails.
    const ParseCase cases[] = {
        {'C', "255", true, 255},       {'C', "256", false, 0},        {'C', "-1", false, 0},
        {'S', "65535", true, 65535},   {'S', "65536", false, 0},      {'S', "-0", false, 0},
        {'I', "4294967295", true, 4294967295.0}, {'I', "4294967296", false, 0},
        {'L', "7l", true, 7},          {'L', "7f", false, 0},
        {'c', "-128", true, -128},     {'c', "127", true, 127},       {'c', "128", false, 0},
        {'s', "-32768", true, -32768}, {'s', "32768", false, 0},
        {'i', "-2147483648", true, -2147483648.0}, {'i', "2147483648", false, 0}, {'i', "2.9", true, 2},
        {'i', "-2.9", true, -2},       {'i', "5f", false, 0},        {'l', "5L", true, 5},
        {'f', "1.5f", true, 1.5},      {'f', "1.5F  ", true, 1.5},    {'f', "4e38", false, 0},
        {'d', "4e38", true, 4e38},     {'d', "2.5f", true, 2.5},      {'d', "2.5l", false, 0},
        {'i', "  \t12  ", true, 12},   {'i', "12x", false, 0},        {'i', "", false, 0},
        {'i', "   ", false, 0},        {'i', "0", true, 0},           {'i', "-0", false, 0},
        {'i', ".0", false, 0},         {'d', "0.0", true, 0},
        {'b', "true", true, 1},        {'b', "TRUE", true, 1},        {'b', "1", true, 1},
        {'b', "false", true, 0},       {'b', "FALSE", true, 0},       {'b', "0", true, 0},
        {'b', "True", false, 0},       {'b', "1 ", false, 0},         {'x', "1", false, 0},
    };
    for (const ParseCase& c : cases) {
        unsigned char bytes[8];
        // The 0xA5 fill is a sentinel: a failed parse must leave all 8 bytes as they were.
        std::memset(bytes, 0xA5, sizeof bytes);
        const bool ok = CPlotString(c.text).Parse(c.type, bytes);
        EXPECT_EQ(ok, c.ok) << c.type << " '" << c.text << "'";
        if (ok)
            EXPECT_DOUBLE_EQ(ReadBack(c.type, bytes), c.value) << c.type << " '" << c.text << "'";
        else
            for (unsigned char b : bytes)
                EXPECT_EQ(b, 0xA5) << "a failed parse stored something: " << c.type << " '" << c.text << "'";
    }
}

TEST(PlotString, ParseStoresOnlyTheWidthOfItsType)
{
    unsigned char bytes[8];
    std::memset(bytes, 0xA5, sizeof bytes);
    // -1 as a 16-bit value is 0xFFFF. Only the first 2 bytes change and the third keeps its
    // sentinel.
    ASSERT_TRUE(CPlotString("-1").Parse('s', bytes));
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0xA5);
}

TEST(PlotString, FormatGrowsItsBufferAndKeepsTheTextOnAnEmptyResult)
{
    CPlotString text("kept");
    // Format returns the new length. An empty result keeps the earlier text instead of clearing
    // it.
    EXPECT_EQ(text.Format("%s", ""), 0);
    EXPECT_EQ(text.Text(), "kept");
    const std::string longer(100, 'x');
    // 100 x's, then "-" and "42", make 103 characters, so the buffer has to grow to hold them.
    EXPECT_EQ(text.Format("%s-%d", longer.c_str(), 42), 103);
    EXPECT_EQ(text.Text(), longer + "-42");
    EXPECT_EQ(text.Length(), 103);
}

TEST(PlotString, AssignAppendAndCompare)
{
    CPlotString empty;
    empty.Append(CPlotString("grid"));
    EXPECT_EQ(empty.Text(), "grid");
    CPlotString none(nullptr);
    EXPECT_EQ(none.Length(), 0);

    EXPECT_EQ(CPlotString("abc").Compare("abc"), 0);
    EXPECT_LT(CPlotString("ab").Compare("abc"), 0);
    EXPECT_GT(CPlotString("abd").Compare("abc"), 0);
    // Bytes above 127 sort after ASCII, as unsigned characters do.
    EXPECT_GT(CPlotString("\xC3").Compare("z"), 0);

    CPlotString number;
    // The text has no trailing zeros, 0.1 prints as "0.1", and a 16-digit whole number prints in
    // full without an exponent.
    const std::pair<double, const char*> values[] = {{1.0, "1"}, {0.5, "0.5"}, {-2.25, "-2.25"},
                                                     {0.1, "0.1"}, {1234567890123456.0, "1234567890123456"}};
    for (const auto& [value, text] : values) {
        number.AssignDouble(value);
        EXPECT_EQ(number.Text(), text);
    }
}

TEST(PlotString, IntegerPower)
{
    // With a negative exponent, bases 1 and -1 give exact results, -1 giving -1 for the odd
    // exponent -3. Any other base truncates to 0.
    EXPECT_EQ(CPlotString::IntPower(2, 10), 1024);
    EXPECT_EQ(CPlotString::IntPower(-3, 3), -27);
    EXPECT_EQ(CPlotString::IntPower(7, 0), 1);
    EXPECT_EQ(CPlotString::IntPower(1, -5), 1);
    EXPECT_EQ(CPlotString::IntPower(-1, -3), -1);
    EXPECT_EQ(CPlotString::IntPower(2, -1), 0);  // integer arithmetic
    EXPECT_EQ(CPlotString::IntPower(0, -1), 0);  // no division by zero

    // The floating result is the power itself.
    struct Case
    {
        long long base;
        int exponent;
        long long integer;
        double floating;
    };
    // The three-argument overload also fills the double. 2^70 is past the 64-bit range, so the
    // integer result is 0 while the double holds the exact power.
    for (const Case& c : {Case{2, -2, 0, 0.25}, Case{-3, 3, -27, -27.0}, Case{10, -1, 0, 0.1}, Case{7, 0, 1, 1.0},
                          Case{2, 70, 0, 1180591620717411303424.0}, Case{-2, -3, 0, -0.125}}) {
        double floating = -1;
        EXPECT_EQ(CPlotString::IntPower(c.base, c.exponent, floating), c.integer) << c.base << "^" << c.exponent;
        EXPECT_DOUBLE_EQ(floating, c.floating) << c.base << "^" << c.exponent;
    }
}
