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
#include "ui/WorkOffUiThread.h"

#include <opencv2/core.hpp>

#include <QPainter>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <thread>

namespace scalewizard {

namespace {

constexpr int kMarkHalfLength = 8;
const QColor kMarkColour(255, 0, 0);

void DrawMarks(QImage& target, const CQvImage& image, const TickPeriod& found)
{
    QPainter painter(&target);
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
        painter.drawText(first,
                         QString::fromStdString(Format(ScaleWizardString(IDS_MARK_LABEL).c_str(), found.period)));
    }
}

}  // namespace

bool MarkTicks(CQvImage& image, const TickPeriod& found)
{
    QImage source = QvImageToQImage(image);
    if (source.isNull())
        return false;
    // A colour picture is marked where it is: a copy of a picture as large as memory allows might not fit.
    if (image.GetColorModel() == QV_RGB24) {
        DrawMarks(source, image, found);
        return true;
    }
    CQvImage marked;
    if (!marked.Create(QV_RGB24, image.GetWidth(), image.GetHeight(), 0))
        return false;
    QImage target = QvImageToQImage(marked);
    {
        QPainter painter(&target);
        painter.drawImage(0, 0, source);
    }
    DrawMarks(target, image, found);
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
    // Off the UI thread: a large picture takes seconds. The search reads the document's picture where it is, so a
    // wait given up (Cancel, the program ending) tells it to stop, and the moment until it has is waited for.
    struct Search
    {
        TickPeriod found;
        bool failed = false;
        std::atomic<bool> stop{false};
        std::atomic<bool> over{false};
    };
    auto search = std::make_shared<Search>();
    const cv::Mat picture = QvImageToMat(image);
    const WorkOutcome outcome = RunOffUiThread(
        [search, picture] {
            try {
                search->found = FindTickPeriod(picture, &search->stop);
            } catch (const std::bad_alloc&) {
                search->failed = true;
            } catch (const cv::Exception&) {
                search->failed = true;  // OpenCV's own out-of-memory
            }
            search->over = true;
        },
        ScaleWizardString(IDS_SEARCHING));
    if (outcome == WorkOutcome::GivenUp) {
        search->stop = true;
        while (!search->over)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
    if (search->failed) {
        AfxMessageBox(ScaleWizardString(IDS_CANNOT_FINISH), MB_OK | MB_ICONWARNING);
        return 0;
    }
    const TickPeriod& found = search->found;
    if (!found.found) {
        AfxMessageBox(ScaleWizardString(IDS_NO_TICKS), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // The marks go on a work image of their own: the program drops it once the calibration is taken.
    if (!pool->PushImage(CRect(-1, -1, -1, -1))) {
        AfxMessageBox(ScaleWizardString(IDS_CANNOT_FINISH), MB_OK | MB_ICONWARNING);
        return 0;
    }
    if (!MarkTicks(image, found)) {
        pool->Undo();
        AfxMessageBox(ScaleWizardString(IDS_CANNOT_FINISH), MB_OK | MB_ICONWARNING);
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
