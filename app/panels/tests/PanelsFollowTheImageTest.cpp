// The program with its real plug-in modules: what the panels show of an image follows every change to it, a
// plug-in's too (the status bar's image size after Resize and Rotate, the navigator's picture after Invert), and a
// click on an open image's thumbnail brings its window forward.
#include "program/FrameMainWindow.h"
#include "program/ProgramObjects.h"
#include "core/tests/PlugInMenuCommand.h"
#include "core/tests/ProgramSessionFolders.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "frame/CMainFrame.h"
#include "frame/CommandIds.h"
#include "frame/CommandRouter.h"
#include "panels/CThumbnailDockWnd.h"
#include "panels/CZoomDockWnd.h"
#include "panels/CZoomNavigatorWnd.h"
#include "view/CImageDispWnd.h"
#include "view/CVistrelView.h"

#include "calibkeeper/CCalibKeeper.h"
#include "qvimage/CQvImage.h"
#include "qvplglib/CPlgManager.h"
#include "thumbstrip/CThumbnailMain.h"
#include "types/WinUser.h"
#include "testing/MessageBoxRecorder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#ifdef VISTREL_PROGRAM_FOLDER

using testing_support::MessageBoxes;

namespace {

// Each test starts the whole program from the program folder inside fresh session folders and
// shuts it down again, so every test gets its own frame, documents and panels.
class PanelsFollowTheImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session must be entered before the program starts, because its root folder is passed
        // to the program as --root.
        ASSERT_TRUE(m_session.Enter());
        // Starting from an empty message-box recorder keeps boxes from earlier tests out of this
        // test's checks.
        MessageBoxes().Reset();
        m_objects = std::make_unique<ProgramObjects>(
            QStringList{QStringLiteral("Vistrel"), QStringLiteral("--root"), m_session.root.path()},
            std::string(VISTREL_PROGRAM_FOLDER) + "/Vistrel");
        // If the start fails there is no main window for Frame() to cast, so the test stops here.
        ASSERT_TRUE(m_objects->App().InitInstance());
        Frame().resize(1200, 900);
        // Processing events once lets the resized frame and its panels lay out before the tests
        // read them.
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // SetUp can stop at a failed assertion before the objects exist, so only created objects
        // are shut down.
        if (m_objects) {
            m_objects->App().ExitInstance();
            m_objects.reset();
        }
        // Objects scheduled with deleteLater during shutdown are deleted now, before the session
        // folders are left and before the next test starts its own program.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_session.Leave();
        MessageBoxes().Reset();
    }

    // The main window is taken to be a FrameMainWindow; the CMainFrame it holds is what the tests
    // drive.
    CMainFrame& Frame() { return static_cast<FrameMainWindow*>(m_objects->App().GetMainWnd())->Frame(); }

    // Gives the command id of a plug-in menu item found by group and item text; the checks below
    // treat 0 as not found.
    UINT Command(const QString& group, const QString& text) { return PlugInMenuCommand(Frame(), group, text); }

    // Creates a titled document with an RGB24 gradient image, then processes events so the panels
    // see the new document.
    CVistrelDoc* NewImageDocument(const std::string& title, int width, int height)
    {
        CVistrelDoc* doc = m_objects->App().NewDocument(title);
        CQvImage image;
        image.Create(QV_RGB24, width, height, 0);
        // Channel c of pixel (x, y) is 40 + 5x + 3y + 20c, so pixel (1, 2) channel 1 is 40 + 5 + 6
        // + 20 = 71; neighbouring pixels differ, so Invert and drawn objects visibly change the
        // picture.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    image.Get2DBuffer()[y][3 * x + c] = static_cast<BYTE>(40 + 5 * x + 3 * y + 20 * c);
        doc->SetImage(title, &image);
        QApplication::processEvents();
        return doc;
    }

    // Builds the text the status bar should show for a size in pixels: both sides are multiplied
    // by the document's units per pixel, then formatted with the frame's language and the
    // profile's decimalPointRange.
    std::string SizeText(CVistrelDoc* doc, int width, int height)
    {
        const double upp = doc->GetCalibKeeper().GetUnitsPerPixel();
        return FormatImageSizeText(Frame().Language(), m_objects->Profile().preferences.decimalPointRange,
                                   width * upp, height * upp);
    }

    ProgramSessionFolders m_session;
    std::unique_ptr<ProgramObjects> m_objects;
};

// Dialog controls are found by object name, which is their numeric id as text; a missing control
// records a failure that names the id.
void SetText(QDialog& dialog, int id, const char* text)
{
    auto* edit = dialog.findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
}

// Buttons are found by object name, such as "1" below.
void Press(QDialog& dialog, const char* button)
{
    auto* push = dialog.findChild<QPushButton*>(button);
    ASSERT_NE(push, nullptr) << button;
    push->click();
}

TEST_F(PanelsFollowTheImageTest, TheStatusBarAndTheNavigatorFollowWhatAPlugInDoesToTheImage)
{
    CVistrelDoc* doc = NewImageDocument("Specimen", 60, 45);
    ASSERT_EQ(m_objects->Documents().GetActiveDocument(), doc);
    ASSERT_EQ(Frame().PaneText(PANE_STATUS_IMAGE_SIZE), SizeText(doc, 60, 45));

    // All three commands are looked up before any of them runs, so a missing module fails the test
    // before the image changes.
    const UINT resize = Command("Geometric Transform", "Resize");
    const UINT rotate = Command("Geometric Transform", "Rotate");
    const UINT invert = Command("Image Enhance", "Invert");
    ASSERT_TRUE(resize && rotate && invert) << "the program folder holds the transform and enhance modules";

    // The handler is queued before Execute because the plug-in's dialog runs modally inside
    // Execute and would otherwise wait for a user.
    MessageBoxes().QueueModal([](QDialog& d) {
        d.findChild<QCheckBox*>("1021")->setChecked(false);
        SetText(d, 1019, "30");
        SetText(d, 1020, "20");
        Press(d, "1");
    });
    ASSERT_TRUE(Frame().Router().Execute(resize));
    QApplication::processEvents();
    ASSERT_EQ(doc->GetImage().GetWidth(), 30);
    // The pane must show the new size with no further user action.
    EXPECT_EQ(Frame().PaneText(PANE_STATUS_IMAGE_SIZE), SizeText(doc, 30, 20)) << "after Resize";

    MessageBoxes().QueueModal([](QDialog& d) {
        SetText(d, 1022, "90");
        Press(d, "1");
    });
    ASSERT_TRUE(Frame().Router().Execute(rotate));
    QApplication::processEvents();
    // A 90 degree turn swaps the sides: 30 by 20 becomes 20 by 30, so the width is now 20.
    ASSERT_EQ(doc->GetImage().GetWidth(), 20);
    EXPECT_EQ(Frame().PaneText(PANE_STATUS_IMAGE_SIZE), SizeText(doc, 20, 30)) << "after Rotate";

    // Inverting keeps the size: the navigator must take the picture again all the same.
    auto* zoom = qobject_cast<CZoomDockWnd*>(Frame().Pane(PANE_MAGNIFIER)->widget());
    ASSERT_NE(zoom, nullptr);
    CZoomNavigatorWnd* navigator = zoom->Navigator();
    // An empty fitted rectangle would leave no picture to compare before and after Invert.
    ASSERT_FALSE(navigator->FittedRect().IsRectEmpty()) << "the navigator shows the image";
    const QImage before = navigator->Render();
    ASSERT_TRUE(Frame().Router().Execute(invert));
    QApplication::processEvents();
    const QImage shown = navigator->Render();
    EXPECT_NE(shown, before) << "the inverted picture is shown";
    // If rebuilding from the current image changes nothing, the earlier render already showed the
    // inverted image and was not an older copy.
    navigator->Rebuild(true);
    EXPECT_EQ(shown, navigator->Render()) << "what the navigator shows is the image as it is now";
}

TEST_F(PanelsFollowTheImageTest, AClickOnAnOpenImagesThumbnailBringsItsWindowForward)
{
    CVistrelDoc* first = NewImageDocument("First", 40, 30);
    CVistrelDoc* second = NewImageDocument("Second", 30, 40);
    ASSERT_EQ(m_objects->Documents().GetActiveDocument(), second);
    auto* dock = qobject_cast<CThumbnailDockWnd*>(Frame().Pane(PANE_THUMBNAILS)->widget());
    ASSERT_NE(dock, nullptr);
    CThumbnailMain* strip = dock->GetThumbnailMain();
    const std::vector<std::string> names = strip->GetNames();
    // Tiles are found by the document's display name, and the name's position in GetNames is used
    // as the item's row.
    const auto tile = std::find(names.begin(), names.end(), first->DisplayName());
    ASSERT_NE(tile, names.end()) << "the first image has its thumbnail";
    QListWidgetItem* item = strip->item(static_cast<int>(tile - names.begin()));
    // Scrolling first puts the item's visual rectangle inside the viewport, so the click lands on
    // the tile.
    strip->scrollToItem(item);

    // A Ctrl click only selects.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::ControlModifier, strip->visualItemRect(item).center());
    QApplication::processEvents();
    EXPECT_EQ(m_objects->Documents().GetActiveDocument(), second);

    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::NoModifier, strip->visualItemRect(item).center());
    QApplication::processEvents();
    EXPECT_EQ(m_objects->Documents().GetActiveDocument(), first);
    EXPECT_EQ(Frame().MdiArea()->activeSubWindow(), first->GetChildFrame());

    // A minimised window comes back as well.
    second->GetChildFrame()->showMinimized();
    QApplication::processEvents();
    const std::vector<std::string> now = strip->GetNames();
    const auto secondTile = std::find(now.begin(), now.end(), second->DisplayName());
    ASSERT_NE(secondTile, now.end());
    QListWidgetItem* secondItem = strip->item(static_cast<int>(secondTile - now.begin()));
    strip->scrollToItem(secondItem);
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::NoModifier, strip->visualItemRect(secondItem).center());
    QApplication::processEvents();
    EXPECT_EQ(m_objects->Documents().GetActiveDocument(), second);
    EXPECT_FALSE(second->GetChildFrame()->isMinimized());
}

// Pixels of two pictures of one size that differ.
int Differing(const QImage& a, const QImage& b)
{
    // Pictures of different sizes give -1, so a check that expects 0 or more than 20 fails.
    if (a.size() != b.size())
        return -1;
    // Both pictures are converted to one format so pixel() compares like with like, whatever
    // formats they had.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            count += x.pixel(col, row) != y.pixel(col, row);
    return count;
}

TEST_F(PanelsFollowTheImageTest, AThumbnailShowsTheImageWithItsObjectsAndFollowsTheirEdits)
{
    CVistrelDoc* doc = NewImageDocument("Objects", 80, 60);
    auto* dock = qobject_cast<CThumbnailDockWnd*>(Frame().Pane(PANE_THUMBNAILS)->widget());
    ASSERT_NE(dock, nullptr);
    CThumbnailMain* strip = dock->GetThumbnailMain();
    const QImage bare = strip->GetTilePicture(doc->DisplayName());
    ASSERT_FALSE(bare.isNull());

    // A line drawn across the image with two clicks (zoom 1: window pixels are image pixels).
    CImageDispWnd* window = doc->GetImageView()->GetDispWnd();
    // Selects object type 1 for drawing; the mouse events below place it.
    ASSERT_TRUE(doc->AddObjectOfType(1));
    for (CPoint at : {CPoint(5, 5), CPoint(70, 50)}) {
        // Each click is a move, a press and a release at one point, as a user's click would be;
        // the two clicks give the object its two ends.
        window->OnMouseMove(0, at);
        window->OnLButtonDown(MK_LBUTTON, at);
        window->OnLButtonUp(0, at);
    }
    ASSERT_FALSE(doc->GetGObjectContainer().GetMainObjList().empty());
    // Processing events lets the thumbnail follow the edit before its picture is read again.
    QApplication::processEvents();
    const QImage drawn = strip->GetTilePicture(doc->DisplayName());
    EXPECT_GT(Differing(bare, drawn), 20) << "the tile shows the new line";
    // The tile is the picture the window renders with every object, scaled to the tile.
    const QImage expected = window->RenderToImage(0x07).scaled(96, 72, Qt::KeepAspectRatio, Qt::FastTransformation);
    // The expected picture is scaled to 96 by 72 keeping the aspect ratio, which 80 by 60 fills
    // exactly; TilePicture, built straight from the document, must match it pixel for pixel.
    EXPECT_EQ(Differing(CThumbnailDockWnd::TilePicture(doc), expected), 0);
}

TEST_F(PanelsFollowTheImageTest, WhileAResidentPlugInHoldsTheImageItsPictureIsTheOneFromBefore)
{
    CVistrelDoc* doc = NewImageDocument("Held", 40, 30);
    CQvImage image = doc->GetImage();
    // Setting the image again under a file path gives the document a file name; the picture saved
    // below as held.org in the temporary folder shares its stem.
    doc->SetImage("/nowhere/held.bmp", &image);
    CImageDispWnd* window = doc->GetImageView()->GetDispWnd();
    // A plain green picture, easy to tell apart from the document's gradient.
    QImage before(40, 30, QImage::Format_RGB888);
    before.fill(QColor(10, 200, 30));
    std::string folder;
    ASSERT_TRUE(m_objects->Environment().GetKZTempFolder(folder));
    QDir().mkpath(QString::fromStdString(folder));
    ASSERT_TRUE(before.save(QString::fromStdString(folder + "/held.org"), "PNG"));

    // Rendered before the plug-in is attached, so this is the image as it is now.
    const QImage current = window->RenderToImage(0x01);
    tagPlgInfo4Client resident;
    resident.flag = 0;
    // Attaching a plug-in whose flag is 0 makes PlugInHold report the image as held.
    doc->AttachPlugIn(std::make_unique<tagActiveApp>(tagActiveApp{nullptr, nullptr, nullptr, 0, &resident}));
    ASSERT_TRUE(CVistrelDoc::PlugInHold());
    // While the image is held, rendering with 0x01 shows the saved picture instead of the current
    // image.
    EXPECT_EQ(Differing(window->RenderToImage(0x01), before.convertToFormat(QImage::Format_RGB888)), 0);
    // With the objects (0x02) the picture is the image as it is now.
    EXPECT_EQ(Differing(window->RenderToImage(0x03), current), 0);
    // Without the file the image as it is now.
    QFile::remove(QString::fromStdString(folder + "/held.org"));
    // Once the file is gone, the held render shows the image as it is now.
    EXPECT_EQ(Differing(window->RenderToImage(0x01), current), 0);
    // The document with its attached plug-in is closed here, before TearDown shuts the program
    // down.
    doc->OnCloseDocument();
}

}  // namespace

#endif  // VISTREL_PROGRAM_FOLDER
