#include "ui/WorkOffUiThread.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <thread>
#include <vector>

namespace {

int g_waiting = 0;
std::vector<std::function<void()>> g_putOff;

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

}  // namespace

bool UiThreadIsWaitingForWork()
{
    return g_waiting > 0;
}

void RunWhenUiThreadIsFree(std::function<void()> task)
{
    if (g_waiting == 0) {
        task();
        return;
    }
    g_putOff.push_back(std::move(task));
}

void RunOffUiThread(const std::function<void()>& work, const std::string& label, int progressAfterMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    // Parented to the active window, which may go meanwhile and take the window with it.
    QPointer<QProgressDialog> progress;
    QTimer showProgress;
    showProgress.setSingleShot(true);
    QObject::connect(&showProgress, &QTimer::timeout, &loop, [&] {
        progress = new QProgressDialog(QString::fromStdString(label), QString(), 0, 0, QApplication::activeWindow());
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setCancelButton(nullptr);
        progress->setMinimumDuration(0);
        progress->show();
    });
    showProgress.start(progressAfterMs);
    std::thread worker([&] {
        work();
        // Queued: delivered inside the loop even when the work ends before the loop starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    ++g_waiting;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    delete progress.data();
    if (--g_waiting == 0 && !g_putOff.empty())
        RunPutOffLater();
}
