#include "ui/WorkOffUiThread.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <memory>
#include <thread>

void RunOffUiThread(const std::function<void()>& work, const std::string& label, int progressAfterMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::unique_ptr<QProgressDialog> progress;
    QTimer showProgress;
    showProgress.setSingleShot(true);
    QObject::connect(&showProgress, &QTimer::timeout, &loop, [&] {
        progress = std::make_unique<QProgressDialog>(QString::fromStdString(label), QString(), 0, 0,
                                                     QApplication::activeWindow());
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
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}
