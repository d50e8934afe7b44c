#include "caliper/CaliperCanvas.h"

#include "qvimage/CQvImage.h"

#include <cstring>

void CCaliperCanvas::Take(CQvImage& image)
{
    Clear();
    if (image.IsEmpty() || image.GetColorModel() != QV_RGBA32)
        return;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    m_untouched = QImage(width, height, QImage::Format_RGB32);
    // Row by row through the image's rows: the result does not depend on how the image library lays them out.
    BYTE** source = image.Get2DBuffer();
    for (int y = 0; y < height; ++y)
        std::memcpy(m_untouched.scanLine(y), source[y], static_cast<size_t>(width) * 4);
    m_canvas = m_untouched.copy();
}

void CCaliperCanvas::Clear()
{
    m_untouched = QImage();
    m_canvas = QImage();
}

void CCaliperCanvas::Restore()
{
    if (m_canvas.isNull())
        return;
    if (m_canvas.size() == m_untouched.size())
        std::memcpy(m_canvas.bits(), m_untouched.constBits(), static_cast<size_t>(m_untouched.sizeInBytes()));
    else
        m_canvas = m_untouched.scaled(m_canvas.size());
}

bool CCaliperCanvas::CopyInto(CQvImage& image) const
{
    if (m_canvas.isNull() || image.GetColorModel() != QV_RGBA32 || image.GetWidth() != m_canvas.width() ||
        image.GetHeight() != m_canvas.height())
        return false;
    BYTE** rows = image.Get2DBuffer();
    for (int y = 0; y < m_canvas.height(); ++y)
        std::memcpy(rows[y], m_canvas.constScanLine(y), static_cast<size_t>(m_canvas.width()) * 4);
    return true;
}
