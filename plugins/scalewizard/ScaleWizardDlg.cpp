/*
 * Builds the dialog that reports the found tick spacing and asks for the real distance between
 * ticks, its unit, and whether to keep the calibration under a name. The constructor creates each
 * input widget, gives it the object name declared in the header, and sets its default. The three
 * getters only read those widgets back, so they are meaningful once the dialog has been accepted.
 */
#include "scalewizard/ScaleWizardDlg.h"

#include "scalewizard/ScaleWizardStrings.h"

#include "calibkeeper/CCalibKeeper.h"
#include "strings/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace scalewizard {

namespace {

// A stage micrometer's finest divisions are commonly 10 micrometres apart.
constexpr double kDefaultDistance = 10.0;
constexpr int kDefaultUnit = UNIT_MICROMETER;

QString Text(int id)
{
    return QString::fromStdString(ScaleWizardString(id));
}

}  // namespace

CScaleWizardDlg::CScaleWizardDlg(const TickPeriod& found, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(IDS_CAPTION));
    auto* layout = new QVBoxLayout(this);
    // The arguments match the %.3f, %d and %.1f placeholders of IDS_FOUND in order, which is why
    // the tick count is cast to int.
    auto* summary = new QLabel(QString::fromStdString(Format(ScaleWizardString(IDS_FOUND).c_str(), found.period,
                                                             static_cast<int>(found.ticks.size()), found.angle)));
    summary->setObjectName("found");
    summary->setWordWrap(true);
    layout->addWidget(summary);

    auto* form = new QFormLayout;
    m_distance = new QDoubleSpinBox;
    m_distance->setObjectName(kDistanceName);
    m_distance->setDecimals(4);
    // The lower bound keeps the distance strictly positive, since it becomes the real length of
    // one period.
    m_distance->setRange(0.0001, 1e6);
    m_distance->setValue(kDefaultDistance);
    form->addRow(Text(IDS_DISTANCE), m_distance);
    m_unit = new QComboBox;
    m_unit->setObjectName(kUnitName);
    // Each item carries its unit number as data, so Unit() returns the unit itself rather than the
    // row.
    for (int unit = UNIT_NANOMETER; unit <= UNIT_METER; ++unit)
        m_unit->addItem(QString::fromStdString(CCalibKeeper::GetUnitName(unit)), unit);
    // The default is chosen by its data, not its row, so it holds even if the unit list starts
    // elsewhere.
    m_unit->setCurrentIndex(m_unit->findData(kDefaultUnit));
    form->addRow(Text(IDS_UNIT), m_unit);
    layout->addLayout(form);

    m_nameIt = new QCheckBox(Text(IDS_NAME_IT));
    m_nameIt->setObjectName(kNameItName);
    m_nameIt->setChecked(true);
    layout->addWidget(m_nameIt);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

double CScaleWizardDlg::Distance() const
{
    return m_distance->value();
}

int CScaleWizardDlg::Unit() const
{
    return m_unit->currentData().toInt();
}

bool CScaleWizardDlg::NameIt() const
{
    return m_nameIt->isChecked();
}

}  // namespace scalewizard
