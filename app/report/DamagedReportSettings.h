// A report settings file that is there but gives no lists (damaged, cut short, too large, or no file at all: a
// FIFO, a folder, a device): the user is told, once a run, that new report pages use the default columns, and the
// file is moved aside whole ("<file>.bak", "<file>.bak2", ... never replacing an earlier one) so that it is kept
// and the next start, finding no file, says nothing. A missing file is the normal first start and is not told.
// UI thread.
#pragma once

#include "types/WinTypes.h"

#include <string>

namespace reportstr {
constexpr UINT IDS_SETTINGS_DAMAGED_KEPT = 8326;  // %s the file, %s where it is kept
constexpr UINT IDS_SETTINGS_DAMAGED_LEFT = 8327;  // %s the file, which could not be moved aside
}  // namespace reportstr

// Whether something is at `path` (a file, a link, a FIFO, a folder): a read that gave nothing then failed on it.
bool ReportSettingsPresent(const std::string& path);

// Moves the file aside and tells the user; nothing when this path was told of already in this run. Returns where
// the file is kept ("" when it could not be moved).
std::string KeepDamagedReportSettings(const std::string& path);
