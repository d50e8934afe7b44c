/*
 * Edits a target's ring gap and ring-shape flags. The gap edit is parsed with the C locale.
 * ApplyGap hands the value to SetGap, shows a message when SetGap refuses it, and then rewrites
 * the edit with the gap the target actually holds. The arrow buttons and the Up/Down keys in the
 * edit both go through Step, which moves the edited value by the target's calibration factor and
 * applies it at once. OnOK applies the typed gap, replaces only the circle and square bits of the
 * flags, and records the target as the latest settings for targets.
 */
#include "gobjects/ui/CObjectPropertyTarget.h"

#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/FiguronStrings.h"
#include "gobjects/shapes/CQvGObjectTarget.h"
#include "gobjects/ui/PageText.h"

#include "calibkeeper/CCalibKeeper.h"
#include "gdi/DialogFont.h"
#include "ui/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

CObjectPropertyTarget::CObjectPropertyTarget(CQvGObjectTarget* target, QWidget* parent)
    : CPropertyPage(FiguronUiText(IDS_PAGE_TARGET), parent),
      m_target(target),
      m_gap(new QLineEdit(this)),
      m_up(new QToolButton(this)),
      m_down(new QToolButton(this)),
      m_unit(new QLabel(QStringLiteral("mm"), this)),
      m_circle(new QCheckBox(FiguronUiText(IDS_TARGET_CIRCLE), this)),
      m_rectangle(new QCheckBox(FiguronUiText(IDS_TARGET_RECTANGLE), this))
{
    setFont(DialogTemplateFont());
    m_gap->setObjectName(QStringLiteral("gap"));
    m_up->setObjectName(QStringLiteral("gapUp"));
    m_down->setObjectName(QStringLiteral("gapDown"));
    m_unit->setObjectName(QStringLiteral("gapUnit"));
    m_circle->setObjectName(QStringLiteral("circle"));
    m_rectangle->setObjectName(QStringLiteral("rectangle"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // The filter lets the edit's Up/Down keys act like the arrow buttons.
    m_gap->installEventFilter(this);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(FiguronUiText(IDS_GAP), this), 0, 0);
    layout->addWidget(m_gap, 0, 1);
    layout->addWidget(m_up, 0, 2);
    layout->addWidget(m_down, 0, 3);
    layout->addWidget(m_unit, 0, 4);
    layout->addWidget(new QLabel(FiguronUiText(IDS_SHAPE), this), 1, 0);
    layout->addWidget(m_circle, 1, 1);
    layout->addWidget(m_rectangle, 1, 2, 1, 3);
    layout->setRowStretch(2, 1);
}

std::string CObjectPropertyTarget::FormatGap(double gap)
{
    // Six decimals, then trailing zeros and a bare point are stripped: 12.500000 becomes "12.5",
    // and 20.000000 becomes "20." and then "20". The check for '.' keeps the zeros of a string
    // without a point.
    std::string text = QString::number(gap, 'f', 6).toStdString();
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

double CObjectPropertyTarget::EditValue() const
{
    // Like atof: what does not read as a number is 0, which the gap rule then refuses.
    bool ok = false;
    // The C locale means "2.5" parses on any system while "2,5" fails and yields 0.
    const double value = QLocale::c().toDouble(m_gap->text().trimmed(), &ok);
    return ok ? value : 0.0;
}

BOOL CObjectPropertyTarget::OnInitDialog()
{
    if (!m_target)
        return 1;
    m_gap->setText(QString::fromStdString(FormatGap(m_target->GetCurrentGap())));
    const CCalibKeeper* calib = m_target->GetContainer() ? m_target->GetContainer()->GetCalibKeeper() : nullptr;
    // The unit label follows the container's calibration, falling back to pixels when there is
    // none.
    m_unit->setText(QString::fromStdString(CCalibKeeper::GetUnitName(calib ? calib->GetUnit() : UNIT_PIXEL)));
    // Each box reflects one bit of the flags.
    m_circle->setChecked(m_target->GetShapeFlags() & CQvGObjectTarget::kCircles);
    m_rectangle->setChecked(m_target->GetShapeFlags() & CQvGObjectTarget::kSquares);
    return 1;
}

void CObjectPropertyTarget::ApplyGap(double gap)
{
    if (!m_target)
        return;
    if (!m_target->SetGap(gap))
        AfxMessageBox(LoadFiguronString(IDS_TOO_SMALL));
    // The edit shows GetGap after the attempt, so a refused value is replaced by whatever gap the
    // target kept.
    m_gap->setText(QString::fromStdString(FormatGap(m_target->GetGap())));
}

void CObjectPropertyTarget::Step(int direction)
{
    if (!m_target || m_gap->text().isEmpty())
        return;
    // Example: edit "20", factor 0.5, Up gives ApplyGap(20.5) and the edit shows "20.5". Text that
    // does not parse counts as 0, so a step from it tries plus or minus the factor.
    const double step = m_target->GetCalibrationFactor();
    ApplyGap(EditValue() + (direction > 0 ? step : -step));
}

bool CObjectPropertyTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_gap && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Returning true consumes the key, so the edit never sees the arrow keys itself.
            return true;
        }
    }
    return CPropertyPage::eventFilter(watched, event);
}

void CObjectPropertyTarget::OnOK()
{
    if (!m_target)
        return;
    // If the typed gap is refused, the message appears here too, and OK still goes on to the
    // flags.
    ApplyGap(EditValue());
    // Other flag bits survive. Example: an extra bit plus kCircles, with only rectangle checked,
    // becomes the extra bit plus kSquares.
    int32_t flags = m_target->GetShapeFlags() & ~(CQvGObjectTarget::kCircles | CQvGObjectTarget::kSquares);
    if (m_circle->isChecked())
        flags |= CQvGObjectTarget::kCircles;
    if (m_rectangle->isChecked())
        flags |= CQvGObjectTarget::kSquares;
    m_target->SetShapeFlags(flags);
    // The ring shapes chosen here belong to the defaults as much as the gap does.
    if (CQvGObjectContainer* container = m_target->GetContainer())
        container->SetLatestProperty(m_target, SHAPE_TARGET);
}
