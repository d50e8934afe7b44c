/*
 * Loads a vendor library from this module's folder first and then by bare name, and binds entry
 * points while recording the first one missing.
 */
#include "common/AcqVendorLibrary.h"

#include "common/AcqDriverFiles.h"

namespace {

// Its address locates the module that this code is compiled into.
void Anchor() {}

}  // namespace

bool AcqVendorLibrary::Load(const std::string& fileName)
{
    Free();
    const std::string folder = AcqModuleFolder(reinterpret_cast<const void*>(&Anchor));
    if (!folder.empty() && m_module.Load(folder + fileName))
        return true;
    if (m_module.Load(fileName))
        return true;
    // Only the error of the bare-name attempt is kept.
    m_error = m_module.GetLastError();
    return false;
}

void* AcqVendorLibrary::Resolve(const char* name) const
{
    return m_module.IsLoaded() ? m_module.GetProcAddress(name) : nullptr;
}

void AcqVendorLibrary::Free()
{
    m_module.Free();
    m_error.clear();
    m_missing.clear();
}

void AcqVendorLibrary::Abandon()
{
    // Deliberately never freed: unloading would pull the code from under the thread still in it.
    new CModule(std::move(m_module));
    Free();
}

std::string AcqVendorLibrary::WhatIsMissing(const std::string& fileName) const
{
    return m_missing.empty() ? fileName : fileName + " (" + m_missing + ")";
}
