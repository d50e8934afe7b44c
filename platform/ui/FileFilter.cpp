/*
 * Turns '|'-separated filter strings into the toolkit's name filters and picks extensions for
 * saved names. NameFiltersOf walks the name and pattern pairs until an empty name, strips a
 * pattern list already in a name and rebuilds it with QtPatterns. ExtensionOfFilterEntry reads one
 * pair's first pattern, and WithDefaultExtension appends the bare extension to a name without one.
 */
#include "ui/FileFilter.h"

#include "strings/StringEdit.h"
#include "strings/StringQuery.h"

#include <utility>

namespace {

// "Text File (*.txt)" -> "Text File"
std::string DisplayNameWithoutPatterns(std::string name)
{
    TrimRight(name);
    // Only a list at the very end is dropped; a name such as "A (x) B" keeps its parentheses.
    if (!name.empty() && name.back() == ')') {
        const int open = ReverseFind(name, '(');
        if (open >= 0)
            name.erase(static_cast<size_t>(open));
    }
    return TrimRight(name);
}

std::string QtPatterns(const std::string& patterns)
{
    std::string joined;
    for (std::string pattern : Split(patterns, ';')) {
        Trim(pattern);
        if (pattern.empty())
            continue;
        if (pattern == "*.*")
            pattern = "*";
        joined += (joined.empty() ? "" : " ") + pattern;
    }
    // A pattern field that is empty after trimming still yields "*", so the entry matches every
    // file.
    return joined.empty() ? "*" : joined;
}

}  // namespace

std::vector<std::string> NameFiltersOf(const std::string& filter)
{
    const std::vector<std::string> fields = Split(filter, '|');
    std::vector<std::string> nameFilters;
    // "Text|*.txt||" splits into "Text", "*.txt", "", ""; the empty name ends the loop, giving one
    // filter, "Text (*.txt)".
    for (size_t i = 0; i + 1 < fields.size() && !fields[i].empty(); i += 2) {
        const std::string name = DisplayNameWithoutPatterns(fields[i]);
        // Built by appending: gcc 12 at -O3 warns falsely (-Wrestrict) on "(" + text + ")".
        std::string nameFilter = name.empty() ? std::string() : name + " ";
        nameFilter += '(';
        nameFilter += QtPatterns(fields[i + 1]);
        nameFilter += ')';
        nameFilters.push_back(std::move(nameFilter));
    }
    return nameFilters;
}

std::string ExtensionOfFilterEntry(const std::string& filter, int index)
{
    const std::vector<std::string> fields = Split(filter, '|');
    // Entry 1 has its name in field 2 and its patterns in field 3.
    const size_t at = static_cast<size_t>(index) * 2 + 1;
    if (index < 0 || at >= fields.size() || fields[at - 1].empty())
        return std::string();
    for (std::string pattern : Split(fields[at], ';')) {
        Trim(pattern);
        if (pattern.empty())
            continue;
        // "*.*" and "*" choose no type; a pattern with wildcards after its dot names no single extension.
        const std::string extension = Mid(pattern, ReverseFind(pattern, '.') + 1);
        if (Find(pattern, '.') < 0 || extension.empty() || Find(extension, '*') >= 0 || Find(extension, '?') >= 0)
            return std::string();
        return extension;
    }
    return std::string();
}

std::string BareExtension(const std::string& defaultExtension)
{
    std::string extension = defaultExtension;
    TrimLeft(extension, '*');
    return TrimLeft(extension, '.');
}

std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension)
{
    const std::string extension = BareExtension(defaultExtension);
    const std::string fileName = Mid(path, ReverseFind(path, '/') + 1);
    // Only the part after the last '/' is checked, so a dot in a folder name does not count, while
    // any dot in the file name does.
    if (extension.empty() || fileName.empty() || Find(fileName, '.') >= 0)
        return path;
    return path + "." + extension;
}
