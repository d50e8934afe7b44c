/*
 * Turns the bytes of a palette file into a CPseudoColorPalette, and a palette back into file text.
 * ParsePalette checks the size and looks for NUL bytes, then SplitLines cuts the bytes into lines.
 * It reads the name line and 256 tab-split entry lines with AtoiLike, and writes to the caller's
 * palette only once every check has passed. ReadPaletteFile reads a file's bytes under the same
 * size limit and hands them to ParsePalette. WritePalette goes the other way and lists red, green,
 * blue from the blue, green, red storage.
 */
#include "chromex/PaletteFile.h"

#include "strings/StoredText.h"
#include "inifile/FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace chromex {

namespace {

// atoi: leading blanks, a sign, digits; the rest ignored. Kept inside int by saturating, where atoi's overflow is
// undefined.
int AtoiLike(const std::string& text)
{
    // Space plus '\t' through '\r' (tab, newline, vertical tab, form feed, carriage return) are
    // the blanks isspace accepts in the C locale.
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<long long>(value * 10 + (text[at] - '0'), 2147483648LL);
    if (negative)
        value = -value;
    return static_cast<int>(std::max<long long>(std::min<long long>(value, 2147483647LL), -2147483648LL));
}

std::vector<std::string> SplitLines(const char* data, size_t size)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The loop runs one past the end so that a last line without '\n' is still pushed. For
    // example, "a\nb" gives "a" and "b", "a\n" gives only "a", and empty input gives no lines.
    for (size_t at = 0; at <= size; ++at) {
        if (at == size || data[at] == '\n') {
            if (at == size && start == size)
                break;  // the last line ended with '\n'
            std::string line(data + start, at - start);
            // Only one '\r' directly before the '\n' is dropped, so "\r\n" and "\n" files give the
            // same lines.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(std::move(line));
            start = at + 1;
        }
    }
    return lines;
}

}  // namespace

bool ParsePalette(const char* data, size_t size, CPseudoColorPalette& palette)
{
    // The size is checked before any byte is read, so a null pointer with size 0 is refused as
    // well.
    if (!data || size > kMaxPaletteFileBytes)
        return false;
    // A NUL byte anywhere refuses the whole file, before any line is looked at.
    for (size_t at = 0; at < size; ++at)
        if (data[at] == '\0')
            return false;
    const std::vector<std::string> lines = SplitLines(data, size);
    if (lines.size() < 257)
        return false;
    // Lines after the 257th may only be empty. Trailing blank lines therefore pass, but a 257th
    // entry line is refused.
    for (size_t extra = 257; extra < lines.size(); ++extra)
        if (!lines[extra].empty())
            return false;
    // The values are built in a local so that the caller's palette stays untouched on every early
    // return.
    CPseudoColorPalette read;
    read.name = StoredTextToUtf8(lines[0]);
    for (int entry = 0; entry < 256; ++entry) {
        const std::string& line = lines[static_cast<size_t>(entry) + 1];
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        // The text after the last tab is always a field, so "0\t1\t2\t" gives four fields, the
        // last one empty, which AtoiLike reads as 0.
        fields.push_back(line.substr(start));
        // Exactly four fields are required. fields[0], the entry number, is never read.
        if (fields.size() != 4)
            return false;
        // Stored blue, green, red; the file lists red, green, blue.
        for (int colour = 0; colour < 3; ++colour)
            read.entries[3 * static_cast<size_t>(entry) + 2 - colour] =
                static_cast<uint8_t>(AtoiLike(fields[static_cast<size_t>(colour) + 1]) & 0xFF);
    }
    // This is the only write to the caller's palette, and it happens only after all 256 lines have
    // passed.
    palette = std::move(read);
    return true;
}

bool ReadPaletteFile(const std::string& path, CPseudoColorPalette& palette)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes, kMaxPaletteFileBytes))
        return false;
    return ParsePalette(bytes.data(), bytes.size(), palette);
}

std::string WritePalette(const CPseudoColorPalette& palette)
{
    // The name is written as its bytes stand, followed by "\r\n".
    std::string out = palette.name + "\r\n";
    for (int entry = 0; entry < 256; ++entry) {
        char line[64];
        const uint8_t* bgr = &palette.entries[3 * static_cast<size_t>(entry)];
        // The longest line is "255\t255\t255\t255\r\n", 17 characters, well inside the 64-byte
        // buffer.
        std::snprintf(line, sizeof line, "%d\t%d\t%d\t%d\r\n", entry, bgr[2], bgr[1], bgr[0]);
        out += line;
    }
    return out;
}

}  // namespace chromex
