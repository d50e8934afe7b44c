// The off-screen canvas of a measuring session: an untouched 32-bit copy of the view's working image and the image
// the tools and markers are drawn on, restored from that copy before each drawing. Rows run top-down, pixels as the
// working image holds them (B, G, R, A). UI thread only.
#pragma once

#include <QImage>

class CQvImage;

class CCaliperCanvas
{
public:
    // Keeps a copy of the RGBA image's pixels as the untouched picture and draws it; an empty canvas for an image
    // of another type.
    void Take(CQvImage& image);
    void Clear();
    bool IsEmpty() const { return m_canvas.isNull(); }
    // The untouched pixels back on the canvas: a straight copy, or stretched when the canvas has another size.
    void Restore();
    // What the tools are drawn on (through CDC) and what goes back into the view's image.
    QImage& Image() { return m_canvas; }
    const QImage& Image() const { return m_canvas; }
    // Copies the canvas into the rows of an RGBA image of its size; false (nothing copied) for another image.
    bool CopyInto(CQvImage& image) const;
    // The untouched pixels into the rows of an RGBA image of the canvas's size: the caliper's drawing leaves the
    // picture. False (nothing copied) for another image.
    bool PutBackInto(CQvImage& image) const;
    // Another plug-in changed the picture the canvas was pushed into: its drawing is taken out of the image and
    // the other plug-in's change kept (CaliperDrawingEraser.h). Nothing for an image of another size or type.
    void EraseDrawingFrom(CQvImage& image) const;

private:
    QImage m_untouched;
    QImage m_canvas;
};
