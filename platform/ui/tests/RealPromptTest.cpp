// The prompts as the user sees them: no prompt hook, so the real widgets are built and run through RunModal, where
// the test answers them synchronously by driving those widgets.
#include "ui/ColourDialog.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"

#include "testing/MessageBoxRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test clears the three prompt hooks so the real widgets are built, and TearDown puts the
// recorder's hook back for the tests that follow.
class RealPrompt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This selects Qt's own widget dialogs rather than platform ones, so the dialog handed to
        // a queued action is a QFileDialog or QColorDialog whose selection and buttons the test
        // can set.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // An empty hook stands for no hook, so MessageBox, ChooseFile and ChooseColour reach
        // RunModal with real widgets.
        SetMessageBoxHook({});
        SetFileDialogHook({});
        SetColourDialogHook({});
    }
    void TearDown() override { testing_support::MessageBoxes().Install(); }

    // Answers the next modal dialog with `act` when it is a T (a dialog of another type is cancelled).
    template <typename T>
    static void WhenRun(std::function<void(T*)> act)
    {
        // The queued actions answer modal runs in the order queued, one action per run.
        // SaveDialogAsksBeforeItsChoiceReplacesAFile relies on this when it queues a file dialog,
        // a message box and then a file dialog again.
        testing_support::MessageBoxes().QueueModal([act](QDialog& dialog) {
            T* asked = qobject_cast<T*>(&dialog);
            // When the type does not match, the test fails with the class that actually ran, and
            // `act` is skipped.
            EXPECT_NE(asked, nullptr) << dialog.metaObject()->className();
            if (asked)
                act(asked);
        });
    }
};

}  // namespace

TEST_F(RealPrompt, MessageBoxShowsTheAskedButtonsAndIconAndAnswersWithTheClickedOne)
{
    using SB = QMessageBox::StandardButton;
    // `click` set to NoButton means the box is rejected instead of clicked, and `answer` is what
    // MessageBox must return in each case.
    struct Case { UINT type; QMessageBox::StandardButtons buttons; QMessageBox::Icon icon; SB click; int answer; };
    // A closed box answers with its dismissive button: MB_OK closed gives IDOK, while MB_OKCANCEL
    // closed gives IDCANCEL.
    const Case cases[] = {
        {MB_OK, SB::Ok, QMessageBox::NoIcon, SB::Ok, IDOK},
        {MB_OK | MB_ICONERROR, SB::Ok, QMessageBox::Critical, SB::NoButton, IDOK},  // closed
        {MB_OKCANCEL | MB_ICONWARNING, SB::Ok | SB::Cancel, QMessageBox::Warning, SB::NoButton, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, SB::Yes | SB::No, QMessageBox::Question, SB::Yes, IDYES},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, SB::Yes | SB::No | SB::Cancel, QMessageBox::Information, SB::No, IDNO},
    };
    for (const Case& c : cases) {
        QMessageBox::StandardButtons shownButtons;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        QString shownText, shownTitle;
        WhenRun<QMessageBox>([&](QMessageBox* box) {
            shownButtons = box->standardButtons();
            shownIcon = box->icon();
            shownText = box->text();
            shownTitle = box->windowTitle();
            if (c.click == SB::NoButton)
                box->reject();  // the window closed
            else
                box->button(c.click)->click();
        });
        // The text goes in as UTF-8 bytes and must come back as the same string, as checked at
        // 604, and the title must come back unchanged.
        EXPECT_EQ(MessageBox("\xED\x8C\x8C\xEC\x9D\xBC", "Vistrel", c.type), c.answer) << "type " << c.type;
        EXPECT_EQ(shownButtons, c.buttons) << "type " << c.type;
        EXPECT_EQ(shownIcon, c.icon) << "type " << c.type;
        EXPECT_EQ(shownText, QString::fromUtf8("\xED\x8C\x8C\xEC\x9D\xBC"));
        EXPECT_EQ(shownTitle, "Vistrel");
    }
}

TEST_F(RealPrompt, SaveDialogOffersTheFiltersAndAddsTheDefaultExtension)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FileDialogRequest request;
    request.save = true;
    request.title = "Save ...";
    // The filter is label|pattern pairs joined by '|' and ended by "||". The dialog shows each
    // label alone, and "*.*" becomes "*" (see 630).
    request.filter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*||";
    // A default extension written as "*.txt" works like ".qrx" at 674: typing "report" saves
    // "report.txt".
    request.defaultExtension = "*.txt";
    // The folder of the initial file becomes the dialog's directory, as checked at 632.
    request.initialFile = folder.path().toStdString() + "/proposed.txt";

    QStringList filters;
    QString title, directory;
    WhenRun<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        dialog->selectFile("report");
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept is protected
    });
    // "report" is typed without an extension, so the chosen path is the folder plus "/report.txt".
    EXPECT_EQ(ChooseFile(request), folder.path().toStdString() + "/report.txt");
    EXPECT_EQ(filters, QStringList({"Text File (*.txt)", "All Files (*)"}));
    EXPECT_EQ(title, "Save ...");
    EXPECT_EQ(directory, QDir(folder.path()).absolutePath());

    WhenRun<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    // Rejecting the dialog yields an empty path rather than the proposed file.
    EXPECT_EQ(ChooseFile(request), "");
}

// The dialog tells the listed files' types by their names alone, never reading a file (one on a share that stopped
// answering would freeze it): a PNG named as a document is listed as what its name says.
TEST_F(RealPrompt, OpenDialogTellsFileTypesByNameWithoutReadingTheFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString disguised = folder.filePath("scan.qrx");
    {
        QFile file(disguised);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // These eight bytes are enough for content sniffing to call the file PNG, which 651
        // confirms before the dialog is tested.
        file.write("\x89PNG\r\n\x1a\n", 8);
    }
    const QMimeDatabase types;
    ASSERT_EQ(types.mimeTypeForFile(disguised).name(), "image/png") << "read, the file says PNG";
    FileDialogRequest request;
    request.filter = "All Files (*.*)|*.*||";
    // With a trailing slash the dialog opens in the folder without a proposed name.
    request.initialFile = folder.path().toStdString() + "/";

    QString listedType;
    WhenRun<QFileDialog>([&](QFileDialog* dialog) {
        ASSERT_NE(dialog->iconProvider(), nullptr);
        // The type text is the one the dialog lists for the file, read through its icon provider.
        listedType = dialog->iconProvider()->type(QFileInfo(disguised));
        dialog->reject();
    });
    EXPECT_EQ(ChooseFile(request), "");
    // The listed type must equal the type matched from the ".qrx" extension alone.
    EXPECT_EQ(listedType, types.mimeTypeForFile("scan.qrx", QMimeDatabase::MatchExtension).comment());
    EXPECT_NE(listedType, types.mimeTypeForName("image/png").comment());
}

TEST_F(RealPrompt, SaveDialogTheTypeChosenGivesTheExtension)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FileDialogRequest request;
    request.save = true;
    // The filter indices run from 0 to 3. TIFF carries two patterns, and its first pattern gives
    // the extension.
    request.filter = "Document (*.qrx)|*.qrx|PNG (*.png)|*.png|TIFF (*.tif;*.tiff)|*.tif;*.tiff|All Files (*.*)|*.*||";
    request.defaultExtension = ".qrx";
    request.initialFile = folder.path().toStdString() + "/";
    struct Case { int filter; const char* typed; const char* saved; };
    // Index 1 gives .png and index 2 gives .tif. Index 3 (All Files) falls back to the default
    // .qrx. A typed .jpg is kept even under the PNG filter.
    const Case cases[] = {
        {1, "noext_test", "noext_test.png"},
        {2, "noext_test", "noext_test.tif"},
        {3, "noext_test", "noext_test.qrx"},  // every file: the default extension
        {1, "named.jpg", "named.jpg"},        // an extension typed is kept
    };
    for (const Case& c : cases) {
        WhenRun<QFileDialog>([&](QFileDialog* dialog) {
            // The filter is selected by the text the dialog itself lists, because the labels
            // differ from the request's pairs.
            dialog->selectNameFilter(dialog->nameFilters().at(c.filter));
            dialog->selectFile(c.typed);
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_EQ(ChooseFile(request), folder.path().toStdString() + "/" + c.saved) << c.typed << " " << c.filter;
    }
}

TEST_F(RealPrompt, SaveDialogAsksBeforeItsChoiceReplacesAFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An empty file is enough for the dialog to count the name as taken.
    const QString existing = folder.filePath("kept.qrx");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FileDialogRequest request;
    request.save = true;
    request.filter = "Document (*.qrx)|*.qrx||";
    request.defaultExtension = ".qrx";
    request.initialFile = folder.path().toStdString() + "/";

    // The name typed without its extension still names the file that exists. No goes back to the dialog, at that
    // name; Yes there chooses it.
    const auto typeAndSave = [this](const char* typed) {
        WhenRun<QFileDialog>([typed](QFileDialog* dialog) {
            dialog->selectFile(typed);
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    QString asked;
    const auto answer = [&](QMessageBox::StandardButton button) {
        WhenRun<QMessageBox>([&asked, button](QMessageBox* box) {
            asked = box->text();
            box->button(button)->click();
        });
    };
    // The flow is: the dialog accepts "kept", the box asks, No is clicked, and the dialog returns
    // with kept.qrx selected. Rejecting it then gives "".
    typeAndSave("kept");
    answer(QMessageBox::No);
    QString offeredAgain;
    WhenRun<QFileDialog>([&](QFileDialog* dialog) {
        offeredAgain = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    EXPECT_EQ(ChooseFile(request), "");
    // The question names the file by its last component only, not the full path.
    EXPECT_EQ(asked, "kept.qrx already exists.\nDo you want to replace it?");
    EXPECT_EQ(offeredAgain, existing);

    asked.clear();
    typeAndSave("kept");
    answer(QMessageBox::Yes);
    // Yes accepts the existing file's full path as the choice.
    EXPECT_EQ(ChooseFile(request), existing.toStdString());
    EXPECT_FALSE(asked.isEmpty());

    // A new name is not asked about.
    asked.clear();
    typeAndSave("fresh");
    // "fresh" gets the .qrx extension, and no box is queued for it.
    EXPECT_EQ(ChooseFile(request), folder.filePath("fresh.qrx").toStdString());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(RealPrompt, ColourDialogStartsAtTheGivenColourAndGivesTheChosenOne)
{
    QColor shown;
    WhenRun<QColorDialog>([&](QColorDialog* dialog) {
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    // RGB(200, 10, 30) shows as QColor(200, 10, 30), and the chosen QColor(1, 2, 3) returns as the
    // matching COLORREF.
    EXPECT_EQ(ChooseColour(RGB(200, 10, 30)), std::optional<COLORREF>(RGB(1, 2, 3)));
    EXPECT_EQ(shown, QColor(200, 10, 30));

    WhenRun<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    // A cancelled colour dialog gives nullopt.
    EXPECT_EQ(ChooseColour(RGB(200, 10, 30)), std::nullopt);

    // Given custom colours replace whatever the row held.
    QColorDialog::setCustomColor(3, QColor(7, 8, 9));
    CustomColours white;
    // Every custom slot is set to white, and slot 3 is checked while the dialog is open.
    white.fill(RGB(255, 255, 255));
    QColor customShown;
    WhenRun<QColorDialog>([&](QColorDialog* dialog) {
        customShown = QColorDialog::customColor(3);
        dialog->reject();
    });
    EXPECT_EQ(ChooseColour(RGB(200, 10, 30), white), std::nullopt);
    EXPECT_EQ(customShown, QColor(255, 255, 255));
}
