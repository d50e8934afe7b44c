#include "frame/AfterFirstShow.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Sees the event that shows the window before the window handles it, and queues the work behind it: the window is
// painted and flushed to the screen before the work starts.
class FirstShowWatch : public QObject
{
public:
    FirstShowWatch(QWidget& window, std::function<void()> work) : QObject(&window), m_work(std::move(work))
    {
        m_watched = window.windowHandle();
        if (m_watched)
            m_watched->installEventFilter(this);
        else
            window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool shown = m_watched ? event->type() == QEvent::Expose && m_watched->isExposed()
                                     : event->type() == QEvent::Paint;
        if (shown && !m_queued) {
            m_queued = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> work = std::move(m_work);
                deleteLater();
                work();
            });
        }
        return false;
    }

private:
    QWindow* m_watched = nullptr;
    std::function<void()> m_work;
    bool m_queued = false;
};

}  // namespace

void RunAfterFirstShow(QWidget& window, std::function<void()> work)
{
    new FirstShowWatch(window, std::move(work));
}
