// The plug-in menu as the program shows it from its own components/Plug-Ins/ folder with the real transform,
// enhance, filter and colour modules: every entry runs on an open document through the command router, one undo
// gives the image back exactly, and a cancelled dialog leaves it exactly as it was (the enhance, filter and colour
// dialogs preview on the image itself).
#include "plugins/CPlugInHost.h"

#include "program/FrameMainWindow.h"
#include "program/ProgramObjects.h"
#include "commands/AppCommands.h"
#include "core/ProgramServices.h"
#include "peers/CompanionMessages.h"
#include "peers/CompanionTempFolder.h"
#include "profile/CRegKey.h"
#include "qvcodec/CQvImageCodec.h"
#include "winmsg/LocalPeerBus.h"
#include "core/tests/PlugInMenuCommand.h"
#include "core/tests/ProgramSessionFolders.h"
#include "document/DocumentRegistry.h"
#include "frame/CMainFrame.h"
#include "frame/CommandIds.h"
#include "frame/CommandRouter.h"
#include "framepool/CQvFramePool.h"
#include "profile/Registry.h"
#include "qvimage/CQvImage.h"
#include "gobjects/CQvGObjectContainer.h"
#include "qvimage/QvImageViews.h"
#include "document/NativeFile.h"
#include "ui/MessageBox.h"
#include "qvplglib/CPlgView.h"
#include "report/CReportManager.h"
#include "report/CReportPage.h"
#include "report/CReportTabBar.h"
#include "view/CImageDispWnd.h"
#include "view/CVistrelView.h"
#include "testing/MessageBoxRecorder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <vector>

#ifdef VISTREL_PROGRAM_FOLDER

using testing_support::MessageBoxes;

namespace {

// The image as the user sees it: size, colour model and the pixel bytes (row padding left out).
struct Picture
{
    int width = 0;
    int height = 0;
    int model = 0;
    std::vector<BYTE> bytes;
    bool operator==(const Picture&) const = default;
};

Picture PictureOf(CVistrelDoc* doc)
{
    CQvImage& image = doc->GetFramePool().GetImage();
    Picture picture{image.GetWidth(), image.GetHeight(), image.GetColorModel(), {}};
    const int rowBytes = image.GetWidth() * image.GetBitsPerPixel() / 8;
    for (int y = 0; y < image.GetHeight(); ++y)
        picture.bytes.insert(picture.bytes.end(), image.Get2DBuffer()[y], image.Get2DBuffer()[y] + rowBytes);
    return picture;
}

void SetText(QDialog& dialog, int id, const char* text)
{
    auto* edit = dialog.findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
}

void Press(QDialog& dialog, const char* button)
{
    auto* push = dialog.findChild<QAbstractButton*>(button);
    ASSERT_NE(push, nullptr) << button;
    push->click();
}

void PressBox(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog.findChild<QDialogButtonBox*>("buttons");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->button(which), nullptr);
    box->button(which)->click();
}

class PlugInModulesEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.Enter());
        MessageBoxes().Reset();

        // The program folder as the build makes it, which the plug-ins must not write to.
        m_programPlugInFiles = FilesOf(VISTREL_PROGRAM_FOLDER "/components/Plug-Ins");
        m_objects = std::make_unique<ProgramObjects>(
            QStringList{QStringLiteral("Vistrel"), QStringLiteral("--root"), m_session.root.path()},
            std::string(VISTREL_PROGRAM_FOLDER) + "/Vistrel");
        ASSERT_TRUE(m_objects->App().InitInstance());
    }

    void TearDown() override
    {
        if (m_objects) {
            m_objects->App().ExitInstance();
            m_objects.reset();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(FilesOf(VISTREL_PROGRAM_FOLDER "/components/Plug-Ins"), m_programPlugInFiles)
            << "plug-ins keep their files below the user's root";
        m_session.Leave();
        MessageBoxes().Reset();
    }

    CMainFrame& Frame() { return static_cast<FrameMainWindow*>(m_objects->App().GetMainWnd())->Frame(); }

    UINT Command(const QString& group, const QString& text) { return PlugInMenuCommand(Frame(), group, text); }

    // The caliper's entry, in whichever language the session speaks.
    UINT CaliperCommand()
    {
        UINT command = 0;
        for (const auto& [group, item] : {std::pair{"Image Analysis", "Caliper"}, std::pair{"이미지 분석", "캘리퍼스"}})
            command = command ? command : Command(QString::fromUtf8(group), QString::fromUtf8(item));
        return command;
    }

    // The menu's groups and entries and the program's messages, for a failure to show why an entry is missing.
    std::string WhatTheMenuShows()
    {
        std::string out;
        for (QAction* g : Frame().PluginMenu()->actions()) {
            out += "[" + g->text().toStdString() + "]";
            if (g->menu())
                for (QAction* a : g->menu()->actions())
                    out += " <" + a->text().toStdString() + ">";
        }
        for (const auto& box : MessageBoxes().Boxes())
            out += "\nbox: " + box.text;
        return out;
    }

    // An image of mid greys with some colour, a gradient and specks: every entry has something to change. 24-bit
    // unless the entry asks for another model (8-bit grey and indexed take the pattern's first channel, 32-bit
    // adds an alpha byte).
    CVistrelDoc* NewImageDocument(const std::string& title, int model = QV_RGB24, int width = 12, int height = 9)
    {
        CVistrelDoc* doc = m_objects->App().NewDocument(title);
        CQvImage image;
        image.Create(model, width, height, 0);
        const int bpp = image.GetBitsPerPixel() / 8;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < bpp; ++c)
                    image.Get2DBuffer()[y][bpp * x + c] = static_cast<BYTE>(90 + (4 * x + 3 * y) % 120 + 7 * c);
        image.Get2DBuffer()[4][bpp * 5] = 250;
        image.Get2DBuffer()[2][bpp * 8 + (bpp > 1 ? 1 : 0)] = 5;
        if (model == QV_INDEX8) {
            RGBQUAD palette[256];
            for (int i = 0; i < 256; ++i)
                palette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
            image.SetPalette(palette, 256);
        }
        doc->SetImage(title, &image);
        return doc;
    }

    // The names and contents of the files of a folder.
    static std::map<std::string, std::string> FilesOf(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files)) {
            std::ifstream file(folder + "/" + name.toStdString(), std::ios::binary);
            files[name.toStdString()].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        return files;
    }
    CVistrelDoc* OpenUnderTheCaliper(const CQvImage& grey, const std::string& path, QDialog*& dialog);

    // The user's root's plug-in folder, where the plug-ins keep their files.
    std::string UserPlugInFile(const char* name) const
    {
        return m_session.root.path().toStdString() + "/components/Plug-Ins/" + name;
    }

    ProgramSessionFolders m_session;
    std::map<std::string, std::string> m_programPlugInFiles;
    std::unique_ptr<ProgramObjects> m_objects;
};

TEST_F(PlugInModulesEndToEndTest, EveryEntryRunsOnTheDocumentAndOneUndoGivesTheImageBack)
{
    using Answer = std::function<void(QDialog&)>;
    struct Entry
    {
        const char* group;
        const char* text;
        Answer ok;      // answers the entry's dialog with a change; none: the entry runs without one
        Answer cancel;
        int model = QV_RGB24;  // the document's image
    };
    const Answer cancelTorsion = [](QDialog& d) { Press(d, "2"); };
    const Answer cancelLumenor = [](QDialog& d) { PressBox(d, QDialogButtonBox::Cancel); };
    // Several filters, each from the starting image; OK keeps the last, Cancel none.
    const Answer filters = [](QDialog& d) {
        Press(d, "4003");
        Press(d, "4005");
        PressBox(d, QDialogButtonBox::Ok);
    };
    const Answer cancelFilters = [](QDialog& d) {
        Press(d, "4014");
        Press(d, "4011");
        PressBox(d, QDialogButtonBox::Cancel);
    };
    // A random table, then the other ramp: the grey image shows in colour.
    const Answer pseudoColour = [](QDialog& d) {
        Press(d, "2002");
        auto* list = d.findChild<QComboBox*>("2003");
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(1);
        PressBox(d, QDialogButtonBox::Ok);
    };
    const std::vector<Entry> entries = {
        {"Geometric Transform", "Resize",
         [](QDialog& d) {
             d.findChild<QCheckBox*>("1021")->setChecked(false);
             SetText(d, 1019, "20");
             SetText(d, 1020, "7");
             Press(d, "1");
         },
         cancelTorsion},
        {"Geometric Transform", "Rotate",
         [](QDialog& d) {
             SetText(d, 1022, "90");
             Press(d, "1");
         },
         cancelTorsion},
        {"Geometric Transform", "Flip Vertical", {}, {}},
        {"Geometric Transform", "Flip Horizontal", {}, {}},
        {"Geometric Transform", "Flip Both", {}, {}},
        {"Image Enhance", "Invert", {}, {}},
        {"Image Enhance", "Auto Contrast", {}, {}},
        {"Image Enhance", "Auto Level", {}, {}},
        {"Image Enhance", "Histogram Equalize", {}, {}},
        {"Image Enhance", "Remove Noise", {}, {}},
        {"Image Enhance", "Brightness Contrast",
         [](QDialog& d) {
             auto* brightness = d.findChild<QSlider*>("brightnessSlider");
             ASSERT_NE(brightness, nullptr);
             brightness->setValue(brightness->maximum() / 4);
             PressBox(d, QDialogButtonBox::Ok);
         },
         cancelLumenor},
        {"Image Enhance", "Threshold", [](QDialog& d) { PressBox(d, QDialogButtonBox::Ok); }, cancelLumenor},
        {"Image Filters", "Image Filters", filters, cancelFilters},
        {"Image Filters", "Image Filters", filters, cancelFilters, QV_GRAY8},
        {"Image Filters", "Image Filters", filters, cancelFilters, QV_INDEX8},
        {"Image Filters", "Image Filters", filters, cancelFilters, QV_RGBA32},
        {"Color", "RGB to GRAY", {}, {}},
        {"Color", "RGB to GRAY", {}, {}, QV_RGBA32},
        {"Color", "RGB to GRAY", {}, {}, QV_INDEX8},
        {"Color", "Pseudo Color", pseudoColour, cancelLumenor, QV_GRAY8},
        {"Color", "Pseudo Color", pseudoColour, cancelLumenor, QV_GRAY},
    };

    // The large image's undo copies go to the program's temporary folder, and each undo comes while its file may
    // still be being written.
    int number = 0;
    for (const bool large : {false, true}) {
        for (const Entry& entry : entries) {
            SCOPED_TRACE(std::string(entry.group) + " / " + entry.text + (large ? " (large)" : ""));
            const UINT id = Command(entry.group, entry.text);
            ASSERT_NE(id, 0u) << "the menu shows the entry" << WhatTheMenuShows();
            CVistrelDoc* doc = large ? NewImageDocument("Image " + std::to_string(++number), entry.model, 1200, 1200)
                                     : NewImageDocument("Image " + std::to_string(++number), entry.model);
            ASSERT_EQ(m_objects->Documents().GetActiveDocument(), doc);
            const Picture before = PictureOf(doc);
            ASSERT_TRUE(Frame().Router().Query(id).enabled);

            const size_t dialogs = MessageBoxes().ModalDialogs().size();
            if (entry.ok)
                MessageBoxes().QueueModal(entry.ok);
            EXPECT_TRUE(Frame().Router().Execute(id));
            EXPECT_EQ(MessageBoxes().ModalDialogs().size(), dialogs + (entry.ok ? 1 : 0));
            EXPECT_NE(PictureOf(doc), before) << "the entry changes the image";
            doc->OnEditUndo();
            EXPECT_EQ(PictureOf(doc), before) << "one undo gives the image back";

            if (entry.cancel) {
                MessageBoxes().QueueModal(entry.cancel);
                EXPECT_TRUE(Frame().Router().Execute(id));
                EXPECT_EQ(MessageBoxes().ModalDialogs().size(), dialogs + 2);
                EXPECT_EQ(PictureOf(doc), before) << "a cancelled dialog leaves the image as it was";
            }
        }
    }
    EXPECT_TRUE(std::ifstream(UserPlugInFile("ThresholdValue.txt")).good()) << "the threshold dialog's last value";
    // Every undo point was used: no undo file stays behind.
    CQvFramePool::WaitForUndoFiles();
    const QDir temp(m_session.root.path() + "/TEMP");
    ASSERT_TRUE(temp.exists());
    EXPECT_TRUE(temp.entryList(QDir::Files).isEmpty());
}

// The status bar gives a picture resized by one factor in the calibration that followed it, not in the units per
// pixel of the picture before.
TEST_F(PlugInModulesEndToEndTest, AResizedPicturesSizeIsShownInTheCalibrationThatFollowedIt)
{
    constexpr int kWidth = 200, kHeight = 120;
    CVistrelDoc* doc = m_objects->App().NewDocument("Slide");
    CQvImage image;
    image.Create(QV_RGB24, kWidth, kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                image.Get2DBuffer()[y][3 * x + c] =
                    static_cast<BYTE>(x >= 20 && x < 70 && y >= 10 && y < 40 ? 255 : (x + 2 * y) / 2);
    doc->SetImage("Slide", &image);
    doc->GetCalibKeeper().SetUnit(UNIT_MICROMETER);
    ASSERT_EQ(doc->GetCalibKeeper().SetUnitsPerPixel(0.5), 1);
    m_objects->Documents().ActivateDocument(doc);

    const UINT id = Command("Geometric Transform", "Resize");
    ASSERT_NE(id, 0u) << WhatTheMenuShows();
    MessageBoxes().QueueModal([](QDialog& d) {
        SetText(d, 1019, "100");
        SetText(d, 1020, "60");
        Press(d, "1");
    });
    EXPECT_TRUE(Frame().Router().Execute(id));
    ASSERT_EQ(doc->GetImage().GetWidth(), kWidth / 2);
    EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 1.0);
    const std::string size = Frame().PaneText(PANE_STATUS_IMAGE_SIZE);
    // 100 and 60 micrometres, in the session's language; the old units per pixel would give 50 and 30.
    EXPECT_NE(size.find("100.0"), std::string::npos) << size;
    EXPECT_NE(size.find("60.0"), std::string::npos) << size;
}

TEST_F(PlugInModulesEndToEndTest, ADocumentClosedWhileItsUndoFilesAreBeingWrittenLeavesNoneBehind)
{
    const UINT equalize = Command("Image Enhance", "Histogram Equalize");
    const UINT flip = Command("Geometric Transform", "Flip Vertical");
    ASSERT_NE(equalize, 0u) << WhatTheMenuShows();
    ASSERT_NE(flip, 0u) << WhatTheMenuShows();
    CVistrelDoc* doc = NewImageDocument("Large", QV_RGB24, 1200, 1200);
    // Each command hands a 4 MB undo copy to the background writer; the document goes before they are written.
    for (const UINT id : {equalize, flip, equalize})
        ASSERT_TRUE(Frame().Router().Execute(id));
    ASSERT_TRUE(m_objects->Documents().CloseDocument(doc));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CQvFramePool::WaitForUndoFiles();
    const QDir temp(m_session.root.path() + "/TEMP");
    ASSERT_TRUE(temp.exists());
    EXPECT_TRUE(temp.entryList(QDir::Files).isEmpty());
}

QDialog* CaliperDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->objectName() == "5000" && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The caliper from the plug-in menu on a black image with one white bar: its dialog floats at the top right; a line
// drawn across the bar with the view's mouse marks both threshold crossings on the image and lists the line in the
// document's report page, with the detailed distance in the document's units; a document opened meanwhile gets the
// caliper too; Enter (OK) ends the caliper on every document and gives each image back.
TEST_F(PlugInModulesEndToEndTest, CaliperMeasuresALineDrawnOnTheViewAndEndsWithItsDialog)
{
    const std::map<std::string, std::string> programSettings = FilesOf(VISTREL_PROGRAM_FOLDER "/components/Applications");
    constexpr int kWidth = 60, kHeight = 30, kBarLeft = 18, kBarRight = 42;
    CVistrelDoc* doc = m_objects->App().NewDocument("bar");
    CQvImage bar;
    bar.Create(QV_RGB24, kWidth, kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                bar.Get2DBuffer()[y][3 * x + c] = x >= kBarLeft && x < kBarRight ? 255 : 0;
    doc->SetImage("bar", &bar);
    ASSERT_EQ(doc->GetCalibKeeper().SetUnitsPerPixel(0.5), 1);
    const Picture before = PictureOf(doc);
    // A second open document: the caliper attaches to it too.
    CVistrelDoc* other = NewImageDocument("Other", QV_RGB24, 40, 20);
    const Picture otherBefore = PictureOf(other);
    m_objects->Documents().ActivateDocument(doc);

    const UINT command = CaliperCommand();
    ASSERT_NE(command, 0u) << WhatTheMenuShows();
    Frame().Router().Execute(command);
    ASSERT_EQ(doc->ActivePlugIns().size(), 1u) << WhatTheMenuShows();
    EXPECT_EQ(other->ActivePlugIns().size(), 1u);
    QDialog* dialog = CaliperDialog();
    ASSERT_NE(dialog, nullptr);
    // Owned by the program's window (so it stays above it), at the top right of the screen that shows it.
    EXPECT_EQ(dialog->parentWidget(), m_objects->App().GetMainWnd()->Widget());
    const QRect screen = m_objects->App().GetMainWnd()->Widget()->screen()->availableGeometry();
    EXPECT_EQ(dialog->frameGeometry().right(), screen.right());
    EXPECT_EQ(dialog->frameGeometry().top(), screen.top());
    // Its entry stays on while it runs and brings a dialog the user lost back.
    dialog->hide();
    ASSERT_TRUE(Frame().Router().Query(command).enabled);
    Frame().Router().Execute(command);
    EXPECT_EQ(CaliperDialog(), dialog);
    EXPECT_EQ(doc->ActivePlugIns().size(), 1u);

    // Threshold crossings on, then a line drawn by two clicks on the display window.
    auto* threshold = dialog->findChild<QCheckBox*>("5012");
    ASSERT_NE(threshold, nullptr);
    threshold->setChecked(true);
    // The band 50..200 of the threshold detector, set with its spins' arrows.
    auto pressArrow = [dialog](const char* spin, const char* arrow, int times) {
        QWidget* control = dialog->findChild<QWidget*>(spin);
        ASSERT_NE(control, nullptr) << spin;
        auto* button = control->findChild<QAbstractButton*>(arrow);
        ASSERT_NE(button, nullptr) << spin << arrow;
        for (int i = 0; i < times; ++i)
            button->click();
    };
    pressArrow("5023", "up", 72);
    pressArrow("5024", "down", 78);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("5021")->text(), "200");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("5022")->text(), "50");
    Press(*dialog, "5006");
    QApplication::processEvents();
    CImageDispWnd* window = doc->GetImageView()->GetDispWnd();
    CPlgView* view = doc->ActivePlugIns()[0]->view;
    // The picture is narrower than the least child window: it sits in its middle, at its own size.
    const CPoint start = window->GetZoomedPoint(CPoint(5, 15));
    const CPoint end = window->GetZoomedPoint(CPoint(50, 15));
    ASSERT_EQ(view->ClientToImage(start), CPoint(5, 15)) << "the image is shown at its own size";
    ASSERT_EQ(end.x - start.x, 45);
    QTest::mouseClick(window->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(start.x, start.y));
    QTest::mouseClick(window->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(end.x, end.y));
    QApplication::processEvents();

    // The markers in the threshold colour (green) at both edges of the bar, none at the image's sides.
    CQvImage& image = doc->GetFramePool().GetImage();
    auto greenAround = [&image](int left, int right) {
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = std::max(left, 0); x < std::min(right, image.GetWidth()); ++x) {
                const BYTE* p = image.GetPixel(x, y);
                count += p[0] == 0 && p[1] == 255 && p[2] == 0 ? 1 : 0;
            }
        return count;
    };
    // (The smoothed profile enters the band a few pixels before the bar and leaves it a few pixels after.)
    EXPECT_GT(greenAround(kBarLeft - 10, kBarLeft + 4), 0) << "T0";
    EXPECT_GT(greenAround(kBarRight - 4, kBarRight + 10), 0) << "T1";
    EXPECT_EQ(greenAround(0, 3) + greenAround(kWidth - 3, kWidth), 0);

    // The caliper's tab in the report page: one row for the line, two threshold crossings.
    CReportPage* page = m_objects->App().GetReportPages()->FindPage(doc->GetImageView());
    ASSERT_TRUE(page);
    ASSERT_GE(page->mainStrip->GetTabCount(), 2);
    auto* list = qobject_cast<QTableWidget*>(page->mainStrip->GetTabWindow(page->mainStrip->GetTabCount() - 1));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rowCount(), 1);
    ASSERT_GE(list->columnCount(), 4);
    EXPECT_EQ(list->item(0, 0)->text(), "Line - 0");
    EXPECT_EQ(list->item(0, 3)->text(), "2") << "into the band and out of it";

    // The detailed result: the crossings lie at or a little outside the 24-pixel bar, so at half a unit per pixel
    // the distance is 12 units or a little more, never the pixel count.
    dialog->findChild<QRadioButton*>("5018")->click();
    QApplication::processEvents();
    const QList<QTableWidgetItem*> thresholdRow = list->findItems("Threshold", Qt::MatchExactly);
    ASSERT_EQ(thresholdRow.size(), 1);
    const double distance = list->item(thresholdRow[0]->row(), 1)->text().toDouble();
    EXPECT_GE(distance, 12.0);
    EXPECT_LT(distance, 22.0);

    // Enter is OK: it closes the dialog and ends the caliper on every document, each with its image back.
    QTest::keyClick(dialog, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(doc->ActivePlugIns().empty());
    EXPECT_TRUE(other->ActivePlugIns().empty());
    EXPECT_EQ(CaliperDialog(), nullptr);
    EXPECT_TRUE(PictureOf(doc) == before);
    EXPECT_TRUE(PictureOf(other) == otherBefore);
    EXPECT_TRUE(Frame().Router().Query(command).enabled) << "the hold ends with the caliper";
    // The last settings are the next start's default, kept in the user's root.
    EXPECT_TRUE(std::ifstream(UserPlugInFile("DefaultSet.cst")).good());
    EXPECT_EQ(FilesOf(VISTREL_PROGRAM_FOLDER "/components/Applications"), programSettings);
}


// The picture of a file, as a grey 8-bit image: null when the file is not one of that depth.
QImage GreyPictureOf(const std::string& path)
{
    const QImage read(QString::fromStdString(path));
    return read.format() == QImage::Format_Grayscale8 || (read.format() == QImage::Format_Indexed8 && read.isGrayscale())
               ? read.convertToFormat(QImage::Format_Grayscale8)
               : QImage();
}

bool SamePixels(const QImage& picture, const CQvImage& image)
{
    if (picture.isNull() || picture.width() != image.GetWidth() || picture.height() != image.GetHeight())
        return false;
    for (int y = 0; y < image.GetHeight(); ++y)
        if (std::memcmp(picture.constScanLine(y), image.GetPixel(0, y), static_cast<size_t>(image.GetWidth())) != 0)
            return false;
    return true;
}

// A grey picture with a bright bar across its middle, where the caliper's line finds two crossings.
CQvImage GreyBarPicture()
{
    constexpr int kWidth = 60, kHeight = 30;
    CQvImage grey;
    grey.Create(QV_GRAY8, kWidth, kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            *grey.GetPixel(x, y) = static_cast<BYTE>(x >= 18 && x < 42 ? 230 : 20 + x + y);
    return grey;
}

// The grey picture as the open file `path`, the active document, with the caliper running on it and its line drawn
// across the bar into the document's working copy.
CVistrelDoc* PlugInModulesEndToEndTest::OpenUnderTheCaliper(const CQvImage& grey, const std::string& path,
                                                             QDialog*& dialog)
{
    const std::string title = QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
    CVistrelDoc* doc = m_objects->App().NewDocument(title);
    doc->SetImage(path, &grey);
    doc->SetPathName(path, false);
    m_objects->Documents().ActivateDocument(doc);

    const UINT command = CaliperCommand();
    EXPECT_NE(command, 0u) << WhatTheMenuShows();
    Frame().Router().Execute(command);
    dialog = CaliperDialog();
    if (!dialog) {
        ADD_FAILURE() << WhatTheMenuShows();
        return nullptr;
    }
    Press(*dialog, "5006");
    QApplication::processEvents();
    CImageDispWnd* window = doc->GetImageView()->GetDispWnd();
    for (const CPoint p : {CPoint(5, 15), CPoint(50, 15)}) {
        const CPoint at = window->GetZoomedPoint(p);
        QTest::mouseClick(window->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    }
    QApplication::processEvents();
    EXPECT_EQ(doc->GetImage().GetColorModel(), QV_RGBA32) << "the caliper draws into a colour working copy";
    int drawn = 0;
    for (int y = 0; y < grey.GetHeight(); ++y)
        for (int x = 0; x < grey.GetWidth(); ++x)
            drawn += doc->GetImage().GetPixel(x, y)[1] != *grey.GetPixel(x, y) ? 1 : 0;
    EXPECT_GT(drawn, 20) << "and has drawn its line into it";
    return doc;
}

// Saving while the caliper draws into a grey picture writes the picture as it was, grey and 8 bits a sample, with
// none of the caliper's line, label or markers: Ctrl+S, Save As to another format, and a document file. Where the
// picture under the drawing is no longer to be had, the user is asked first, and No writes nothing.
TEST_F(PlugInModulesEndToEndTest, SavingWhileTheCaliperDrawsWritesThePictureWithoutItsDrawing)
{
    const CQvImage grey = GreyBarPicture();
    const std::string folder = m_session.root.path().toStdString();
    const std::string png = folder + "/coins.png";
    QDialog* dialog = nullptr;
    CVistrelDoc* doc = OpenUnderTheCaliper(grey, png, dialog);
    if (HasFailure())
        return;
    CImageDispWnd* window = doc->GetImageView()->GetDispWnd();

    // Ctrl+S, then Save As to a bitmap and to a document file.
    doc->OnFileSave();
    EXPECT_TRUE(SamePixels(GreyPictureOf(png), grey)) << "the grey picture, none of the drawing";
    const std::string bmp = folder + "/coins.bmp";
    MessageBoxes().QueueFile(bmp);
    doc->OnFileSaveAs();
    EXPECT_TRUE(SamePixels(GreyPictureOf(bmp), grey));
    const std::string qrx = folder + "/coins.qrx";
    MessageBoxes().QueueFile(qrx);
    doc->OnFileSaveAs();
    CQvImage stored;
    CQvGObjectContainer overlay;
    NativeFileRecord record;
    record.image = &stored;
    record.overlay = &overlay;
    FILE* file = std::fopen(qrx.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadNativeFile(file, record), 1);
    std::fclose(file);
    EXPECT_EQ(stored.GetColorModel(), QV_GRAY8);
    EXPECT_TRUE(SamePixels(QvImageToQImage(stored).convertToFormat(QImage::Format_Grayscale8), grey));
    EXPECT_TRUE(MessageBoxes().Boxes().empty()) << "nothing to ask";
    // The thumbnails take the same picture.
    const QImage thumbnail = window->RenderToImage(0x01);
    EXPECT_EQ(qGray(thumbnail.pixel(30, 15)), 230);

    // Another change over the drawing: the picture is lost to the working copy; No keeps the file as it was.
    m_objects->Documents().ActivateDocument(doc);
    ASSERT_EQ(doc->GetFramePool().PushImage(CRect(0, 0, 4, 4)), 1);
    const QByteArray before = [&] {
        QFile file(QString::fromStdString(png));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    MessageBoxes().Reset();
    MessageBoxes().QueueAnswers({IDNO});
    doc->OnFileSave();
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].type & MB_TYPEMASK, MB_YESNO);
    QFile written(QString::fromStdString(png));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before) << "nothing written";
    doc->GetFramePool().Undo();

    QTest::keyClick(dialog, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The pictures the depth-stack module was handed, as copies.
std::vector<CQvImage> g_stacked;

int KeepStackedPictures(CQvImage** images, int count, CQvImage* result)
{
    g_stacked.clear();
    for (int i = 0; i < count; ++i)
        g_stacked.push_back(*images[i]);
    return result->GetWidth() == images[0]->GetWidth() ? 1 : 0;
}

class StackModule : public ILoadedModule
{
public:
    void* Symbol(const char* name) override
    {
        return std::string(name) == "DepthStack" ? reinterpret_cast<void*>(&KeepStackedPictures) : nullptr;
    }
};

// A hand-over to a companion while the caliper draws into a grey picture gives the companion the picture as it was,
// in its own depth, with none of the caliper's line, label or markers: the depth-stack module reads the picture
// itself, the image database a bitmap of it (with the overlay's objects, which the caliper's drawing is not one of),
// the pore scanner the file the codec writes of it.
TEST_F(PlugInModulesEndToEndTest, HandingOverWhileTheCaliperDrawsGivesThePictureWithoutItsDrawing)
{
    const CQvImage grey = GreyBarPicture();
    const std::string folder = m_session.root.path().toStdString();
    QDialog* dialog = nullptr;
    CVistrelDoc* doc = OpenUnderTheCaliper(grey, folder + "/coins.png", dialog);
    if (HasFailure())
        return;

    // The companions: a database and a scanner that are installed and up, a depth-stack module.
    const std::string database = folder + "/db/PicVault";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/db")));
    ASSERT_TRUE(QFile(QString::fromStdString(database)).open(QIODevice::WriteOnly));
    CRegKey product;
    ASSERT_EQ(product.Create(HKEY_CURRENT_USER, kProductKey), ERROR_SUCCESS);
    ASSERT_EQ(product.SetStringValue("DB_PRODUCT_PATH", database), ERROR_SUCCESS);
    LocalPeerBus scanner;
    ASSERT_TRUE(scanner.Listen(QString::fromLatin1(companion::kPoreScanWindowClass)));
    CompanionServices& services = m_objects->App().Commands().Services();
    services.startProcess = [](const std::string&, const std::vector<std::string>&, const std::string&) { return true; };
    services.loadModule = [](const std::string&) -> std::unique_ptr<ILoadedModule> {
        return std::make_unique<StackModule>();
    };
    services.peerPolls = 1;
    services.peerPollIntervalMs = 1;

    const std::string scannerFile = CompanionTempFolder() + kPoreScanImageName;
    const std::string codecFile = folder + "/expected-" + kPoreScanImageName;
    ASSERT_EQ(TheProgram()->Codec().Save(codecFile.c_str(), &grey, nullptr), 1);
    const auto bytesOf = [](const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Every pixel of a 24-bit bitmap is the grey of the picture in all three channels.
    const auto greyInColour = [&grey](const QImage& bitmap) {
        if (bitmap.size() != QSize(grey.GetWidth(), grey.GetHeight()))
            return false;
        for (int y = 0; y < grey.GetHeight(); ++y)
            for (int x = 0; x < grey.GetWidth(); ++x)
                if (bitmap.pixel(x, y) != qRgb(*grey.GetPixel(x, y), *grey.GetPixel(x, y), *grey.GetPixel(x, y)))
                    return false;
        return true;
    };

    // The image database is a menu entry the user reaches while the caliper runs; the depth stack's and the pore
    // scan's entries wait for the plug-in to end (the hold), so their hand-overs are run directly.
    CAppCommands& commands = m_objects->App().Commands();
    for (const UINT held : {cmd::ID_DEPTH_STACK, cmd::ID_PORE_SCAN})
        EXPECT_FALSE(Frame().Router().Query(held).enabled) << held;
    const struct
    {
        const char* handOver;
        std::function<bool()> run;
        std::function<bool()> gotThePicture;
    } handOvers[] = {
        {"image database", [&] { return Frame().Router().Execute(cmd::ID_IMAGE_DATABASE); },
         [&] {
             const std::string bitmap = CompanionTempFolder() + doc->GetTitle() + ".bmp";
             return greyInColour(QImage(QString::fromStdString(bitmap)));
         }},
        {"depth stack", [&] {
             commands.OnDepthStack();
             return true;
         },
         [&] {
             return g_stacked.size() == 1 && g_stacked[0].GetColorModel() == QV_GRAY8 &&
                    SamePixels(QvImageToQImage(g_stacked[0]).convertToFormat(QImage::Format_Grayscale8), grey);
         }},
        {"pore scan", [&] {
             commands.OnPoreScan();
             return true;
         },
         [&] { return !GreyPictureOf(scannerFile).isNull() && bytesOf(scannerFile) == bytesOf(codecFile); }},
    };
    for (const auto& h : handOvers) {
        SCOPED_TRACE(h.handOver);
        m_objects->Documents().ActivateDocument(doc);
        ASSERT_TRUE(h.run());
        QApplication::processEvents();
        EXPECT_TRUE(h.gotThePicture()) << "the grey picture, none of the drawing";
        EXPECT_EQ(doc->GetImage().GetColorModel(), QV_RGBA32) << "the caliper still draws on";
    }
    EXPECT_TRUE(MessageBoxes().Boxes().empty()) << "nothing to ask";
    g_stacked.clear();

    QTest::keyClick(dialog, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

#endif  // VISTREL_PROGRAM_FOLDER
