/*
 * Connects one image view's result and report commands to the report functions: a command table
 * routes each command and its enable update to a member of CReportExportCommands bound to that
 * view. Every export path first calls UpdateReportPage on a view and then reads its main and
 * statistics tables through ReportPageTable, so what goes out matches the view's current results.
 * The report-module commands build one sheet per document, with its calibration fields, and hand
 * the sheets over as a workbook. Printing gathers each non-live document's renders and main table,
 * then gets a printer through an optional hook or the print dialog. Free functions also open the
 * result backup window and write calibration, image and table into two files.
 */
#include "report/ReportExportCommands.h"

#include "core/ProgramServices.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "frame/CommandIds.h"
#include "inifile/FileBytes.h"
#include "report/CResultBackupDlg.h"
#include "report/ReportHandOver.h"
#include "report/ReportPageSource.h"
#include "report/ReportStrings.h"
#include "reportlib/ReportExcel.h"
#include "reportlib/ReportPrint.h"
#include "reportlib/ReportText.h"
#include "stream/LeStream.h"
#include "ui/ModalDialog.h"
#include "view/CVistrelView.h"

#include "calibkeeper/CCalibKeeper.h"
#include "qvimage/QvImageRecord.h"

#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace cmd;
using Table = ReportPageSource::Table;

namespace {

// One hook for the whole program, created on first use and empty until SetReportPrinterHook sets
// one.
ReportPrinterHook& PrinterHook()
{
    static ReportPrinterHook hook;
    return hook;
}

// With a hook set, the hook alone prepares the printer and decides whether printing goes on, and
// no dialog is shown; otherwise the dialog must be accepted. False cancels printing.
bool SetUpPrinter(QPrinter& printer)
{
    if (PrinterHook())
        return PrinterHook()(printer);
    QPrintDialog dialog(&printer);
    return RunModal(dialog) == QDialog::Accepted;
}

// Each entry binds a command id to its handler and, where given, its update handler; the backup
// and clipboard commands have only an update handler, which keeps them disabled.
const CommandMapEntry<CReportExportCommands> kCommands[] = {
    CommandEntry(ID_RESULT_REMOVE_SELECTED, &CReportExportCommands::OnRemoveSelected,
                 &CReportExportCommands::OnUpdateRemoveSelected),
    CommandEntry(ID_RESULT_STATISTICS, &CReportExportCommands::OnStatisticsMode,
                 &CReportExportCommands::OnUpdateStatisticsMode),
    UpdateEntry(ID_RESULT_BACKUP, &CReportExportCommands::OnUpdateDisabled),
    UpdateEntry(ID_RESULT_TO_CLIPBOARD, &CReportExportCommands::OnUpdateDisabled),
    CommandEntry(ID_RESULT_TO_NOTEPAD, &CReportExportCommands::OnNotepad, &CReportExportCommands::OnUpdateNotepad),
    // The report module and printing carry no rule of their own: the first is there whenever the view is, the
    // second follows the document's rule (not while live).
    CommandEntry(ID_REPORT_MANAGER, &CReportExportCommands::OnReportModule),
    CommandEntry(ID_REPORT_MANAGER_ALL, &CReportExportCommands::OnReportModuleAll),
    CommandEntry(ID_FILE_PRINT, &CReportExportCommands::OnPrint),
};

// The magnification as the report module took it ("%d"), or "none" for a calibration without one.
std::string MagnificationText(double magnification)
{
    // The negated comparison also sends NaN to "none", and values at or above INT_MAX are refused
    // before the cast. For example, 2.5 gives "2", while 0 or -1 give "none".
    if (!(magnification > 0) || magnification >= static_cast<double>(std::numeric_limits<int>::max()))
        return ReportString(reportstr::IDS_NONE);
    return std::to_string(static_cast<int>(magnification));
}

// The page is refreshed before any table is read. With no document the sheet name is empty and
// only the number-format field is added.
ReportSheet SheetOf(CVistrelView& view)
{
    UpdateReportPage(view);
    ReportSheet sheet;
    CVistrelDoc* document = view.GetDocument();
    sheet.name = document ? document->GetTitle() : std::string();
    // What the report module was handed besides the tables: the list's name, the magnification and unit of the
    // document's calibration and the number format of the program's decimals, each beside its label.
    sheet.heading = ReportMainListName(view);
    if (document) {
        const CCalibKeeper& calibration = document->GetCalibKeeper();
        sheet.fields.push_back(
            {ReportString(reportstr::IDS_MAGNIFICATION), MagnificationText(calibration.GetMagnification()), true});
        sheet.fields.push_back({ReportString(reportstr::IDS_UNIT), CCalibKeeper::GetUnitName(calibration.GetUnit())});
    }
    // Added even without a document, since it comes from the view's decimal places.
    sheet.fields.push_back({ReportString(reportstr::IDS_NUMBER_FORMAT), ExcelNumberFormat(view.DecimalPlaces())});
    sheet.mainTitle = ReportString(reportstr::IDS_MAIN_TABLE);
    sheet.main = ReportPageTable(view, Table::Main);
    sheet.statisticsTitle = ReportString(reportstr::IDS_STATISTICS_TABLE);
    sheet.statistics = ReportPageTable(view, Table::Statistics);
    return sheet;
}

// The open documents, the given one first, as printing and the all-documents workbook take them.
std::vector<CVistrelDoc*> DocumentsActiveFirst(CVistrelDoc* active)
{
    // The active document goes first only if the registry holds it; the others follow in registry
    // order. Registry {A, B, C} with active B gives B, A, C.
    std::vector<CVistrelDoc*> order;
    DocumentRegistry* registry = DocumentRegistry::Instance();
    // With no registry instance the reference binds to this empty vector, so the loops below need
    // no separate case.
    const std::vector<CVistrelDoc*> none;
    const std::vector<CVistrelDoc*>& documents = registry ? registry->Documents() : none;
    if (active && std::find(documents.begin(), documents.end(), active) != documents.end())
        order.push_back(active);
    for (CVistrelDoc* doc : documents)
        if (doc != active)
            order.push_back(doc);
    if (order.empty() && active)  // a view whose document the registry does not keep (tests, early start-up)
        order.push_back(active);
    return order;
}

}  // namespace

// Replaces any earlier hook; an empty hook brings the print dialog back.
void SetReportPrinterHook(ReportPrinterHook hook)
{
    PrinterHook() = std::move(hook);
}

CReportExportCommands::CReportExportCommands(CVistrelView& view) : m_view(view)
{
    AddCommandMap(kCommands);
}

// Refreshes the page, then formats the document title (empty without a document) with the main and
// statistics tables under their titles.
std::string CReportExportCommands::ReportText()
{
    UpdateReportPage(m_view);
    const std::string title = m_view.GetDocument() ? m_view.GetDocument()->GetTitle() : std::string();
    return FormatViewReportText(title, ReportString(reportstr::IDS_MAIN_TABLE), ReportPageTable(m_view, Table::Main),
                                ReportString(reportstr::IDS_STATISTICS_TABLE), ReportPageTable(m_view, Table::Statistics));
}

void CReportExportCommands::OnRemoveSelected()
{
    RemoveSelectedResults(m_view);
}

void CReportExportCommands::OnUpdateRemoveSelected(CCmdUI* ui)
{
    // Enabled only while at least one result is selected.
    ui->Enable(ReportSelectedCount(m_view) > 0);
}

void CReportExportCommands::OnStatisticsMode()
{
    // The mode is read and set through free functions, not kept in this object.
    SetReportStatisticsMode(!ReportStatisticsMode());
}

void CReportExportCommands::OnUpdateStatisticsMode(CCmdUI* ui)
{
    ui->Enable(true);
    ui->SetCheck(ReportStatisticsMode() ? 1 : 0);
}

void CReportExportCommands::OnUpdateDisabled(CCmdUI* ui)
{
    ui->Enable(false);
}

void CReportExportCommands::OnNotepad()
{
    SaveReportTextAndOpen(ReportText());
}

void CReportExportCommands::OnUpdateNotepad(CCmdUI* ui)
{
    // Asked on every update of the interface: a count, not the table.
    ui->Enable(ReportMainRowCount(m_view) > 0);
}

// Without a document nothing is sent; the workbook has one sheet and takes the document's title as
// its name.
void CReportExportCommands::OnReportModule()
{
    if (!m_view.GetDocument())
        return;
    const ReportSheet sheet = SheetOf(m_view);
    SendReportWorkbook({sheet}, sheet.name);
}

// Documents without an image view are skipped. The workbook takes the first sheet's name, which is
// the active document's when that document has a view.
void CReportExportCommands::OnReportModuleAll()
{
    std::vector<ReportSheet> sheets;
    for (CVistrelDoc* doc : DocumentsActiveFirst(m_view.GetDocument()))
        if (CVistrelView* view = doc->GetImageView())
            sheets.push_back(SheetOf(*view));
    if (!sheets.empty())
        SendReportWorkbook(sheets, sheets.front().name);
}

void CReportExportCommands::OnPrint()
{
    std::vector<ReportPrintEntry> entries;
    for (CVistrelDoc* doc : DocumentsActiveFirst(m_view.GetDocument())) {
        CVistrelView* view = doc->GetImageView();
        // Documents without a view, live documents and live views are left out of the printout.
        if (!view || doc->IsLive() || view->IsLiveView())
            continue;
        ReportPrintEntry entry;
        entry.title = doc->GetTitle();
        entry.image = view->GetDispWnd()->RenderToImage(1);
        entry.imageWithObjects = view->GetDispWnd()->RenderToImage(7);
        // Each document's own view is refreshed before its main table is read.
        UpdateReportPage(*view);
        entry.table = ReportPageTable(*view, Table::Main);
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
        return;
    // The printer is set up only after entries exist, so nothing printable never asks the user for
    // a printer.
    QPrinter printer(QPrinter::HighResolution);
    if (!SetUpPrinter(printer))
        return;
    PrintReport(printer, entries);
}

// The page is refreshed before both tables are filled; the caller gets the window back.
CResultBackupDlg* OpenResultBackup(CVistrelView& view, QWidget* parent)
{
    CResultBackupDlg* window = CResultBackupDlg::Open(parent);
    UpdateReportPage(view);
    // In either mode the results list shows results and the statistics list their statistics.
    window->FillResults(ReportPageTable(view, Table::Main));
    window->FillStatistics(ReportPageTable(view, Table::Statistics));
    return window;
}

// Writes "ComInfo" and then "ComInfoData" into folder, adding a slash when it is missing. An empty
// folder leaves bare relative names. The data file is written only when the first file succeeded,
// so false may come from either file.
bool WriteCompanionInfo(const std::string& folder, const CCalibKeeper& calibration, const CQvImage& image,
                        const CSafeArray2D& mainTable)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += "ComInfo";
    // Both files are renamed into place once whole: the external program never reads a half-written one.
    const bool info = WriteFileAtomically(path, [&](FILE* file) {
        {
            // The inner block ends the writer's life before the image goes into the same file. A
            // failed write of the scale or unit ends the file with false.
            LeWriter writer(file);
            writer.Double(calibration.GetUnitsPerPixel());
            writer.Int32(static_cast<int32_t>(calibration.GetUnit()));
            if (!writer.ok())
                return false;
        }
        return QVWriteImage(file, &image) == 1;
    });
    if (!info)
        return false;
    std::string data;
    // Cells are joined by ';' and every row ends with '\n', the texts going in as they are. A 2x2
    // table a, b / c, d gives "a;b\nc;d\n".
    for (int r = 0; r < mainTable.GetRows(); ++r) {
        for (int c = 0; c < mainTable.GetColumns(); ++c) {
            if (c > 0)
                data += ';';
            data += mainTable.GetAt(r, c);
        }
        data += '\n';
    }
    return WriteFileAtomically(path + "Data", data);
}
