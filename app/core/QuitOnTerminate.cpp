#include "core/QuitOnTerminate.h"

#include "ui/WorkOffUiThread.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int)
{
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full pipe already holds a request. The interrupted code may be
    // about to read errno.
    const int savedErrno = errno;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

// Closes a modal dialog from the event loop it runs (closing it inside its own show would race the show).
void CloseLater(QDialog* dialog)
{
    QTimer::singleShot(0, dialog, [dialog = QPointer<QDialog>(dialog)] {
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

// Once the start-up is to end, closes every modal dialog as it shows.
class ModalCloser : public QObject
{
public:
    ModalCloser()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible() && dialog->isModal())
                CloseLater(dialog);
        qApp->installEventFilter(this);
    }
    ~ModalCloser() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isModal())
                CloseLater(dialog);
        return false;
    }
};

}  // namespace

struct QuitOnTerminate::Private
{
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous[std::size(kSignals)] = {};
    bool looping = false;
    bool requested = false;
    std::unique_ptr<ModalCloser> closer;
};

QuitOnTerminate::QuitOnTerminate(std::function<void()> quit) : d(std::make_unique<Private>())
{
    if (g_pipe[0] != -1 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    d->notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    Private* state = d.get();
    QObject::connect(d->notifier.get(), &QSocketNotifier::activated, [state, quit = std::move(quit)] {
        char bytes[64];
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        if (state->looping) {
            // A picture being read is given up, not waited for (a share that stopped answering would keep the
            // process for good); the quit runs once that open's step is over.
            GiveUpUiThreadWaits();
            RunWhenUiThreadIsFree(quit);
            return;
        }
        state->requested = true;
        // The start-up may be reading a picture (--open): that read is given up, and so is every read the start-up
        // or the shut-down would begin after it, as their boxes are closed.
        GiveUpEveryUiThreadWait(true);
        if (!state->closer && qobject_cast<QApplication*>(QCoreApplication::instance()))
            state->closer = std::make_unique<ModalCloser>();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &d->previous[i]);
    m_installed = true;
}

QuitOnTerminate::~QuitOnTerminate()
{
    d->closer.reset();
    if (d->requested)
        GiveUpEveryUiThreadWait(false);
    if (!m_installed)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &d->previous[i], nullptr);
    d->notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void QuitOnTerminate::MainLoopStarting()
{
    d->looping = true;
    d->closer.reset();
}

void QuitOnTerminate::MainLoopEnded()
{
    d->looping = false;
    // A request already made ends the boxes of the shut-down too.
    if (d->requested && !d->closer && qobject_cast<QApplication*>(QCoreApplication::instance()))
        d->closer = std::make_unique<ModalCloser>();
}

bool QuitOnTerminate::Requested() const
{
    return d->requested;
}
