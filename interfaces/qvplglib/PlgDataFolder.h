// Where plug-in modules keep the files they write (saved kernels, last used values, settings): a folder below the
// user's root, which the host names once at start. The modules themselves lie in the program folder, which is
// read-only once installed, so a module never writes beside itself. Set on the UI thread before any plug-in runs;
// read from any thread afterwards.
#pragma once

#include "types/VistrelExport.h"

#include <string>

// The host names the folder (normally <root>/components/Plug-Ins/); "" forgets it.
VISTREL_EXPORT void SetPlgDataFolder(const std::string& folder);
// The folder as the host named it, "" before that. Plug-ins call PlugInDataFolder (plugins/common) instead.
VISTREL_EXPORT std::string GetPlgDataFolder();
