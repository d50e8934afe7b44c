/*
 * Runs the title tip window. Show measures the padded text in the cell's font with the thread's
 * shared measuring DC and places the window over the cell in global coordinates only when the text
 * overflows. paintEvent draws into an RGB image through the GDI-style DC and then copies the image
 * onto the widget. event passes pointer and wheel input on to the grid in the grid's own
 * coordinates, and Hide clears the text. The hover rectangle set by Show is what the Leave
 * handling tests against.
 */
#include "gridctrl/GridTitleTip.h"

#include "gridctrl/GridColours.h"

#include "gdi/CDC.h"
#include "gdi/CFont.h"
#include "gdi/CMeasureDC.h"
#include "gdi/GdiDefs.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

namespace gridctrl {

// The flags make this a frameless tool window that the window system should pass input through and
// never give focus to, with the grid as parent.
CGridTitleTip::CGridTitleTip(QWidget* grid)
    : QWidget(grid, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                        Qt::WindowDoesNotAcceptFocus),
      m_grid(grid)
{
    setObjectName("gridTitleTip");
    // Showing does not activate the tip, so the grid's window stays active and keeps receiving the
    // keys.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

bool CGridTitleTip::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The press hides the tip; the grid takes the mouse so that the release, which the window system would
        // send to the hidden tip, reaches it. The grid lets it go at the release.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_grid->grabMouse();
        // The local position is rebuilt from the global one because the event's own local
        // coordinates are the tip's, not the grid's.
        QMouseEvent moved(mouse->type(), m_grid->mapFromGlobal(mouse->globalPosition()), mouse->globalPosition(),
                          mouse->button(), mouse->buttons(), mouse->modifiers());
        QApplication::sendEvent(m_grid, &moved);
        // Returning true marks the event handled, so QWidget does not also act on it for the tip.
        return true;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // The deltas, phase and inversion are carried over, so scrolling behaves exactly as it
        // would over the grid.
        QWheelEvent moved(m_grid->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                          wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                          wheel->inverted());
        QApplication::sendEvent(m_grid, &moved);
        return true;
    }
    case QEvent::Leave:
        // Out of the tip past the cell, where the grid may not see the pointer go.
        if (!m_hover.contains(m_grid->mapFromGlobal(QCursor::pos())))
            Hide();
        return true;
    default:
        return QWidget::event(event);
    }
}

bool CGridTitleTip::Show(const QRect& titleRect, const std::string& text, int xOffset, const QRect& hoverRect,
                         const LOGFONTA* font, COLORREF textColour, COLORREF backColour)
{
    // A tip that is already showing is never moved or refilled. When no window of the program is
    // active, nothing is shown.
    if (titleRect.isEmpty() || isVisible() || QApplication::activeWindow() == nullptr)
        return false;
    m_hover = hoverRect.isEmpty() ? titleRect : hoverRect;
    m_text = " " + text + " ";
    // The tip keeps its own copy of the font record, so paintEvent can rebuild the font later
    // without relying on the caller's record.
    m_font = font ? std::make_unique<LOGFONTA>(*font) : nullptr;
    m_textColour = textColour;
    m_backColour = backColour;
    // Measured in the font it is drawn in.
    CMeasureDC& dc = CMeasureDC::ThisThread();
    CFont object;
    CFont* old = nullptr;
    if (m_font) {
        object.CreateFontIndirect(m_font.get());
        old = dc.SelectObject(&object);
    }
    const int width = dc.GetTextExtent(m_text).cx;
    // The old font is selected back, so the per-thread DC is left as it was found for other users.
    if (old)
        dc.SelectObject(old);
    // The tip shows only when the text plus the offset on both sides overflows the width less the
    // offset. With xOffset 3 and a 120-pixel title, a 100-pixel text needs 106, which is at most
    // 117, so no tip. A 115-pixel text needs 121, so it shows.
    if (width + 2 * xOffset <= titleRect.width() - xOffset)
        return false;
    // The tip is a top-level window, so its origin is mapped from grid client pixels to global
    // ones.
    const QPoint origin = m_grid->mapToGlobal(QPoint(titleRect.left() + xOffset, titleRect.top()));
    setGeometry(QRect(origin, QSize(width + xOffset, titleRect.height())));
    show();
    // The window is raised so the tip lies above the grid's window.
    raise();
    update();
    return true;
}

void CGridTitleTip::Hide()
{
    hide();
    // Clearing the text leaves Text() empty while the tip is hidden.
    m_text.clear();
}

void CGridTitleTip::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    // A null image, for a zero size or a failed allocation, leaves nothing to paint.
    if (image.isNull())
        return;
    {
        // The DC lives only in this block, so it is gone before the image is copied onto the
        // widget.
        CDC dc(image);
        // CLR_DEFAULT selects the palette's tooltip colours instead of the stored ones.
        const COLORREF back =
            m_backColour != CLR_DEFAULT ? m_backColour : ToColorRef(palette().color(QPalette::ToolTipBase));
        dc.FillSolidRect(0, 0, width(), height(), back);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_textColour != CLR_DEFAULT ? m_textColour
                                                    : ToColorRef(palette().color(QPalette::ToolTipText)));
        CFont font;
        if (m_font) {
            font.CreateFontIndirect(m_font.get());
            dc.SelectObject(&font);
        }
        CRect box(0, 0, width(), height());
        // DT_NOPREFIX keeps an ampersand in the text as it is. The spaces that Show added pad the
        // text on both sides.
        dc.DrawText(m_text, box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    QPainter(this).drawImage(0, 0, image);
}

}  // namespace gridctrl
