#include "frame/CChildFrame.h"

#include "frame/CommandIcons.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>

namespace {

std::function<void(CChildFrame*)>& MovedHook()
{
    static std::function<void(CChildFrame*)> hook;
    return hook;
}

}  // namespace

CChildFrame::CChildFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The image windows carry the program's icon, not the toolkit's.
    setWindowIcon(CommandIcon("capture"));
    // A picture of a few pixels would otherwise get a window as small, whose title buttons lie on each other.
    setMinimumSize(SensibleMinimumSize());
    // Ctrl+F4 is the main frame's Close command (it asks to save, wherever the focus is); the toolkit's own close
    // item of the window menu carrying the same key would make the key ambiguous, and neither would run.
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions())
            if (action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
                action->setShortcuts({});
}

QSize CChildFrame::SensibleMinimumSize() const
{
    // Wide enough for the window icon, a few characters of the title and the three buttons side by side, each with
    // room around it; tall enough for the title bar and a strip of the picture below it.
    QStyleOptionTitleBar option;
    option.initFrom(this);
    const int titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
    const int button = std::max(style()->pixelMetric(QStyle::PM_TitleBarButtonSize, &option, this), titleHeight);
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = fontMetrics().averageCharWidth() * 8;
    return QSize(2 * frame + titleHeight + title + 3 * (button + 4), 2 * frame + titleHeight + 8);
}

void CChildFrame::SetCommandTargets(CCmdTarget* view, CCmdTarget* document)
{
    m_view = view;
    m_document = document;
}

void CChildFrame::SetMovedHook(std::function<void(CChildFrame*)> hook) { MovedHook() = std::move(hook); }

void CChildFrame::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    if (MovedHook())
        MovedHook()(this);
}
