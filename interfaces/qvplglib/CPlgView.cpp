/*
 * Default behaviour for the plug-in view base: Run returns 0, no report control is made, and every
 * input and window handler does nothing. Calls to the host go through the functions held in m_host
 * and m_calls, and each is skipped when unset, so a view not yet attached stays inert. Title reads
 * and writes go through one process-wide pair installed by SetTitleCalls, not through the view's
 * own host.
 */
#include "qvplglib/CPlgView.h"

#include "qvplglib/CReportListCtrl.h"

#include <QWidget>

CPlgView::CPlgView() = default;

CPlgView::~CPlgView() = default;

int CPlgView::Run()
{
    return 0;
}

void CPlgView::OnUpdatedImage() {}

CReportListCtrl* CPlgView::CreateReportControl(QWidget* /*parent*/)
{
    return nullptr;
}

CReportListCtrl* CPlgView::GetReportControl()
{
    // QPointer turns null once the report page destroys the widget, so no dangling pointer is
    // returned.
    return m_reportControl.data();
}

void CPlgView::OnActivate(int) {}
void CPlgView::OnChar(UINT, UINT, UINT) {}
void CPlgView::OnClose() {}
void CPlgView::OnDestroy() {}
void CPlgView::OnKeyDown(UINT, UINT, UINT) {}
void CPlgView::OnKeyUp(UINT, UINT, UINT) {}
void CPlgView::OnKillFocus(QWidget*) {}
void CPlgView::OnLButtonDblClk(UINT, CPoint) {}
void CPlgView::OnLButtonDown(UINT, CPoint) {}
void CPlgView::OnLButtonUp(UINT, CPoint) {}
void CPlgView::OnMButtonDblClk(UINT, CPoint) {}
void CPlgView::OnMButtonDown(UINT, CPoint) {}
void CPlgView::OnMButtonUp(UINT, CPoint) {}
void CPlgView::OnMouseMove(UINT, CPoint) {}
void CPlgView::OnMouseMoveOnImage(UINT, CPoint) {}
void CPlgView::OnMove(int, int) {}
void CPlgView::OnRButtonDblClk(UINT, CPoint) {}
void CPlgView::OnRButtonDown(UINT, CPoint) {}
void CPlgView::OnRButtonUp(UINT, CPoint) {}

BOOL CPlgView::OnSetCursor(QWidget*, UINT, UINT)
{
    return 0;
}

void CPlgView::OnSetFocus(QWidget*) {}
void CPlgView::OnSize(UINT, int, int) {}
void CPlgView::OnSysChar(UINT, UINT, UINT) {}
void CPlgView::OnTimer(UINT) {}
void CPlgView::OnWindowPosChanged(WINDOWPOS*) {}
void CPlgView::OnWindowPosChanging(WINDOWPOS*) {}

void CPlgView::UpdateCanvasSize()
{
    if (m_host.updateCanvasSize)
        m_host.updateCanvasSize(m_host.viewWindow);
}

QWidget* CPlgView::GetDialogParent() const
{
    // window() gives the top-level widget, which outlives a closed document.
    return m_host.viewWindow ? m_host.viewWindow->window() : nullptr;
}

void CPlgView::RedrawWindow()
{
    if (m_host.redrawWindow)
        m_host.redrawWindow(m_host.viewWindow);
}

CPoint CPlgView::ClientToImage(CPoint point, int /*reserved*/) const
{
    // Without the host's call, the point is reported as outside the image.
    if (!m_calls.clientToImage)
        return CPoint(-1, -1);
    return m_calls.clientToImage(m_host.viewWindow, point);
}

void CPlgView::Destroy()
{
    // The host deletes the view inside this call, so no member may be touched after it.
    if (m_calls.destroyView)
        m_calls.destroyView(this);
}

namespace {

struct TitleCalls
{
    std::function<std::string(QWidget*)> get;
    std::function<void(QWidget*, const std::string&)> set;
};

TitleCalls& TheTitleCalls()
{
    // Built on first use, so calls made before SetTitleCalls find empty functions.
    static TitleCalls calls;
    return calls;
}

}  // namespace

void CPlgView::SetTitleCalls(std::function<std::string(QWidget* viewWindow)> get,
                             std::function<void(QWidget* viewWindow, const std::string& title)> set)
{
    TheTitleCalls() = TitleCalls{std::move(get), std::move(set)};
}

std::string CPlgView::GetTitle() const
{
    // A local copy stays alive for the call even if it installs a new pair.
    const auto get = TheTitleCalls().get;
    return get && m_host.viewWindow ? get(m_host.viewWindow) : std::string();
}

void CPlgView::SetTitle(const std::string& title)
{
    const auto set = TheTitleCalls().set;
    if (set && m_host.viewWindow)
        set(m_host.viewWindow, title);
}
