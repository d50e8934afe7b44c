// Plug-in hosting on a program built offscreen: the program folder (beside a stand-in executable) holds copies of the
// support library's test plug-ins, two broken modules and two copies of its test extension module (one of them named
// as the extension that may work on the live image); the user's root is another temporary folder.
#include "plugins/CPlugInHost.h"
#include "plugins/tests/PlugInProgramFixture.h"

#include "commands/AppCommands.h"
#include "program/FrameMainWindow.h"
#include "program/ProgramObjects.h"
#include "core/tests/ProgramSessionFolders.h"
#include "report/CReportManager.h"
#include "report/CReportPage.h"
#include "report/CReportTabBar.h"
#include "document/DocumentCreation.h"
#include "document/DocumentRegistry.h"
#include "frame/CMainFrame.h"
#include "frame/CommandRouter.h"
#include "profile/Registry.h"
#include "qvimage/CQvImage.h"
#include "qvplglib/CPlgApplication.h"
#include "qvplglib/CPlgView.h"
#include "qvplglib/CReportListCtrl.h"
#include "qvplglib/PlgDataFolder.h"
#include "resources/StringTable.h"
#include "testing/MessageBoxRecorder.h"
#include "view/CImageDispWnd.h"
#include "view/CVistrelView.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

using testing_support::MessageBoxes;

namespace {

// The two entries of A_Tools.so take the first plug-in ids in menu order. The broken modules add
// none, so these two are every plug-in id below the extension range.
constexpr UINT kInvertPixel = 2024;
constexpr UINT kRecordInput = 2025;
// The extension module D_Ext.so: two run-once entries and a resident one; then SharpGauge.so's three.
constexpr UINT kExtFirst = 3025;
// D_Ext.so's third entry (index 2), the resident one. Running it attaches a record to the document
// instead of ending after the run.
constexpr UINT kExtResident = 3027;
// SharpGauge.so sorts after D_Ext.so, so its entries follow D_Ext.so's three: 3025 + 3 = 3028 for
// index 0, then 3029 for index 1.
constexpr UINT kGaugeFirst = 3028;
constexpr UINT kGaugeSecond = 3029;


// Decides what the extension module's views do when they run; the module calls it through its test export.
using ExtRun = std::function<int(CPlgView* view, int index)>;

// A plain function the module can call back. `context` is the address of the fixture's m_extRun,
// handed over with this function in OnExtRun, so it stays valid for the whole test.
int ExtRunTrampoline(void* context, CPlgView* view, int index)
{
    return (*static_cast<ExtRun*>(context))(view, index);
}

// Runs a program with the plug-in folder filled by SetUp. Its helpers find menu entries, ask the
// router about commands, steer D_Ext.so's views and read image bytes.
class PlugInHostTest : public PlugInProgramFixture
{
protected:
    // In name order: A_Tools.so, B_Missing.so, C_Throws.so, D_Ext.so, SharpGauge.so. The two
    // extension files are the same test module, so both register the same three entries.
    void SetUp() override
    {
        // Named so that the good module sorts first and the broken ones after it.
        ASSERT_NO_FATAL_FAILURE(StartWithModules({{"PlgTestAlpha", "A_Tools.so"},
                                                  {"PlgBrokenMissingExport", "B_Missing.so"},
                                                  {"PlgBrokenThrows", "C_Throws.so"},
                                                  {"PlgTestExtension", "D_Ext.so"},
                                                  {"PlgTestExtension", "SharpGauge.so"}}));
    }

    // Looks one level deep: each top-level action with a submenu is a group, and an entry matches
    // when its data holds the command id. Returns null when no group has that id.
    QAction* Entry(UINT id)
    {
        for (QAction* group : Frame().PluginMenu()->actions())
            if (group->menu())
                for (QAction* action : group->menu()->actions())
                    if (action->data().toUInt() == id)
                        return action;
        return nullptr;
    }
    // Asks the command router, not the action itself, so the answer includes a resident plug-in's
    // hold on the plug-in commands.
    bool Enabled(UINT id) { return Frame().Router().Query(id).enabled; }
    // The same file the host registered under its module folder, so RunExtPlugIn and the hook
    // below name one module.
    std::string ExtPath() const { return Host().ModuleFolder() + "D_Ext.so"; }

    // Lets the test decide what D_Ext.so's views do when they run.
    void OnExtRun(ExtRun run)
    {
        // The hook is given this member's address, so a later OnExtRun only replaces the function
        // behind the same address and need not reset the hook.
        m_extRun = std::move(run);
        if (!m_extension.IsLoaded()) {
            ASSERT_TRUE(m_extension.Load(ExtPath())) << m_extension.GetLastError();
        }
        // Installs the trampoline and context through the module's test export. Every later run of
        // a D_Ext.so view calls the current m_extRun with the view and its entry index.
        m_extension.GetProc<void (*)(int (*)(void*, CPlgView*, int), void*)>("TestExtSetRunHook")(
            &ExtRunTrampoline, &m_extRun);
    }
    // Entries the module has registered and not yet released. The name-order test expects 0 after
    // its runs.
    int ExtRegisteredCount() { return m_extension.GetProc<int (*)()>("TestExtRegisteredCount")(); }

    // A 5 by 3 RGB24 image whose byte at row y and column x is 10*y + x (row 0: 0..14, row 2:
    // 20..34). The new document becomes the active one, as later tests assert.
    CVistrelDoc* NewImageDocument(const std::string& title)
    {
        CVistrelDoc* doc = m_objects->App().NewDocument(title);
        CQvImage image;
        image.Create(QV_RGB24, 5, 3, 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 15; ++x)
                image.Get2DBuffer()[y][x] = static_cast<BYTE>(10 * y + x);
        doc->SetImage(title, &image);
        return doc;
    }

    // Copies width*3 bytes of each row, leaving out any row padding: 15 bytes a row, 45 in all for
    // the test image.
    static std::vector<BYTE> Pixels(CVistrelDoc* doc)
    {
        CQvImage& image = doc->GetFramePool().GetImage();
        std::vector<BYTE> bytes;
        for (int y = 0; y < image.GetHeight(); ++y)
            bytes.insert(bytes.end(), image.Get2DBuffer()[y], image.Get2DBuffer()[y] + image.GetWidth() * 3);
        return bytes;
    }

    ExtRun m_extRun;
};

TEST_F(PlugInHostTest, MenuShowsTheGoodModulesEntriesAndNamesTheBrokenOnes)
{
    EXPECT_EQ(Host().ModuleFolder(), m_program.path().toStdString() + "/components/Plug-Ins/")
        << "modules come from beside the program, not from the user's root";
    QAction* invert = Entry(kInvertPixel);
    QAction* record = Entry(kRecordInput);
    ASSERT_TRUE(invert && record);
    EXPECT_EQ(invert->text(), "Invert Pixel");
    EXPECT_EQ(record->text(), "Record Input");
    // Menu records below the extension range are the plug-in entries. Exactly two means only
    // A_Tools.so's entries were installed.
    const auto& records = Host().Manager().GetMenuRecords();
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const auto& record) { return record->id < CPlugInHost::kFirstExtensionId; }),
              2)
        << "nothing of the broken modules is installed";

    // Joins every message box text so one search can show which modules were reported as broken.
    std::string messages;
    for (const auto& box : MessageBoxes().Boxes())
        messages += box.text + "\n";
    EXPECT_NE(messages.find("B_Missing.so"), std::string::npos) << messages;
    EXPECT_NE(messages.find("C_Throws.so"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("A_Tools.so"), std::string::npos) << messages;
}

TEST_F(PlugInHostTest, RunOnceEntryChangesTheImageOnceAndOneUndoRestoresIt)
{
    CVistrelDoc* doc = NewImageDocument("A");
    const std::vector<BYTE> before = Pixels(doc);
    ASSERT_TRUE(Enabled(kInvertPixel));
    Entry(kInvertPixel)->trigger();
    // Only the first three bytes change: 0, 1, 2 become 255, 254, 253. That is the first pixel,
    // inverted once; a second run would restore it.
    std::vector<BYTE> expected = before;
    for (int byte = 0; byte < 3; ++byte)
        expected[byte] = static_cast<BYTE>(255 - expected[byte]);
    EXPECT_EQ(Pixels(doc), expected) << "the menu entry runs exactly once";
    EXPECT_TRUE(doc->ActivePlugIns().empty()) << "a run-once plug-in does not stay attached";
    EXPECT_TRUE(Host().Manager().GetActiveList().empty());
    EXPECT_TRUE(Enabled(kInvertPixel)) << "no hold after a run-once plug-in";

    doc->OnEditUndo();
    EXPECT_EQ(Pixels(doc), before);
}

TEST_F(PlugInHostTest, ResidentEntryAttachesToOpenAndLaterDocumentsAndGetsTheirInputFirst)
{
    CVistrelDoc* first = NewImageDocument("A");
    CVistrelDoc* second = NewImageDocument("B");
    // NewImageDocument makes each new document active, so the entry runs with "B" active and still
    // reaches "A".
    ASSERT_EQ(m_objects->Documents().GetActiveDocument(), second);
    Entry(kRecordInput)->trigger();
    EXPECT_EQ(first->ActivePlugIns().size(), 1u);
    EXPECT_EQ(second->ActivePlugIns().size(), 1u);
    EXPECT_FALSE(Enabled(kInvertPixel)) << "a resident plug-in holds the plug-in commands";
    EXPECT_TRUE(Enabled(kRecordInput)) << "its own entry stays on: running it again brings its window back";

    // A new image (as the new-image and paste commands make it).
    CQvImage image;
    image.Create(QV_RGB24, 5, 3, 0);
    // Made the way the new-image and paste commands make a document, which goes through
    // AttachActivePlugIns.
    CVistrelDoc* later = NewDocumentFromImage("C", 5, 3, QV_RGB24, &image);
    ASSERT_TRUE(later);
    ASSERT_EQ(later->ActivePlugIns().size(), 1u) << "documents opened later get the resident plug-in";
    // Each document's report page carries the plug-in's list as an external tab beside its own list, and a
    // statistics table of the same name (id 100, grid lines and full-row select).
    CReportManager* reports = m_objects->App().GetReportPages();
    ASSERT_TRUE(reports);
    auto pageOf = [reports](CVistrelDoc* doc) { return reports->FindPage(doc->GetImageView()); };
    // Each document gets its own report page. Tab 0 is the page's own list; tab 1 is the
    // plug-in's, in both strips.
    for (CVistrelDoc* doc : {first, second, later}) {
        CReportPage* page = pageOf(doc);
        ASSERT_TRUE(page) << doc->GetTitle();
        ASSERT_EQ(page->mainStrip->GetTabCount(), 2) << doc->GetTitle();
        EXPECT_TRUE(page->mainStrip->IsExternal(1));
        EXPECT_EQ(page->mainStrip->GetTabName(1), "Input");
        EXPECT_EQ(page->statisticsStrip->GetTabName(1), "Input");
        CReportListCtrl* list = page->Statistics(1);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetDlgCtrlID(), 100u);
    }

    // The later document's view runs the plug-in when it becomes active; its window's press reaches the plug-in
    // before the overlay.
    m_objects->Documents().ActivateDocument(first);
    m_objects->Documents().ActivateDocument(later);
    QApplication::processEvents();
    CImageDispWnd* window = later->GetImageView()->GetDispWnd();
    ASSERT_EQ(later->ActivePlugIns()[0]->activation, 1);
    CQvGObjectContainer& overlay = later->GetGObjectContainer();
    const size_t objectsBefore = overlay.GetMainObjList().size();
    const int selectedBefore = overlay.GetSelectedObjectCount();
    // A press at viewport point (3, 2). The plug-in lists it as "3,2", and the overlay neither
    // adds nor selects an object.
    QTest::mouseClick(window->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 2));
    EXPECT_EQ(overlay.GetMainObjList().size(), objectsBefore) << "the click is the plug-in's, not the overlay's";
    EXPECT_EQ(overlay.GetSelectedObjectCount(), selectedBefore);
    auto* input = qobject_cast<QTableWidget*>(pageOf(later)->mainStrip->GetTabWindow(1));
    ASSERT_TRUE(input);
    ASSERT_EQ(input->rowCount(), 1);
    EXPECT_EQ(input->item(0, 0)->text(), "3,2");
    EXPECT_EQ(qobject_cast<QTableWidget*>(pageOf(first)->mainStrip->GetTabWindow(1))->rowCount(), 0)
        << "only the document under the mouse";

    // The hold ends when no document has the plug-in attached any more.
    for (CVistrelDoc* doc : {first, second, later})
        ASSERT_TRUE(m_objects->Documents().CloseDocument(doc));
    EXPECT_TRUE(Host().Manager().GetActiveList().empty());
    NewImageDocument("D");
    EXPECT_TRUE(Enabled(kInvertPixel));
}

TEST_F(PlugInHostTest, ExtensionCommandsAreNumberedInNameOrderAndRunByPathWithoutCase)
{
    std::vector<std::pair<UINT, std::string>> extensions;
    for (const auto& record : Host().Manager().GetMenuRecords())
        if (record->id >= CPlugInHost::kFirstExtensionId)
            extensions.emplace_back(record->id,
                                    std::filesystem::path(record->path).filename().string() + ":" +
                                        std::to_string(record->index));
    const std::vector<std::pair<UINT, std::string>> expected = {
        {3025, "D_Ext.so:0"},       {3026, "D_Ext.so:1"},       {3027, "D_Ext.so:2"},
        {3028, "SharpGauge.so:0"}, {3029, "SharpGauge.so:1"}, {3030, "SharpGauge.so:2"}};
    EXPECT_EQ(extensions, expected);

    NewImageDocument("A");
    std::vector<int> ran;
    OnExtRun([&](CPlgView*, int index) {
        ran.push_back(index);
        return 1;
    });
    // Upper-casing the whole path still finds the module, because paths are compared without case.
    std::string shouted = ExtPath();
    std::transform(shouted.begin(), shouted.end(), shouted.begin(), [](unsigned char c) { return std::toupper(c); });
    // Index -1 runs the module's first entry (index 0), and index 1 runs that entry. Index 7 and
    // an unknown module return 0 without calling the hook, so only 0 and 1 are recorded.
    EXPECT_EQ(Host().RunExtPlugIn(shouted, -1), 1);
    EXPECT_EQ(Host().RunExtPlugIn(ExtPath(), 1), 1);
    EXPECT_EQ(Host().RunExtPlugIn(ExtPath(), 7), 0);
    EXPECT_EQ(Host().RunExtPlugIn(Host().ModuleFolder() + "Nothing.so", -1), 0);
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    EXPECT_EQ(ExtRegisteredCount(), 0) << "every run connects again; its entries must not pile up";
}

TEST_F(PlugInHostTest, TheLiveDocumentRunsOnlyTheSharpGaugeExtension)
{
    CVistrelDoc* live = NewImageDocument("Live");
    ASSERT_EQ(m_objects->Documents().GetActiveDocument(), live);
    // The live document is also the active one. Only the extension named as the live one may run
    // on it; others get message 770 and return 0.
    Host().Seams().liveDocument = [live] { return live; };
    for (UINT id : {kInvertPixel, kExtFirst}) {
        MessageBoxes().Reset();
        EXPECT_EQ(Host().ExecutePlugInCallback(id), 0) << id;
        ASSERT_EQ(MessageBoxes().Boxes().size(), 1u) << id;
        EXPECT_EQ(MessageBoxes().Boxes()[0].text, LoadString("Vistrel", 770));
    }
    MessageBoxes().Reset();
    // Both of SharpGauge.so's ids run, which shows the check matches the module and not only its
    // first entry.
    for (UINT id : {kGaugeFirst, kGaugeSecond})
        EXPECT_EQ(Host().ExecutePlugInCallback(id), 1) << "every entry of the live extension, not just its first";
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
}

TEST_F(PlugInHostTest, RunOnceWithoutADocumentKeepsTheDocumentItMadeOnlyWhenTheRunDidSomething)
{
    // With no active document, the host makes an empty one for the run.
    ASSERT_EQ(m_objects->Documents().GetActiveDocument(), nullptr);
    const size_t open = CVistrelDoc::AllDocuments().size();
    int answer = 0;
    // The hook's answer decides whether the run did something. With 0 the made document is
    // discarded, and sending posted deferred deletes removes it before the count.
    OnExtRun([&](CPlgView*, int) { return answer; });
    EXPECT_EQ(Host().ExecutePlugInCallback(kExtFirst), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CVistrelDoc::AllDocuments().size(), open) << "the empty document goes again";

    answer = 1;
    EXPECT_EQ(Host().ExecutePlugInCallback(kExtFirst), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(CVistrelDoc::AllDocuments().size(), open + 1);
    // The kept document has no record, because kExtFirst is a run-once entry.
    EXPECT_TRUE(CVistrelDoc::AllDocuments().back()->ActivePlugIns().empty());
    EXPECT_TRUE(Host().Manager().GetActiveList().empty());
}

TEST_F(PlugInHostTest, ANewDocumentAskedForByARunningViewGetsTheEntryOnce)
{
    CVistrelDoc* first = NewImageDocument("A");
    OnExtRun([](CPlgView*, int) { return 1; });
    ASSERT_EQ(Host().ExecutePlugInCallback(kExtResident), 1);
    ASSERT_EQ(first->ActivePlugIns().size(), 1u);
    CPlgApplication* application = first->ActivePlugIns()[0]->application;

    const size_t open = CVistrelDoc::AllDocuments().size();
    // Set to a non-null value so the later null check proves the call ran and returned null.
    CPlgView* empty = reinterpret_cast<CPlgView*>(1);
    CPlgView* made = nullptr;
    size_t openAfterEmpty = 0;
    bool inside = false;
    OnExtRun([&](CPlgView*, int) {
        // Making a new document attaches the resident view and runs it, which calls this hook
        // again. The flag stops that inner run from making more documents.
        if (inside)  // the new document runs the resident view it attaches
            return 1;
        inside = true;
        // Zero width: no view and no document, as openAfterEmpty shows.
        empty = Host().Manager().CreateNewDocumentView(application, "Empty", 0, 4, QV_GRAY8);
        openAfterEmpty = CVistrelDoc::AllDocuments().size();
        made = Host().Manager().CreateNewDocumentView(application, "New", 4, 3, QV_GRAY8);
        inside = false;
        return 1;
    });
    EXPECT_EQ(Host().ExecutePlugInCallback(kExtResident), 1);
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(openAfterEmpty, open) << "no document for an empty size";
    ASSERT_EQ(CVistrelDoc::AllDocuments().size(), open + 1);
    CVistrelDoc* created = CVistrelDoc::AllDocuments().back();
    ASSERT_EQ(created->ActivePlugIns().size(), 1u) << "one record, so the entry runs once per event";
    EXPECT_EQ(made, created->ActivePlugIns()[0]->view);
    // After the run no view is running, so the manager refuses the request.
    EXPECT_EQ(Host().Manager().CreateNewDocumentView(application, "Idle", 4, 3, QV_GRAY8), nullptr)
        << "only a running view may ask";
}

TEST_F(PlugInHostTest, ADetachedViewTakesItsReportTabsAndControlAlong)
{
    CVistrelDoc* doc = NewImageDocument("A");
    Entry(kRecordInput)->trigger();
    ASSERT_EQ(doc->ActivePlugIns().size(), 1u);
    CReportPage* page = m_objects->App().GetReportPages()->FindPage(doc->GetImageView());
    ASSERT_TRUE(page);
    const int tabs = page->mainStrip->GetTabCount();
    ASSERT_GE(tabs, 2) << "the page's own list and the plug-in's";
    QPointer<QWidget> control = page->mainStrip->GetTabWindow(tabs - 1);
    // Detaching the application must delete the plug-in's report control at once. Both strips lose
    // the tab too, so the main and statistics strips end with the same count.
    doc->RemovePlugInView(doc->ActivePlugIns()[0]->application);
    EXPECT_TRUE(control.isNull()) << "deleted before the module can go, not later";
    EXPECT_EQ(page->mainStrip->GetTabCount(), tabs - 1);
    EXPECT_EQ(page->statisticsStrip->GetTabCount(), tabs - 1);
}

TEST_F(PlugInHostTest, ADocumentDeletedWithoutACloseLeavesNothingInTheActiveList)
{
    NewImageDocument("A");
    Entry(kRecordInput)->trigger();
    const size_t listed = Host().Manager().GetActiveList().size();
    // A document the program's registry does not know. Only AttachActivePlugIns gives it a record,
    // and its destructor must take that record out of the manager's list.
    auto bare = std::make_unique<CVistrelDoc>();
    Host().AttachActivePlugIns(bare.get());
    ASSERT_EQ(bare->ActivePlugIns().size(), 1u);
    EXPECT_EQ(Host().Manager().GetActiveList().size(), listed + 1);
    bare.reset();
    EXPECT_EQ(Host().Manager().GetActiveList().size(), listed);
}

TEST_F(PlugInHostTest, ADocumentClosedWhileItsPlugInRunsIsLeftAlone)
{
    auto doc = std::make_unique<CVistrelDoc>();
    // The host takes its active document from this seam, so the test owns the document's lifetime.
    Host().Seams().activeDocument = [&doc] { return doc.get(); };
    OnExtRun([&](CPlgView*, int) {
        // Destroys the document in the middle of its own run. The host must then return 0 and
        // leave no record behind.
        doc.reset();
        return 1;
    });
    EXPECT_EQ(Host().ExecutePlugInCallback(kExtResident), 0);
    EXPECT_TRUE(Host().Manager().GetActiveList().empty());
}

}  // namespace

TEST_F(PlugInHostTest, AResidentViewEndsItselfAndItsApplicationEndsEverywhere)
{
    CVistrelDoc* first = NewImageDocument("A");
    CVistrelDoc* second = NewImageDocument("B");
    Entry(kRecordInput)->trigger();
    ASSERT_EQ(first->ActivePlugIns().size(), 1u);
    ASSERT_EQ(second->ActivePlugIns().size(), 1u);
    CPlgView* view = second->ActivePlugIns()[0]->view;
    CPlgApplication* application = second->ActivePlugIns()[0]->application;
    ASSERT_TRUE(view);

    // Client points of the display window in image pixels, x = -1 off the image.
    // The picture of a few pixels sits in the middle of a child window no smaller than its title bar needs.
    const CPoint client = second->GetImageView()->GetDispWnd()->GetZoomedPoint(CPoint(3, 2));
    EXPECT_EQ(view->ClientToImage(client), CPoint(3, 2));
    EXPECT_EQ(view->ClientToImage(CPoint(400, 300)).x, -1);

    // Destroying the view removes only the second document's record. Destroying the application
    // afterwards removes the first's, which ends the hold.
    view->Destroy();
    EXPECT_TRUE(second->ActivePlugIns().empty());
    EXPECT_EQ(first->ActivePlugIns().size(), 1u);
    application->Destroy();
    EXPECT_TRUE(first->ActivePlugIns().empty());
    EXPECT_TRUE(Host().Manager().GetActiveList().empty());
    EXPECT_TRUE(Enabled(kInvertPixel)) << "the hold ends with the last attached view";
}

// A resident plug-in usually ends itself from its own code (a dialog's Escape or close handler, which returns into
// the module afterwards): the module that ran stays loaded after its last record went. The files plug-ins keep go
// below the user's root, not beside the modules.
TEST_F(PlugInHostTest, AModuleThatRanStaysLoadedAfterItEndsAndPlugInFilesGoBelowTheUsersRoot)
{
    // The plug-ins' data folder is below the session's user root, unlike the module folder below
    // the program folder.
    EXPECT_EQ(GetPlgDataFolder(), m_session.root.path().toStdString() + "/components/Plug-Ins/");

    const std::string path = Host().ModuleFolder() + "A_Tools.so";
    // RTLD_NOLOAD returns a handle only if the library is already loaded, without loading it. The
    // dlclose drops the reference that dlopen added.
    auto loaded = [&path] {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    };
    // Building the menu loaded A_Tools.so to read its entries and then released it.
    ASSERT_FALSE(loaded()) << "the menu's install releases what it loaded";
    NewImageDocument("A");
    // Record Input is A_Tools.so's entry, so its entry runs and the module stays loaded from here
    // on.
    Entry(kRecordInput)->trigger();
    CVistrelDoc* doc = m_objects->Documents().GetActiveDocument();
    ASSERT_EQ(doc->ActivePlugIns().size(), 1u);
    doc->ActivePlugIns()[0]->application->Destroy();
    ASSERT_TRUE(Host().Manager().GetActiveList().empty());
    // The application ended and the active list is empty, yet the module is still loaded.
    EXPECT_TRUE(loaded());
}
