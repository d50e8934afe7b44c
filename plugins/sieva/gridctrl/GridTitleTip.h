// The title tip: a small window laid exactly over a cell whose text the cell clips, showing the whole text in the
// cell's font and the grid's title-tip colours. It takes no input: the pointer and keys stay with the grid, which
// hides it when the pointer leaves the cell, a key is pressed, a button goes down or the grid scrolls. Where the
// window system still gives the tip the pointer's events (it lies under the pointer), the tip hands them on to the
// grid as the grid's own. UI thread only.
#pragma once

#include "gridctrl/GridTypes.h"

#include <QWidget>

#include <memory>
#include <string>

namespace gridctrl {

class CGridTitleTip : public QWidget
{
public:
    // `grid` is the widget whose client coordinates Show takes (the grid's viewport).
    explicit CGridTitleTip(QWidget* grid);

    // Shows " text " over `titleRect` (grid client pixels), `xOffset` pixels in, when it is wider than the rectangle
    // leaves room for; `hoverRect` (the title rectangle when empty) is where the pointer may go while it shows.
    // Nothing for an empty rectangle, while it shows already, or while no window of the program is active. The
    // colours CLR_DEFAULT give the tip's own (the tooltip colours of the palette); `font` none gives the grid's.
    // True when it shows.
    bool Show(const QRect& titleRect, const std::string& text, int xOffset, const QRect& hoverRect,
              const LOGFONTA* font, COLORREF textColour, COLORREF backColour);
    void Hide();
    // Where the pointer may go (grid client pixels) while the tip shows.
    const QRect& HoverRect() const { return m_hover; }
    const std::string& Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* m_grid;
    QRect m_hover;
    std::string m_text;
    std::unique_ptr<LOGFONTA> m_font;
    COLORREF m_textColour = CLR_DEFAULT;
    COLORREF m_backColour = CLR_DEFAULT;
};

}  // namespace gridctrl
