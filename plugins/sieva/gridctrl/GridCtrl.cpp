// The control itself: construction, the system colours and font it follows, and what it tells its owner.
#include "gridctrl/GridCtrl.h"

#include "gridctrl/GridColours.h"

#include "gridctrl/GridInPlaceEdit.h"

#include <QFontInfo>
#include <QScrollBar>

#include <cstring>

namespace gridctrl {

// The model is built with the control during member initialisation. After that, the observer and
// edit host are hooked up before anything can report back to the control.
CGridCtrl::CGridCtrl(int rows, int columns, int fixedRows, int fixedColumns, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(*this, rows, columns, fixedRows, fixedColumns)
{
    m_model.SetObserver(this);
    m_model.SetEditHost(this);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    // The system colours must be read before the loop below indexes them.
    ReadSystemColours();
    for (bool fixedRow : {false, true})
        for (bool fixedColumn : {false, true}) {
            CGridDefaultCell& cell = GetDefaultCell(fixedRow, fixedColumn);
            cell.SetTextColor(m_systemColours[0]);
            // Any default cell in a fixed row or column takes the button colour; only the
            // non-fixed one takes the base colour.
            cell.SetBackColor(fixedRow || fixedColumn ? m_systemColours[2] : m_systemColours[1]);
        }
    SetGridBkColor(m_systemColours[3]);
    ApplyFontToDefaultCells();
    // While the timer runs, each 25 ms tick calls OnAutoScroll.
    m_autoScroll.setInterval(25);
    connect(&m_autoScroll, &QTimer::timeout, this, [this] { OnAutoScroll(); });
    // Each bar's actions reach OnScrollAction with a flag telling vertical from horizontal.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(false, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(true, action); });
}

void CGridCtrl::ReadSystemColours()
{
    const QPalette colours = palette();
    // Index 0 is text, 1 base, 2 button and 3 shadow. changeEvent compares against these slots in
    // the same order.
    m_systemColours[0] = ToColorRef(colours.color(QPalette::Text));
    m_systemColours[1] = ToColorRef(colours.color(QPalette::Base));
    m_systemColours[2] = ToColorRef(colours.color(QPalette::Button));
    m_systemColours[3] = ToColorRef(colours.color(QPalette::Shadow));
}

void CGridCtrl::ApplyFontToDefaultCells()
{
    const QFont font = this->font();
    LOGFONTA logFont{};
    // The negative height gives the character height in pixels, as LOGFONT reads a negative
    // lfHeight.
    logFont.lfHeight = -QFontInfo(font).pixelSize();
    logFont.lfWeight = font.bold() ? 700 : 400;
    logFont.lfItalic = font.italic() ? 1 : 0;
    const QByteArray face = font.family().toUtf8();
    // At most the buffer less one byte is copied, and the zero-initialised record keeps the last
    // byte zero, so a long family name is cut but still terminated.
    std::strncpy(logFont.lfFaceName, face.constData(), sizeof logFont.lfFaceName - 1);
    for (bool fixedRow : {false, true})
        for (bool fixedColumn : {false, true})
            GetDefaultCell(fixedRow, fixedColumn).SetFont(&logFont);
}

void CGridCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        ApplyFontToDefaultCells();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        // Colours that still follow the system's take its new ones; colours the owner chose stay.
        const COLORREF old[4] = {m_systemColours[0], m_systemColours[1], m_systemColours[2], m_systemColours[3]};
        ReadSystemColours();
        for (bool fixedRow : {false, true})
            for (bool fixedColumn : {false, true}) {
                CGridDefaultCell& cell = GetDefaultCell(fixedRow, fixedColumn);
                if (cell.GetTextColor() == old[0])
                    cell.SetTextColor(m_systemColours[0]);
                if (cell.GetBackColor() == old[1])
                    cell.SetBackColor(m_systemColours[1]);
                if (cell.GetBackColor() == old[2] && (fixedRow || fixedColumn))
                    cell.SetBackColor(m_systemColours[2]);
            }
        if (GetGridBkColor() == old[3])
            SetGridBkColor(m_systemColours[3]);
        viewport()->update();
    }
    // The base class sees every change event, including the two handled here.
    QAbstractScrollArea::changeEvent(event);
}

CGridCtrl::~CGridCtrl()
{
    // Detaching first means the model's own teardown cannot call back into a control that is being
    // destroyed.
    m_model.SetObserver(nullptr);
    m_model.SetEditHost(nullptr);
    // Signals are blocked so that deleting the editor does not report an edit ending to this
    // control; the QPointer is null if the editor is already gone.
    if (m_editor)
        m_editor->blockSignals(true);
    delete m_editor.data();
}

std::unique_ptr<CGridCellBase> CGridCtrl::CreateCell(int row, int column)
{
    // The wrapper calls the model's base implementation. Calling the model's virtual CreateCell
    // would come straight back here.
    return m_model.ModelCreateCell(row, column);
}

void CGridCtrl::DestroyCell(int row, int column)
{
    m_model.ModelDestroyCell(row, column);
}

void CGridCtrl::OnGridChanged(bool layout)
{
    // A layout change also bumps the generation counter and updates the scroll bars; every change
    // repaints the whole viewport.
    if (layout) {
        ++m_layoutGeneration;
        UpdateScrollBars();
    }
    viewport()->update();
}

void CGridCtrl::OnCellChanged(int row, int column)
{
    InvalidateCell(row, column);
}

void CGridCtrl::OnNotify(int code, int row, int column)
{
    CGridNotifyInfo info;
    // The record names this control as the sender, with id 0 and the given code.
    info.hdr = NMHDR{this, 0, code};
    info.row = row;
    info.column = column;
    Notify(info);
}

void CGridCtrl::Notify(const CGridNotifyInfo& info)
{
    // With no onNotify set, notifications are dropped.
    if (onNotify)
        onNotify(info.hdr.code, info.row, info.column);
}

void CGridCtrl::OnCacheHint(const CGridCellRange& range)
{
    CGridCacheHint hint;
    hint.hdr = NMHDR{this, 0, GVN_ODCACHEHINT};
    hint.range = range;
    // The hint goes out twice: as a GVN_ODCACHEHINT notification carrying the range's top-left
    // cell, then as the full range through onCacheHint when set.
    OnNotify(GVN_ODCACHEHINT, hint.range.minRow, hint.range.minCol);
    if (onCacheHint)
        onCacheHint(hint.range);
}

void CGridCtrl::OnGetDispInfo(CGridDispInfo& info)
{
    info.hdr = NMHDR{this, 0, GVN_GETDISPINFO};
    // Exactly one of the two is used: the callback fills the record, or, without one, the owner
    // only hears the code with the row and column.
    if (onGetDispInfo)
        onGetDispInfo(info);
    else
        OnNotify(GVN_GETDISPINFO, info.item.row, info.item.col);
}

bool CGridCtrl::event(QEvent* event)
{
    // The window losing the activation takes the mouse with it.
    if (event->type() == QEvent::WindowDeactivate && m_leftDown)
        OnCaptureChanged();
    return QAbstractScrollArea::event(event);
}

}  // namespace gridctrl
