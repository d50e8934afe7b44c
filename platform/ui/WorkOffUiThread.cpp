#include "ui/WorkOffUiThread.h"

#include "resources/StringTable.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr const char* kModule = "vp_ui";
constexpr unsigned IDS_CANCEL_WORK = 61002;

const StringTableRegistrar kStrings(kModule, {
    {IDS_CANCEL_WORK, "Cancel", "취소"},
});

// One wait of the UI thread, innermost last.
struct Wait
{
    QEventLoop* loop = nullptr;
};
std::vector<Wait*> g_waits;
std::vector<std::function<void()>> g_putOff;
std::atomic<int> g_givenUpRunning{0};
bool g_giveUpEvery = false;

// What the worker and the waiting UI thread share; the worker keeps it alive when the wait is given up.
struct WorkState
{
    std::mutex mutex;
    QEventLoop* loop = nullptr;  // set while the UI thread waits for this work
    bool done = false;
    bool givenUp = false;
};

// Once the last wait is over: each task runs from the event loop, after the caller's step has finished.
void RunPutOffLater()
{
    std::vector<std::function<void()>> tasks;
    tasks.swap(g_putOff);
    // A task whose turn comes while the caller's step waits for work again is put off again.
    for (std::function<void()>& task : tasks)
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [task = std::move(task)]() mutable { RunWhenUiThreadIsFree(std::move(task)); });
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// While a wait lasts, the windows open when it began take no input, as under a modal window; windows shown meanwhile
// (the progress window, a box of a message served meanwhile) take it. A close of one of them is not refused: it gives
// up the wait and happens once the caller's step is over.
class InputWhileWaiting : public QObject
{
public:
    InputWhileWaiting()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                m_blocked.emplace_back(widget);
        qApp->installEventFilter(this);
    }
    ~InputWhileWaiting() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Close && widget->isWindow() && Blocked(widget)) {
            event->ignore();
            GiveUpUiThreadWaits();
            RunWhenUiThreadIsFree([window = QPointer<QWidget>(widget)] {
                if (window)
                    window->close();
            });
            return true;
        }
        return event->spontaneous() && IsUserInput(event->type()) && Blocked(widget->window());
    }

private:
    bool Blocked(const QWidget* window) const
    {
        return std::find(m_blocked.begin(), m_blocked.end(), window) != m_blocked.end();
    }

    std::vector<QPointer<QWidget>> m_blocked;
};

}  // namespace

bool UiThreadIsWaitingForWork()
{
    return !g_waits.empty();
}

void RunWhenUiThreadIsFree(std::function<void()> task)
{
    if (g_waits.empty()) {
        task();
        return;
    }
    g_putOff.push_back(std::move(task));
}

void GiveUpUiThreadWaits()
{
    for (Wait* wait : g_waits)
        wait->loop->quit();
}

void GiveUpEveryUiThreadWait(bool on)
{
    g_giveUpEvery = on;
    if (on)
        GiveUpUiThreadWaits();
}

int GivenUpWorkStillRunning()
{
    return g_givenUpRunning.load();
}

void GivenUpWorkLeftRunning()
{
    g_givenUpRunning.fetch_add(1);
}

void GivenUpWorkReturned()
{
    g_givenUpRunning.fetch_sub(1);
}

WorkOutcome RunOffUiThread(std::function<void()> work, const std::string& label, int progressAfterMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return WorkOutcome::Done;
    }
    if (g_giveUpEvery)
        return WorkOutcome::GivenUp;
    QEventLoop loop;
    auto state = std::make_shared<WorkState>();
    state->loop = &loop;
    std::thread worker([state, work = std::move(work)]() mutable {
        work();
        // What the work holds goes here too: a given-up work's result is never taken.
        work = nullptr;
        std::lock_guard lock(state->mutex);
        state->done = true;
        if (state->givenUp)
            g_givenUpRunning.fetch_sub(1);
        else if (state->loop)
            // Queued: delivered inside the loop even when the work ends before the loop starts.
            QMetaObject::invokeMethod(state->loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    Wait wait{&loop};
    g_waits.push_back(&wait);
    {
        const InputWhileWaiting input;
        // Not modal: a close of the main window must reach it (and give the wait up); input is held back above.
        QPointer<QProgressDialog> progress;
        QTimer showProgress;
        showProgress.setSingleShot(true);
        QObject::connect(&showProgress, &QTimer::timeout, &loop, [&] {
            progress = new QProgressDialog(QString::fromStdString(label),
                                           QString::fromStdString(LoadString(kModule, IDS_CANCEL_WORK)), 0, 0,
                                           QApplication::activeWindow());
            progress->setMinimumDuration(0);
            progress->setAutoReset(false);
            progress->setAutoClose(false);
            QObject::connect(progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
            progress->show();
        });
        showProgress.start(progressAfterMs);
        // Ends when the work is done, or when the wait is given up (Cancel, GiveUpUiThreadWaits, the application
        // ending all its loops); an application that is ending already returns at once.
        loop.exec();
        delete progress.data();
    }
    g_waits.erase(std::find(g_waits.begin(), g_waits.end(), &wait));

    bool done = false;
    {
        std::lock_guard lock(state->mutex);
        done = state->done;
        state->loop = nullptr;
        if (!done) {
            state->givenUp = true;
            g_givenUpRunning.fetch_add(1);
        }
    }
    if (done)
        worker.join();
    else
        worker.detach();
    if (g_waits.empty() && !g_putOff.empty())
        RunPutOffLater();
    return done ? WorkOutcome::Done : WorkOutcome::GivenUp;
}
