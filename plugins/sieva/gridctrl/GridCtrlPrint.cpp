// Printing: the grid scaled to the paper's width, headings repeated on every page, a header with the window title
// and a footer with the page number and the date. A row taller than a page gets a page of its own and is scaled
// down to the page's height there: its box shrinks to fit, its text keeps its size (never left out or cut off).
#include "gridctrl/GridCtrl.h"

#include "gridctrl/GridStrings.h"
#include "ui/ModalDialog.h"
#include "gdi/GdiDefs.h"

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace gridctrl {

// Prints the grid through the given printer, or through a local high-resolution one when none is
// given, after the user accepts the print dialog; a cancelled dialog prints nothing and returns
// false.
bool CGridCtrl::Print(QPrinter* printer)
{
    QPrinter own(QPrinter::HighResolution);
    QPrinter& target = printer ? *printer : own;
    QPrintDialog dialog(&target, this);
    // All pages; no page range, selection or copies choices of our own.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    // Only an accepted dialog goes on to the reference overload, which runs the page loop with the
    // printer as the dialog left it.
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    return Print(target);
}

// Runs the page loop: OnBeginPrinting builds the layout and the page count, each page after the
// first starts with newPage, then OnPrint draws it; OnEndPrinting runs even after a failed
// newPage, so the layout is always freed.
bool CGridCtrl::Print(QPrinter& printer)
{
    // The nearest ancestor with a non-empty window title gives the document name, but only when
    // the application has no name.
    QString title;
    for (QWidget* w = parentWidget(); w && title.isEmpty(); w = w->parentWidget())
        title = w->windowTitle();
    printer.setDocName(!QApplication::applicationName().isEmpty() ? QApplication::applicationName() : title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    CPrintInfo info;
    // The printable area in device pixels, moved to the origin so that OnPrint can use it as the
    // painter's viewport.
    info.paper = printer.pageLayout().paintRectPixels(printer.resolution());
    info.paper.moveTopLeft(QPoint(0, 0));
    OnBeginPrinting(painter, info);
    // Set after OnBeginPrinting, which replaces m_print with a fresh layout; set any earlier, the
    // flag would be lost.
    if (m_print)
        m_print->monochrome = printer.colorMode() == QPrinter::GrayScale;
    bool ok = true;
    for (info.currentPage = 1; info.currentPage <= info.lastPage; ++info.currentPage) {
        if (info.currentPage > 1 && !printer.newPage()) {
            ok = false;
            break;
        }
        OnPrint(painter, info);
    }
    // Freed before abort, so a failed job leaves no layout behind for the painting code to find.
    OnEndPrinting(painter, info);
    if (!ok) {
        printer.abort();
        painter.end();
        return false;
    }
    return painter.end();
}

// Measures the print font, works out a logical page in grid units, and splits the non-fixed rows
// (and, at the screen's scale, the columns) into pages; the product of the two page counts becomes
// info.lastPage.
void CGridCtrl::OnBeginPrinting(QPainter& painter, CPrintInfo& info)
{
    m_print = std::make_unique<PrintLayout>();
    PrintLayout& layout = *m_print;
    for (QWidget* w = parentWidget(); w && layout.title.isEmpty(); w = w->parentWidget())
        layout.title = w->windowTitle();
    layout.font = QFont(QStringLiteral("Arial"));
    layout.font.setPixelSize(10);
    layout.bold = layout.font;
    layout.bold.setBold(true);
    QPaintDevice* device = painter.device();
    const QFontMetrics metrics(layout.font, device);
    // An average character width from the sample string, divided by 52 and kept at least 1 so that
    // margins measured in characters never vanish.
    layout.charWidth =
        std::max(1, metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ")) /
                        52);
    layout.charHeight = std::max(1, metrics.height());
    const QRect paper = info.paper;
    // Margins are counted in characters: index 2 is left, 3 right, and the header, footer and gap
    // below are counted in lines.
    layout.marginWidth = (m_margins[2] + m_margins[3]) * layout.charWidth;
    // The whole grid plus its margins spans the paper's width; the height keeps the paper's shape,
    // e.g. width 1000 on 4000×6000 paper gives 1500. The product is widened to avoid overflow.
    layout.logicalWidth = GetVirtualWidth() + layout.marginWidth;
    layout.logicalHeight = static_cast<int>(static_cast<long long>(layout.logicalWidth) * paper.height() /
                                            std::max(1, paper.width()));
    if (m_wysiwygPrinting && device) {
        // The screen's scale: the paper in screen pixels.
        const int screenX = logicalDpiX(), screenY = logicalDpiY();
        // E.g. 96 dpi screen, 4800-pixel paper at 600 dpi: 96×4800/600 = 768, then ×3/4 = 576
        // logical units.
        layout.logicalWidth = static_cast<int>(static_cast<long long>(screenX) * paper.width() /
                                               std::max(1, device->logicalDpiX()) * 3 / 4);
        layout.logicalHeight = static_cast<int>(static_cast<long long>(screenY) * paper.height() /
                                                std::max(1, device->logicalDpiY()) * 3 / 4);
    }
    // What is left for body rows once the heading rows, header, footer and two gaps are taken off,
    // at least 1.
    layout.pageHeight = std::max(1, layout.logicalHeight - GetFixedRowHeight() -
                                        (m_margins[0] + m_margins[1] + 2 * m_margins[6]) * layout.charHeight);
    std::vector<int> heights;
    for (int r = GetFixedRowCount(); r < GetRowCount(); ++r)
        heights.push_back(GetRowHeight(r));
    // Start indices count from the first non-fixed row; with no non-fixed rows the list is empty,
    // so a single start of 0 keeps one page.
    layout.rowStarts = PageStarts(heights, layout.pageHeight);
    if (layout.rowStarts.empty())
        layout.rowStarts.push_back(0);
    // Column pages: only at the screen's scale; otherwise every column fits the paper's width.
    layout.pageWidth = std::max(1, layout.logicalWidth - GetFixedColumnWidth() - layout.marginWidth);
    // One column page holding every column, unless the screen's scale splits them below.
    layout.columnStarts = {0};
    if (m_wysiwygPrinting) {
        std::vector<int> widths;
        for (int c = GetFixedColumnCount(); c < GetColumnCount(); ++c)
            widths.push_back(GetColumnWidth(c));
        layout.columnStarts = PageStarts(widths, layout.pageWidth);
        if (layout.columnStarts.empty())
            layout.columnStarts.push_back(0);
    }
    // Columns vary fastest: page numbers run across all column pages of one row page before the
    // next row page.
    info.lastPage = static_cast<int>(layout.rowStarts.size() * layout.columnStarts.size());
    info.currentPage = 1;
}

void CGridCtrl::OnEndPrinting(QPainter&, CPrintInfo&)
{
    // With the layout gone, OnPrint and the heading, header and footer methods all return at once.
    m_print.reset();
}

// Prints one cell, then its right and bottom lines; the top line is drawn only for row 0 and the
// left line only for column 0, so neighbours share one line between them.
void CGridCtrl::PrintCellWithLines(QPainter& painter, int row, int column, const QRect& rect) const
{
    const CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return;
    cell->PrintCell(painter, row, column, rect, m_shadedPrintOut, m_print && m_print->monochrome);
    // Each line runs on to where the next cell begins, so that lines of neighbouring cells meet when the page is
    // scaled up to the paper.
    painter.setPen(QPen(QColor(Qt::black), 0));
    if (GetGridLines() & GVL_HORZ) {
        // QRect's right() is left + width − 1, so +1 reaches the next cell's left edge.
        painter.drawLine(rect.left(), rect.bottom(), rect.right() + 1, rect.bottom());
        if (row == 0)
            painter.drawLine(rect.left(), rect.top(), rect.right() + 1, rect.top());
    }
    if (GetGridLines() & GVL_VERT) {
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom() + 1);
        if (column == 0)
            painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom() + 1);
    }
}

// Prints rows × columns from the origin, each row no taller than maxHeight; with frame set it adds
// the band's outer edges, which cells other than row 0 and column 0 never draw.
void CGridCtrl::PrintBlock(QPainter& painter, const std::vector<int>& rows, const std::vector<int>& columns,
                           QPoint origin, int maxHeight, bool frame) const
{
    int y = origin.y();
    int right = origin.x();
    for (int c : columns)
        right += GetColumnWidth(c);
    for (int r : rows) {
        // E.g. a 3000-unit row on a 1200-unit page is drawn 1200 tall; it had a page of its own
        // from PageStarts.
        const int height = std::min(GetRowHeight(r), maxHeight);
        int x = origin.x();
        for (int c : columns) {
            PrintCellWithLines(painter, r, c, QRect(x, y, GetColumnWidth(c), height));
            x += GetColumnWidth(c);
        }
        y += height;
    }
    if (frame && !rows.empty() && !columns.empty() && GetGridLines() != GVL_NONE) {
        // The band's outer left edge, and its top edge unless the heading rows' bottom line is right above it.
        painter.setPen(QPen(QColor(Qt::black), 0));
        // The top edge is drawn only when the band begins with a heading row or the grid has no
        // heading rows.
        if (rows.front() < GetFixedRowCount() || GetFixedRowCount() == 0)
            painter.drawLine(origin.x(), origin.y(), right, origin.y());
        painter.drawLine(origin.x(), origin.y(), origin.x(), y);
    }
}

// Maps the logical page onto the paper and picks this page's rows and columns into the layout,
// which the heading methods then read; header, headings, body and footer follow in that order.
void CGridCtrl::OnPrint(QPainter& painter, CPrintInfo& info)
{
    if (!m_print)
        return;
    PrintLayout& layout = *m_print;
    painter.save();
    painter.setFont(layout.font);
    painter.setViewport(info.paper);
    // The window starts at minus the left margin, so logical x = 0 is the grid's left edge.
    painter.setWindow(-m_margins[2] * layout.charWidth, 0, layout.logicalWidth, layout.logicalHeight);

    const int columnPages = static_cast<int>(layout.columnStarts.size());
    // E.g. three column pages, page 5: row page 4/3 = 1, column page 4%3 = 1.
    const size_t rowPage = static_cast<size_t>((info.currentPage - 1) / columnPages);
    const size_t columnPage = static_cast<size_t>((info.currentPage - 1) % columnPages);
    layout.rows.clear();
    layout.columns.clear();
    const int firstRow = GetFixedRowCount() + layout.rowStarts[rowPage];
    const int endRow = rowPage + 1 < layout.rowStarts.size() ? GetFixedRowCount() + layout.rowStarts[rowPage + 1]
                                                             : GetRowCount();
    for (int r = firstRow; r < endRow; ++r)
        layout.rows.push_back(r);
    const int firstColumn = GetFixedColumnCount() + layout.columnStarts[columnPage];
    const int endColumn = columnPage + 1 < layout.columnStarts.size()
                              ? GetFixedColumnCount() + layout.columnStarts[columnPage + 1]
                              : GetColumnCount();
    for (int c = firstColumn; c < endColumn; ++c)
        layout.columns.push_back(c);
    // Read by PrintColumnHeadings to decide whether the fixed corner belongs on this page.
    layout.firstColumnPage = columnPage == 0;

    PrintHeader(painter, info);
    painter.setFont(layout.font);
    PrintRowHeadings(painter, info);
    PrintColumnHeadings(painter, info);
    // The body: the page's rows under the headings. A row taller than the page has a page of its own and is
    // scaled down to the page's height there, so that its whole box and its text land on paper.
    const int top = m_margins[0] * layout.charHeight + m_margins[6] * layout.charHeight + GetFixedRowHeight();
    // One unit past the page's width and height, so lines on the band's far edges survive scaling.
    painter.setClipRect(QRect(0, top, layout.logicalWidth - layout.marginWidth + 1, layout.pageHeight + 1));
    PrintBlock(painter, layout.rows, layout.columns, QPoint(GetFixedColumnWidth(), top), layout.pageHeight, false);
    painter.setClipping(false);
    PrintFooter(painter, info);
    painter.restore();
}

// Prints the heading rows over this page's columns, just below the header and gap.
void CGridCtrl::PrintColumnHeadings(QPainter& painter, CPrintInfo&)
{
    if (!m_print)
        return;
    const PrintLayout& layout = *m_print;
    std::vector<int> rows, columns;
    for (int r = 0; r < GetFixedRowCount(); ++r)
        rows.push_back(r);
    // The fixed corner on the first column page; further column pages start right of the row headings.
    if (layout.firstColumnPage)
        for (int c = 0; c < GetFixedColumnCount(); ++c)
            columns.push_back(c);
    columns.insert(columns.end(), layout.columns.begin(), layout.columns.end());
    const int top = (m_margins[0] + m_margins[6]) * layout.charHeight;
    PrintBlock(painter, rows, columns, QPoint(layout.firstColumnPage ? 0 : GetFixedColumnWidth(), top),
               std::numeric_limits<int>::max(), true);
}

// Prints the heading columns beside this page's rows, capped to the page's height like the body.
void CGridCtrl::PrintRowHeadings(QPainter& painter, CPrintInfo&)
{
    if (!m_print)
        return;
    const PrintLayout& layout = *m_print;
    std::vector<int> columns;
    for (int c = 0; c < GetFixedColumnCount(); ++c)
        columns.push_back(c);
    const int top = (m_margins[0] + m_margins[6]) * layout.charHeight + GetFixedRowHeight();
    // Saved and restored so this clip does not carry over to the column headings.
    painter.save();
    // The clip reaches a unit past the band, so that scaling never rounds its left line away.
    painter.setClipRect(QRect(-1, top, GetFixedColumnWidth() + 2, layout.pageHeight + 1));
    PrintBlock(painter, layout.rows, columns, QPoint(0, top), layout.pageHeight, true);
    painter.restore();
}

// Draws the window title centred and the application name on the right of the header band, with a
// line under it.
void CGridCtrl::PrintHeader(QPainter& painter, CPrintInfo&)
{
    if (!m_print)
        return;
    const PrintLayout& layout = *m_print;
    const QRect header(0, 0, layout.logicalWidth - layout.marginWidth, m_margins[0] * layout.charHeight);
    painter.save();
    painter.setFont(layout.bold);
    painter.setPen(Qt::black);
    painter.drawText(header, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, layout.title);
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QApplication::applicationName());
    painter.drawLine(header.left(), header.bottom(), header.right(), header.bottom());
    painter.restore();
}

// Draws a line over the footer band at the foot of the logical page, the page text on the left and
// the local date and time on the right.
void CGridCtrl::PrintFooter(QPainter& painter, CPrintInfo& info)
{
    if (!m_print)
        return;
    const PrintLayout& layout = *m_print;
    const QRect footer(0, layout.logicalHeight - m_margins[1] * layout.charHeight,
                       layout.logicalWidth - layout.marginWidth, m_margins[1] * layout.charHeight);
    painter.save();
    painter.setFont(layout.bold);
    painter.setPen(Qt::black);
    painter.drawLine(footer.left(), footer.top(), footer.right(), footer.top());
    const std::string pageText = GridString(IDS_GRID_PAGE_OF);
    char buffer[128];
    // The resource string is the format, given the current and last page numbers; output longer
    // than the buffer is cut at 127 characters.
    std::snprintf(buffer, sizeof buffer, pageText.c_str(), info.currentPage, info.lastPage);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromUtf8(buffer));
    const std::time_t now = std::time(nullptr);
    // Left empty when localtime fails, so an empty date is drawn.
    char date[128] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(date, sizeof date, "%c", local);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromUtf8(date));
    painter.restore();
}

// A negative value leaves that margin as it was; the order matches the m_margins indices 0 to 6.
void CGridCtrl::SetPrintMarginInfo(int header, int footer, int left, int right, int top, int bottom, int gap)
{
    const int values[7] = {header, footer, left, right, top, bottom, gap};
    for (int i = 0; i < 7; ++i)
        if (values[i] >= 0)
            m_margins[i] = values[i];
}

void CGridCtrl::GetPrintMarginInfo(int& header, int& footer, int& left, int& right, int& top, int& bottom,
                                   int& gap) const
{
    header = m_margins[0];
    footer = m_margins[1];
    left = m_margins[2];
    right = m_margins[3];
    top = m_margins[4];
    bottom = m_margins[5];
    gap = m_margins[6];
}

// Greedy paging: the first item always opens a page, and a new page opens when the next item would
// overflow. E.g. {500, 600, 300} at 1000 gives {0, 1}. An item taller than the page ends up alone.
std::vector<int> PageStarts(const std::vector<int>& heights, int pageHeight)
{
    std::vector<int> starts;
    int used = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        if (starts.empty() || used + heights[i] > pageHeight) {
            starts.push_back(static_cast<int>(i));
            used = 0;
        }
        used += heights[i];
    }
    return starts;
}

}  // namespace gridctrl
