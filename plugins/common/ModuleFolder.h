// Where a plug-in module was loaded from, and where it keeps the files it writes.
#pragma once

#include <string>

// The folder, with its trailing '/', of the module that holds `anchor` (the address of a function of that module's
// own, so a copy of this code in another module never answers for it); "" when the loader does not know it. For
// files shipped with the module (read only): the program folder is read-only once installed.
std::string FolderOfModuleAt(const void* anchor);

// The folder, with its trailing '/', where every plug-in reads and writes the files it keeps (saved kernels,
// "ThresholdValue.txt", "DefaultSet.cst"): <root>/components/Plug-Ins/ of the user's root the program runs on, as
// the host named it at start, made when missing. "" when no host named one (a module loaded on its own) or it
// cannot be made: the plug-in then keeps no file.
std::string PlugInDataFolder();
