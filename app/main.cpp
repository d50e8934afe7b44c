#include "program/ProgramObjects.h"
#include "core/QuitOnTerminate.h"
#include "qvcodec/PictureSizeLimit.h"
#include "ui/WorkOffUiThread.h"

#include <QApplication>
#include <QWidget>

#include <clocale>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // QApplication took the user's locale; numbers are written and read in the C locale everywhere.
    std::setlocale(LC_NUMERIC, "C");
    qvcodec::LimitPicturesToHalfTheMemory();

    int exitCode = 0;
    {
        ProgramObjects program(QCoreApplication::arguments(), QCoreApplication::applicationFilePath().toStdString());
        CVistrelApp& app = program.App();
        // The session ending closes the window as the user would (its layout is kept), then the program ends.
        // A window that refuses to close (a document the user chose to keep) keeps the program running.
        QuitOnTerminate quitOnTerminate([&app] {
            IMainWindow* window = app.GetMainWnd();
            if (!window || !window->Widget() || window->Widget()->close())
                QCoreApplication::quit();
        });
        const BOOL started = app.InitInstance();
        // A request during the start-up (its boxes answered by closing them) ends the program without the loop.
        quitOnTerminate.MainLoopStarting();
        exitCode = started && !quitOnTerminate.Requested() ? QApplication::exec() : 0;
        quitOnTerminate.MainLoopEnded();
        // Shut-down runs after a start that failed too: it releases what the start took.
        exitCode = app.ExitInstance();
        // A picture whose read was given up (a share that stopped answering) may never come back: everything is
        // saved by now, and the program ends without waiting for it, before the objects its reader uses go.
        if (GivenUpWorkStillRunning() > 0) {
            std::fflush(nullptr);
            std::_Exit(exitCode);
        }
    }
    return exitCode;
}
