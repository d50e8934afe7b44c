// The in-place editor over one cell (an edit line on the grid's viewport). It closes itself on Enter, Tab, Esc, on
// leaving arrows and when it loses the focus, reports once to the grid and deletes itself. Private to the control.
#pragma once

#include "gridctrl/GridCtrl.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace gridctrl {

// The keys that move the focus cell, and that leave an editor opened by a key.
inline bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

class CGridInPlaceEdit : public QLineEdit
{
public:
    CGridInPlaceEdit(CGridCtrl* grid, QWidget* parent, const QRect& rect, Qt::Alignment alignment, int row,
                     int column, const QString& text, int key, const QString& character)
        : QLineEdit(parent), m_grid(grid), m_row(row), m_column(column), m_initial(text)
    {
        // Arrows leave an editor that a key opened (typing, Enter, Backspace, a move from the cell before); one
        // opened by a click or by F2, which opens it as a click does, keeps them for the caret.
        m_exitOnArrows = !character.isEmpty() || (key != 0 && key != Qt::Key_F2);
        setObjectName("gridEditor");
        setFrame(true);
        setAlignment(alignment);
        setGeometry(rect);
        setText(text);
        if (!character.isEmpty()) {
            // The typed character replaces the text, whatever character it is.
            setText(character);
            end(false);
        } else if (key == 0 || key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            end(false);
        } else if (key == Qt::Key_Backspace) {
            end(false);
            backspace();
        } else {
            selectAll();
        }
        show();
        setFocus(Qt::OtherFocusReason);
    }

    int Row() const { return m_row; }
    int Column() const { return m_column; }

    void Finish(int lastKey)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_lastKey = lastKey;
        hide();
        const std::string value = text().toStdString();
        CGridCtrl* grid = m_grid;
        const int row = m_row, column = m_column;
        deleteLater();
        grid->OnEditEnded(row, column, value, lastKey);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (key == Qt::Key_Escape) {
            setText(m_initial);
            Finish(key);
            return;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            Finish(key);
            return;
        }
        const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                           key == Qt::Key_PageUp || key == Qt::Key_PageDown;
        if (arrow && (m_exitOnArrows || (event->modifiers() & Qt::ControlModifier))) {
            Finish(key);
            return;
        }
        QLineEdit::keyPressEvent(event);
        // Widen to the text plus two blanks, up to the grid's right edge.
        const int wanted = fontMetrics().horizontalAdvance(text() + "  ") + 6;
        if (wanted > width())
            resize(std::min(wanted, parentWidget()->width() - x()), height());
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        Finish(0);
    }

    bool event(QEvent* event) override
    {
        // Tab belongs to the editor, not to the focus chain.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                keyPressEvent(key);
                return true;
            }
        }
        return QLineEdit::event(event);
    }

private:
    CGridCtrl* m_grid;
    int m_row;
    int m_column;
    QString m_initial;
    bool m_exitOnArrows = false;
    bool m_finished = false;
    int m_lastKey = 0;
};

}  // namespace gridctrl
