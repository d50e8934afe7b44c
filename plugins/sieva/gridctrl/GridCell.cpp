/*
 * Implements the grid cell properties. Values a CGridCell leaves unset are resolved through the
 * grid's default cell for its fixed row and column state. The file also covers copying between
 * cells, opening and closing the in-place editor through the grid's edit host, and sizing default
 * cells from measured font metrics.
 */
#include "gridctrl/GridCell.h"

#include "gridctrl/GridModel.h"
#include "gdi/CFont.h"
#include "gdi/GdiDefs.h"

namespace gridctrl {

const std::string& CGridCellBase::GetText() const
{
    // A static empty string keeps the returned reference valid after the call.
    static const std::string none;
    return none;
}

const CGridDefaultCell* CGridCellBase::GetDefaultCell() const
{
    const CGridModel* grid = GetGrid();
    return grid ? &grid->GetDefaultCell(IsFixedRow(), IsFixedCol()) : nullptr;
}

COLORREF CGridCellBase::EffectiveTextColor() const
{
    const CGridDefaultCell* fallback = GetDefaultCell();
    // The base GetTextColor returns 0, never CLR_DEFAULT, so a base-only cell always keeps its own
    // colour. A cell without a grid keeps CLR_DEFAULT.
    return GetTextColor() != CLR_DEFAULT || !fallback ? GetTextColor() : fallback->GetTextColor();
}

COLORREF CGridCellBase::EffectiveBackColor() const
{
    const CGridDefaultCell* fallback = GetDefaultCell();
    return GetBackColor() != CLR_DEFAULT || !fallback ? GetBackColor() : fallback->GetBackColor();
}

void CGridCellBase::Assign(const CGridCellBase& other)
{
    SetText(other.GetText());
    SetImage(other.GetImage());
    SetData(other.GetData());
    SetState(other.GetState());
    SetFormat(other.GetFormat());
    SetTextColor(other.GetTextColor());
    SetBackColor(other.GetBackColor());
    // A cell that follows its default font passes none, so the target follows its own default cell
    // instead of freezing the inherited font.
    SetFont(other.IsDefaultFont() ? nullptr : other.GetFont());
    SetMargin(other.GetMargin());
}

bool CGridCellBase::GetTextRect(RECT& rect) const
{
    const CGridModel* grid = GetGrid();
    // Only the left edge moves, and only when the grid has an image at the cell's index.
    if (const QImage* image = grid ? grid->GetImageListImage(GetImage()) : nullptr)
        rect.left += static_cast<int>(GetMargin()) + image->width();
    return true;
}

uint32_t CGridCell::GetFormat() const
{
    if (m_format != kNotSet)
        return m_format;
    const CGridDefaultCell* fallback = GetDefaultCell();
    // A default cell is itself a CGridCell and may be its own default cell, so without the this
    // check it would recurse forever. With no fallback, kNotSet is returned.
    return fallback && fallback != this ? fallback->GetFormat() : m_format;
}

uint32_t CGridCell::GetMargin() const
{
    if (m_margin != kNotSet)
        return m_margin;
    const CGridDefaultCell* fallback = GetDefaultCell();
    return fallback && fallback != this ? fallback->GetMargin() : m_margin;
}

void CGridCell::SetFont(const LOGFONTA* font)
{
    if (!font) {
        m_font.reset();
        return;
    }
    // The existing font allocation is reused, and only its contents are copied.
    if (!m_font)
        m_font = std::make_unique<LOGFONTA>();
    *m_font = *font;
}

const LOGFONTA* CGridCell::GetFont() const
{
    if (m_font)
        return m_font.get();
    const CGridDefaultCell* fallback = GetDefaultCell();
    return fallback && fallback != this ? fallback->GetFont() : nullptr;
}

CFont* CGridCell::GetFontObject() const
{
    if (!m_font) {
        const CGridDefaultCell* fallback = GetDefaultCell();
        return fallback && fallback != this ? fallback->GetFontObject() : nullptr;
    }
    // One object for every cell with a font of its own, made again from this cell's font at every call: a cell
    // draws with it before the next cell asks.
    static thread_local CFont shared;
    shared.DeleteObject();
    shared.CreateFontIndirect(m_font.get());
    return &shared;
}

void CGridCell::Assign(const CGridCellBase& other)
{
    // Any other cell class is copied through its getters, so it hands over resolved values.
    const auto* cell = dynamic_cast<const CGridCell*>(&other);
    if (!cell) {
        CGridCellBase::Assign(other);
        return;
    }
    // A cell's unset values stay unset in the copy.
    SetText(cell->GetText());
    SetImage(cell->GetImage());
    SetData(cell->GetData());
    SetState(cell->GetState());
    // Reading the members rather than the getters keeps kNotSet, CLR_DEFAULT and no-font as they
    // are. The getters would copy the default cell's values instead.
    SetFormat(cell->m_format);
    SetTextColor(cell->m_textColour);
    SetBackColor(cell->m_backColour);
    SetFont(cell->m_font.get());
    SetMargin(cell->m_margin);
}

bool CGridCell::Edit(int row, int column, const RECT& rect, POINT, int controlId, int key,
                     const std::string& character)
{
    CGridEditHost* host = m_grid ? m_grid->GetEditHost() : nullptr;
    if (!host)
        return false;
    // IsEditing is already true while the host opens the editor, and it is cleared again if none
    // opens.
    m_editing = true;
    const uint32_t format = GetFormat();
    // DT_RIGHT is checked first, so a format with both DT_RIGHT and DT_CENTER opens right-aligned.
    const uint32_t alignment = (format & DT_RIGHT) ? DT_RIGHT : (format & DT_CENTER) ? DT_CENTER : DT_LEFT;
    m_editor = host->OpenInPlaceEdit(row, column, rect, alignment, controlId, m_text, key, character);
    if (!m_editor)
        m_editing = false;
    return m_editor != nullptr;
}

void CGridCell::EndEdit()
{
    // m_editor stays set here; OnEndEdit clears it once the editor has closed.
    if (m_editor && m_grid && m_grid->GetEditHost())
        m_grid->GetEditHost()->FinishInPlaceEdit(m_editor);
}

void CGridCell::OnEndEdit()
{
    m_editing = false;
    m_editor = nullptr;
}

void CGridCell::Reset()
{
    m_state = 0;
    m_text.clear();
    // Reset leaves m_data alone, unlike every other field.
    m_image = -1;
    m_format = kNotSet;
    m_margin = kNotSet;
    m_editing = false;
    m_grid = nullptr;
    m_textColour = CLR_DEFAULT;
    m_backColour = CLR_DEFAULT;
    m_font.reset();
    m_editor = nullptr;
}

CGridDefaultCell::~CGridDefaultCell() = default;

CGridDefaultCell::CGridDefaultCell()
{
    m_format = 0x8824;  // vertically centred, single line, no prefix, end ellipsis
    // The -1 arguments select the fallback margin and size.
    MeasureFont(-1, -1, -1);
}

void CGridDefaultCell::MeasureFont(int spaceWidth, int sampleWidth, int sampleHeight)
{
    // With real metrics, MeasureFont(4, 90, 13) gives margin 4, width 90 and height 19 (3 x 13 / 2
    // truncated).
    if (spaceWidth < 0 || sampleWidth <= 0 || sampleHeight <= 0) {
        // No font could be measured.
        m_margin = 3;
        m_width = 40;
        m_height = 16;
        return;
    }
    m_margin = static_cast<uint32_t>(spaceWidth);
    m_width = sampleWidth;
    m_height = 3 * sampleHeight / 2;
}

}  // namespace gridctrl
