// The question every save dialog asks before its choice replaces a file that exists: the desktop's own wording,
// asked through the message-box hook (MessageBox.h) so a test answers it. UI thread.
#pragma once

#include "types/VistrelExport.h"
#include "types/WinTypes.h"

#include <string>

namespace uistr {
constexpr UINT IDS_REPLACE_EXISTING_FILE = 61001;  // %s the file's name
}  // namespace uistr

// Whether something is at `path` that saving there would replace: a file, a link (followed or dangling), a FIFO.
VISTREL_EXPORT bool SaveWouldReplace(const std::string& path);

// Asks whether the file at `path` may be replaced; true for Yes.
VISTREL_EXPORT bool AskToReplace(const std::string& path);
