#include "ui/OwnedWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QRect WorkAreaOf(const QWidget& window)
{
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Watches one window until its frame is known to lie on the screen, then goes.
class OnScreenKeeper : public QObject
{
public:
    explicit OnScreenKeeper(QWidget& window) : QObject(&window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window)
            return false;
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            Place();
        } else if (event->type() == QEvent::Move && m_shown && m_window.isVisible()) {
            // The frame's size is known from the first move the window manager makes.
            const QRect frame = m_window.frameGeometry();
            if (frame.width() > m_window.width() || frame.height() > m_window.height()) {
                BringInside();
                deleteLater();
            }
        }
        return false;
    }

private:
    void Place()
    {
        const QRect area = WorkAreaOf(m_window);
        if (area.isEmpty())
            return;
        if (!m_window.testAttribute(Qt::WA_Moved)) {
            const QWidget* owner = m_window.parentWidget() ? m_window.parentWidget()->window() : nullptr;
            const QRect around = owner && owner->isVisible() ? owner->frameGeometry() : area;
            QRect frame = m_window.frameGeometry();
            frame.moveCenter(around.center());
            m_window.move(frame.topLeft());
        }
        BringInside();
    }

    void BringInside()
    {
        const QRect area = WorkAreaOf(m_window);
        if (area.isEmpty())
            return;
        const QRect frame = m_window.frameGeometry();
        if (!area.contains(frame))
            m_window.move(WhollyInside(frame, area));
    }

    QWidget& m_window;
    bool m_shown = false;
};

}  // namespace

Qt::WindowFlags OwnedWindowFlags()
{
    // A dialog-type window is what X window managers keep above the window it is transient for; a plain top-level
    // window, owner or not, is left to be covered by it.
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

void BringBack(QWidget& window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

QPoint WhollyInside(const QRect& frame, const QRect& area)
{
    const int x = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

void KeepWhollyOnScreen(QWidget& window)
{
    window.installEventFilter(new OnScreenKeeper(window));
}
