// How a cell paints and measures itself through the drawing layer: the colours of its state, the heading edges,
// the sort mark and the text in its own or its default cell's font.
#include "gridctrl/GridCell.h"

#include "gridctrl/GridColours.h"
#include "gridctrl/GridModel.h"
#include "gdi/CDC.h"
#include "gdi/CFont.h"
#include "gdi/CMeasureDC.h"
#include "gdi/CPen.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace gridctrl {

namespace {

COLORREF System(QPalette::ColorRole role)
{
    return ToColorRef(QApplication::palette().color(role));
}

bool IsVertical(const LOGFONTA* font)
{
    return font && (font->lfEscapement == 900 || font->lfEscapement == -900);
}

}  // namespace

// Returns false and draws nothing when there is no grid or default cell, or when the area is empty
// or inverted (left 10, right 10 is enough); otherwise it paints and returns true.
bool CGridCellBase::Draw(CDC& dc, int row, int column, const RECT& area, bool eraseBackground) const
{
    const CGridModel* grid = GetGrid();
    const CGridDefaultCell* fallback = GetDefaultCell();
    if (!grid || !fallback || area.right <= area.left || area.bottom <= area.top)
        return false;
    // The saved state is restored at the end, so the background mode, text colour and font chosen
    // here do not carry over to the next cell drawn on the same DC.
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    CRect rect(area.left, area.top, area.right, area.bottom);
    COLORREF text = EffectiveTextColor();
    COLORREF back = EffectiveBackColor();
    // A cell with its own background always paints it.
    bool erase = eraseBackground || GetBackColor() != CLR_DEFAULT;
    const bool gridLines = grid->GetGridLines() != GVL_NONE;
    // A focused or drop-highlighted non-fixed cell grows one pixel right and down first. For area
    // 0..50: with grid lines the fill is 0..50, the rect goes back to 0..50 and the frame sits at
    // x 0 and 49; without them the fill and frame cover 0..51 (frame at x 0 and 50) and then the
    // rect shrinks. Either way the deflate leaves text at 1..49.
    if ((IsFocused() || IsDropHighlighted()) && !IsFixed()) {
        if (IsSelected()) {
            back = System(QPalette::Highlight);
            text = System(QPalette::HighlightedText);
            erase = true;
        }
        rect.right++;
        rect.bottom++;
        if (erase) {
            const CRect fill = gridLines ? CRect(rect.left, rect.top, rect.right - 1, rect.bottom - 1) : rect;
            dc.FillSolidRect(&fill, back);
        }
        if (gridLines) {
            rect.right--;
            rect.bottom--;
        }
        // The frame is drawn in the text colour, which is the highlighted-text colour when the
        // cell is also selected.
        if (grid->GetFrameFocusCell())
            for (const CRect& side : {CRect(rect.left, rect.top, rect.right, rect.top + 1),
                                      CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom),
                                      CRect(rect.left, rect.top, rect.left + 1, rect.bottom),
                                      CRect(rect.right - 1, rect.top, rect.right, rect.bottom)})
                dc.FillSolidRect(&side, text);
        if (!gridLines) {
            rect.right--;
            rect.bottom--;
        }
        rect.DeflateRect(1, 1);
    } else if (IsSelected()) {
        // Without grid lines the fill takes one extra pixel right and below, where a grid line
        // would otherwise run.
        const CRect fill = gridLines ? rect : CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        dc.FillSolidRect(&fill, System(QPalette::Highlight));
        text = System(QPalette::HighlightedText);
    } else if (erase) {
        const CRect fill = gridLines ? rect : CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        dc.FillSolidRect(&fill, back);
    }
    // DrawFixedEdges writes back a rect one pixel smaller on each side, so the text stays inside
    // the 3-D edges.
    if (IsFixed() && gridLines) {
        RECT inside = rect;
        DrawFixedEdges(dc, row, column, inside);
        rect = CRect(inside.left, inside.top, inside.right, inside.bottom);
    }
    dc.SetTextColor(text);
    // With no font object the DC keeps whatever font it already had selected.
    if (CFont* font = GetFontObject())
        dc.SelectObject(font);
    const int margin = static_cast<int>(GetMargin());
    // The margin is taken from the left and right only; the top and bottom keep the full height.
    rect.DeflateRect(margin, 0);
    // The image at the top left when it fits; the text starts past it either way.
    if (const QImage* image = grid->GetImageListImage(GetImage())) {
        // The image must fit the rect widened by both margins. With margin 2, a 16-pixel-wide text
        // area and a 20-pixel image, 16 + 4 >= 20, so it is drawn.
        if (rect.right + 2 * margin >= rect.left + image->width() &&
            rect.bottom + 2 * margin >= rect.top + image->height())
            dc.GetPainter().drawImage(QPoint(rect.left, rect.top), *image);
        rect.left += margin + image->width();
    }
    // The sort mark of the heading over the sort column.
    if (row == 0 && column == grid->GetSortColumn() && grid->GetSortColumn() >= 0) {
        // The mark's size is the height of "M" less 4, and at most the rect's height less 4. For
        // example, an "M" 16 high gives 12, but a rect 10 high cuts it to 6.
        int size = dc.GetTextExtent("M").cy - 4;
        if (size >= rect.Height())
            size = rect.Height() - 4;
        const bool vertical = IsVertical(GetFont());
        // For a vertical font the mark is centred across the cell; otherwise it sits against the
        // right edge.
        const int left = vertical ? rect.left + (rect.Width() - size) / 2 : rect.right - size;
        if (size > 0 && size + left < rect.right + 2 * margin) {
            const int bottom = rect.bottom - 1, top = bottom - size;
            CPen shadow(PS_SOLID, 0, System(QPalette::Dark));
            CPen light(PS_SOLID, 0, System(QPalette::Light));
            CPen* old = dc.SelectObject(&shadow);
            // Ascending draws an upward triangle with its left edge in the shadow pen and its base
            // and right edge light. Descending draws a downward one with its top and right edges
            // dark and its left edge light.
            if (grid->GetSortAscending()) {
                dc.MoveTo(left + size / 2, top);
                dc.LineTo(left, bottom);
                dc.SelectObject(&light);
                dc.LineTo(left + size, bottom);
                dc.LineTo(left + size / 2, top);
            } else {
                dc.MoveTo(left, top);
                dc.LineTo(left + size, top);
                dc.LineTo(left + size / 2, bottom);
                dc.SelectObject(&light);
                dc.LineTo(left, top);
            }
            // The previous pen goes back before the two local pens are destroyed at the end of the
            // block.
            dc.SelectObject(old);
            // Only a horizontal mark takes its width from the text area; a centred vertical mark
            // leaves the text rect as it is.
            if (!vertical)
                rect.right -= size;
        }
    }
    // The cell's own format, end ellipsis included, and never a mnemonic prefix.
    if (!IsEditing() && rect.right > rect.left)
        dc.DrawText(GetText(), rect, GetFormat() | DT_NOPREFIX);
    dc.RestoreDC(saved);
    return true;
}

// Raised edges (light top-left, dark bottom-right) by default. They are sunken when focus tracking
// is on and the valid focus cell shares this row or column. The rect comes back deflated by one
// pixel.
void CGridCellBase::DrawFixedEdges(CDC& dc, int row, int column, RECT& rect) const
{
    const CGridModel* grid = GetGrid();
    // Without a grid the focus is a default cell id and the raised branch is taken.
    const CGridCellId focus = grid ? grid->GetFocusCell() : CGridCellId{};
    CRect box(rect.left, rect.top, rect.right, rect.bottom);
    if (grid && grid->GetTrackFocusCell() && grid->IsValid(focus) && (focus.row == row || focus.col == column)) {
        // Sunken: the heading of the focus cell's row or column.
        dc.Draw3dRect(&box, System(QPalette::Dark), System(QPalette::Light));
    } else {
        dc.Draw3dRect(&box, System(QPalette::Light), System(QPalette::Dark));
    }
    box.DeflateRect(1, 1);
    rect = box;
}

SIZE CGridCellBase::GetCellExtent(CDC& dc) const
{
    // The text extent plus the image beside it: text 40x16 with a 16x20 image gives 56x20.
    SIZE size = GetTextExtent(GetText(), dc);
    if (const QImage* image = GetGrid() ? GetGrid()->GetImageListImage(GetImage()) : nullptr) {
        size.cx += image->width();
        size.cy = std::max(size.cy, static_cast<LONG>(image->height()));
    }
    return size;
}

SIZE CGridCellBase::GetTextExtent(const std::string& text, CDC& dc) const
{
    // The cell's font is selected only between the save and the restore, so the caller's DC is
    // unchanged afterwards.
    const int saved = dc.SaveDC();
    if (CFont* font = GetFontObject())
        dc.SelectObject(font);
    const uint32_t format = GetFormat();
    const int margin = static_cast<int>(GetMargin());
    SIZE size{};
    if (format & DT_SINGLELINE) {
        size = dc.GetTextExtent(text);
    } else {
        // The widest line sets the width; the drawing layer works out the height for it.
        size_t start = 0;
        // The loop runs while start is at most the size, so a trailing newline still yields an
        // empty last line. find's npos is clamped to the size, and end + 1 then passes the size,
        // which ends the loop. Empty text is measured as one empty line.
        while (start <= text.size()) {
            const size_t end = std::min(text.find('\n', start), text.size());
            size.cx = std::max(size.cx, dc.GetTextExtent(std::string_view(text).substr(start, end - start)).cx);
            start = end + 1;
        }
        CRect box(0, 0, size.cx, 0);
        // DT_CALCRECT only measures: the box keeps the widest line's width, and its height comes
        // back as the wrapped text's height.
        dc.DrawText(text, box, (format & ~DT_VCENTER) | DT_CALCRECT);
        size.cy = box.Height();
    }
    dc.RestoreDC(saved);
    // Margins add four times to the width and twice to the height. With margin 3, 40x16 becomes
    // 52x22.
    size.cx += 4 * margin;
    size.cy += 2 * margin;
    // A vertical font swaps the width and height.
    if (IsVertical(GetFont()))
        return SIZE{size.cy, size.cx};
    return size;
}

void CGridDefaultCell::SetFont(const LOGFONTA* font)
{
    // A null font is ignored, and the cell's font and measurements stay as they were.
    if (!font)
        return;
    CGridCell::SetFont(font);
    m_fontObject = std::make_unique<CFont>();
    m_fontObject->CreateFontIndirect(font);
    // The thread's measuring DC supplies the widths of a space and of the sample string, and the
    // sample's height. Its previous font is put back afterwards.
    CMeasureDC& dc = CMeasureDC::ThisThread();
    CFont* old = dc.SelectObject(m_fontObject.get());
    const CSize sample = dc.GetTextExtent(" XXXXXXXXXXXX ");
    MeasureFont(dc.GetTextExtent(" ").cx, sample.cx, sample.cy);
    dc.SelectObject(old);
}

}  // namespace gridctrl
