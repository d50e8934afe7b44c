/*
 * CPlotString's text operations over its std::string, where a null text or pattern argument counts
 * as empty. Compare and Match walk both strings byte by byte. Format grows a buffer until
 * vsnprintf fits. Parse goes through strtod, checks the value against its type letter's range, and
 * only then copies bytes into out. Both IntPower overloads share the same exponent decoding and
 * squaring loop, and the floating overload gets its integer result from the other one.
 */
#include "quantor/PlotString.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

CPlotString& CPlotString::operator=(const char* text)
{
    m_text = text ? text : "";
    return *this;
}

// Stops at the first differing byte or at the end of this text, where *a is 0, so "ab" against
// "abc" gives 0 - 'c' = -99. Both sides are read unsigned, so bytes above 127 sort after ASCII.
int CPlotString::Compare(const char* text) const
{
    const auto* a = reinterpret_cast<const unsigned char*>(m_text.c_str());
    const auto* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

namespace {

// Backtracks only to the last star: "a*c" on "abbc" first lets the star take nothing, fails 'c'
// against 'b', retries from "bc", fails again, then matches 'c' with both ends reached.
bool MatchFrom(const char* pattern, const char* text)
{
    // The last "*" seen and where the text stood then: a mismatch retries it one character further.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text) {
        if (*pattern == '*') {
            star = pattern++;
            resume = text;
        } else if (*pattern == '?' || *pattern == *text) {
            ++pattern;
            ++text;
        } else if (star) {
            pattern = star + 1;
            text = ++resume;
        } else {
            return false;
        }
    }
    // With the text used up, leftover stars match nothing, so "ab*" matches "ab"; any other
    // leftover pattern character fails.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool CPlotString::Match(const char* pattern) const
{
    return MatchFrom(pattern ? pattern : "", m_text.c_str());
}

void CPlotString::AssignDouble(double value)
{
    char buffer[64];
    // %.16g drops trailing zeros and switches to an exponent for large or small magnitudes: 0.1
    // gives "0.1", 1e20 gives "1e+20".
    std::snprintf(buffer, sizeof buffer, "%.16g", value);
    std::string text = buffer;
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    m_text = text;
}

int CPlotString::Format(const char* format, ...)
{
    std::vector<char> buffer(32);
    for (;;) {
        // The argument list is started again on every pass because vsnprintf consumes it. A
        // 40-character result fails the 32-byte buffer, returns 40, and fits after one doubling to
        // 64.
        va_list args;
        va_start(args, format);
        const int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (written <= 0)
            return 0;
        if (static_cast<size_t>(written) < buffer.size()) {
            m_text.assign(buffer.data(), static_cast<size_t>(written));
            return written;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool CPlotString::Parse(char type, void* out) const
{
    const char* p = m_text.c_str();
    while (IsBlank(*p))
        ++p;
    if (*p == '\0' || out == nullptr)
        return false;
    if (type == 'b') {
        // Compared after leading blanks only, so "true " with a trailing blank is refused, unlike
        // the numeric types.
        const std::string rest = p;
        unsigned char flag;
        if (rest == "true" || rest == "TRUE" || rest == "1")
            flag = 1;
        else if (rest == "false" || rest == "FALSE" || rest == "0")
            flag = 0;
        else
            return false;
        std::memcpy(out, &flag, 1);
        return true;
    }
    const bool isUnsigned = type == 'C' || type == 'S' || type == 'I' || type == 'L';
    if (isUnsigned && *p == '-')
        return false;
    char* end = nullptr;
    const double value = std::strtod(p, &end);
    if (end == p)
        return false;
    if ((type == 'f' || type == 'd') && (*end == 'f' || *end == 'F'))
        ++end;
    else if ((type == 'l' || type == 'L') && (*end == 'l' || *end == 'L'))
        ++end;
    while (IsBlank(*end))
        ++end;
    if (*end != '\0')
        return false;
    // A zero from text that does not begin with '0' is refused, so "-0", ".0" and an underflowing
    // "1e-400" all fail.
    if (value == 0.0 && *p != '0')
        return false;
    double low = 0, high = 0;
    switch (type) {
    case 'C': low = 0, high = 255; break;
    case 'S': low = 0, high = 65535; break;
    case 'I': case 'L': low = 0, high = 4294967295.0; break;
    case 'c': low = -128, high = 127; break;
    case 's': low = -32768, high = 32767; break;
    case 'i': case 'l': low = -2147483648.0, high = 2147483647.0; break;
    case 'f': low = -3.402823466e38, high = 3.402823466e38; break;
    case 'd': low = -HUGE_VAL, high = HUGE_VAL; break;
    default: return false;
    }
    // Written negated so that NaN, which fails every comparison, is refused; an infinity passes
    // only for 'd'.
    if (!(value >= low && value <= high))
        return false;
    switch (type) {
    // The casts truncate toward zero, so "3.9" stores 3. A value just past an end, such as 127.5
    // for 'c', was already refused above.
    case 'c': case 'C': {
        const auto v = static_cast<uint8_t>(static_cast<int>(value));
        std::memcpy(out, &v, 1);
        break;
    }
    case 's': case 'S': {
        const auto v = static_cast<uint16_t>(static_cast<int>(value));
        std::memcpy(out, &v, 2);
        break;
    }
    case 'i': case 'l': {
        const auto v = static_cast<int32_t>(value);
        std::memcpy(out, &v, 4);
        break;
    }
    case 'I': case 'L': {
        const auto v = static_cast<uint32_t>(value);
        std::memcpy(out, &v, 4);
        break;
    }
    case 'f': {
        const auto v = static_cast<float>(value);
        std::memcpy(out, &v, 4);
        break;
    }
    default:
        std::memcpy(out, &value, 8);
        break;
    }
    return true;
}

long long CPlotString::IntPower(long long base, int exponent)
{
    const bool negative = exponent < 0;
    // Negating in unsigned arithmetic keeps the most negative int exponent from overflowing.
    unsigned long long e = negative ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(exponent))
                                    : static_cast<unsigned long long>(exponent);
    // Wrapping multiplication, as the integer arithmetic it stands for; never undefined behaviour.
    unsigned long long result = 1, square = static_cast<unsigned long long>(base);
    while (e) {
        if (e & 1)
            result *= square;
        square *= square;
        e >>= 1;
    }
    const auto power = static_cast<long long>(result);
    if (!negative)
        return power;
    // The reciprocal is integer 1 / power: 2^-2 is 1/4 = 0 and (-1)^-3 is 1/-1 = -1, so only
    // powers of 1 and -1 survive. A zero power gives 0 instead of a division by zero.
    return power == 0 ? 0 : 1 / power;
}

long long CPlotString::IntPower(long long base, int exponent, double& floating)
{
    const bool negative = exponent < 0;
    unsigned long long e = negative ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(exponent))
                                    : static_cast<unsigned long long>(exponent);
    double result = 1, square = static_cast<double>(base);
    while (e) {
        if (e & 1)
            result *= square;
        square *= square;
        e >>= 1;
    }
    // floating is squared separately in double, so it neither wraps nor truncates the reciprocal.
    floating = negative ? 1 / result : result;
    return IntPower(base, exponent);
}
