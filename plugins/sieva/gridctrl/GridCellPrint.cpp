// How a cell prints itself: its colours on paper (shaded or not, grey on a monochrome printer), a heading's 3-D
// edges, its image and its text with the format's flags.
#include "gridctrl/GridCell.h"

#include "gridctrl/GridColours.h"
#include "gridctrl/GridModel.h"
#include "gdi/GdiDefs.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace gridctrl {

namespace {

// DT_RIGHT wins over DT_CENTER. Vertical centring applies only together with DT_SINGLELINE, so
// DT_CENTER|DT_VCENTER without it gives AlignHCenter|AlignTop.
int Alignment(uint32_t format)
{
    const Qt::Alignment horizontal = (format & DT_RIGHT) ? Qt::AlignRight : (format & DT_CENTER) ? Qt::AlignHCenter
                                                                                                : Qt::AlignLeft;
    const bool single = format & DT_SINGLELINE;
    const Qt::Alignment vertical = single && (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    return static_cast<int>(horizontal | vertical) | (single ? Qt::TextSingleLine : 0);
}

}  // namespace

// A cell on paper: its colours as PrintColours chooses them, a heading's 3-D edges, its image and its text with the
// format's alignment, single line and end ellipsis.
bool CGridCellBase::PrintCell(QPainter& painter, int row, int column, const QRect& rect, bool shaded,
                              bool monochrome) const
{
    const CGridModel* grid = GetGrid();
    // Nothing is printed, and false returned, without a grid or for an empty rect.
    if (!grid || rect.isEmpty())
        return false;
    COLORREF text = 0, back = 0;
    bool background = false;
    PrintColours(shaded, monochrome, text, back, background);
    painter.save();
    if (background)
        painter.fillRect(rect.adjusted(0, 0, 1, 1), ToQColor(back));
    // Only a cell's own font counts, and only its weight (700 or more is bold) and italic; the
    // face and size stay the painter's.
    if (const LOGFONTA* own = IsDefaultFont() ? nullptr : GetFont()) {
        QFont font = painter.font();
        font.setBold(own->lfWeight >= 700);
        font.setItalic(own->lfItalic != 0);
        painter.setFont(font);
    }
    QRect box = rect;
    if (IsFixed() && grid->GetGridLines() != GVL_NONE) {
        // Light along the top and left, dark down the right and along the bottom; sunken for the focus's heading.
        const CGridCellId focus = grid->GetFocusCell();
        const bool sunken =
            grid->GetTrackFocusCell() && grid->IsValid(focus) && (focus.row == row || focus.col == column);
        const QColor light = QApplication::palette().color(QPalette::Light);
        const QColor dark = QApplication::palette().color(QPalette::Dark);
        painter.setPen(QPen(sunken ? dark : light, 0));
        painter.drawLine(box.topRight(), box.topLeft());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(QPen(sunken ? light : dark, 0));
        painter.drawLine(box.topRight(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        // The box shrinks by one pixel on each side so the text lies inside the drawn edges.
        box.adjust(1, 1, -1, -1);
    }
    const int margin = static_cast<int>(GetMargin());
    box.adjust(margin, 0, -margin, 0);
    // Unlike on screen, the image is printed without a fit check. The text then starts past it by
    // the margin plus its width.
    if (const QImage* image = grid->GetImageListImage(GetImage())) {
        painter.drawImage(box.topLeft(), *image);
        box.setLeft(box.left() + margin + image->width());
    }
    const uint32_t format = GetFormat();
    QString shown = QString::fromStdString(GetText());
    // Newlines become spaces so single-line text prints as one line.
    if (format & DT_SINGLELINE)
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Eliding is skipped when the box has no width left.
    if ((format & DT_END_ELLIPSIS) && box.width() > 0)
        shown = painter.fontMetrics().elidedText(shown, Qt::ElideRight, box.width(), Qt::TextSingleLine);
    painter.setPen(ToQColor(text));
    painter.drawText(box, Alignment(format), shown);
    painter.restore();
    return true;
}

void CGridCellBase::PrintColours(bool shaded, bool monochrome, COLORREF& text, COLORREF& back, bool& background) const
{
    // Black text and no background unless shading picks colours. back is meaningful only when
    // background ends up true.
    text = RGB(0, 0, 0);
    background = false;
    const CGridDefaultCell* fallback = GetDefaultCell();
    if (shaded && fallback) {
        const bool ownBack = GetBackColor() != CLR_DEFAULT;
        // A heading uses its own background or the default's, and fills only when that is not
        // CLR_DEFAULT. It uses its own text colour only when it has both its own background and
        // its own text colour.
        if (IsFixed()) {
            back = ownBack ? GetBackColor() : fallback->GetBackColor();
            background = back != CLR_DEFAULT;
            text = ownBack && GetTextColor() != CLR_DEFAULT ? GetTextColor() : fallback->GetTextColor();
        } else {
            // A non-fixed cell fills only when its own background differs from the default cell's,
            // so default-coloured cells print on plain paper.
            if (ownBack && GetBackColor() != fallback->GetBackColor()) {
                back = GetBackColor();
                background = true;
            }
            if (ownBack && GetTextColor() != CLR_DEFAULT)
                text = GetTextColor();
            else if (GetTextColor() != CLR_DEFAULT && GetTextColor() != fallback->GetTextColor())
                text = GetTextColor();
        }
        if (text == CLR_DEFAULT)
            text = RGB(0, 0, 0);
    }
    // Without a background, each channel is scaled by its own weight. White becomes (76, 150, 28).
    if (monochrome && !background)
        text = RGB(static_cast<BYTE>(GetRValue(text) * 0.30), static_cast<BYTE>(GetGValue(text) * 0.59),
                   static_cast<BYTE>(GetBValue(text) * 0.11));
}

}  // namespace gridctrl
