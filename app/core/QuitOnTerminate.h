// Ends the event loop when the session or the user asks the process to stop (SIGTERM, SIGINT, SIGHUP), so that
// shut-down still writes the calibrations and the profile instead of the process dying with them unsaved. The
// signal only writes a byte to a pipe; the rest runs on the UI thread. Install once, on the UI thread, after the
// QApplication exists; the returned object undoes it.
//
// Before the main event loop runs, quitting it would do nothing, and a request would be lost while a start-up box
// waits for an answer. A request then ends the start-up instead: every modal box showing, and every one shown after
// it until the main loop would start, is closed as the window manager would close it, and Requested() tells the
// caller not to enter the main loop; a picture the start-up is reading (--open) is given up, not waited for, and so
// is every read begun after it. Once the loop runs (MainLoopStarting), `quit` handles a request; once it has
// ended (MainLoopEnded), a request closes the boxes of the shut-down in the same way, so that a box shown as the
// program ends never holds it.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QuitOnTerminate
{
public:
    explicit QuitOnTerminate(std::function<void()> quit);
    ~QuitOnTerminate();
    QuitOnTerminate(const QuitOnTerminate&) = delete;
    QuitOnTerminate& operator=(const QuitOnTerminate&) = delete;

    bool IsInstalled() const { return m_installed; }

    // Called just before the main event loop is entered: from then on `quit` handles a request.
    void MainLoopStarting();
    // Called once the main event loop has ended (or was never entered): a request closes boxes again.
    void MainLoopEnded();
    // A request came before the main loop ran: the program ends without entering it.
    bool Requested() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
    bool m_installed = false;
};
