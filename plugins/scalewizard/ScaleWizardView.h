// The automatic calibration on one document: finds the tick spacing of the picture of a stage micrometer or a
// ruler, marks the ticks it found on a work image (an undo point of its own, which the caller drops afterwards),
// asks the real distance between ticks and its unit, and leaves the units per pixel in the calibration it was lent.
// Run answers 0 when nothing was found or the user cancelled (the work image is then undone here), 1 when the
// calibration was made and the user wants to name it, kPlgRunDoneKeep when it is to be used as it is.
#pragma once

#include "scalewizard/TickPeriod.h"

#include "qvplglib/CPlgApplication.h"
#include "qvplglib/CPlgView.h"

class CQvImage;
class QImage;

namespace scalewizard {

// A work copy of the picture with the ticks found marked on it: a red mark across each tick on the line through the
// picture's centre, and the spacing written beside the first one. It takes the picture's own bytes and no more: a
// picture of a byte a pixel becomes an indexed one whose last palette entry is the marks' red (a pixel of that
// index shows the nearest colour of the others instead). Reads `picture` only; empty when memory is short.
CQvImage MarkedCopy(CQvImage& picture, const TickPeriod& found);

class CScaleWizardView : public CPlgView
{
public:
    int Run() override;
};

class CScaleWizardApp : public CPlgApplication
{
public:
    int CreatePlgView(int index, int reserved, CPlgView** out) override;
};

}  // namespace scalewizard
