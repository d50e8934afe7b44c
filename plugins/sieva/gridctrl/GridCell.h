// The cells of the grid. CGridCellBase is the interface every cell class offers the grid (state bits, property
// accessors, drawing, measuring, printing, editing and mouse events), with placeholders where a cell keeps no
// property; CGridCell keeps text, data, image, state, format, colours, font and margin, and whatever it leaves
// unset (format and margin kNotSet, colours CLR_DEFAULT, no font) comes from the grid's default cell for its
// position. A derived cell class (made by the grid's cell factory, see CGridModel::SetDefaultCellType) changes how
// a cell looks or reacts.
#pragma once

#include "gridctrl/GridTypes.h"

#include <QtCore/qnamespace.h>

#include <memory>
#include <string>

class CDC;
class CFont;
class QPainter;
class QRect;

namespace gridctrl {

class CGridModel;
class CGridDefaultCell;
class CGridInPlaceEdit;

// Where a cell opens its in-place editor: the grid control, which owns the window (the model knows no widgets).
class CGridEditHost
{
public:
    virtual ~CGridEditHost() = default;
    // Opens the editor over `rect` (cell pixels) with the text `alignment` (DT_LEFT, DT_CENTER or DT_RIGHT), the
    // cell's text and what opened it: `character` non-empty types it in, otherwise `key` (a Qt key; 0 for a click)
    // decides where the caret goes. None when it cannot be opened.
    virtual CGridInPlaceEdit* OpenInPlaceEdit(int row, int column, const RECT& rect, uint32_t alignment, int controlId,
                                              const std::string& text, int key, const std::string& character) = 0;
    // Tells an open editor to finish (it reports its text back to the grid).
    virtual void FinishInPlaceEdit(CGridInPlaceEdit* editor) = 0;
};

class CGridCellBase
{
public:
    CGridCellBase() = default;
    virtual ~CGridCellBase() = default;
    CGridCellBase(const CGridCellBase&) = delete;
    CGridCellBase& operator=(const CGridCellBase&) = delete;

    // --- Setters: the base keeps only the state ---
    virtual void SetText(std::string) {}
    virtual void SetImage(int) {}
    virtual void SetData(intptr_t) {}
    virtual void SetState(uint32_t state) { m_state = state; }
    virtual void SetFormat(uint32_t) {}
    virtual void SetTextColor(COLORREF) {}
    virtual void SetBackColor(COLORREF) {}
    virtual void SetFont(const LOGFONTA*) {}
    virtual void SetMargin(uint32_t) {}
    virtual void SetGrid(const CGridModel*) {}
    // The cell's position, for cell classes that need it; nothing by default.
    virtual void SetCoords(int /*row*/, int /*column*/) {}

    // --- Getters: placeholders in the base ---
    virtual const std::string& GetText() const;
    virtual std::string GetTipText() const { return GetText(); }
    virtual int GetImage() const { return -1; }
    virtual intptr_t GetData() const { return 0; }
    virtual uint32_t GetState() const { return m_state; }
    virtual uint32_t GetFormat() const { return 0; }
    // Own colours; CLR_DEFAULT when not set.
    virtual COLORREF GetTextColor() const { return 0; }
    virtual COLORREF GetBackColor() const { return 0; }
    virtual const LOGFONTA* GetFont() const { return nullptr; }
    // The font to draw with (owned by the cell classes, valid until the next call); none: the DC's font.
    virtual CFont* GetFontObject() const { return nullptr; }
    virtual const CGridModel* GetGrid() const { return nullptr; }
    virtual uint32_t GetMargin() const { return 0; }
    // The grid's default cell for this cell's fixed state; none without a grid.
    virtual const CGridDefaultCell* GetDefaultCell() const;
    virtual bool IsDefaultFont() const { return false; }
    virtual bool IsEditing() const { return false; }

    bool IsFocused() const { return GetState() & GVIS_FOCUSED; }
    bool IsFixed() const { return GetState() & GVIS_FIXED; }
    bool IsFixedCol() const { return GetState() & GVIS_FIXEDCOL; }
    bool IsFixedRow() const { return GetState() & GVIS_FIXEDROW; }
    bool IsSelected() const { return GetState() & GVIS_SELECTED; }
    bool IsReadOnly() const { return GetState() & GVIS_READONLY; }
    bool IsModified() const { return GetState() & GVIS_MODIFIED; }
    bool IsDropHighlighted() const { return GetState() & GVIS_DROPHILITED; }
    // Own colour, else the default cell's.
    COLORREF EffectiveTextColor() const;
    COLORREF EffectiveBackColor() const;

    // Copies every property of `other` through the setters.
    virtual void Assign(const CGridCellBase& other);
    // The state back to 0 (a CGridCell resets everything but its data value).
    virtual void Reset() { m_state = 0; }

    // Paints the cell into `rect` (its last pixel row and column are the grid lines'): background, focus frame,
    // heading edges, image, sort mark and text with the cell's format. False without a grid or default cell, or
    // with an empty rectangle.
    virtual bool Draw(CDC& dc, int row, int column, const RECT& rect, bool eraseBackground) const;
    // The part of `rect` its text is drawn in: right of its image. True.
    virtual bool GetTextRect(RECT& rect) const;
    // Where the title tip shows the whole text.
    virtual bool GetTipTextRect(RECT& rect) const { return GetTextRect(rect); }
    // The size the cell needs for `text` in its font: text + 4 x margin wide, text + 2 x margin high (turned for
    // vertical text).
    virtual SIZE GetTextExtent(const std::string& text, CDC& dc) const;
    // Its text's extent, widened by its image and at least as high.
    virtual SIZE GetCellExtent(CDC& dc) const;
    // Opens the in-place editor over `rect` (see CGridEditHost); false when the cell does not edit.
    virtual bool Edit(int /*row*/, int /*column*/, const RECT& /*rect*/, POINT /*point*/, int /*controlId*/,
                      int /*key*/, const std::string& /*character*/ = {})
    {
        return false;
    }
    // Tells an open editor to finish.
    virtual void EndEdit() {}
    // Prints the cell into `rect` of a printout: with `shaded` the cell's colours are used, else black text on the
    // paper; on a `monochrome` printer a text without a background is turned to grey. Heading cells get their 3-D
    // edges when the grid draws lines; the text keeps the format's flags (alignment, single line, end ellipsis).
    // False without a grid or with an empty rectangle.
    virtual bool PrintCell(QPainter& painter, int row, int column, const QRect& rect, bool shaded,
                           bool monochrome) const;
    // The colours PrintCell uses; `background` false when the paper shows through.
    void PrintColours(bool shaded, bool monochrome, COLORREF& text, COLORREF& back, bool& background) const;
    // The editor has closed.
    virtual void OnEndEdit() {}

    // Mouse events on the cell, with the point relative to its top left. Nothing by default.
    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseLeave() {}
    virtual void OnClick(POINT) {}
    virtual void OnClickDown(POINT) {}
    virtual void OnRClick(POINT) {}
    virtual void OnDblClick(POINT) {}
    // The cursor over the cell: the arrow. True when it chose one.
    virtual bool OnSetCursor(Qt::CursorShape& cursor) const
    {
        cursor = Qt::ArrowCursor;
        return true;
    }

protected:
    // Draws the 3-D edges of a heading cell (raised, or sunken when it heads the focus cell's row or column) and
    // shrinks `rect` inside them.
    void DrawFixedEdges(CDC& dc, int row, int column, RECT& rect) const;

    uint32_t m_state = 0;
};

class CGridCell : public CGridCellBase
{
public:
    CGridCell() { Reset(); }

    void SetText(std::string text) override { m_text = std::move(text); }
    void SetImage(int image) override { m_image = image; }
    void SetData(intptr_t data) override { m_data = data; }
    void SetFormat(uint32_t format) override { m_format = format; }
    void SetTextColor(COLORREF colour) override { m_textColour = colour; }
    void SetBackColor(COLORREF colour) override { m_backColour = colour; }
    void SetMargin(uint32_t margin) override { m_margin = margin; }
    void SetGrid(const CGridModel* grid) override { m_grid = grid; }
    // Its own copy of `font`; none makes the cell follow its default cell's font again.
    void SetFont(const LOGFONTA* font) override;

    const std::string& GetText() const override { return m_text; }
    int GetImage() const override { return m_image; }
    intptr_t GetData() const override { return m_data; }
    // Own value, or the default cell's when not set.
    uint32_t GetFormat() const override;
    uint32_t GetMargin() const override;
    COLORREF GetTextColor() const override { return m_textColour; }
    COLORREF GetBackColor() const override { return m_backColour; }
    // Own font, else the default cell's; none when neither has one (the grid's font applies).
    const LOGFONTA* GetFont() const override;
    // With a font of its own: one font object shared by all cells, made from it at every call; else the default
    // cell's.
    CFont* GetFontObject() const override;
    const CGridModel* GetGrid() const override { return m_grid; }
    bool IsDefaultFont() const override { return !m_font; }
    bool IsEditing() const override { return m_editing; }

    // Copies every property of `other` (from a CGridCell its unset values stay unset).
    void Assign(const CGridCellBase& other) override;
    // Everything but the data value back to "not set".
    void Reset() override;

    // Editing on, the grid's in-place editor opened over `rect` with the format's alignment.
    bool Edit(int row, int column, const RECT& rect, POINT point, int controlId, int key,
              const std::string& character = {}) override;
    void EndEdit() override;
    void OnEndEdit() override;

protected:
    std::string m_text;
    // A new cell holds 0 rather than whatever the memory held.
    intptr_t m_data = 0;
    int m_image = -1;
    uint32_t m_format = kNotSet;
    COLORREF m_textColour = CLR_DEFAULT;
    COLORREF m_backColour = CLR_DEFAULT;
    uint32_t m_margin = kNotSet;
    bool m_editing = false;
    const CGridModel* m_grid = nullptr;
    std::unique_ptr<LOGFONTA> m_font;
    CGridInPlaceEdit* m_editor = nullptr;
};

// The cell a grid keeps for each kind of position (normal, fixed column, fixed row, fixed corner). It is always
// read-only and keeps no state or data of its own.
class CGridDefaultCell : public CGridCell
{
public:
    CGridDefaultCell();
    ~CGridDefaultCell() override;
    void SetData(intptr_t) override {}
    void SetState(uint32_t) override {}
    void SetCoords(int, int) override {}
    uint32_t GetState() const override { return m_state | GVIS_READONLY; }
    // Its own font only: a default cell is where the fall-back ends.
    const LOGFONTA* GetFont() const override { return m_font.get(); }
    CFont* GetFontObject() const override { return m_fontObject.get(); }
    // Takes the font (none is ignored) and measures margin, width and height on it.
    void SetFont(const LOGFONTA* font) override;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetWidth(int width) { m_width = width; }
    void SetHeight(int height) { m_height = height; }
    // Margin, width and height measured on a font: a space, " XXXXXXXXXXXX ", and 3/2 of its height.
    void MeasureFont(int spaceWidth, int sampleWidth, int sampleHeight);
    int GetExtra() const { return m_extra; }
    void SetExtra(int value) { m_extra = value; }

private:
    int m_width = 30;
    int m_height = 10;
    int m_extra = 0;
    std::unique_ptr<CFont> m_fontObject;
};

}  // namespace gridctrl
