// printf-style formatting into a std::string and reading numbers back, always in the C locale: "%.3f" writes
// "3.142" and "3.142" reads as 3.142 whatever the user's locale says, so value strings, report cells and stored
// texts read the same everywhere. Any thread.
#pragma once

#include "types/VistrelExport.h"

#include <cstdarg>
#include <string>

VISTREL_EXPORT std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
VISTREL_EXPORT std::string FormatV(const char* format, va_list args);
// Format("%.*f", decimals, value) without going through printf, appended to `out`: the same text for every value
// (the C library's conversion is exact, and so is this one), at a fraction of its cost. It matters where many
// values are formatted at once (report rows, statistics): a library this program loads registers printf
// extensions, and from then on every printf call of the process takes the C library's slow path.
VISTREL_EXPORT void AppendFixed(std::string& out, double value, int decimals);
VISTREL_EXPORT std::string FormatFixed(double value, int decimals);
// atof in the C locale: the number at the start of the text after white space ("30.5 mm" -> 30.5), 0 when there
// is none.
VISTREL_EXPORT double ParseDouble(const char* text);
