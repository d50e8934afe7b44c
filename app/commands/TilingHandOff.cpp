#include "commands/TilingHandOff.h"

#include "capture/ImageCapture.h"
#include "commands/BitmapFile.h"
#include "commands/CommandStrings.h"
#include "core/AppSeams.h"
#include "core/ProgramServices.h"
#include "peers/CompanionMailbox.h"
#include "peers/CompanionTempFolder.h"

#include "capturehost/CAcquireContainer.h"
#include "qvimage/QvImageDib.h"
#include "strings/Format.h"
#include "ui/MessageBox.h"
#include "winmsg/PeerBus.h"

#include <QApplication>
#include <QCursor>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

#include <sys/stat.h>

namespace {

// Names passed over at most for one capture: far more than an exchange folder holds unless something fills it.
constexpr int kCaptureNameAttempts = 100000;

CompanionMailbox* Mailbox()
{
    ProgramServices* program = TheProgram();
    return program ? program->Companions() : nullptr;
}

// The wait cursor for as long as a hand-over takes.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// One frame at the capture size and depth in a buffer laid out as the host fills it (header, palette room, rows);
// empty when the host gave none.
std::vector<uint8_t> Snapshot(IAcquireHost& host)
{
    int width = 0, height = 0, bits = 0;
    host.GetCaptureSizeNDepth(width, height, bits);
    const int64_t bytes = CAcquireContainer::FrameBufferSize(width, height, bits);
    if (bytes <= 0 || bytes > kCaptureMemoryBudget)
        return {};
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(static_cast<size_t>(bytes));
    } catch (const std::bad_alloc&) {
        return {};
    }
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(buffer.data());
    if (host.AcquireSnapshot(1, &header) != 1)
        return {};
    return buffer;
}

// The next capture number's file name in `folder`; the number wraps to 0 rather than overflowing.
std::string NextCaptureName(const std::string& folder)
{
    const int number = g_nCaptureFileNo;
    g_nCaptureFileNo = number == INT_MAX ? 0 : number + 1;
    return folder + Format("capture%d.bmp", number);
}

// The bitmap as a new capture file: a number whose name is taken (an earlier run's capture, a file or folder someone
// put there) is passed, and what is there is never replaced. The path, or empty with the user told why.
std::string WriteNextCaptureFile(const void* dib, size_t bytes)
{
    const std::string folder = CompanionTempFolder();
    if (folder.empty()) {
        AfxMessageBox(AppCommandString(appstr::IDS_TILING_NO_FOLDER), MB_ICONERROR);
        return {};
    }
    std::string path;
    for (int attempt = 0; attempt < kCaptureNameAttempts; ++attempt) {
        path = NextCaptureName(folder);
        struct stat taken {};
        if (::lstat(path.c_str(), &taken) == 0)
            continue;
        errno = 0;
        if (WriteNewBitmapFile(path, dib, bytes))
            return path;
        if (errno != EEXIST)
            break;  // taken between the look and the write: the next number
    }
    AfxMessageBox(Format(AppCommandString(appstr::IDS_TILING_NOT_WRITTEN).c_str(), path.c_str()), MB_ICONERROR);
    return {};
}

bool SendBitmapFile(CompanionMailbox& mailbox, const void* dib, size_t bytes)
{
    const std::string path = WriteNextCaptureFile(dib, bytes);
    if (path.empty())
        return false;
    if (mailbox.SendCapturePathToTiling(path))
        return true;
    // The tool went, hangs or refused: the file stays, and the user knows where.
    AfxMessageBox(Format(AppCommandString(appstr::IDS_TILING_NOT_TAKEN).c_str(), path.c_str()), MB_ICONERROR);
    return false;
}

}  // namespace

bool TilingToolListening()
{
    CompanionMailbox* mailbox = Mailbox();
    return mailbox && mailbox->Bus() && mailbox->Bus()->FindWindow(CompanionMailbox::TilingTitle());
}

bool CaptureToTiling(IAcquireHost& host)
{
    CompanionMailbox* mailbox = Mailbox();
    if (!mailbox)
        return false;
    const WaitCursor wait;
    const std::vector<uint8_t> frame = Snapshot(host);
    const bool sent = !frame.empty() && SendBitmapFile(*mailbox, frame.data(), frame.size());
    host.Overlay();
    return sent;
}

bool StillImageToTiling(IAcquireHost& host, const BITMAPINFOHEADER* dib, size_t bytes)
{
    CompanionMailbox* mailbox = Mailbox();
    if (!mailbox)
        return false;
    const WaitCursor wait;
    int type = 0;
    host.GetHWType(type);
    if (type == 1) {
        if (!dib || bytes < sizeof(BITMAPINFOHEADER) || dib->biCompression != 0 ||
            (dib->biBitCount > 14 && dib->biBitCount != 24))
            return false;
        const size_t needed = QVDibSize(dib);
        return needed != 0 && needed <= bytes && SendBitmapFile(*mailbox, dib, needed);
    }
    const std::vector<uint8_t> frame = Snapshot(host);
    if (frame.empty())
        return false;
    if (mailbox->SendDibToTiling(
            QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()))))
        return true;
    AfxMessageBox(AppCommandString(appstr::IDS_TILING_DIB_NOT_TAKEN), MB_ICONERROR);
    return false;
}
