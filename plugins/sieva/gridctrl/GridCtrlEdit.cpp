// In-place editing: the steps an owner may override, and the editor a cell opens through the control.
#include "gridctrl/GridCtrl.h"

#include "gridctrl/GridInPlaceEdit.h"
#include "gridctrl/GridTitleTip.h"

#include "gdi/GdiDefs.h"

#include <QApplication>

namespace gridctrl {

// Opening fails without side effects beyond hiding the title tip when the cell is invalid or not
// editable, or when an editor is already open, because only one editor exists at a time. Otherwise
// the cell is scrolled into view first. GVN_BEGINLABELEDIT is sent before the cell's own Edit gets
// the cell rectangle, the key and the typed character.
bool CGridCtrl::BeginCellEdit(int row, int column, int key, const QString& character)
{
    HideTitleTip();
    if (!IsValid(row, column) || !IsCellEditable(row, column) || m_editor)
        return false;
    EnsureVisible(row, column);
    QRect rect;
    // Visibility is checked again after scrolling, since EnsureVisible may still leave the cell
    // off screen, and then no editor opens.
    if (!IsCellVisible(row, column) || !GetCellRect(row, column, rect))
        return false;
    OnNotify(GVN_BEGINLABELEDIT, row, column);
    CGridCellBase* cell = GetCell(row, column);
    constexpr int kEditorId = 8;
    // The editor covers the cell but its grid lines.
    return cell && cell->Edit(row, column, RECT{rect.left(), rect.top(), rect.right(), rect.bottom()},
                              POINT{-1, -1}, kEditorId, key, character.toStdString());
}

// Called back by a cell's Edit. Returns nullptr while another editor is open. DT_RIGHT and
// DT_CENTER map to Qt alignments and any other value means left. The RECT edges become a QRect
// size, so left 10 and right 60 give a width of 50.
CGridInPlaceEdit* CGridCtrl::OpenInPlaceEdit(int row, int column, const RECT& rect, uint32_t alignment, int,
                                             const std::string& text, int key, const std::string& character)
{
    if (m_editor)
        return nullptr;
    const Qt::Alignment align = alignment == DT_RIGHT    ? Qt::AlignRight
                                : alignment == DT_CENTER ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
    m_editor = new CGridInPlaceEdit(this, viewport(),
                                    QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), align,
                                    row, column, QString::fromStdString(text), key, QString::fromStdString(character));
    return m_editor;
}

void CGridCtrl::FinishInPlaceEdit(CGridInPlaceEdit* editor)
{
    // A pointer to an editor other than the current one is ignored.
    if (editor && editor == m_editor)
        editor->Finish(0);
}

void CGridCtrl::EndCellEdit()
{
    if (!m_editor)
        return;
    // The cell being edited tells its editor to finish; the editor then commits.
    CGridCellBase* cell = GetCell(m_editor->Row(), m_editor->Column());
    if (cell && cell->IsEditing())
        cell->EndEdit();
    // Checked again because the cell's EndEdit may already have finished the editor, and
    // OnEditEnded then cleared m_editor.
    if (m_editor)
        m_editor->Finish(0);
}

void CGridCtrl::CommitCellEdit(int row, int column, const std::string& text)
{
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return;
    // The text is written only when it changed, but OnEndEdit and the repaint happen every time.
    if (cell->GetText() != text)
        SetItemText(row, column, text);
    cell->OnEndEdit();
    InvalidateCell(row, column);
}

QLineEdit* CGridCtrl::Editor() const
{
    return m_editor.data();
}

void CGridCtrl::OnEditEnded(int row, int column, const std::string& text, int lastKey)
{
    // Cleared first so that BeginCellEdit, further down this method, is not refused as if an
    // editor were still open.
    m_editor = nullptr;
    CommitCellEdit(row, column, text);
    OnNotify(GVN_ENDLABELEDIT, row, column);
    // Focus comes back to the grid if it already had focus, if nothing has focus, or if only the
    // viewport has it. Any last key other than Escape or none also takes focus back.
    if (hasFocus() || QApplication::focusWidget() == nullptr || QApplication::focusWidget() == viewport())
        setFocus(Qt::OtherFocusReason);
    if (lastKey != Qt::Key_Escape && lastKey != 0)
        setFocus(Qt::OtherFocusReason);
    // A navigation key that ended the edit carries editing on: Tab in the last visible column
    // moves to the next row's first visible column and opens its editor there. At the grid's edge
    // the focus stays put and no new editor opens.
    if (IsNavigationKey(lastKey)) {
        const CGridCellId focus = GetFocusCell();
        const CGridCellId next = NextCell(lastKey, Qt::NoModifier);
        if (!(next == focus)) {
            MoveFocus(next, false);
            BeginCellEdit(next.row, next.col, lastKey);
        }
    }
}

}  // namespace gridctrl
