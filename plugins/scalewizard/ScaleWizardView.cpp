#include "scalewizard/ScaleWizardView.h"

#include "scalewizard/ScaleWizardDlg.h"
#include "scalewizard/ScaleWizardStrings.h"

#include "calibkeeper/CCalibKeeper.h"
#include "framepool/CQvFramePool.h"
#include "qvimage/QvImageViews.h"
#include "qvplglib/PlugInContract.h"
#include "strings/Format.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"

#include <QPainter>

#include <cmath>
#include <new>
#include <numbers>

namespace scalewizard {

namespace {

constexpr int kMarkHalfLength = 8;
const QColor kMarkColour(255, 0, 0);

}  // namespace

bool MarkTicks(CQvImage& image, const TickPeriod& found)
{
    QImage source = QvImageToQImage(image);
    if (source.isNull())
        return false;
    CQvImage marked;
    if (!marked.Create(QV_RGB24, image.GetWidth(), image.GetHeight(), 0))
        return false;
    QImage target = QvImageToQImage(marked);
    {
        QPainter painter(&target);
        painter.drawImage(0, 0, source);
        const double rad = found.angle * std::numbers::pi / 180.0;
        const QPointF along(std::cos(rad), std::sin(rad));
        const QPointF across(-along.y(), along.x());
        const QPointF centre((image.GetWidth() - 1) / 2.0, (image.GetHeight() - 1) / 2.0);
        painter.setPen(QPen(kMarkColour, 1));
        for (double at : found.ticks) {
            const QPointF tick = centre + at * along;
            painter.drawLine(tick - kMarkHalfLength * across, tick + kMarkHalfLength * across);
        }
        if (!found.ticks.empty()) {
            const QPointF first = centre + found.ticks.front() * along + (kMarkHalfLength + 12) * across;
            painter.drawText(first, QString::fromStdString(Format(ScaleWizardString(IDS_MARK_LABEL).c_str(),
                                                                  found.period)));
        }
    }
    image = std::move(marked);
    return true;
}

int CScaleWizardView::Run()
{
    CQvFramePool* pool = GetFramePool();
    CCalibKeeper* calibration = GetCalibration();
    if (!pool || !calibration || pool->GetImage().IsEmpty())
        return 0;
    CQvImage& image = pool->GetImage();
    const TickPeriod found = FindTickPeriod(QvImageToMat(image));
    if (!found.found) {
        AfxMessageBox(ScaleWizardString(IDS_NO_TICKS), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // The marks go on a work image of their own: the program drops it once the calibration is taken.
    pool->PushImage(CRect(-1, -1, -1, -1));
    if (!MarkTicks(image, found)) {
        pool->Undo();
        return 0;
    }
    RedrawWindow();
    CScaleWizardDlg dialog(found, GetDialogParent());
    const bool accepted = RunModal(dialog) == QDialog::Accepted;
    // The image stays marked while the user answers; a cancelled calibration leaves the document as it was.
    if (!accepted || !calibration->Create(dialog.Unit(), found.period, dialog.Distance(),
                                          calibration->GetMagnification(), 1.0, 0.0, 0.0, 0.0)) {
        pool->Undo();
        RedrawWindow();
        return 0;
    }
    return dialog.NameIt() ? 1 : kPlgRunDoneKeep;
}

int CScaleWizardApp::CreatePlgView(int index, int /*reserved*/, CPlgView** out)
{
    if (index != 0 || !out)
        return 0;
    CPlgView* view = new (std::nothrow) CScaleWizardView;
    if (!view)
        return 0;
    *out = view;
    return 1;
}

}  // namespace scalewizard
