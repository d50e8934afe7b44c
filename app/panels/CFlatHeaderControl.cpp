/*
 * A horizontal header view that paints its own flat sections and runs its own column dragging in
 * place of Qt's section moving. A press on a section body followed by a move past the drag
 * distance shows a floating picture of the section, and a drop mark follows the pointer. On
 * release the section is moved to the marked slot, or its column is removed if the pointer ended
 * outside both the header and the removal window. One tagHDITEMEX record per model column, kept in
 * step by the model's column signals, holds width limits and a fixed-width style. Callbacks in
 * m_notify can veto a drag start or end, take over column removal, and hear of each release.
 */
#include "panels/CFlatHeaderControl.h"

#include "panels/CFlatHeaderDragWnd.h"
#include "panels/CFlatHeaderDropWnd.h"

#include <QAbstractItemModel>

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QStyle>
#include <algorithm>
#include <cstdlib>

namespace {

// Palette colours for the flat look: Button fills the faces, Light and Dark draw the raised edges,
// dividers and sort arrow.
QColor Face(const QWidget& w)
{
    return w.palette().color(QPalette::Button);
}
QColor Highlight(const QWidget& w)
{
    return w.palette().color(QPalette::Light);
}
QColor ShadowColour(const QWidget& w)
{
    return w.palette().color(QPalette::Dark);
}

// Top and left edges in `topLeft`, right and bottom edges in `bottomRight`.
void Draw3dRect(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // A rectangle with no area draws nothing; the top and left edges stop one pixel short, so the
    // bottom-right colour owns the top-right and bottom-left corners.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

}  // namespace

CFlatHeaderControl::CFlatHeaderControl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // Moving is ours: Qt's own section moving has no removal and no veto.
    setSectionsMovable(false);
    setSectionsClickable(true);
    setMouseTracking(true);
    // Resizes are held inside the record's limits; a record whose maximum is below its minimum
    // sets no limit. The corrected resize signals again with a size that is already in range, so
    // the clamp stops there.
    connect(this, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (logical < 0 || logical >= static_cast<int>(m_records.size()))
            return;
        const tagHDITEMEX& r = m_records[logical];
        if (r.iMaxWidth < r.iMinWidth)
            return;
        const int limited = std::clamp(size, r.iMinWidth, r.iMaxWidth);
        if (limited != size)
            resizeSection(logical, limited);
    });
}

CFlatHeaderControl::~CFlatHeaderControl() = default;

void CFlatHeaderControl::setModel(QAbstractItemModel* newModel)
{
    // Connections from the old model to this header go first, so the record lambdas below never
    // act on a model no longer shown.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QHeaderView::setModel(newModel);
    // Clearing before resizing gives every column of the new model a default record.
    m_records.clear();
    SyncRecords();
    if (!newModel)
        return;
    connect(newModel, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                // Only top-level columns have records; inserting columns 2 to 4 adds three default
                // records at index 2 and moves the old record 2 to index 5.
                if (parent.isValid())
                    return;
                first = std::clamp(first, 0, static_cast<int>(m_records.size()));
                m_records.insert(m_records.begin() + first, static_cast<size_t>(last - first + 1), tagHDITEMEX{});
                SyncRecords();
            });
    connect(newModel, &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                // A removal starting past the records changes nothing; otherwise the end is
                // clamped so erase stays in range.
                if (parent.isValid() || first >= static_cast<int>(m_records.size()))
                    return;
                last = std::min(last, static_cast<int>(m_records.size()) - 1);
                m_records.erase(m_records.begin() + first, m_records.begin() + last + 1);
                SyncRecords();
            });
    connect(newModel, &QAbstractItemModel::modelReset, this, [this] {
        m_records.clear();
        SyncRecords();
    });
}

int CFlatHeaderControl::ColumnCount() const
{
    // With no model there are no columns, so SyncRecords empties the records.
    return model() ? model()->columnCount(rootIndex()) : 0;
}

void CFlatHeaderControl::SyncRecords()
{
    // Resizing keeps the existing records and only appends defaults or drops the tail; a negative
    // count is taken as zero.
    m_records.resize(static_cast<size_t>(std::max(0, ColumnCount())));
}

int CFlatHeaderControl::SetProperty(int type, qintptr value)
{
    // Returns 1 and repaints for a known property, and 0 for any other type, leaving every setting
    // unchanged.
    switch (type) {
    case PropSpacing: m_spacing = static_cast<int>(value); break;
    case PropSortArrowSize:
        // The arrow size is packed as width in the low 16 bits and height in the next 16:
        // 0x0008000C gives width 12 and height 8.
        m_arrowWidth = static_cast<int>(value & 0xFFFF);
        m_arrowHeight = static_cast<int>((value >> 16) & 0xFFFF);
        break;
    case PropExtraBorder: m_extraBorder = value != 0; break;
    case PropRemoveCursor: m_removeCursor = QCursor(static_cast<Qt::CursorShape>(value)); break;
    // The removal window is kept as a raw pointer and read only when a drag starts.
    case PropRemovalWindow: m_removalWindow = reinterpret_cast<QWidget*>(value); break;
    default: return 0;
    }
    viewport()->update();
    return 1;
}

int CFlatHeaderControl::GetItemEx(int index, tagHDITEMEX& record) const
{
    // An index outside the records returns 0 and leaves `record` as it was.
    if (index < 0 || index >= static_cast<int>(m_records.size()))
        return 0;
    record = m_records[index];
    return 1;
}

int CFlatHeaderControl::SetItemEx(int index, const tagHDITEMEX& record)
{
    if (index < 0 || index >= static_cast<int>(m_records.size()))
        return 0;
    m_records[index] = record;
    // The fixed-width style also switches the section's resize mode, and a valid width range is
    // applied to the current width at once.
    setSectionResizeMode(index, (record.nStyle & HDF_EX_FIXEDWIDTH) ? Fixed : Interactive);
    if (record.iMaxWidth >= record.iMinWidth)
        resizeSection(index, std::clamp(sectionSize(index), record.iMinWidth, record.iMaxWidth));
    return 1;
}

QSize CFlatHeaderControl::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // The extra border widens the hint by two pixels.
    if (m_extraBorder)
        size.rwidth() += 2;
    return size;
}

void CFlatHeaderControl::DrawItem(QPainter& painter, const QRect& rect, int logical, bool sorted, bool ascending) const
{
    if (!model() || rect.width() <= 0)
        return;
    const QString text = model()->headerData(logical, orientation(), Qt::DisplayRole).toString();
    const QVariant alignData = model()->headerData(logical, orientation(), Qt::TextAlignmentRole);
    // Only the model's horizontal alignment is used; text is always centred vertically.
    const Qt::Alignment align =
        alignData.isValid() ? Qt::Alignment(alignData.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
    QRect textRect = rect;
    // The item's image comes first, followed by the spacing like every part.
    const QVariant decoration = model()->headerData(logical, orientation(), Qt::DecorationRole);
    QPixmap image;
    // An icon is rendered four pixels shorter than the item, while a pixmap is drawn at its own
    // size.
    if (decoration.canConvert<QIcon>())
        image = decoration.value<QIcon>().pixmap(QSize(rect.height() - 4, rect.height() - 4));
    else if (decoration.canConvert<QPixmap>())
        image = decoration.value<QPixmap>();
    if (!image.isNull()) {
        // The image is centred vertically at the item's left edge.
        const int top = rect.top() + (rect.height() - image.height()) / 2;
        painter.drawPixmap(rect.left(), top, image);
        textRect.setLeft(rect.left() + image.width() + m_spacing);
    }
    if (sorted)
        textRect.setRight(rect.right() - m_arrowWidth - m_spacing);
    const QFontMetrics metrics(font());
    // The text is cut with an ellipsis to fit, and a negative width is taken as zero.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, textRect.width()));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(textRect, int(align) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (!sorted)
        return;
    // The arrow follows the text.
    const int textEnd = std::min(textRect.right(), textRect.left() + metrics.horizontalAdvance(shown));
    const int left = (align & Qt::AlignLeft) ? textEnd + m_spacing : rect.right() - m_arrowWidth;
    const int top = rect.top() + (rect.height() - m_arrowHeight) / 2;
    const int w = m_arrowWidth;
    const int h = m_arrowHeight;
    // Ascending points up with the apex at the top centre, descending points down; the left side
    // is drawn dark and the right side and base light.
    const QPoint apex = ascending ? QPoint(left + w / 2, top) : QPoint(left + w / 2, top + h);
    const QPoint a = ascending ? QPoint(left, top + h) : QPoint(left, top);
    const QPoint b = ascending ? QPoint(left + w, top + h) : QPoint(left + w, top);
    painter.setPen(ShadowColour(*this));
    painter.drawLine(a, apex);
    painter.setPen(Highlight(*this));
    painter.drawLine(apex, b);
    painter.drawLine(b, a);
}

void CFlatHeaderControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Face(*this));
    painter.setFont(font());
    const int n = count();
    // The last visible section in visual order is found first because it gets no divider.
    int lastVisible = -1;
    for (int v = 0; v < n; ++v)
        if (!isSectionHidden(logicalIndex(v)))
            lastVisible = v;
    // The pressed look needs a press on a section body with the left button still held, and it is
    // not shown while dragging.
    const bool pressedLook = m_pressed >= 0 && m_pressOnBody && (QApplication::mouseButtons() & Qt::LeftButton);
    for (int v = 0; v < n; ++v) {
        const int logical = logicalIndex(v);
        if (isSectionHidden(logical))
            continue;
        const QRect item(sectionViewportPosition(logical), 0, sectionSize(logical), viewport()->height());
        if (!item.intersects(event->rect()))
            continue;
        const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logical;
        // Each item's contents are inset by the spacing on both sides.
        DrawItem(painter, item.adjusted(m_spacing, 0, -m_spacing, 0), logical, sorted,
                 sortIndicatorOrder() == Qt::AscendingOrder);
        if (pressedLook && logical == m_pressed && !m_dragging) {
            painter.save();
            // XOR with white inverts the whole section to show it pressed.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.fillRect(item, Qt::white);
            painter.restore();
        }
        if (v != lastVisible) {
            // The divider is a dark pixel column just inside the right edge and a light one on it,
            // inset two pixels top and bottom.
            const int right = item.left() + item.width();
            painter.fillRect(QRect(right - 1, 2, 1, item.height() - 4), ShadowColour(*this));
            painter.fillRect(QRect(right, 2, 1, item.height() - 4), Highlight(*this));
        }
    }
    // The outer border covers only the sections still to the right of the scroll offset, capped at
    // the viewport width.
    const int total = length() - offset();
    if (total > 0)
        Draw3dRect(painter, QRect(0, 0, std::min(total, viewport()->width()), viewport()->height()), Highlight(*this),
                   ShadowColour(*this));
}

namespace {

// The logical column whose divider (right edge) is under `x`, or -1.
int DividerAt(const QHeaderView& header, int x)
{
    // A divider is hit within the style's grip margin of a section's right edge; the first hit in
    // visual order wins.
    const int grip = header.style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, &header);
    for (int v = 0; v < header.count(); ++v) {
        const int logical = header.logicalIndex(v);
        if (header.isSectionHidden(logical))
            continue;
        const int right = header.sectionViewportPosition(logical) + header.sectionSize(logical);
        if (std::abs(x - right) <= grip)
            return logical;
    }
    return -1;
}

}  // namespace

void CFlatHeaderControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    m_pressPoint = pos;
    const int divider = DividerAt(*this, pos.x());
    // A press on a divider is not a body press; on a fixed-width column it is swallowed so the
    // base view starts no resize.
    if (divider >= 0) {
        m_pressed = -1;
        m_pressOnBody = false;
        if (divider < static_cast<int>(m_records.size()) && (m_records[divider].nStyle & HDF_EX_FIXEDWIDTH))
            return;  // a fixed column keeps its width
        QHeaderView::mousePressEvent(event);
        return;
    }
    // A body press is recorded and repainted so the pressed look shows at once.
    m_pressed = logicalIndexAt(pos);
    m_pressOnBody = m_pressed >= 0;
    viewport()->update();
    QHeaderView::mousePressEvent(event);
}

void CFlatHeaderControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int divider = DividerAt(*this, event->position().toPoint().x());
    // A double-click on a fixed-width divider is swallowed so the base view does not resize that
    // column.
    if (divider >= 0 && divider < static_cast<int>(m_records.size()) && (m_records[divider].nStyle & HDF_EX_FIXEDWIDTH))
        return;
    QHeaderView::mouseDoubleClickEvent(event);
}

void CFlatHeaderControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint globalPos = event->globalPosition().toPoint();
    // While dragging, every move goes to TrackDrag and the base view sees none.
    if (m_dragging) {
        TrackDrag(pos, globalPos);
        return;
    }
    // A drag needs the left button held, a body press on a logical column above 0, drag-and-drop
    // enabled and a move of at least the drag distance.
    if ((event->buttons() & Qt::LeftButton) && m_pressOnBody && m_pressed > 0 && m_dragDrop &&
        (pos - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        StartDrag(globalPos);
        // If StartDrag was vetoed, the move falls through to the base view.
        if (m_dragging) {
            TrackDrag(pos, globalPos);
            return;
        }
    }
    QHeaderView::mouseMoveEvent(event);
}

void CFlatHeaderControl::StartDrag(const QPoint& globalPos)
{
    // A beginDrag callback returning true vetoes the drag, and the cleared body press keeps later
    // moves from asking again.
    if (m_notify.beginDrag && m_notify.beginDrag(m_pressed)) {
        m_pressOnBody = false;  // vetoed: this press drags no more
        return;
    }
    const QRect item(sectionViewportPosition(m_pressed), 0, sectionSize(m_pressed), viewport()->height());
    // The floating picture is the section drawn as in paintEvent, plus a raised border.
    QPixmap picture(item.size());
    picture.fill(Face(*this));
    {
        QPainter painter(&picture);
        painter.setFont(font());
        const QRect local(QPoint(0, 0), item.size());
        DrawItem(painter, local.adjusted(m_spacing, 0, -m_spacing, 0), m_pressed,
                 isSortIndicatorShown() && sortIndicatorSection() == m_pressed,
                 sortIndicatorOrder() == Qt::AscendingOrder);
        Draw3dRect(painter, local, Highlight(*this), ShadowColour(*this));
    }
    // The drag window is owned by m_dragWindow; resetting it destroys any earlier one.
    auto* window = new CFlatHeaderDragWnd(picture, QRect(viewport()->mapToGlobal(item.topLeft()), item.size()),
                                          m_pressed);
    m_dragWindow.reset(window);
    window->show();

    // The removal area is captured once, in global coordinates; it stays empty when the window is
    // missing or hidden.
    m_removalRect = QRect();
    if (m_removalWindow && m_removalWindow->isVisible())
        m_removalRect = QRect(m_removalWindow->mapToGlobal(QPoint(0, 0)), m_removalWindow->size());
    m_dragging = true;
    Q_UNUSED(globalPos);
}

void CFlatHeaderControl::TrackDrag(const QPoint& pos, const QPoint& globalPos)
{
    // The drag window is kept centred on the pointer.
    if (m_dragWindow)
        m_dragWindow->move(globalPos - QPoint(m_dragWindow->width() / 2, m_dragWindow->height() / 2));

    int drop = -1;
    const bool overHeader = viewport()->rect().contains(pos);
    const int over = overHeader ? logicalIndexAt(pos.x()) : -1;
    if (overHeader) {
        // Coming back over the header cancels a removal.
        m_outside = 0;
        m_markedForRemoval = false;
        if (over >= 0) {
            // A pointer past a section's centre picks the slot after it: a section at visual 3
            // spanning 100 to 199 with x at 160 gives drop 4.
            const int centre = sectionViewportPosition(over) + sectionSize(over) / 2;
            drop = visualIndex(over) + (pos.x() > centre ? 1 : 0);
        }
        viewport()->setCursor(Qt::ArrowCursor);
    } else if (m_removalRect.contains(globalPos)) {
        m_outside = 1;
        m_markedForRemoval = false;
        viewport()->setCursor(Qt::ArrowCursor);
    } else {
        m_outside = -1;
        m_markedForRemoval = true;
        viewport()->setCursor(m_removeCursor);
    }
    // Dropping at its own slot or the one after would not change the order, so no mark: with own
    // 2, drops 2 and 3 become -1.
    const int own = visualIndex(m_pressed);
    if (drop == own || drop == own + 1)
        drop = -1;
    m_dropPosition = drop;
    ShowDropMark(drop);
}

void CFlatHeaderControl::ShowDropMark(int position)
{
    // Position count() is valid and marks the slot after the last section; anything outside hides
    // the mark.
    if (position < 0 || position > count()) {
        m_dropWindow.reset();
        return;
    }
    // The drop window is created once, with the header's height and the drop colour, and reused.
    if (!m_dropWindow)
        m_dropWindow = std::make_unique<CFlatHeaderDropWnd>(height(), m_dropColor);
    // The drop line: the left edge of the item at that position, or the right edge of the last one.
    int x = 0;
    if (position < count()) {
        x = sectionViewportPosition(logicalIndex(position));
    } else {
        const int last = logicalIndex(count() - 1);
        x = sectionViewportPosition(last) + sectionSize(last);
    }
    const QPoint line = viewport()->mapToGlobal(QPoint(x, viewport()->height() / 2));
    m_dropWindow->PlaceAt(line.x(), line.y());
    m_dropWindow->show();
}

void CFlatHeaderControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    const int pressed = m_pressed;
    const bool wasDragging = m_dragging;
    if (wasDragging) {
        const int drop = m_dropPosition;
        // An endDrag callback returning true vetoes both the move and the removal.
        const bool vetoed = m_notify.endDrag && m_notify.endDrag(pressed, drop);
        if (!vetoed && drop >= 0 && drop <= count()) {
            const int from = visualIndex(pressed);
            // moveSection takes the slot after the section leaves its old one, so from 1 with drop
            // 4 the section goes to 3.
            moveSection(from, drop > from ? drop - 1 : drop);
        } else if (!vetoed && m_markedForRemoval) {
            // A removeColumn callback takes the place of removing the column from the model.
            const bool removed = m_notify.removeColumn ? m_notify.removeColumn(pressed)
                                                       : (model() && model()->removeColumn(pressed, rootIndex()));
            Q_UNUSED(removed);
        }
        EndDrag();
        // Let the base view end its press without taking the drop for a click.
        QMouseEvent away(QEvent::MouseButtonRelease, QPointF(-10000, -10000), event->globalPosition(), Qt::LeftButton,
                         Qt::NoButton, event->modifiers());
        QHeaderView::mouseReleaseEvent(&away);
    } else {
        QHeaderView::mouseReleaseEvent(event);
    }
    // Press state is cleared after each left release, and buttonReleased is called only when the
    // press was on a section body.
    m_pressed = -1;
    m_pressOnBody = false;
    viewport()->update();
    if (pressed >= 0 && m_notify.buttonReleased)
        m_notify.buttonReleased();
}

void CFlatHeaderControl::EndDrag()
{
    // Both windows are destroyed and the cursor restored, leaving no drag state for the next
    // press.
    m_dragWindow.reset();
    m_dropWindow.reset();
    m_dragging = false;
    m_markedForRemoval = false;
    m_outside = 0;
    m_dropPosition = -1;
    viewport()->unsetCursor();
}
