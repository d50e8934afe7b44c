#include "commands/TilingHandOff.h"

#include "capture/ImageCapture.h"
#include "commands/BitmapFile.h"
#include "core/AppSeams.h"
#include "core/ProgramServices.h"
#include "peers/CompanionMailbox.h"
#include "peers/CompanionTempFolder.h"

#include "capturehost/CAcquireContainer.h"
#include "qvimage/QvImageDib.h"
#include "strings/Format.h"
#include "winmsg/PeerBus.h"

#include <QApplication>
#include <QCursor>

#include <cstdint>
#include <new>
#include <vector>

namespace {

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

bool SendBitmapFile(CompanionMailbox& mailbox, const void* dib, size_t bytes)
{
    const std::string path = NextCaptureFilePath();
    return !path.empty() && WriteBitmapFile(path, dib, bytes) && mailbox.SendCapturePathToTiling(path);
}

}  // namespace

std::string NextCaptureFilePath()
{
    const std::string folder = CompanionTempFolder();
    if (folder.empty())
        return {};
    return folder + Format("capture%d.bmp", g_nCaptureFileNo++);
}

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
    return !frame.empty() &&
           mailbox->SendDibToTiling(QByteArray(reinterpret_cast<const char*>(frame.data()),
                                               static_cast<qsizetype>(frame.size())));
}
