// The drawing half of the live-view store: the bitmap set from the stored rows, blitted, stretched, read back and
// written on through the platform's device context.
#include "mtpci/Cmmd_ViewControl.h"

#include "gdi/CDC.h"
#include "gdi/CRecordingDC.h"
#include "gdi/GdiDefs.h"
#include "types/ColorRef.h"

#include <QImage>
#include <QPainter>

namespace {

// A context that keeps a record of drawing primitives, as a metafile does, has no raster operation to keep a
// picture in; it is told so instead.
bool CanBlit(const CDC& context)
{
    return dynamic_cast<const CRecordingDC*>(&context) == nullptr;
}

}  // namespace

int Cmmd_ViewControl::SetLines(int first, int count)
{
    return m_bitmap ? SetLinesInto(*m_bitmap, first, count) : 0;
}

int Cmmd_ViewControl::SetLinesInto(QImage& bitmap, int first, int count) const
{
    if (bitmap.isNull())
        return 0;
    const int total = m_frameHeight * m_frameCount;
    const int64_t line = int64_t(m_type) * m_storedWidth;
    for (int dibLine = first; dibLine < first + count; ++dibLine) {
        const uint8_t* source = m_frames[size_t(dibLine / m_frameHeight)].data() + (dibLine % m_frameHeight) * line;
        // DIB lines count from the bottom; the bitmap's from the top.
        auto* target = reinterpret_cast<QRgb*>(bitmap.scanLine(total - 1 - dibLine));
        if (m_type == 1) {
            for (int x = 0; x < m_storedWidth; ++x)
                target[x] = qRgb(source[x], source[x], source[x]);
        } else {
            for (int x = 0; x < m_storedWidth; ++x, source += 3)
                target[x] = qRgb(source[2], source[1], source[0]);
        }
    }
    return count;
}

void Cmmd_ViewControl::Tell(CDC* context, int x, int y, std::string message)
{
    if (context && !context->GetImage().isNull())
        context->TextOut(x, y, message);
    std::lock_guard lock(m_messageLock);
    m_lastMessage = std::move(message);
}

std::string Cmmd_ViewControl::LastMessage() const
{
    std::lock_guard lock(m_messageLock);
    return m_lastMessage;
}

int Cmmd_ViewControl::Blit(CDC* context, int x, int y, int width, int height, const char* operation)
{
    BusyHold busy(*this);
    if (!m_bitmap)
        return kAlreadyInitialised;
    const std::string prefix = std::string("Cmmd_ViewControl:") + operation;
    if (context && !context->GetImage().isNull() && !CanBlit(*context)) {
        Tell(context, x, y, prefix + " Non Support Warning!");
        return 1;
    }
    if (!context || context->GetImage().isNull() || width <= 0 || height <= 0 || m_bitmap->isNull()) {
        Tell(context, x, y, prefix + " Error!");
        return 0;
    }
    QPainter& painter = context->GetPainter();
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    // Colour on colour: whole pixels are dropped or repeated, never blended.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(x, y, width, height), *m_bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    return 1;
}

int Cmmd_ViewControl::DrawAt(CDC* context, int x, int y)
{
    const int width = m_bitmap ? m_bitmap->width() : 0, height = m_bitmap ? m_bitmap->height() : 0;
    return Blit(context, x, y, width, height, "BitBlt");
}

int Cmmd_ViewControl::DrawScaled(CDC* context, int x, int y, int divisor)
{
    const int width = m_bitmap && divisor > 0 ? m_bitmap->width() / divisor : 0;
    const int height = m_bitmap && divisor > 0 ? m_bitmap->height() / divisor : 0;
    return Blit(context, x, y, width, height, "StretchBlt");
}

int Cmmd_ViewControl::DrawStretched(CDC* context, int x, int y, int width, int height)
{
    return Blit(context, x, y, width, height, "StretchBlt");
}

int Cmmd_ViewControl::DrawToDevice(CDC* context, int x, int y)
{
    BusyHold busy(*this);
    std::lock_guard lock(m_lock);
    if (!m_initialised)
        return kAlreadyInitialised;
    if (!context || context->GetImage().isNull())
        return 0;
    const int total = m_frameHeight * m_frameCount;
    QImage rows(m_storedWidth, total, QImage::Format_RGB32);
    if (rows.isNull())
        return 0;
    // The stored rows as they are, whatever the bitmap was last refreshed with.
    SetLinesInto(rows, 0, total);
    context->GetPainter().drawImage(QPoint(x, y), rows);
    return total;
}

// The bitmap and the store's format change only under the busy flag (Init, Release, refreshing stores), so reading
// the bitmap or writing on it holds that flag alone and never holds up the grab thread's stores.
int Cmmd_ViewControl::ReadFrame(uint8_t* buffer, int slot)
{
    BusyHold busy(*this);
    if (!m_initialised || !m_bitmap)
        return kAlreadyInitialised;
    if (!buffer)
        return kNoSource;
    if (slot < 0 || slot >= m_frameCount)
        return kBadSlot;
    // Slot s lies upright in bitmap lines [s x frame height, (s + 1) x frame height).
    for (int line = 0; line < m_frameHeight; ++line) {
        const auto* pixels = reinterpret_cast<const QRgb*>(m_bitmap->constScanLine(slot * m_frameHeight + line));
        for (int x = 0; x < m_width; ++x) {
            if (m_type == 1) {
                *buffer++ = uint8_t(qBlue(pixels[x]));
            } else {
                *buffer++ = uint8_t(qBlue(pixels[x]));
                *buffer++ = uint8_t(qGreen(pixels[x]));
                *buffer++ = uint8_t(qRed(pixels[x]));
            }
        }
    }
    return 1;
}

int Cmmd_ViewControl::WriteText(int x, int y, std::string_view text)
{
    BusyHold busy(*this);
    if (!m_initialised || !m_bitmap)
        return kAlreadyInitialised;
    if (m_bitmap->isNull())
        return 0;
    // The memory context lives for one operation: a painter left open on the bitmap would hold it against the
    // lines a refreshing store sets into it.
    CDC memory(*m_bitmap);
    memory.SelectObject(&m_font);
    if (m_type == 1) {
        memory.SetTextColor(RGB(255, 255, 255));
        memory.SetBkColor(RGB(0, 0, 0));
        memory.SetBkMode(OPAQUE);
    } else {
        memory.SetTextColor(COLORREF(255));
        memory.SetBkMode(TRANSPARENT);
    }
    return memory.TextOut(x, y, text) ? 1 : 0;
}
