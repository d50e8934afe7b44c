// The view's report commands through the main frame's router, the result backup window driven through its
// widgets, and the companion files, over a fake report page.
#include "report/CResultBackupDlg.h"
#include "report/ReportExportCommands.h"
#include "report/ReportHandOver.h"
#include "report/ReportPageSource.h"
#include "report/ReportStrings.h"

#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "frame/CMainFrame.h"
#include "frame/CommandIds.h"
#include "frame/DesktopOpener.h"
#include "frame/tests/MainFrameTestFolder.h"
#include "profile/CAppProfile.h"
#include "reportlib/ReportText.h"
#include "resources/StringTable.h"
#include "strings/Format.h"
#include "testing/MessageBoxRecorder.h"
#include "view/CVistrelView.h"

#include "calibkeeper/CCalibKeeper.h"
#include "qvimage/CQvImage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

using namespace cmd;
using Table = ReportPageSource::Table;

namespace {

// Builds a table with one row per inner list, taking the column count from the first row, so every
// row is expected to be as long as the first. For example, {{"Name","길이"},{"L-0","1.5"}} gives a 2
// by 2 table, and an empty list gives 0 by 0.
CSafeArray2D MakeTable(std::initializer_list<std::initializer_list<const char*>> rows)
{
    // An empty initializer list has no first row to measure, so the column count falls back to 0.
    const int columns = rows.size() ? static_cast<int>(rows.begin()->size()) : 0;
    CSafeArray2D table(static_cast<int>(rows.size()), columns);
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (const char* cell : row)
            table.SetAt(r, c++, cell);
        ++r;
    }
    return table;
}

// The report pages as the report manager would answer, per view.
struct FakePages
{
    // Pages are keyed by view. A view with no entry makes pageAsArray return false and
    // mainRowCount return 0.
    std::map<CVistrelView*, CSafeArray2D> main, statistics;
    // Read through operator[], so asking about a view that was never set inserts and returns 0.
    std::map<CVistrelView*, int> selected;
    bool statisticsMode = false;
    // These counters are compared before and after a command. tablesBuilt rises only when a table
    // was found and copied out.
    int updates = 0;
    int removals = 0;
    int tablesBuilt = 0;

    // Every lambda captures this, so the FakePages must outlive the installed source; the fixture
    // owns it and installs an empty source in TearDown.
    ReportPageSource Source()
    {
        ReportPageSource source;
        source.pageAsArray = [this](CVistrelView& view, Table table, CSafeArray2D& out) {
            auto& pages = table == Table::Main ? main : statistics;
            auto it = pages.find(&view);
            if (it == pages.end())
                return false;
            ++tablesBuilt;
            out = it->second;
            return true;
        };
        source.mainRowCount = [this](CVistrelView& view) {
            auto it = main.find(&view);
            // The title row is not counted, so a titles-only table gives 0 rows. std::max keeps a
            // table with no rows at all from giving -1.
            return it == main.end() ? 0 : std::max(0, it->second.GetRows() - 1);
        };
        source.updatePage = [this](CVistrelView&) { ++updates; };
        source.selectedCount = [this](CVistrelView& view) { return selected[&view]; };
        source.removeSelected = [this](CVistrelView&) { ++removals; };
        source.statisticsMode = [this] { return statisticsMode; };
        source.setStatisticsMode = [this](bool on) { statisticsMode = on; };
        // The same list name is answered for every view; it appears as the first cell of each
        // workbook sheet.
        source.mainListName = [](CVistrelView&) { return std::string("MANUAL_MEASUREMENT"); };
        return source;
    }
};

// Every non-empty cell as (sheet, row, column) -> the text the sheet shows (a number as its format shows it), with
// withKinds "s:" or "n:" before it for a text or a number.
using Cells = std::map<std::tuple<std::string, int, int>, std::string>;

// Runs python3 with openpyxl to list every non-empty cell, with zero-based row and column. A
// number is printed through its number format: "0" rounds to an integer, "0.000" gives three
// decimals, and any other format prints as "?" plus the format, so an unexpected format shows up
// in a failure message.
Cells ReadWorkbook(const std::string& path, bool withKinds = false)
{
    const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is not None:
                v, fmt = cell.value, cell.number_format
                if not isinstance(v, (int, float)): text = v
                elif fmt == "0": text = "%d" % round(v)
                elif fmt.startswith("0.") and set(fmt[2:]) == {"0"}: text = "%.*f" % (len(fmt) - 2, v)
                else: text = "?" + fmt
                if sys.argv[2] == "1": text = ("s:" if not isinstance(v, (int, float)) else "n:") + text
                print("%s\t%d\t%d\t%s" % (ws.title, cell.row - 1, cell.column - 1, text))
)";
    // Uses /usr/bin/python3 when it exists, otherwise leaves the lookup to PATH.
    const QString interpreter = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    QProcess python;
    python.start(interpreter, {"-c", script, QString::fromStdString(path), withKinds ? "1" : "0"});
    // These are EXPECTs rather than ASSERTs because ASSERT cannot be used in a function returning
    // a value. On failure, whatever output was read is still parsed and returned.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    Cells cells;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        // Lines that do not split into four fields, such as the empty one after the last newline,
        // are skipped.
        if (parts.size() == 4)
            cells[{parts[0].toStdString(), parts[1].toInt(), parts[2].toInt()}] = parts[3].toStdString();
    }
    return cells;
}

// Copies a table's non-empty cells into an expected map, shifted down by firstRow. Empty cells are
// left out because ReadWorkbook never lists empty cells. For example, kMain at firstRow 6 fills
// rows 6 to 8.
void AddCells(Cells& cells, const std::string& sheet, const CSafeArray2D& table, int firstRow)
{
    for (int r = 0; r < table.GetRows(); ++r)
        for (int c = 0; c < table.GetColumns(); ++c)
            if (!table.GetAt(r, c).empty())
                cells[{sheet, firstRow + r, c}] = table.GetAt(r, c);
}

class ReportExportTest : public MainFrameTestFolder
{
protected:
    // The export folder, page source and opener hook are set before MakeMainFrame, so they are
    // already in place once the frame and its router exist. A 40 by 30 picture is then opened, and
    // the tests reach it through view and doc.
    void SetUp() override
    {
        MainFrameTestFolder::SetUp();
        std::filesystem::create_directories(Path("exports"));
        SetReportExportFolder(Path("exports"));
        SetReportPageSource(pages.Source());
        // Records each path it is asked to open and reports success, so no real program is
        // started.
        SetDesktopOpenerHook([this](const std::string& path) {
            opened.push_back(path);
            return true;
        });
        MakeMainFrame();
        frame->show();
        registry = std::make_unique<DocumentRegistry>();
        registry->AttachMainFrame(frame.get());
        CQvImage image;
        image.Create(QV_RGB24, 40, 30, 0);
        ASSERT_NO_FATAL_FAILURE(OpenPicture(image));
    }

    // Backup windows are closed first, and the registry is released before the frame. Deferred
    // deletes are flushed before the hooks and the page source are cleared, so objects removed
    // with deleteLater are gone first and the next test starts with nothing installed.
    void TearDown() override
    {
        CResultBackupDlg::CloseAll();
        registry.reset();
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetReportPageSource({});
        SetDesktopOpenerHook({});
        SetReportPrinterHook({});
        SetReportExportFolder("");
        MainFrameTestFolder::TearDown();
    }

    // Both go through the frame's command router. The tests read a false result from Execute as a
    // command that did not run, as with disabled commands.
    bool Run(UINT id) { return frame->Router().Execute(id); }
    CommandState Query(UINT id) { return frame->Router().Query(id); }

    FakePages pages;
    std::vector<std::string> opened;
};

// A title row and two result rows of three columns, with a non-ASCII title cell. The statistics
// table below leaves its top-left title cell empty.
const CSafeArray2D kMain = MakeTable({{"Name", "길이", "Position"}, {"L-0", "12.500", "[1.5, 2.5]"},
                                      {"L-1", "3.250", "[4.0, 5.0]"}});
const CSafeArray2D kStatistics = MakeTable({{"", "길이"}, {"평균", "7.875"}, {"Count", "2"}});

}  // namespace

// Each case sets up the page and checks only the commands it lists; ids left out of a case are not
// checked for that case.
TEST_F(ReportExportTest, EnableRulesFollowThePage)
{
    struct Case
    {
        const char* what;
        int selected;
        bool rows;
        bool statisticsMode;
        bool live;
        std::map<UINT, bool> enabled;
    };
    const Case cases[] = {
        {"empty page", 0, false, false, false,
         {{ID_RESULT_REMOVE_SELECTED, false}, {ID_RESULT_STATISTICS, true}, {ID_RESULT_BACKUP, false},
          {ID_RESULT_TO_CLIPBOARD, false}, {ID_RESULT_TO_NOTEPAD, false}, {ID_REPORT_MANAGER, true},
          {ID_REPORT_MANAGER_ALL, true}, {ID_FILE_PRINT, true}}},
        {"rows, one selected", 1, true, false, false,
         {{ID_RESULT_REMOVE_SELECTED, true}, {ID_RESULT_BACKUP, false}, {ID_RESULT_TO_CLIPBOARD, false},
          {ID_RESULT_TO_NOTEPAD, true}}},
        {"statistics mode", 0, true, true, false, {{ID_RESULT_STATISTICS, true}, {ID_RESULT_TO_NOTEPAD, true}}},
        {"live document", 0, true, false, true, {{ID_FILE_PRINT, false}, {ID_REPORT_MANAGER, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.selected[view] = c.selected;
        // The entry is erased and set again so each case starts from its own table rather than
        // from the previous case's table.
        pages.main.erase(view);
        if (c.rows)
            pages.main[view] = kMain;
        else
            pages.main[view] = MakeTable({{"Name", "길이"}});  // titles only
        pages.statisticsMode = c.statisticsMode;
        doc->SetLive(c.live);
        // A snapshot of tablesBuilt: Query must decide from the row and selection counts without
        // building a table, so the count stays the same.
        const int built = pages.tablesBuilt;
        for (const auto& [id, enabled] : c.enabled)
            EXPECT_EQ(Query(id).enabled, enabled) << id;
        // The checked mark of the statistics command follows the mode in every case, whether it is
        // on or off.
        EXPECT_EQ(Query(ID_RESULT_STATISTICS).checked, c.statisticsMode);
        EXPECT_EQ(pages.tablesBuilt, built) << "an interface update builds no table";
    }
    // The document is taken off live before the Run calls below.
    doc->SetLive(false);
    // The two that run here reach the page.
    pages.selected[view] = 2;
    EXPECT_TRUE(Run(ID_RESULT_REMOVE_SELECTED));
    EXPECT_EQ(pages.removals, 1);
    pages.statisticsMode = false;
    EXPECT_TRUE(Run(ID_RESULT_STATISTICS));
    EXPECT_TRUE(pages.statisticsMode);
    // Backup and clipboard stay disabled even with rows present, as the case table expects, so
    // Execute returns false.
    EXPECT_FALSE(Run(ID_RESULT_BACKUP));
    EXPECT_FALSE(Run(ID_RESULT_TO_CLIPBOARD));
}

TEST_F(ReportExportTest, NotepadWritesTheReportTextAndOpensIt)
{
    pages.main[view] = kMain;
    pages.statistics[view] = kStatistics;
    const std::string path = Path("report.txt");
    // Queues the file name the next recorded save dialog will return.
    testing_support::MessageBoxes().QueueFile(path);
    ASSERT_TRUE(Run(ID_RESULT_TO_NOTEPAD));
    ASSERT_EQ(testing_support::MessageBoxes().FileDialogs().size(), 1u);
    const FileDialogRequest asked = testing_support::MessageBoxes().FileDialogs()[0];
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.title, "Save ...");
    EXPECT_EQ(asked.filter, "Text File (*.txt)|*.txt||");
    EXPECT_TRUE(asked.overwritePrompt);
    // Each cell is padded with spaces and followed by a tab; ASCII cells such as "L-0" come to 20
    // characters. The picture's name sits between the # runs, and the statistics section follows
    // after two blank lines.
    const std::string expected =
        "#################### picture ####################\n\n"
        " Measurement Table : \n\n"
        "Name                \t길이                  \tPosition            \t\n"
        "L-0                 \t12.500              \t[1.5, 2.5]          \t\n"
        "L-1                 \t3.250               \t[4.0, 5.0]          \t\n"
        "\n\n Statistics Table : \n\n"
        "                    \t길이                  \t\n"
        "평균                  \t7.875               \t\n"
        "Count               \t2                   \t\n";
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(opened, std::vector<std::string>{path});
    // The page is refreshed at least once before its tables are read.
    EXPECT_GE(pages.updates, 1);

    // Cancelled, or a file that cannot be made: nothing is opened.
    opened.clear();
    // An empty name stands for a cancelled dialog. The command still reports that it ran.
    testing_support::MessageBoxes().QueueFile("");
    EXPECT_TRUE(Run(ID_RESULT_TO_NOTEPAD));
    // The folder does not exist, so the file cannot be created and nothing is opened.
    testing_support::MessageBoxes().QueueFile(Path("missing/report.txt"));
    EXPECT_TRUE(Run(ID_RESULT_TO_NOTEPAD));
    EXPECT_TRUE(opened.empty());
}

TEST_F(ReportExportTest, WorkbookOfOneViewAndOfAllDocuments)
{
    CVistrelDoc* second = registry->NewDocument("second");
    CQvImage image;
    image.Create(QV_RGB24, 20, 10, 0);
    second->SetImage("", &image);
    // Events are processed before GetImageView is asked for the second document's view.
    QApplication::processEvents();
    CVistrelView* secondView = second->GetImageView();
    ASSERT_NE(secondView, nullptr);
    pages.main[view] = kMain;
    pages.statistics[view] = kStatistics;
    pages.main[secondView] = MakeTable({{"Name", "면적"}, {"C-0", "99.000"}});
    // The first document is made active again, so ID_REPORT_MANAGER exports the first picture.
    registry->ActivateDocument(doc);
    QApplication::processEvents();
    ASSERT_EQ(registry->GetActiveDocument(), doc);

    // The first picture is calibrated in micrometres at x20; the second has no calibration.
    doc->GetCalibKeeper().Create(UNIT_MICROMETER, 10.0, 5.0, 20.0, 1, 0, 0, 0);
    // With two decimal places, the Number Format row reads "0.00".
    frame->Hooks().decimalPlaces = [] { return 2; };

    // Each sheet opens with what the report module is handed besides the tables, labels beside their values.
    auto addTop = [](Cells& cells, const std::string& sheet, const std::string& magnification, const std::string& unit) {
        cells[{sheet, 0, 0}] = "MANUAL_MEASUREMENT";
        cells[{sheet, 1, 0}] = "Magnification";
        cells[{sheet, 1, 1}] = magnification;
        cells[{sheet, 2, 0}] = "Unit";
        cells[{sheet, 2, 1}] = unit;
        cells[{sheet, 3, 0}] = "Number Format";
        cells[{sheet, 3, 1}] = "0.00";
        cells[{sheet, 5, 0}] = "Measurement Table";
    };
    ASSERT_TRUE(Run(ID_REPORT_MANAGER));
    ASSERT_EQ(opened.size(), 1u);
    Cells expected;
    addTop(expected, "picture", "20", "Micrometer");
    // kMain fills rows 6 to 8 and row 9 stays blank, so the Statistics label lands at row 10 and
    // the statistics table at rows 11 to 13.
    AddCells(expected, "picture", kMain, 6);
    expected[{"picture", 10, 0}] = "Statistics Table";
    AddCells(expected, "picture", kStatistics, 11);
    EXPECT_EQ(ReadWorkbook(opened[0]), expected);

    // The all-documents workbook holds the picture sheet again plus a second sheet, so expected
    // keeps the cells from the first workbook.
    ASSERT_TRUE(Run(ID_REPORT_MANAGER_ALL));
    ASSERT_EQ(opened.size(), 2u);
    // The second sheet's main table has two rows, filling rows 6 and 7, so its Statistics label is
    // at row 9 with no table under it, since no statistics page exists for that view.
    addTop(expected, "second", "None", "Pixel");
    AddCells(expected, "second", pages.main[secondView], 6);
    expected[{"second", 9, 0}] = "Statistics Table";
    EXPECT_EQ(ReadWorkbook(opened[1]), expected);
    // The magnification is a number in the sheet, the format code text: the numbers keep their own formats.
    const Cells kinds = ReadWorkbook(opened[1], true);
    EXPECT_EQ(kinds.at({"picture", 1, 1}), "n:20");
    EXPECT_EQ(kinds.at({"picture", 3, 1}), "s:0.00");
    EXPECT_EQ(kinds.at({"picture", 7, 1}), "n:12.500");
    EXPECT_EQ(kinds.at({"picture", 12, 1}), "n:7.875");
    EXPECT_EQ(kinds.at({"second", 1, 1}), "s:None");
}

TEST_F(ReportExportTest, AWorkbookGoesIntoTheUsersDocumentsAndIsNamedWhenNothingOpensIt)
{
    using testing_support::MessageBoxes;
    // The user's documents folder, as the desktop names it; it does not exist yet.
    SetReportExportFolder("");
    const std::string documents = Path("my documents");
    WriteBytes(Path("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + documents + "\"\n");
    EXPECT_EQ(ReportExportFolder(), documents);
    pages.main[view] = kMain;
    // Returning false means no program opened the file, which makes the command show the
    // IDS_NO_PROGRAM message naming the path.
    SetDesktopOpenerHook([this](const std::string& path) {
        opened.push_back(path);
        return false;  // no program for workbooks on this desktop
    });
    // Expects exactly one message box with that text, then resets the recorder so the next step
    // starts with no boxes.
    auto expectNamed = [](const std::string& path) {
        ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
        EXPECT_EQ(MessageBoxes().Boxes()[0].text,
                  Format(LoadString("Vistrel", openerstr::IDS_NO_PROGRAM).c_str(), path.c_str()));
        MessageBoxes().Reset();
    };

    ASSERT_TRUE(Run(ID_REPORT_MANAGER));
    ASSERT_EQ(opened.size(), 1u);
    // The file is named after the picture, and the documents folder is created for it.
    EXPECT_EQ(opened[0], documents + "/picture.xlsx");
    EXPECT_FALSE(ReadWorkbook(opened[0]).empty()) << "the workbook is whole where the message says";
    expectNamed(opened[0]);

    // Names that are taken, by a file or by links someone left (one to a file of the user's, one to nowhere), are
    // passed by: nothing is written through a link.
    const std::string victim = Path("victim.txt");
    WriteBytes(victim, "keep");
    // picture.xlsx already exists from the first run, and (2) and (3) are links, so the first free
    // name is (4).
    std::filesystem::create_symlink(victim, documents + "/picture (2).xlsx");
    std::filesystem::create_symlink(Path("nowhere"), documents + "/picture (3).xlsx");
    ASSERT_TRUE(Run(ID_REPORT_MANAGER));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], documents + "/picture (4).xlsx");
    EXPECT_EQ(ReadBytes(victim), "keep");
    // The dangling link's target was not created, which shows nothing was written through it.
    EXPECT_FALSE(std::filesystem::exists(Path("nowhere")));
    EXPECT_EQ(ReadWorkbook(opened[1]), ReadWorkbook(opened[0]));
    expectNamed(opened[1]);

    // The text export says so too, with the file the user chose.
    const std::string text = Path("report.txt");
    MessageBoxes().QueueFile(text);
    ASSERT_TRUE(Run(ID_RESULT_TO_NOTEPAD));
    EXPECT_EQ(opened.back(), text);
    expectNamed(text);

    // A folder that cannot be made (a file stands in its way): the message says where the report was to go, and
    // nothing is opened.
    const std::string blocked = victim + "/reports";
    SetReportExportFolder(blocked);
    ASSERT_TRUE(Run(ID_REPORT_MANAGER));
    // The count stays at three, the last one being the text file opened above, so no workbook was
    // opened.
    EXPECT_EQ(opened.size(), 3u);
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text,
              Format(ReportString(reportstr::IDS_WORKBOOK_NOT_WRITTEN).c_str(), blocked.c_str()));
}

TEST_F(ReportExportTest, PrintGoesToThePrinterWithTheTable)
{
    pages.main[view] = kMain;
    const QString pdf = QString::fromStdString(Path("print.pdf"));
    // The hook sends the print to a PDF file and returns true to go ahead with printing.
    SetReportPrinterHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ASSERT_TRUE(Run(ID_FILE_PRINT));
    const std::string bytes = ReadBytes(pdf.toStdString());
    ASSERT_TRUE(bytes.starts_with("%PDF-"));
    // The text check needs pdftotext, so without it the test stops after checking the header.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext missing: only the PDF header was checked";
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("picture"));
    EXPECT_TRUE(out.contains("[1.5, 2.5]"));

    // A cancelled printer setup prints nothing.
    std::filesystem::remove(pdf.toStdString());
    // A hook returning false stands for a cancelled setup. The command still returns true, but no
    // file is written.
    SetReportPrinterHook([](QPrinter&) { return false; });
    EXPECT_TRUE(Run(ID_FILE_PRINT));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ReportExportTest, CompanionFilesAreByteExact)
{
    CCalibKeeper calibration;
    // Both setters return 1 on success, as asserted here.
    ASSERT_EQ(calibration.SetUnitsPerPixel(0.5), 1);
    ASSERT_EQ(calibration.SetUnit(2), 1);
    CQvImage image;
    image.Create(QV_RGB24, 1, 1, 0);
    // The one pixel's three bytes are set so the image data at the end of the expected record can
    // be compared.
    BYTE* pixel = image.GetPixel(0, 0);
    pixel[0] = 1;
    pixel[1] = 2;
    pixel[2] = 3;
    const CSafeArray2D table = MakeTable({{"Name", "길이"}, {"L-0", "1.5"}});
    std::filesystem::create_directories(Path("install"));
    ASSERT_TRUE(WriteCompanionInfo(Path("install"), calibration, image, table));

    // The whole byte string is compared at once, so any change to field order, width or padding
    // fails the test.
    const std::string expected = std::string("\x00\x00\x00\x00\x00\x00\xe0\x3f", 8)  // 0.5
                                 + std::string("\x02\x00\x00\x00", 4)                // micrometre
                                 + "QVIM" + std::string("\x01\x00\x00\x00", 4)      // image record, version 1
                                 + std::string("\x15\x00\x00\x00", 4)                // RGB24
                                 + std::string("\x01\x00\x00\x00\x01\x00\x00\x00", 8)  // 1 x 1
                                 + std::string("\x18\x00\x00\x00\x04\x00\x00\x00", 8)  // 24 bits, stride 4
                                 + std::string("\x00\x00\x00\x00", 4)                // no palette
                                 + std::string("\x01\x02\x03\x00", 4);
    EXPECT_EQ(ReadBytes(Path("install/ComInfo")), expected);
    // Cells are joined with ';' and each row ends with '\n'; the title row is written too.
    EXPECT_EQ(ReadBytes(Path("install/ComInfoData")), "Name;길이\nL-0;1.5\n");
    // No ComInfo.part file is left behind after a successful write.
    EXPECT_FALSE(std::filesystem::exists(Path("install/ComInfo.part")));

    // A missing target folder makes the write fail, and the folder is not created.
    EXPECT_FALSE(WriteCompanionInfo(Path("nowhere"), calibration, image, table));
    EXPECT_FALSE(std::filesystem::exists(Path("nowhere")));
}

TEST_F(ReportExportTest, BackupWindowShowsBothListsAndExportsTheOneOnScreen)
{
    pages.main[view] = kMain;
    pages.statistics[view] = kStatistics;
    // The page is in statistics mode, yet the window still opens on the results list.
    pages.statisticsMode = true;  // the results list still shows results
    CResultBackupDlg* window = OpenResultBackup(*view, frame.get());
    ASSERT_EQ(CResultBackupDlg::OpenWindows(), std::vector<CResultBackupDlg*>{window});
    auto* results = window->findChild<QTableWidget*>("resultsList");
    auto* statistics = window->findChild<QTableWidget*>("statisticsList");
    ASSERT_TRUE(results && statistics);
    // kMain's title row becomes the header, leaving two rows of three columns.
    EXPECT_EQ(results->columnCount(), 3);
    EXPECT_EQ(results->rowCount(), 2);
    EXPECT_EQ(results->horizontalHeaderItem(1)->text(), QString::fromUtf8("길이"));
    EXPECT_EQ(results->item(1, 2)->text(), "[4.0, 5.0]");
    EXPECT_EQ(results->columnWidth(0), 80);
    EXPECT_EQ(statistics->rowCount(), 2);
    EXPECT_TRUE(results->isVisible());
    EXPECT_FALSE(statistics->isVisible());

    // Escape does not close the window.
    QTest::keyClick(window, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());

    // Clipboard text in column order, even after a column was dragged; the workbook follows the screen.
    results->horizontalHeader()->moveSection(2, 0);
    window->findChild<QAction*>("clipboardAction")->trigger();
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(text, "#################### Result Backup ####################\n\n"
                    "Name                \t길이                  \tPosition            \t\n"
                    "L-0                 \t12.500              \t[1.5, 2.5]          \t\n"
                    "L-1                 \t3.250               \t[4.0, 5.0]          \t\n");
    window->findChild<QAction*>("excelAction")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    const Cells cells = ReadWorkbook(opened[0]);
    EXPECT_EQ(cells.at({"Result Backup", 0, 0}), "Position");
    EXPECT_EQ(cells.at({"Result Backup", 0, 1}), "Name");
    // After the move the screen order is Position, Name, 길이, so column 2 holds 12.500. The sheet
    // is named Result Backup.
    EXPECT_EQ(cells.at({"Result Backup", 1, 2}), "12.500");

    // The statistics list on screen; its text file.
    window->findChild<QAction*>("statisticsModeAction")->trigger();
    EXPECT_FALSE(results->isVisible());
    EXPECT_TRUE(statistics->isVisible());
    EXPECT_TRUE(window->findChild<QAction*>("statisticsModeAction")->isChecked());
    testing_support::MessageBoxes().QueueFile(Path("backup.txt"));
    window->findChild<QAction*>("notepadAction")->trigger();
    EXPECT_EQ(ReadBytes(Path("backup.txt")), FormatListReportText("Result Backup", kStatistics));
    EXPECT_EQ(opened.back(), Path("backup.txt"));

    // Closing deletes the window and takes it out of the list.
    window->close();
    // close only schedules the deletion, so deferred deletes are flushed before the window list is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(CResultBackupDlg::OpenWindows().empty());
}

TEST_F(ReportExportTest, EmptyBackupListGivesHeadingsOnlyAndNoWorkbook)
{
    pages.main[view] = MakeTable({{"Name", "길이"}});
    CResultBackupDlg* window = OpenResultBackup(*view, frame.get());
    // Called directly, without its action. A titles-only table gives the heading and the title
    // line with no data rows.
    window->OnClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "#################### Result Backup ####################\n\n"
              "Name                \t길이                  \t\n");
    // With no rows, OnExcel returns an empty path and nothing is opened.
    EXPECT_EQ(window->OnExcel(), "");
    EXPECT_TRUE(opened.empty());
    // Open adds a second window, and CloseAll then empties the list of open windows.
    CResultBackupDlg::Open(frame.get());
    EXPECT_EQ(CResultBackupDlg::OpenWindows().size(), 2u);
    CResultBackupDlg::CloseAll();
    EXPECT_TRUE(CResultBackupDlg::OpenWindows().empty());
}
