/*
 * Moves pixels between the view's RGBA image and the canvas's two 32-bit pictures. Take copies the
 * image in as the untouched picture and as a working copy, and Restore resets that working copy.
 * CopyInto, PutBackInto and EraseDrawingFrom write pictures back. Each of them first checks that
 * the image is RGBA and has the canvas's size, and leaves a mismatched image untouched.
 */
#include "caliper/CaliperCanvas.h"

#include "caliper/CaliperDrawingEraser.h"
#include "qvimage/CQvImage.h"

#include <cstring>

namespace {

bool FitsCanvas(const QImage& canvas, const CQvImage& image)
{
    // A null picture fails the check, so a cleared canvas never writes into an image.
    return !canvas.isNull() && image.GetColorModel() == QV_RGBA32 && image.GetWidth() == canvas.width() &&
           image.GetHeight() == canvas.height();
}

// Row by row through the image's rows: the result does not depend on how the image library lays them out.
void CopyRows(const QImage& from, CQvImage& image)
{
    BYTE** rows = image.Get2DBuffer();
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(rows[y], from.constScanLine(y), static_cast<size_t>(from.width()) * 4);
}

QImage PictureOf(CQvImage& image)
{
    // Both formats use 4 bytes per pixel, so each row copies width times 4 bytes; a row 100 pixels
    // wide is 400 bytes.
    QImage picture(image.GetWidth(), image.GetHeight(), QImage::Format_RGB32);
    BYTE** source = image.Get2DBuffer();
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.scanLine(y), source[y], static_cast<size_t>(picture.width()) * 4);
    return picture;
}

}  // namespace

void CCaliperCanvas::Take(CQvImage& image)
{
    // Clearing first means an empty or non-RGBA image leaves both pictures null, and IsEmpty then
    // reports true.
    Clear();
    if (image.IsEmpty() || image.GetColorModel() != QV_RGBA32)
        return;
    m_untouched = PictureOf(image);
    // copy() gives the canvas its own pixels, so drawing on it never changes the untouched
    // picture.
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
    // Equal sizes in the same format mean equal byte counts, so a single memcpy restores every
    // row.
    if (m_canvas.size() == m_untouched.size())
        std::memcpy(m_canvas.bits(), m_untouched.constBits(), static_cast<size_t>(m_untouched.sizeInBytes()));
    else
        m_canvas = m_untouched.scaled(m_canvas.size());
}

bool CCaliperCanvas::CopyInto(CQvImage& image) const
{
    if (!FitsCanvas(m_canvas, image))
        return false;
    CopyRows(m_canvas, image);
    return true;
}

bool CCaliperCanvas::PutBackInto(CQvImage& image) const
{
    if (!FitsCanvas(m_untouched, image))
        return false;
    CopyRows(m_untouched, image);
    return true;
}

void CCaliperCanvas::EraseDrawingFrom(CQvImage& image) const
{
    if (!FitsCanvas(m_canvas, image))
        return;
    // The image's current pixels go to EraseDrawing along with both pictures, and the resulting
    // picture is then copied back over the image.
    QImage picture = PictureOf(image);
    caliper::EraseDrawing(m_untouched, m_canvas, picture);
    CopyRows(picture, image);
}
