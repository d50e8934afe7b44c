// The surface-plot dialog driven through its widgets, its plot window's save and capture, and the module as the
// host loads it. The plot draws with OpenGL: these tests run under an X server (Xvfb).
#include "quantor/QuantorViews.h"
#include "quantor/SurfacePlotDlg.h"
#include "quantor/SurfacePlotWnd.h"

#include "framepool/CQvFramePool.h"
#include "profile/Registry.h"
#include "qvplglib/testing/PlugInContractTest.h"
#include "quantor/tests/GridBytes.h"
#include "inifile/FileBytes.h"
#include "testing/ImageBytes.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/OpenGlTestPlatform.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace plugin_contract {

// Drives the surface-plot dialog the way a user would: each control is found by its numeric object
// name and changed through its widget, and the effect is read back from the plot window's current
// grid record, its framebuffer or the files it writes. Every file dialog, print dialog and
// question goes through the MessageBoxes() recorder. A test queues the answers, file names or
// modal handlers beforehand and afterwards checks what was asked. The fixture points
// XDG_CONFIG_HOME at a fresh temporary folder and reloads the registry store around each test, so
// stored settings do not pass between tests. The instantiation here runs the shared plug-in
// contract suite on the Quantor module with its one menu entry.
INSTANTIATE_TEST_SUITE_P(Quantor, PlugInContract,
                         ::testing::Values(Case{"Quantor", QUANTOR_MODULE_PATH,
                                                {{"Image Analysis", "3D Surface Plot", 0}}, true}),
                         CaseName);

}  // namespace plugin_contract

namespace {

using namespace quantor;
using image_bytes::MakeImage;
using testing_support::MessageBoxes;

// A grey ramp from black at the left to white at the right, `width` x `height`.
CQvImage Ramp(int width, int height, int model = QV_GRAY8)
{
    CQvImage image;
    image.Create(model, width, height, 0);
    // Bytes per pixel; the loop writes that many bytes per column, so every channel of a colour
    // model gets the same ramp value.
    const int bpp = image.GetBitsPerPixel() / 8;
    // Integer arithmetic gives 255 * x / (width - 1): for width 40, column 0 is 0, column 20 is
    // 130 and column 39 is 255, the same in every row.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bpp; ++c)
                image.Get2DBuffer()[y][bpp * x + c] = static_cast<BYTE>(255 * x / (width - 1));
    return image;
}

// Pixels of a picture that are not the plot's black background.
int LitPixels(const QImage& shot)
{
    int lit = 0;
    // Converting to RGB32 lets pixel() be read as red, green and blue whatever format the grab or
    // file had; a pixel counts only when its channels sum to more than 60, so (20, 20, 20) is
    // still background.
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += (qRed(image.pixel(x, y)) + qGreen(image.pixel(x, y)) + qBlue(image.pixel(x, y))) > 60 ? 1 : 0;
    return lit;
}

template <typename T>
T* Control(QDialog& dialog, const char* id)
{
    // A missing control fails the test without stopping it and comes back null; callers that must
    // not go on without it add ASSERT_NE.
    T* control = dialog.findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

class SurfacePlotDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips rather than fails where no OpenGL widget can be made.
        if (!testing_support::OpenGlWidgetsAvailable())
            GTEST_SKIP() << "the plot draws with OpenGL: run under an X server (xvfb-run)";
        ASSERT_TRUE(m_dir.isValid());
        // The registry store must be reloaded after setenv so that it reads and writes in the
        // empty temporary folder; the last argument replaces any value already set.
        setenv("XDG_CONFIG_HOME", m_dir.path().toUtf8().constData(), 1);
        RegReloadStore();
        MessageBoxes().Reset();
    }
    void TearDown() override
    {
        // What the closed dialogs' OpenGL contexts left to be deleted later goes now, before the leak check at exit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // The print test sets a report folder; clearing it keeps that folder from reaching later
        // tests.
        SetReportFolder("");
        MessageBoxes().Reset();
        // Unset before the reload so the store returns to its default location.
        unsetenv("XDG_CONFIG_HOME");
        RegReloadStore();
    }

    // Tests that read pixels, save or print call this first; tests that only read the grid record
    // leave the dialog unshown.
    static void Show(QDialog& dialog)
    {
        EXPECT_TRUE(testing_support::ShowExposed(dialog));
    }

    QTemporaryDir m_dir;
};

TEST_F(SurfacePlotDlgTest, TheChannelListFollowsTheImageDepth)
{
    struct Case
    {
        int model;
        int entries;
        bool enabled;
        bool grid;
    };
    // A 40 x 30 ramp gives a grid at the default step in every case, so only the list's size and
    // enabled state follow the depth.
    const Case cases[] = {
        {QV_GRAY8, 1, false, true},
        {QV_RGB24, 4, true, true},
        {QV_RGBA32, 4, true, true},
        {QV_INDEX1, 1, false, true},  // one index byte per pixel: sampled as 8 bits
    };
    for (const Case& c : cases) {
        CQvImage image = Ramp(40, 30, c.model);
        CSurfacePlotDlg dialog(&image, "ramp");
        auto* channel = Control<QComboBox>(dialog, "7013");
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->count(), c.entries) << c.model;
        EXPECT_EQ(channel->currentIndex(), 0);
        // The first entry reads "RGB" even where it is the only one.
        EXPECT_EQ(channel->currentText(), "RGB");
        EXPECT_EQ(channel->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.PlotWindow()->CurrentGrid() != nullptr, c.grid);
    }
}

TEST_F(SurfacePlotDlgTest, StartsOnTheSurfaceWithTheControlsDefaults)
{
    CQvImage image = Ramp(40, 30);
    CSurfacePlotDlg dialog(&image, "ramp");
    const CGridData* grid = dialog.PlotWindow()->CurrentGrid();
    ASSERT_NE(grid, nullptr);
    // The default step is 5, the spin box 7011 below: 40 / 5 = 8 nodes across, 30 / 5 = 6 down.
    EXPECT_EQ(grid->m_nSizeX, 8);
    EXPECT_EQ(grid->m_nSizeY, 6);
    EXPECT_EQ(grid->m_nPlotKind, 2);
    EXPECT_EQ(grid->m_bShowFloor, 1);
    EXPECT_EQ(grid->m_bShowWalls, 0);
    EXPECT_FLOAT_EQ(grid->m_fRotX, -40);
    EXPECT_FLOAT_EQ(grid->m_fRotZ, 0);
    // X scale is 2/3 plus slider 7006 over 100, here 20 / 100 = 0.2; Y scale is that times the
    // node ratio 6 / 8 = 0.75.
    const double f = 0.6666666666666666 + 0.2;
    EXPECT_FLOAT_EQ(grid->m_fScaleX, static_cast<float>(f * 1.0));
    EXPECT_FLOAT_EQ(grid->m_fScaleY, static_cast<float>(f * 0.75));
    EXPECT_TRUE(Control<QAbstractButton>(dialog, "7002")->isChecked());
    EXPECT_EQ(Control<QSpinBox>(dialog, "7011")->value(), 5);
    EXPECT_EQ(Control<QSlider>(dialog, "7006")->value(), 20);
    EXPECT_EQ(Control<QSlider>(dialog, "7005")->value(), 10);
    EXPECT_EQ(Control<QSlider>(dialog, "7008")->value(), 0);
    // Slider 7007 starts at -40, the value of m_fRotX, and goes down to -90.
    EXPECT_EQ(Control<QSlider>(dialog, "7007")->value(), -40);
    EXPECT_EQ(Control<QSlider>(dialog, "7007")->minimum(), -90);
}

TEST_F(SurfacePlotDlgTest, ARebuildGivesUprightHeightsAndTheControlsAgain)
{
    CQvImage image = Ramp(40, 30);
    CSurfacePlotDlg dialog(&image, "ramp");
    // Slider 7008 goes to 90; a grid plot later shows it as m_fRotZ 90, while a flat plot keeps 0.
    Control<QSlider>(dialog, "7008")->setValue(90);
    Control<QAbstractButton>(dialog, "7003")->click();  // flat
    Control<QAbstractButton>(dialog, "7018")->click();  // inverted
    const CGridData* inverted = dialog.PlotWindow()->CurrentGrid();
    ASSERT_NE(inverted, nullptr);
    // Node 0 samples the black left column: -0.5 upright, 0.5 inverted.
    EXPECT_FLOAT_EQ(inverted->m_pCoordZ[0], 0.5f);

    // A new step rebuilds the record from the image: 40 / 10 = 4 nodes across, heights as sampled,
    // and the chosen display kind applied again.
    Control<QSpinBox>(dialog, "7011")->setValue(10);
    const CGridData* rebuilt = dialog.PlotWindow()->CurrentGrid();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->m_nSizeX, 4);
    EXPECT_FLOAT_EQ(rebuilt->m_pCoordZ[0], -0.5f) << "upright, though the Invert button still shows pressed";
    EXPECT_TRUE(Control<QAbstractButton>(dialog, "7018")->isChecked());
    EXPECT_EQ(rebuilt->m_nPlotKind, 0) << "the flat button's handler ran again";
    EXPECT_FLOAT_EQ(rebuilt->m_fScaleX, static_cast<float>(0.6666666666666666 + 0.2));
    EXPECT_FLOAT_EQ(rebuilt->m_fRotZ, 0) << "flat keeps the fresh record's rotation";

    Control<QAbstractButton>(dialog, "7001")->click();  // grid: the rotation comes back from the trackbar
    EXPECT_FLOAT_EQ(dialog.PlotWindow()->CurrentGrid()->m_fRotZ, 90);
}

// An image smaller than the step gives no grid: the demo shows, and no control changes anything or fails, until a
// smaller step makes a grid again.
TEST_F(SurfacePlotDlgTest, WithoutAGridTheControlsKeepTheirValuesAndTheDemoShows)
{
    CQvImage image = Ramp(4, 3, QV_RGB24);
    CSurfacePlotDlg dialog(&image, "tiny");
    Show(dialog);
    EXPECT_EQ(dialog.PlotWindow()->CurrentGrid(), nullptr);
    EXPECT_GT(LitPixels(dialog.PlotWindow()->grabFramebuffer()), 500) << "the demo";
    // With no grid these only change their own widgets; the rebuild below reads them.
    Control<QAbstractButton>(dialog, "7001")->click();
    Control<QAbstractButton>(dialog, "7003")->click();
    Control<QSlider>(dialog, "7006")->setValue(70);
    Control<QCheckBox>(dialog, "7004")->setChecked(true);
    Control<QAbstractButton>(dialog, "7018")->click();
    Control<QComboBox>(dialog, "7013")->setCurrentIndex(2);
    EXPECT_EQ(dialog.PlotWindow()->CurrentGrid(), nullptr);
    EXPECT_EQ(Control<QSlider>(dialog, "7006")->value(), 70);

    // Step 1 gives one node per pixel, 4 across. The new grid takes what was set while there was
    // none: the last display button pressed (flat, after grid), legend check box 7004, and slider
    // 70 giving scale 2/3 + 0.7.
    Control<QSpinBox>(dialog, "7011")->setValue(1);
    const CGridData* grid = dialog.PlotWindow()->CurrentGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->m_nSizeX, 4);
    EXPECT_EQ(grid->m_nPlotKind, 0) << "flat, as the display buttons show";
    EXPECT_EQ(grid->m_bShowLegend, 1);
    EXPECT_FLOAT_EQ(grid->m_fScaleX, static_cast<float>(0.6666666666666666 + 0.7));
    EXPECT_GT(LitPixels(dialog.PlotWindow()->grabFramebuffer()), 500);
}

TEST_F(SurfacePlotDlgTest, PrintHandsThePlotToTheReportModuleAndDoesNothingWithoutIt)
{
    CQvImage image = Ramp(40, 30);
    CSurfacePlotDlg dialog(&image, "ramp.bmp");
    Show(dialog);

    // No report module in the folder: nothing is asked or printed.
    SetReportFolder(m_dir.path().toStdString() + "/none/");
    Control<QAbstractButton>(dialog, "7019")->click();
    EXPECT_TRUE(MessageBoxes().ModalDialogs().empty());
    EXPECT_TRUE(MessageBoxes().Boxes().empty());

    // With the folder holding the report module, Print opens a print dialog, which the queued
    // handler points at a PDF file in the temporary folder and accepts.
    SetReportFolder(PRINTDECK_FOLDER);
    const QString pdf = m_dir.filePath("ramp.pdf");
    MessageBoxes().QueueModal([&pdf](QDialog& d) {
        auto* print = qobject_cast<QPrintDialog*>(&d);
        ASSERT_NE(print, nullptr);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        print->done(QDialog::Accepted);
    });
    Control<QAbstractButton>(dialog, "7019")->click();
    ASSERT_EQ(MessageBoxes().ModalDialogs().size(), 1u);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Subtype /Image")) << "the plot is on the page, not only its title";
}

TEST_F(SurfacePlotDlgTest, SaveWritesTheShownPlotAsABitmapAndTellsWhatFailed)
{
    CQvImage image = Ramp(40, 30);
    CSurfacePlotDlg dialog(&image, "ramp");
    Show(dialog);
    CSurfacePlotWnd* plot = dialog.PlotWindow();

    // Cancelled: nothing written, nothing told.
    Control<QAbstractButton>(dialog, "7017")->click();
    ASSERT_EQ(MessageBoxes().FileDialogs().size(), 1u);
    const FileDialogRequest& request = MessageBoxes().FileDialogs()[0];
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.title, "Save Bitmap Dialog");
    EXPECT_EQ(request.filter, "Bitmap Files (*.bmp)|*.bmp||");
    // The suggested name is "3D", not the image's name.
    EXPECT_EQ(request.initialFile, "3D");
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_TRUE(MessageBoxes().Boxes().empty());

    // A folder that is not there.
    const std::string lost = m_dir.path().toStdString() + "/missing/plot.bmp";
    MessageBoxes().QueueFile(lost);
    // A folder that does not exist gives one message naming the full path.
    Control<QAbstractButton>(dialog, "7017")->click();
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, "Cannot save the BMP file <" + lost + "> !!!");

    const std::string path = m_dir.path().toStdString() + "/plot.bmp";
    MessageBoxes().QueueFile(path);
    Control<QAbstractButton>(dialog, "7017")->click();
    // Still one box, so the successful save added no message.
    EXPECT_EQ(MessageBoxes().Boxes().size(), 1u);
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const auto dib = ReadDibFromFile(file);
    std::fclose(file);
    ASSERT_TRUE(dib.has_value());
    // The bitmap has the plot window's size and 24-bit colour.
    EXPECT_EQ(GetDibWidth(*dib), plot->width());
    EXPECT_EQ(GetDibHeight(*dib), plot->height());
    EXPECT_EQ(DibBitCount(*dib), 24);
    const QImage written(QString::fromStdString(path));
    EXPECT_GT(LitPixels(written), 1000) << "the plot, not an empty picture";

    // A window of no size has nothing to capture.
    MessageBoxes().Reset();
    plot->setFixedSize(0, 0);
    Control<QAbstractButton>(dialog, "7017")->click();
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, "HDIB handle is NULL, save abort !!!");
    // No file dialog: the failed capture stops the save before a name is asked for.
    EXPECT_TRUE(MessageBoxes().FileDialogs().empty());
}

TEST_F(SurfacePlotDlgTest, PrintCaptureFitsThePlotToThePageWidth)
{
    CQvImage image = Ramp(40, 30);
    CSurfacePlotDlg dialog(&image, "ramp");
    Show(dialog);
    CSurfacePlotWnd* plot = dialog.PlotWindow();
    // A fixed 200 x 100 window gives the capture a known size; processing events lets the resize
    // take effect first.
    plot->setFixedSize(200, 100);
    QCoreApplication::processEvents();

    // A page of 400 x 900 pixels at 100 dpi across and 200 dpi down: 400 wide, 100 x 200 x 400 / (200 x 100) high.
    QImage page(400, 900, QImage::Format_RGB32);
    // 3937 and 7874 dots per metre are 100 and 200 dots per inch.
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(7874);
    page.fill(Qt::white);
    {
        // The painter lives in this block so that its drawing is finished before the page's pixels
        // are read.
        QPainter painter(&page);
        // PrintCapture draws only a picture that Capture already took, and returns 0 while there
        // is none.
        EXPECT_EQ(plot->PrintCapture(painter), 0) << "nothing captured yet";
        ASSERT_FALSE(plot->Capture().empty());
        EXPECT_EQ(plot->PrintCapture(painter), 100);
    }
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_NE(page.pixel(0, 0), white);
    EXPECT_NE(page.pixel(399, 399), white) << "the picture reaches the page's right edge and 400 pixels down";
    // Row 400 lies just past the scaled picture, and the rest of the page stays white.
    EXPECT_EQ(page.pixel(399, 400), white);
    EXPECT_EQ(page.pixel(0, 899), white);

    // On a printer, as the system prints: a PDF page holding the picture.
    const QString pdf = m_dir.filePath("capture.pdf");
    {
        // Destroying the painter at the end of the block finishes the PDF that is read below.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QPainter painter(&printer);
        EXPECT_EQ(plot->PrintCapture(painter), 100);
    }
    plot->FreeCapture();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Subtype /Image"));
}

TEST_F(SurfacePlotDlgTest, LoadMapAsksBeforeItReplacesTheShownGrid)
{
    // Writes the bytes quantor_test::VolumeFile builds under a fresh name and opens the file with
    // OpenRegularFile; the caller closes it.
    const auto volume = [this](const char* name) {
        const std::string path = m_dir.filePath(QString::fromLatin1(name)).toStdString();
        const auto bytes = quantor_test::VolumeFile('E', 1, 2, 2, 2);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return OpenRegularFile(path);
    };
    CQvImage image = Ramp(40, 30);
    CSurfacePlotDlg dialog(&image, "ramp");
    CSurfacePlotWnd* plot = dialog.PlotWindow();
    ASSERT_NE(plot->CurrentGrid(), nullptr);

    FILE* file = volume("no.vol");
    // The image grid on show counts as something to replace, so the question is asked; answering
    // No makes LoadMap fail and leaves the map without a grid.
    MessageBoxes().QueueAnswers({IDNO});
    EXPECT_FALSE(plot->LoadMap(file, 'E'));
    std::fclose(file);
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, "Are you sure to replace the current map using new data?");
    EXPECT_EQ(MessageBoxes().Boxes()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(plot->Map().CurrentGrid(), nullptr);

    file = volume("yes.vol");
    MessageBoxes().QueueAnswers({IDYES});
    EXPECT_TRUE(plot->LoadMap(file, 'E'));
    std::fclose(file);
    EXPECT_EQ(MessageBoxes().Boxes().size(), 2u);
    ASSERT_NE(plot->Map().CurrentGrid(), nullptr);
    EXPECT_EQ(plot->Map().CurrentGrid()->m_nSizeZ, 2);

    // Without a grid shown there is nothing to replace: no question.
    CSurfacePlotDlg empty(nullptr, "none");
    file = volume("quiet.vol");
    EXPECT_TRUE(empty.PlotWindow()->LoadMap(file, 'E'));
    std::fclose(file);
    EXPECT_EQ(MessageBoxes().Boxes().size(), 2u);
}

TEST_F(SurfacePlotDlgTest, MarkersLoadedFromThePlotsMenuAreWarnedOutOfRange)
{
    CQvImage image = Ramp(40, 30);  // step 5: 8 x 6 nodes
    CSurfacePlotDlg dialog(&image, "ramp");
    CSurfacePlotWnd* plot = dialog.PlotWindow();
    // Writes a marker file and returns its path: a header line, then x, y, a number and a label
    // per line.
    const auto markers = [this](const char* name, const char* text) {
        const std::string path = m_dir.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(path) << text;
        return path;
    };

    // x 9 lies past the 8 nodes across, so the file is refused whole: the warning shows and even
    // the in-range marker is not kept.
    MessageBoxes().QueueFile(markers("far.txt", "x y n label\n4 3 1 in\n9 3 2 beyond\n"));
    plot->OnLoadMarkers();
    ASSERT_EQ(MessageBoxes().FileDialogs().size(), 1u);
    EXPECT_FALSE(MessageBoxes().FileDialogs()[0].save);
    EXPECT_EQ(MessageBoxes().FileDialogs()[0].filter, "Marker Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, "The values of markers are out of ranges");
    EXPECT_EQ(MessageBoxes().Boxes()[0].caption, "Warning ...");
    EXPECT_TRUE(plot->CurrentGrid()->m_arrMarkers.empty());

    // 8 and 6 are the last positions accepted; marker x 8 lands at 0.5, the grid's edge, and no
    // new warning is added.
    MessageBoxes().QueueFile(markers("near.txt", "x y n label\n4 3 1 centre\n8 6 2 corner\n"));
    plot->OnLoadMarkers();
    EXPECT_EQ(MessageBoxes().Boxes().size(), 1u);
    ASSERT_EQ(plot->CurrentGrid()->m_arrMarkers.size(), 2u);
    EXPECT_FLOAT_EQ(plot->CurrentGrid()->m_arrMarkers[1].x, 0.5f);

    plot->OnLoadMarkers();  // cancelled: nothing changes
    EXPECT_EQ(plot->CurrentGrid()->m_arrMarkers.size(), 2u);
}

TEST_F(SurfacePlotDlgTest, TheViewRunsTheDialogOnTheDocumentsImageUnlessItIsEmpty)
{
    CSurfacePlotPlgApp app;
    CPlgView* made = nullptr;
    ASSERT_EQ(app.CreatePlgView(7, 0, &made), 1) << "any index";
    std::unique_ptr<CPlgView> view(made);
    CQvFramePool pool;
    // The host gets only a frame pool; with no image in it, Run returns 0 without opening a
    // dialog.
    view->AttachHost(PlgViewHost{nullptr, &pool, nullptr, nullptr, nullptr});
    EXPECT_EQ(view->Run(), 0);
    EXPECT_TRUE(MessageBoxes().ModalDialogs().empty());

    const CQvImage image = Ramp(20, 20);
    // Once the pool holds an image, Run shows the dialog modally, the queued handler checks and
    // accepts it, and Run returns 1.
    pool.SetImage(&image);
    bool answered = false;
    MessageBoxes().QueueModal([&answered](QDialog& d) {
        answered = true;
        EXPECT_EQ(d.windowTitle(), "3D Surface Plot");
        EXPECT_NE(d.findChild<CSurfacePlotWnd*>(), nullptr);
        d.accept();
    });
    EXPECT_EQ(view->Run(), 1);
    EXPECT_TRUE(answered);
}

}  // namespace
