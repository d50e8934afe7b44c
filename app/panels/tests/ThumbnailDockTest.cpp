// The thumbnail dock: rename never touches the live window, the context menu follows the selection, a batch save
// never writes over a file unasked, the folder selection comes back at the next start, and a folder whose listing
// hangs holds up neither the window nor the folder chosen next.
#include "panels/CThumbnailDockWnd.h"

#include "commands/CommandStrings.h"
#include "program/FrameMainWindow.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "frame/CommandIds.h"
#include "profile/CAppProfile.h"
#include "panels/CthumbNameDlg.h"
#include "profile/CRegKey.h"
#include "profile/Registry.h"
#include "qvcodec/CQvImageCodec.h"
#include "resources/StringTable.h"
#include "testing/EventLoopWait.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/StalledRead.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>

using testing_support::MessageBoxes;

namespace {

// A listing or a read the test lets go comes back within this, even on a busy machine.
constexpr int kPatienceMs = 30000;

// Returns the whole file, or an empty array when the file can't be opened, so a missing file never
// equals expected text such as "first" or "kept".
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folders' listings come back beside the window's thread: serves the window until the dock shows them all.
void WaitForListings(const CThumbnailDockWnd& dock)
{
    // The check is non-fatal: a listing still running after kPatienceMs is reported, and the
    // calling test goes on.
    EXPECT_TRUE(WaitUntil([&] { return !dock.IsListing(); }, kPatienceMs)) << "a folder listing did not come back";
}

// Each test gets its own temporary profile folder and a temporary root that holds "a/b" and "out".
// m_docs owns the documents that the dock's hooks see, and m_written records the last folder the
// dock stored.
class ThumbnailDockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        // The last argument 1 overwrites any value already set. The store is reloaded only after
        // this, so the profile this test reads and writes is taken from the temporary folder.
        setenv("XDG_CONFIG_HOME", m_config.path().toUtf8().constData(), 1);
        RegReloadStore();
        // The tests depend on this layout: "a" has the single subfolder "b", and the root's
        // children are "a" and then "out".
        ASSERT_TRUE(QDir(m_root.path()).mkpath("a/b"));
        ASSERT_TRUE(QDir(m_root.path()).mkpath("out"));
    }
    void TearDown() override
    {
        // A listing held by the hanging lister is let go before the lister is cleared. The lister
        // is static on CThumbnailFolderView, so leaving it set would carry over into later tests.
        m_stalled.Unblock();
        CThumbnailFolderView::SetSubfolderLister(nullptr);
        RegReloadStore();
    }

    // A dock over the temporary root, the documents of the test, and a save that writes the document's title.
    std::unique_ptr<CThumbnailDockWnd> MakeDock(const std::string& lastFolder = {}, bool fillFoldersLater = false)
    {
        ThumbnailDockOptions options;
        options.fillFoldersLater = fillFoldersLater;
        // The roots become the tree's top-level items in this order, so topLevelItem(0) is "Top"
        // and topLevelItem(1) is "Computer".
        options.roots = {{"Top", m_root.path().toStdString()}, {"Computer", ""}};
        // `lastFolder` is captured by value because the dock may call this after MakeDock has
        // returned.
        options.readLastFolder = [lastFolder] { return lastFolder; };
        // Captures `this`, so every dock has to be destroyed before the fixture. The tests do this
        // at the end of a scope or with reset().
        options.writeLastFolder = [this](const std::string& texts) { m_written = texts; };
        // The list is built again on each call, so a document added after the dock exists, as the
        // rename test does, is still seen.
        options.hooks.documents = [this] {
            std::vector<CVistrelDoc*> docs;
            for (auto& doc : m_docs)
                docs.push_back(doc.get());
            return docs;
        };
        // Writes the document's object name into folder/name, which lets a later read show which
        // document wrote the file. `saved` gets the path even when the write fails, and the result
        // is true only when at least one byte was written.
        options.hooks.saveInto = [](CVistrelDoc& doc, const std::string& folder, const std::string& name,
                                    std::string& saved) {
            saved = QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(name)).toStdString();
            QFile file(QString::fromStdString(saved));
            return file.open(QIODevice::WriteOnly) && file.write(doc.objectName().toUtf8()) > 0;
        };
        auto dock = std::make_unique<CThumbnailDockWnd>(std::move(options));
        // A dock that fills its folders later has an empty tree and nothing to list yet. Otherwise
        // the call waits, so any restored folder is selected before the dock is returned.
        if (!fillFoldersLater)
            WaitForListings(*dock);
        return dock;
    }

    // `identity` becomes the object name that saveInto writes. When `path` is empty the document
    // gets `title` and has no path. The pointer returned stays valid after later additions,
    // because the vector holds unique_ptrs.
    CVistrelDoc* AddDocument(const std::string& identity, const std::string& path, const std::string& title = {})
    {
        auto doc = std::make_unique<CVistrelDoc>();
        doc->setObjectName(QString::fromStdString(identity));
        if (!path.empty())
            doc->SetPathName(path, false);
        else
            doc->SetTitle(title);
        m_docs.push_back(std::move(doc));
        return m_docs.back().get();
    }

    void SelectFolder(CThumbnailDockWnd& dock, const std::string& texts)
    {
        // Stays empty if SelectionRestored is never emitted, and the final check treats that as a
        // failure too.
        std::optional<bool> found;
        // Connected before RestoreSelection is called, so a signal emitted during that call is
        // still caught.
        const auto connection = QObject::connect(dock.FolderView(), &CThumbnailFolderView::SelectionRestored,
                                                 [&found](bool restored) { found = restored; });
        dock.FolderView()->RestoreSelection(texts);
        // Finding the folder can need listings of its parents, so the restore result is known only
        // once they are back.
        WaitForListings(dock);
        QObject::disconnect(connection);
        // A fatal failure here returns only from this helper, and the calling test goes on.
        ASSERT_EQ(found, true) << texts;
    }

    // Listings of the folder `hanging` hang until m_stalled lets them go; the count of those begun.
    std::shared_ptr<std::atomic<int>> HangListingsOf(const QString& hanging)
    {
        // Shared, so the count stays readable after the lambda has been handed to the static
        // setter.
        auto begun = std::make_shared<std::atomic<int>>(0);
        // Only `hanging` is held up, and it is counted before the wait. Every other path is listed
        // at once.
        CThumbnailFolderView::SetSubfolderLister([stalled = m_stalled, hanging, begun](const QString& path) {
            if (path == hanging) {
                ++*begun;
                stalled.Wait();
            }
            // After the wait, the stock listing gives the real subfolders.
            return CThumbnailFolderView::ListSubfolders(path);
        });
        return begun;
    }

    QTemporaryDir m_config;
    QTemporaryDir m_root;
    std::vector<std::unique_ptr<CVistrelDoc>> m_docs;
    std::string m_written;
    testing_support::StalledRead m_stalled;
};

// Three tiles are made: the live document's title, a plain document's title, and the live-measure
// title that marks a live tile by its name alone.
TEST_F(ThumbnailDockTest, RenameRefusesTheLiveWindowAndATakenName)
{
    auto dock = MakeDock();
    CThumbnailMain* strip = dock->GetThumbnailMain();
    const std::string liveTitle = AppCommandString(appstr::IDS_LIVE_MEASURE);
    CVistrelDoc* live = AddDocument("live", "", "X0-Capture1");
    live->SetLive(true);
    AddDocument("plain", "", "X0-Capture2");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    for (const char* name : {"X0-Capture1", "X0-Capture2", liveTitle.c_str()})
        strip->AddImage(name, picture, 40, 30, "", 0);

    // Both kinds of live tile are refused before any dialog opens.
    for (const char* refused : {"X0-Capture1", liveTitle.c_str()}) {
        strip->SelectNames({refused});
        std::string name;
        EXPECT_FALSE(dock->ThumbnailView()->RequestRename(name, false)) << refused;
    }
    EXPECT_TRUE(MessageBoxes().ModalDialogs().empty()) << "no dialog for the live window";

    // A free name renames the tile and the document's title; a taken one is refused with string 101.
    strip->SelectNames({"X0-Capture2"});
    // Answers the next modal dialog by filling the edit found by that object name and accepting
    // it.
    MessageBoxes().QueueModal([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("1053")->setText("X0-Capture1");
        dialog.accept();
    });
    // "X0-Capture1" already names a tile, so the rename is refused with one message box and the
    // title stays as it was.
    strip->StartRename();
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, LoadString("Vistrel", 101));
    EXPECT_EQ(m_docs[1]->GetTitle(), "X0-Capture2");

    // "cells" is free, so both the document title and the tile name change.
    MessageBoxes().QueueModal([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("1053")->setText("cells");
        dialog.accept();
    });
    strip->StartRename();
    EXPECT_EQ(m_docs[1]->GetTitle(), "cells");
    EXPECT_EQ(strip->IsCurrentImage("cells", 0), 1);

    // The rename command does nothing with two tiles selected.
    strip->SelectNames({"cells", "X0-Capture1"});
    // The count stays at the two dialogs of the renames above, which shows this command opened
    // none.
    dock->ThumbnailView()->OnCommand(ID_THUMB_RENAME);
    EXPECT_EQ(MessageBoxes().ModalDialogs().size(), 2u);
}

TEST_F(ThumbnailDockTest, ContextMenuFollowsSelectionAndSavePath)
{
    auto dock = MakeDock();
    CThumbnailView* view = dock->ThumbnailView();
    // Finds an action by the command id in its data, or returns nullptr when the menu lacks it.
    auto actionOf = [](QMenu& menu, UINT id) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->data().toUInt() == id)
                return action;
        return nullptr;
    };
    // One menu check: the batch save path, the selection, whether batch save and close are
    // enabled, and whether multi-focus appears.
    struct Case
    {
        std::string savePath;
        std::vector<std::string> selection;
        bool batchEnabled;
        bool multiFocus;
    };
    // Tiles of open images, a live one not named as such, and a saved file of the folder.
    CThumbnailMain* strip = dock->GetThumbnailMain();
    const std::string liveTitle = AppCommandString(appstr::IDS_LIVE_MEASURE);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    for (const char* name : {"A", "B", liveTitle.c_str(), "X0-Live"})
        strip->AddImage(name, picture, 40, 30, "", 0);
    // Unlike the live-measure tile, "X0-Live" is live only because its document is.
    AddDocument("live", "", "X0-Live")->SetLive(true);
    {
        QFile file(m_root.path() + "/a/saved.png");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Shows folder "a" so that saved.png becomes a file tile, which must not be treated as an open
    // image.
    ASSERT_EQ(strip->ShowFolder((m_root.path() + "/a").toStdString()), 1);
    WaitForListings(*dock);
    ASSERT_EQ(strip->GetTileKind((m_root.path() + "/a/saved.png").toStdString()), CThumbnailMain::kFileTile);
    const std::string savedFile = (m_root.path() + "/a/saved.png").toStdString();
    // In these cases, batch save and close are enabled for a non-empty selection whenever the path
    // has a '/' or '\' separator. The empty path, "noseparator" and the empty selection disable
    // them. Multi-focus appears only for A and B; any live tile or file tile in the selection
    // removes it.
    const Case cases[] = {
        {"/home/u/out", {"A", "B"}, true, true},
        {"C:\\x", {"A", liveTitle}, true, false},
        {"C:\\x", {"A", "X0-Live"}, true, false},
        {"C:\\x", {"A", savedFile}, true, false},
        {"", {"A", "B"}, false, true},
        {"noseparator", {"A", "B"}, false, true},
        {"/home/u/out", {}, false, false},
    };
    for (const Case& c : cases) {
        view->SetBatchSavePath(c.savePath);
        std::unique_ptr<QMenu> menu(view->BuildContextMenu(c.selection));
        ASSERT_TRUE(actionOf(*menu, ID_THUMB_BATCH_SAVE));
        EXPECT_EQ(actionOf(*menu, ID_THUMB_BATCH_SAVE)->isEnabled(), c.batchEnabled) << c.savePath;
        EXPECT_EQ(actionOf(*menu, ID_THUMB_BATCH_CLOSE)->isEnabled(), c.batchEnabled) << c.savePath;
        EXPECT_EQ(actionOf(*menu, ID_THUMB_MULTI_FOCUS) != nullptr, c.multiFocus) << c.selection.size();
        // Six actions without multi-focus and eight with it, so multi-focus accounts for two of
        // the menu's actions.
        EXPECT_EQ(menu->actions().size(), c.multiFocus ? 8 : 6);
    }

    // "Set batch save folder" takes the tree's folder, which is kept in the profile for the next start.
    SelectFolder(*dock, "Top\\out");
    // Takes the folder that is currently selected in the tree, which is "out" here.
    view->OnCommand(ID_THUMB_SET_SAVE_PATH);
    const std::string out = (m_root.path() + "/out").toStdString();
    EXPECT_EQ(view->BatchSavePath(), out);
    // The stored value is read only after the dock is gone.
    dock.reset();
    CRegKey key;
    std::string stored;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, "SOFTWARE\\QRX", KEY_READ), ERROR_SUCCESS);
    // Read straight from the profile key, without going through the dock.
    ASSERT_EQ(key.QueryStringValue("SelectedSavePath", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, out);
    // A fresh dock over the same profile reads the path back.
    EXPECT_EQ(MakeDock()->ThumbnailView()->BatchSavePath(), out);
}

TEST_F(ThumbnailDockTest, BatchSaveAsksBeforeOverwritingAndKeepsTheFileOnNo)
{
    auto dock = MakeDock();
    CThumbnailView* view = dock->ThumbnailView();
    // "first" and "second" share the file name img.bmp but come from different folders, so both
    // would save to the same target.
    CVistrelDoc* first = AddDocument("first", "/data/a/img.bmp");
    CVistrelDoc* second = AddDocument("second", "/data/b/img.bmp");
    CVistrelDoc* third = AddDocument("third", "/data/c/old.bmp");
    first->SetModifiedFlag(true);
    second->SetModifiedFlag(true);

    // No folder selected: refused with a message, nothing saved.
    view->BatchSave({"/data/a/img.bmp", "/data/b/img.bmp"});
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(first->GetPathName(), "/data/a/img.bmp");

    // The second image of the same name would take the file the first now holds: refused, never asked.
    SelectFolder(*dock, "Top\\out");
    const QString target = m_root.path() + "/out/img.bmp";
    // Yes is queued in case a question is asked. The checks below show that no yes/no box was
    // shown, that the file still holds "first", and that the second document kept its path and
    // modified flag.
    MessageBoxes().QueueAnswers({IDYES});
    view->BatchSave({"/data/a/img.bmp", "/data/b/img.bmp"});
    ASSERT_EQ(MessageBoxes().Boxes().size(), 2u);
    EXPECT_NE(MessageBoxes().Boxes()[1].type & MB_YESNO, MB_YESNO);
    // The refusal names the file that was already taken.
    EXPECT_NE(MessageBoxes().Boxes()[1].text.find(target.toStdString()), std::string::npos);
    EXPECT_EQ(ReadAll(target), "first");
    // A successful save moves the document to the target and clears its modified flag.
    EXPECT_EQ(first->GetPathName(), target.toStdString());
    EXPECT_FALSE(first->IsModified());
    EXPECT_EQ(second->GetPathName(), "/data/b/img.bmp");
    EXPECT_TRUE(second->IsModified());
    // Clears the recorded boxes so the next count starts at zero.
    MessageBoxes().Reset();

    // A file no open image holds is replaced only on Yes.
    const QString old = m_root.path() + "/out/old.bmp";
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // "third" is not modified, yet it is still saved or asked about. On No, both the file and the
    // document's path stay as they were.
    MessageBoxes().QueueAnswers({IDNO});
    view->BatchSave({"/data/c/old.bmp"});
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].type & MB_YESNO, MB_YESNO);
    EXPECT_EQ(ReadAll(old), "kept");
    EXPECT_EQ(third->GetPathName(), "/data/c/old.bmp");
    // On Yes, the file is overwritten with "third" and the document moves to it.
    MessageBoxes().QueueAnswers({IDYES});
    view->BatchSave({"/data/c/old.bmp"});
    EXPECT_EQ(ReadAll(old), "third");
    EXPECT_EQ(third->GetPathName(), old.toStdString());
}

TEST_F(ThumbnailDockTest, BatchSavedTileGoesWithItsDocument)
{
    auto dock = MakeDock();
    CThumbnailMain* strip = dock->GetThumbnailMain();
    CVistrelDoc* doc = AddDocument("doc", "/data/a/img.bmp");
    CQvImage image;
    ASSERT_TRUE(image.Create(QV_RGB24, 64, 48, 0));
    doc->SetImage("", &image);
    // Tracking ties the tile to the document, so the tile is named after the document's path once
    // it has an image.
    dock->Track(doc);
    ASSERT_EQ(strip->IsCurrentImage("/data/a/img.bmp", 0), 1);

    SelectFolder(*dock, "Top\\out");
    dock->ThumbnailView()->BatchSave({"/data/a/img.bmp"});
    const std::string saved = (m_root.path() + "/out/img.bmp").toStdString();
    ASSERT_EQ(doc->GetPathName(), saved);
    // The saved document's tile is renamed to the new path rather than added beside the old one.
    EXPECT_EQ(strip->GetNames(), std::vector<std::string>{saved});

    // Closing the document removes its tile even after the rename.
    doc->OnCloseDocument();
    EXPECT_EQ(strip->count(), 0) << "no tile is left behind for the closed image";
}

TEST_F(ThumbnailDockTest, RenamingASavedImageKeepsItsFolder)
{
    auto dock = MakeDock();
    CThumbnailMain* strip = dock->GetThumbnailMain();
    const QString from = m_root.path() + "/a/img.bmp";
    {
        QFile file(from);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pixels");
    }
    CVistrelDoc* doc = AddDocument("doc", from.toStdString());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    strip->AddImage(from.toStdString(), picture, 40, 30, "", 0);

    // The working folder must never receive the user's file.
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    strip->SelectNames({from.toStdString()});
    MessageBoxes().QueueModal([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("1053")->setText("cells.bmp");
        dialog.accept();
    });
    strip->StartRename();
    // Restored right after the rename, before the checks, so a failing check can't leave the
    // process in the temporary folder.
    QDir::setCurrent(previous);

    const QString to = m_root.path() + "/a/cells.bmp";
    // The file moved inside its own folder "a", kept its content, and both the document and the
    // tile follow the new path.
    EXPECT_FALSE(QFileInfo::exists(work.path() + "/cells.bmp"));
    EXPECT_EQ(ReadAll(to), "pixels");
    EXPECT_EQ(doc->GetPathName(), to.toStdString());
    EXPECT_EQ(strip->IsCurrentImage(to.toStdString(), 0), 1);
}

TEST_F(ThumbnailDockTest, ActivatingASavedImageOpensIt)
{
    QTemporaryDir files;
    CQvImageCodec codec;
    // The codec's install has to report more than zero before the registry can open files through
    // it.
    ASSERT_GT(codec.Install(files.path().toUtf8().constData()), 0);
    DocumentRegistry registry(&codec);
    const QString path = m_root.path() + "/a/cells.png";
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(path));
    // Restoring "Top\\a" shows folder "a" in the strip, so cells.png appears as a file tile.
    auto dock = MakeDock("Top\\a");
    dock->WatchDocuments(&registry);
    CThumbnailMain* strip = dock->GetThumbnailMain();
    ASSERT_EQ(strip->GetTileKind(path.toStdString()), CThumbnailMain::kFileTile);

    strip->SelectNames({path.toStdString()});
    // Emits activation directly, as a double-click on the tile would.
    emit strip->itemActivated(strip->currentItem());
    ASSERT_EQ(registry.Documents().size(), 1u);
    EXPECT_EQ(registry.Documents()[0]->GetPathName(), path.toStdString());
    // Once opened, the file's tile becomes the open document's tile rather than a second one.
    EXPECT_EQ(strip->GetTileKind(path.toStdString()), CThumbnailMain::kDocumentTile) << "the open image takes the tile";
}

TEST_F(ThumbnailDockTest, DocumentsOpenedLaterGetTheirTiles)
{
    QTemporaryDir files;
    CQvImageCodec codec;
    ASSERT_GT(codec.Install(files.path().toUtf8().constData()), 0);
    DocumentRegistry registry(&codec);
    auto dock = MakeDock();
    dock->WatchDocuments(&registry);
    // If watching twice doubled the tracking, the final count would exceed two.
    dock->WatchDocuments(&registry);  // watching twice tracks once
    CThumbnailMain* strip = dock->GetThumbnailMain();

    CVistrelDoc* made = registry.NewDocument("X0-Capture3");
    CQvImage image;
    ASSERT_TRUE(image.Create(QV_RGB24, 64, 48, 0));
    // A new document gets its tile under its title once it has an image.
    made->SetImage("", &image);
    EXPECT_EQ(strip->IsCurrentImage("X0-Capture3", 0), 1);

    const QString path = files.path() + "/cells.png";
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(path));
    // A file opened through the registry gets its tile under its path.
    ASSERT_TRUE(registry.OpenDocumentFile(path.toStdString()));
    EXPECT_EQ(strip->IsCurrentImage(path.toStdString(), 0), 1);
    EXPECT_EQ(strip->count(), 2);
}

TEST_F(ThumbnailDockTest, LastFolderIsRestoredAndStored)
{
    // Makes a folder whose name holds a backslash, which only its stored form can tell apart from
    // a path separator.
    ASSERT_TRUE(QDir(m_root.path()).mkpath("we\\ird/deep"));
    {
        auto dock = MakeDock("Top\\a\\b");
        EXPECT_EQ(dock->FolderView()->SelectedFolder(), (m_root.path() + "/a/b").toStdString());
        // The strip shows the restored folder.
        EXPECT_EQ(dock->GetThumbnailMain()->GetFolder(), (m_root.path() + "/a/b").toStdString());
    }
    // Destroying the dock writes the stored form of its selected folder.
    EXPECT_EQ(m_written, "Top\\a\\b");
    {
        // The restored folder is opened as well: its subfolders show.
        auto dock = MakeDock("Top\\a");
        QTreeWidgetItem* restored = dock->FolderView()->Tree()->currentItem();
        ASSERT_NE(restored, nullptr);
        // The restored folder is expanded and already lists its one subfolder.
        EXPECT_TRUE(restored->isExpanded());
        ASSERT_EQ(restored->childCount(), 1);
        EXPECT_EQ(restored->child(0)->text(0), "b");
    }

    // These are an unknown path under Computer, an unknown root, a missing subfolder and an empty
    // text. Each one restores no selection and leaves no current item.
    const std::map<std::string, std::string> gone = {
        {"Computer\\/mnt/gone\\x", ""}, {"Nowhere", ""}, {"Top\\a\\missing", ""}, {"", ""}};
    for (const auto& [stored, expected] : gone) {
        auto dock = MakeDock(stored);
        EXPECT_EQ(dock->FolderView()->SelectedFolder(), expected) << stored;
        EXPECT_EQ(dock->FolderView()->Tree()->currentItem(), nullptr) << stored;
    }

    // A backslash inside a folder name survives the round trip.
    {
        // The backslash in "we\\ird" is stored as %5C and is read back as part of the name.
        auto dock = MakeDock("Top\\we%5Cird\\deep");
        EXPECT_EQ(dock->FolderView()->SelectedFolder(), (m_root.path() + "/we\\ird/deep").toStdString());
    }
    EXPECT_EQ(m_written, "Top\\we%5Cird\\deep");
}

// The program's strip fills its folders once its window shows: until then the tree is empty, and a strip closed
// before keeps the stored folder rather than storing none.
TEST_F(ThumbnailDockTest, FoldersFilledLaterKeepTheStoredFolderUntilFilled)
{
    // A sentinel value, so any write made by the dock shows.
    m_written = "untouched";
    {
        auto dock = MakeDock("Top\\a\\b", true);
        // With filling deferred, neither the tree nor the strip is filled yet.
        EXPECT_EQ(dock->FolderView()->Tree()->topLevelItemCount(), 0);
        EXPECT_EQ(dock->GetThumbnailMain()->GetFolder(), "");
    }
    // A dock closed before it was filled writes nothing.
    EXPECT_EQ(m_written, "untouched");
    {
        auto dock = MakeDock("Top\\a\\b", true);
        dock->FillFolders();
        dock->FillFolders();  // once only
        // Only the two roots, which shows the second FillFolders call added nothing.
        EXPECT_EQ(dock->FolderView()->Tree()->topLevelItemCount(), 2);
        WaitForListings(*dock);
        EXPECT_EQ(dock->FolderView()->SelectedFolder(), (m_root.path() + "/a/b").toStdString());
        EXPECT_EQ(dock->GetThumbnailMain()->GetFolder(), (m_root.path() + "/a/b").toStdString());
    }
    EXPECT_EQ(m_written, "Top\\a\\b");

    // Closed while the stored folder is still being found: it is kept.
    m_written = "untouched";
    // Listing "a" hangs, so the stored "Top\\a\\b" can't be found yet.
    HangListingsOf(m_root.path() + "/a");
    {
        auto dock = MakeDock("Top\\a\\b", true);
        dock->FillFolders();
        // Waits until the listing of "a" has begun, so the dock is destroyed while it is still in
        // progress.
        ASSERT_TRUE(WaitUntil([&] { return m_stalled.Entered(); }, kPatienceMs));
    }
    // The folder still being looked for is written back unchanged.
    EXPECT_EQ(m_written, "Top\\a\\b");
    // The listing the dock did not wait for ends before the next test counts given-up work.
    m_stalled.Release();
}

TEST(ThumbnailFolderTexts, EveryListOfNamesHasItsOwnStoredForm)
{
    using View = CThumbnailFolderView;
    // The names hold backslashes and '%' characters in different places, so a joining that escaped
    // only one of them would give two lists the same form or fail the round trip.
    const std::vector<std::vector<std::string>> lists = {
        {"Top", "a", "b"}, {"a", "\\b"}, {"a\\", "b"}, {"a\\\\", "b"}, {"a", "\\", "b"},
        {"100%", "x"}, {"50%5C", "y"}, {"%25"}, {"end\\"},
    };
    std::set<std::string> forms;
    for (const auto& texts : lists) {
        const std::string stored = View::JoinTexts(texts);
        // Each list has to give a stored form that no earlier list gave.
        EXPECT_TRUE(forms.insert(stored).second) << stored;
        EXPECT_EQ(View::SplitTexts(stored), texts) << stored;
    }
    // Plain names are stored as they are, and a '%' that is no escape reads as itself.
    EXPECT_EQ(View::JoinTexts({"Top", "a", "b"}), "Top\\a\\b");
    // "%4" is no complete escape, so it is read as written.
    EXPECT_EQ(View::SplitTexts("Top\\100%\\x%4"), (std::vector<std::string>{"Top", "100%", "x%4"}));
}

TEST_F(ThumbnailDockTest, VolumesAreLookedIntoOnlyWhenOpened)
{
    ASSERT_TRUE(QDir(m_root.path()).mkpath("empty"));
    const QString empty = m_root.path() + "/empty";
    const QString full = m_root.path() + "/a";
    // The volume source is static, so it is cleared once the dock has taken its volumes.
    CThumbnailFolderView::SetVolumeSource([&] { return QStringList{empty, full}; });
    auto dock = MakeDock();
    CThumbnailFolderView::SetVolumeSource(nullptr);
    QTreeWidgetItem* computer = dock->FolderView()->Tree()->topLevelItem(1);
    // The root "/" comes first, then the two given volumes.
    ASSERT_EQ(computer->childCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(computer->child(i)->childCount(), 1) << "every volume offers to open, unprobed";
    QTreeWidgetItem* emptyVolume = computer->child(1);
    ASSERT_EQ(emptyVolume->text(0), empty);
    emptyVolume->setExpanded(true);
    WaitForListings(*dock);
    // Opening the empty volume removes its placeholder and adds nothing.
    EXPECT_EQ(emptyVolume->childCount(), 0);
    QTreeWidgetItem* fullVolume = computer->child(2);
    fullVolume->setExpanded(true);
    WaitForListings(*dock);
    ASSERT_EQ(fullVolume->childCount(), 1);
    // Opening root/a lists its one subfolder "b".
    EXPECT_EQ(fullVolume->child(0)->text(0), "b");
}

// A folder on a share that stopped answering: the window goes on answering while its listing hangs, the folder
// shows as it does while being listed, opening it again begins no second listing, and once the listing returns the
// tree fills in and the stored folder below it is found, selected and shown.
TEST_F(ThumbnailDockTest, AFolderWhoseListingHangsLeavesTheWindowAnsweringAndFillsInOnceItReturns)
{
    const auto listings = HangListingsOf(m_root.path() + "/a");
    auto dock = MakeDock("Top\\a\\b", true);
    dock->FillFolders();
    // FillFolders has returned while the listing of "a" is still held, so that listing runs off
    // the window's thread.
    EXPECT_FALSE(m_stalled.Returned()) << "a folder was listed on the window's thread";

    bool timerFired = false;
    // A zero-delay timer fires only when the event loop runs, which shows the window still serves
    // events during the hang.
    QTimer::singleShot(0, dock.get(), [&] { timerFired = true; });
    ASSERT_TRUE(WaitUntil([&] { return timerFired && m_stalled.Entered(); }, kPatienceMs));
    QTreeWidget* tree = dock->FolderView()->Tree();
    QTreeWidgetItem* a = tree->topLevelItem(0)->child(0);
    ASSERT_EQ(a->text(0), "a");
    EXPECT_TRUE(a->isExpanded());
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->text(0), "") << "the placeholder it has while being listed";
    EXPECT_EQ(tree->viewport()->cursor().shape(), Qt::BusyCursor);
    // The stored folder lies below "a", so nothing is selected yet.
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_TRUE(dock->IsListing());
    // Collapsing and opening again during the hang must not begin a second listing, as the count
    // of one below shows.
    a->setExpanded(false);
    a->setExpanded(true);

    // Lets the held listing go, after which the tree fills in and the stored folder is found below
    // it.
    m_stalled.Unblock();
    WaitForListings(*dock);
    EXPECT_EQ(listings->load(), 1);
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->text(0), "b");
    // The busy cursor is back to an arrow once no listing is running.
    EXPECT_EQ(tree->viewport()->cursor().shape(), Qt::ArrowCursor);
    const std::string b = (m_root.path() + "/a/b").toStdString();
    EXPECT_EQ(dock->FolderView()->SelectedFolder(), b);
    EXPECT_EQ(dock->GetThumbnailMain()->GetFolder(), b);
}

// The user chooses another folder while the stored one is still being found behind a hanging listing: the choice
// stays, and the listing, once back, fills its folder in without taking the selection or the strip.
TEST_F(ThumbnailDockTest, AFolderChosenWhileTheStoredOneIsStillBeingFoundStays)
{
    HangListingsOf(m_root.path() + "/a");
    auto dock = MakeDock("Top\\a\\b", true);
    std::optional<bool> restored;
    QObject::connect(dock->FolderView(), &CThumbnailFolderView::SelectionRestored,
                     [&restored](bool found) { restored = found; });
    dock->FillFolders();
    ASSERT_TRUE(WaitUntil([&] { return m_stalled.Entered(); }, kPatienceMs));
    QTreeWidget* tree = dock->FolderView()->Tree();
    QTreeWidgetItem* a = tree->topLevelItem(0)->child(0);
    QTreeWidgetItem* out = tree->topLevelItem(0)->child(1);
    ASSERT_EQ(out->text(0), "out");
    // Choosing another folder gives up the restore at once, and the restore then reports failure.
    tree->setCurrentItem(out);
    EXPECT_EQ(restored, false);

    // The listing that comes back late fills "a" but leaves the user's choice selected and shown.
    m_stalled.Unblock();
    WaitForListings(*dock);
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->text(0), "b");
    const std::string chosen = (m_root.path() + "/out").toStdString();
    EXPECT_EQ(dock->FolderView()->SelectedFolder(), chosen);
    EXPECT_EQ(dock->GetThumbnailMain()->GetFolder(), chosen);
    dock.reset();
    // The user's choice, not the stored folder, is what gets written on close.
    EXPECT_EQ(m_written, "Top\\out");
}

TEST_F(ThumbnailDockTest, ComputerListsTheRootAndMountedVolumes)
{
    auto dock = MakeDock();
    QTreeWidgetItem* computer = dock->FolderView()->Tree()->topLevelItem(1);
    ASSERT_EQ(computer->text(0), "Computer");
    ASSERT_GE(computer->childCount(), 1);
    // The first entry under Computer is the file-system root.
    EXPECT_EQ(computer->child(0)->text(0), "/");
    dock->FolderView()->Tree()->setCurrentItem(computer);
    // Computer itself gives an empty folder, so nothing can be saved into it.
    EXPECT_EQ(dock->FolderView()->SelectedFolder(), "") << "Computer itself is no folder to save into";
}

}  // namespace

namespace {

TEST_F(ThumbnailDockTest, TilesFollowTheDocuments)
{
    auto dock = MakeDock();
    CThumbnailMain* strip = dock->GetThumbnailMain();
    CVistrelDoc* doc = AddDocument("doc", "", "X0-Capture7");
    // Tracking a document that has no image yet adds no tile.
    dock->Track(doc);
    EXPECT_EQ(strip->count(), 0) << "no picture yet";

    CQvImage image;
    ASSERT_TRUE(image.Create(QV_RGB24, 320, 240, 0));
    // Setting an image adds a tile named after the document's title.
    doc->SetImage("", &image);
    EXPECT_EQ(strip->IsCurrentImage("X0-Capture7", 0), 1);

    // Giving the document a path renames its tile to that path.
    doc->SetPathName("/data/out/cells.bmp", false);
    EXPECT_EQ(strip->IsCurrentImage("X0-Capture7", 0), 0);
    EXPECT_EQ(strip->IsCurrentImage("/data/out/cells.bmp", 0), 1);

    // Closing the document removes its tile.
    doc->OnCloseDocument();
    EXPECT_EQ(strip->count(), 0);
}

}  // namespace

namespace {

TEST_F(ThumbnailDockTest, MainFrameHoldsTheDockInItsThumbnailPane)
{
    CAppProfile profile{"QRX", "Vistrel"};
    MainFrameOptions options;
    options.profile = &profile;
    FrameMainWindow window(options, {});
    // The frame is loaded before its panes are looked up.
    ASSERT_TRUE(window.LoadFrame());
    QDockWidget* pane = window.Frame().Pane(PANE_THUMBNAILS);
    ASSERT_TRUE(pane);
    // The thumbnail pane's widget is the window's own dock.
    EXPECT_EQ(pane->widget(), window.ThumbnailDock());
    // Each of its two pane views has a document of its own that holds nothing.
    auto* dock = qobject_cast<CThumbnailDockWnd*>(window.ThumbnailDock());
    ASSERT_TRUE(dock);
    // Each of the two views has exactly one direct child named "CDummyDoc".
    for (QWidget* view : {static_cast<QWidget*>(dock->ThumbnailView()), static_cast<QWidget*>(dock->FolderView())})
        EXPECT_EQ(view->findChildren<QObject*>("CDummyDoc", Qt::FindDirectChildrenOnly).size(), 1);
    // The folder tree waits for the window to be on the screen, and is filled from the event loop after.
    QTreeWidget* tree = dock->FolderView()->Tree();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    window.RestorePlacement();
    // Placing the window on the screen does not fill the tree by itself.
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    // Runs the event loop for at most 2000 rounds of 5 ms each, stopping as soon as the tree has
    // items.
    for (int i = 0; i < 2000 && tree->topLevelItemCount() == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GT(tree->topLevelItemCount(), 0);
}

}  // namespace
