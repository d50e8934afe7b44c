#include "frame/MdiCascade.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>

namespace {

// How far each window sits below and right of the one behind it: its title bar and the frame above it, so that
// every title stays readable and clickable.
int TitleBarStep(QMdiSubWindow& window)
{
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window);
    const int frame = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    return std::max(1, title + frame);
}

}  // namespace

void CascadeSubWindows(QMdiArea& area)
{
    QMdiSubWindow* active = area.activeSubWindow();
    QList<QMdiSubWindow*> windows;
    // Back to front: the window in front now stays in front of the others.
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder))
        if (window->isVisible() && !window->isMinimized())
            windows.push_back(window);
    if (windows.isEmpty())
        return;
    if (active && windows.removeOne(active))
        windows.push_back(active);

    const QRect domain = area.viewport()->rect();
    for (QMdiSubWindow* window : windows)
        if (window->isMaximized())
            window->showNormal();
    const QSize wanted(domain.width() * 2 / 3, domain.height() * 2 / 3);
    int offset = 0;
    for (QMdiSubWindow* window : windows) {
        const QSize size = wanted.expandedTo(window->minimumSize()).boundedTo(domain.size());
        if (offset > 0 && (offset + size.width() > domain.width() || offset + size.height() > domain.height()))
            offset = 0;
        window->setGeometry(QRect(domain.topLeft() + QPoint(offset, offset), size));
        window->raise();
        offset += TitleBarStep(*window);
    }
    if (active)
        area.setActiveSubWindow(active);
}
