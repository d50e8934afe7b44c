// The pseudo colour dialog driven through its widgets, without showing it.
#include "chromex/ChromexStrings.h"
#include "chromex/PaletteFile.h"
#include "chromex/PseudoColorDlg.h"

#include "testing/ImageBytes.h"

#include "testing/MessageBoxRecorder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

using namespace chromex;
using namespace image_bytes;
using testing_support::MessageBoxes;

namespace {

// Each test gets a fresh temporary folder for palette files, a three-pixel 8-bit grey image
// holding 0, 10 and 255, and a counter that the dialog's repaint callback increments.
class PseudoColorDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The message box recorder is shared between tests, so it is emptied before and after each
        // one to keep boxes from carrying over.
        MessageBoxes().Reset();
    }
    void TearDown() override { MessageBoxes().Reset(); }

    std::unique_ptr<CPseudoColorDlg> Open()
    {
        return std::make_unique<CPseudoColorDlg>(m_image, [this] { ++m_repaints; }, m_folder.path().toStdString(),
                                                 7u);
    }
    template <class T>
    static T* Child(QDialog& dialog, const char* name)
    {
        // This uses EXPECT_NE, not ASSERT_NE, because an ASSERT cannot be used in a function that
        // returns a pointer. A missing child is reported and nullptr is returned.
        T* child = dialog.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    QTemporaryDir m_folder;
    // Grey values 0, 10 and 255 hit both ends of a table and one entry in between.
    CQvImage m_image = MakeImage(QV_GRAY8, 3, 1, {0, 10, 255});
    int m_repaints = 0;
};

TEST_F(PseudoColorDialog, WithoutPaletteFilesTheRampsAreListedAndTheFirstIsShown)
{
    auto dialog = Open();
    QComboBox* list = Child<QComboBox>(*dialog, "2003");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "Red to Blue");
    EXPECT_EQ(list->itemText(1), "Blue to Red");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(m_image.GetColorModel(), QV_RGB24);
    // The image is now 24-bit. Under "Red to Blue", grey g becomes the stored bytes g, 0, 255 - g
    // (blue, green, red): 0 gives 0, 0, 255.
    EXPECT_EQ(Bytes(m_image), (std::vector<int>{0, 0, 255, 10, 0, 245, 255, 0, 0}));
    // Opening the dialog applies and repaints exactly once.
    EXPECT_EQ(m_repaints, 1);
    list->setCurrentIndex(1);
    // Under "Blue to Red" each pixel's blue and red swap places compared with the line above.
    EXPECT_EQ(Bytes(m_image), (std::vector<int>{255, 0, 0, 245, 0, 10, 0, 0, 255}));
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
    QSpinBox* interval = Child<QSpinBox>(*dialog, "2005");
    EXPECT_EQ(interval->minimum(), 1);
    EXPECT_EQ(interval->maximum(), 10);
    EXPECT_EQ(Child<QLineEdit>(*dialog, "2004")->text(), "1");
    EXPECT_TRUE(Child<QLineEdit>(*dialog, "2004")->isReadOnly());
}

TEST_F(PseudoColorDialog, PaletteFilesComeFirstAndARefusedOneIsNamedOnce)
{
    CPseudoColorPalette palette;
    palette.name = "Sepia";
    palette.entries.fill(77);
    std::ofstream(m_folder.filePath("sepia.pcu").toStdString(), std::ios::binary) << WritePalette(palette);
    // This file has one entry line of three fields, so ParsePalette refuses it and the dialog
    // names it in a single message box.
    std::ofstream(m_folder.filePath("bad.pcu").toStdString(), std::ios::binary) << "Bad\n0\t1\t2\n";
    auto dialog = Open();
    QComboBox* list = Child<QComboBox>(*dialog, "2003");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "Sepia");
    // "Sepia" comes first in the list, and its table, with 77 in every byte, is the one applied on
    // opening.
    EXPECT_EQ(Bytes(m_image), std::vector<int>(9, 77));
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_NE(MessageBoxes().Boxes()[0].text.find("bad.pcu"), std::string::npos);
}

TEST_F(PseudoColorDialog, PrevWorksOnceAfterTwoRandomTables)
{
    auto dialog = Open();
    QPushButton* prev = Child<QPushButton>(*dialog, "2007");
    QPushButton* single = Child<QPushButton>(*dialog, "2002");
    // Prev starts off because no random table has been made yet.
    EXPECT_FALSE(prev->isEnabled());
    single->click();
    const std::vector<int> first = Bytes(m_image);
    EXPECT_TRUE(prev->isEnabled());
    single->click();
    EXPECT_NE(Bytes(m_image), first);
    prev->click();
    // Prev goes back only one table: after use the button is off, even though two random tables
    // were made.
    EXPECT_EQ(Bytes(m_image), first);
    EXPECT_FALSE(prev->isEnabled());
}

TEST_F(PseudoColorDialog, PlayRunsTheTimerAtTheChosenIntervalAndEachTickMakesATable)
{
    auto dialog = Open();
    QPushButton* play = Child<QPushButton>(*dialog, "2006");
    Child<QSpinBox>(*dialog, "2005")->setValue(3);
    QTimer* timer = dialog->PlayTimer();
    EXPECT_EQ(timer->objectName(), "500");
    EXPECT_EQ(play->text(), "Play");
    play->click();
    EXPECT_TRUE(timer->isActive());
    // The spinner's value is read as seconds, so 3 gives a 3000 ms interval.
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_EQ(play->text(), "Stop");
    const std::vector<int> before = Bytes(m_image);
    const int repaints = m_repaints;
    // Invoking timeout directly stands in for one tick without waiting. Each tick must make a new
    // table, repaint once and enable Prev.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    EXPECT_NE(Bytes(m_image), before);
    EXPECT_EQ(m_repaints, repaints + 1);
    EXPECT_TRUE(Child<QPushButton>(*dialog, "2007")->isEnabled());
    play->click();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(play->text(), "Play");
}

}  // namespace
