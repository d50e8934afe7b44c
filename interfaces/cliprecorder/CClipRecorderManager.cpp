/*
 * Keeps one recorder window behind a QPointer, which turns null when the window deletes itself on
 * close, so Exec builds a new window only after the last one is gone.
 */
#include "CClipRecorderManager.h"

#include "CVideoRecorderWnd.h"

#include "ui/OwnedWindow.h"

int CClipRecorderManager::Exec(QWidget* parent)
{
    if (!m_window)
        m_window = new CVideoRecorderWnd(*this, parent ? parent->window() : nullptr);
    BringBack(*m_window);
    return 1;
}

bool CClipRecorderManager::IsRunning() const
{
    // Becomes false once the user closes the window.
    return !m_window.isNull();
}

CVideoRecorderWnd* CClipRecorderManager::Window() const
{
    return m_window.data();
}

void CClipRecorderManager::Close()
{
    // Deleted now rather than later: the host may go right after.
    delete m_window.data();
}

CClipRecorderManager* GetClipRecorderManager()
{
    static CClipRecorderManager manager;
    return &manager;
}
