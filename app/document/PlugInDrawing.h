// What a save or a hand-over writes of a document while a plug-in that stays attached (the caliper) draws into its
// image: the picture as it was before the plug-in drew, in its own colour model and depth, kept by the frame pool as
// the plug-in's undo point (CQvFramePool::PictureUnderDrawing). Where that picture can no longer be had, the user is
// asked before the drawing goes into a file. UI thread.
#pragma once

#include "types/WinTypes.h"

class CQvFramePool;
class CQvImage;
class CVistrelDoc;

namespace docstr {
constexpr UINT IDS_WRITE_PLUGIN_DRAWING = 8217;  // the picture under a plug-in's drawing is lost: write it with it?
}  // namespace docstr

// The picture to write: the document's image when no attached plug-in has drawn into it; `held`, filled with the
// picture from before the drawing, when the pool still keeps it; the image with the drawing once the user agreed to
// that. Null when the user declined: nothing is to be written.
CQvImage* PictureToWrite(CVistrelDoc& doc, CQvImage& held);

// Around a call that runs the view of a plug-in that stays attached on the picture of `pool`: an undo point the call
// keeps is the picture under what the plug-in draws into the image from then on.
class PlugInDrawingWatch
{
public:
    explicit PlugInDrawingWatch(CQvFramePool& pool);
    // After the call, while the pool still exists.
    void Done();

private:
    CQvFramePool& m_pool;
    unsigned long long m_pushesBefore;
};
