/*
 * Gathers the stamps left out while an overlay is read, so the user is warned once rather than
 * once per stamp. Each collector installs itself as its thread's current one and restores the
 * outer one when destroyed, so collectors nest per thread. Note without any collector warns at
 * once.
 */
#include "gobjects/private/LeftOutStamps.h"

#include "gobjects/FiguronStrings.h"

#include "ui/MessageBox.h"

#include <algorithm>

namespace {

thread_local LeftOutStamps* t_collector = nullptr;

void Tell()
{
    AfxMessageBox(LoadFiguronString(IDS_STAMP_LEFT_OUT), MB_OK | MB_ICONWARNING);
}

}  // namespace

LeftOutStamps::LeftOutStamps() : m_outer(t_collector)
{
    t_collector = this;
}

LeftOutStamps::~LeftOutStamps()
{
    t_collector = m_outer;
}

void LeftOutStamps::Note(const CQvGObject* stamp)
{
    if (!t_collector) {
        Tell();
        return;
    }
    // TakeLeftOut may later remove the entry, but m_noted keeps counting it, so TellUser still
    // warns.
    t_collector->m_stamps.push_back(stamp);
    ++t_collector->m_noted;
}

bool LeftOutStamps::TakeLeftOut(const CQvGObject* obj)
{
    if (!t_collector)
        return false;
    std::vector<const CQvGObject*>& stamps = t_collector->m_stamps;
    const auto found = std::find(stamps.begin(), stamps.end(), obj);
    if (found == stamps.end())
        return false;
    stamps.erase(found);
    return true;
}

void LeftOutStamps::TellUser() const
{
    if (m_noted > 0)
        Tell();
}
