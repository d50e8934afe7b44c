// A driver's vendor library, loaded over the platform's CModule and bound entry point by entry point by name. It is
// looked for in the driver module's own folder first, then by its bare name (the program folder through the
// driver's run path, and the system's library path). Compiled into each driver (acq_common), so "the driver's
// folder" is that of the module this code lies in. Not thread-safe; the driver binds under its own lock.
#pragma once

#include "module/CModule.h"

#include <string>

class AcqVendorLibrary
{
public:
    // Frees what is held, then loads `fileName`. False when it is nowhere (Error says why).
    bool Load(const std::string& fileName);
    bool IsLoaded() const { return m_module.IsLoaded(); }
    const std::string& Error() const { return m_error; }

    // Looks `name` up into `function` (null when the library lacks it); the first entry point missing since Load is
    // remembered.
    template <typename Function>
    void Bind(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(Resolve(name));
        if (!function && m_missing.empty())
            m_missing = name;
    }
    void* Resolve(const char* name) const;
    // Every Bind since Load found its entry point.
    bool AllBound() const { return m_missing.empty(); }
    const std::string& MissingEntry() const { return m_missing; }

    void Free();
    // Leaves the library loaded for the rest of the process: a thread of the library may still be inside it.
    void Abandon();

    // What a message names when the library cannot serve: the file, with the first missing entry point behind it.
    std::string WhatIsMissing(const std::string& fileName) const;

private:
    CModule m_module;
    std::string m_error;
    std::string m_missing;
};
