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
#include <opencv2/imgproc.hpp>

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <thread>
#include <vector>

namespace scalewizard {

namespace {

constexpr int kMarkHalfLength = 8;
const QColor kMarkColour(255, 0, 0);
// The palette entry of the marks on a picture of a byte a pixel: painted as white on the bytes seen as grey.
constexpr int kMarkIndex = 255;
const QColor kMarkIndexAsGrey(kMarkIndex, kMarkIndex, kMarkIndex);

void DrawMarks(QImage& target, const QColor& colour, const TickPeriod& found)
{
    QPainter painter(&target);
    // A mark on an indexed picture is its one palette entry: no blend of it with the ground may stand for another.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QFont font = painter.font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    const double rad = found.angle * std::numbers::pi / 180.0;
    const QPointF along(std::cos(rad), std::sin(rad));
    const QPointF across(-along.y(), along.x());
    const QPointF centre((target.width() - 1) / 2.0, (target.height() - 1) / 2.0);
    painter.setPen(QPen(colour, 1));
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

int SquaredDistance(const RGBQUAD& a, const RGBQUAD& b)
{
    const int r = a.rgbRed - b.rgbRed, g = a.rgbGreen - b.rgbGreen, l = a.rgbBlue - b.rgbBlue;
    return r * r + g * g + l * l;
}

// The work copy of a picture of a byte a pixel: its colours (the grey ramp for a grey picture) with the marks' red
// as the last entry, the pixels of that entry moved to the nearest of the others.
CQvImage IndexedCopy(CQvImage& picture)
{
    CQvImage work;
    if (!work.CreateUncleared(QV_INDEX8, picture.GetWidth(), picture.GetHeight()))
        return CQvImage();
    std::vector<RGBQUAD> palette(work.GetPalette(), work.GetPalette() + work.GetPaletteCount());
    if (picture.GetPaletteCount() > 0) {
        std::fill(palette.begin(), palette.end(), RGBQUAD{0, 0, 0, 0});
        std::copy_n(picture.GetPalette(), std::min<int>(picture.GetPaletteCount(), kMarkIndex + 1), palette.begin());
    }
    cv::Mat lut(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i)
        lut.at<uchar>(i) = static_cast<uchar>(i);
    int nearest = 0;
    for (int i = 1; i < kMarkIndex; ++i)
        if (SquaredDistance(palette[i], palette[kMarkIndex]) < SquaredDistance(palette[nearest], palette[kMarkIndex]))
            nearest = i;
    lut.at<uchar>(kMarkIndex) = static_cast<uchar>(nearest);
    palette[kMarkIndex] = RGBQUAD{static_cast<BYTE>(kMarkColour.blue()), static_cast<BYTE>(kMarkColour.green()),
                                  static_cast<BYTE>(kMarkColour.red()), 0};
    work.SetPalette(palette.data(), static_cast<int>(palette.size()));
    cv::Mat target = QvImageToMat(work);
    cv::LUT(QvImageToMat(picture), lut, target);
    return work;
}

}  // namespace

CQvImage MarkedCopy(CQvImage& picture, const TickPeriod& found)
{
    if (picture.IsEmpty())
        return CQvImage();
    if (picture.GetBitsPerPixel() == 8) {
        CQvImage work = IndexedCopy(picture);
        if (work.IsEmpty())
            return work;
        // The index bytes seen as grey: the marks are painted as the grey of their entry.
        QImage bytes(work.GetBuffer(), work.GetWidth(), work.GetHeight(), work.GetStride(), QImage::Format_Grayscale8);
        DrawMarks(bytes, kMarkIndexAsGrey, found);
        return work;
    }
    CQvImage work;
    try {
        work = picture;
    } catch (const std::bad_alloc&) {
        return CQvImage();
    }
    QImage target = QvImageToQImage(work);
    DrawMarks(target, kMarkColour, found);
    return work;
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
                // A colour picture is searched on a grey copy, a third of its bytes, asked of the image allocator
                // so that a machine without that memory says so.
                CQvImage greyCopy;
                cv::Mat grey = picture;
                if (picture.channels() != 1) {
                    if (!greyCopy.CreateUncleared(QV_GRAY8, picture.cols, picture.rows))
                        throw std::bad_alloc();
                    grey = QvImageToMat(greyCopy);
                    cv::cvtColor(picture, grey, picture.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
                }
                search->found = FindTickPeriod(grey, &search->stop);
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
    // The marks go on a work image that takes the picture's place, the picture its undo point without a copy: the
    // program drops the work image once the calibration is taken.
    CQvImage marked = MarkedCopy(image, found);
    if (marked.IsEmpty() || !pool->ReplaceImage(std::move(marked))) {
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
