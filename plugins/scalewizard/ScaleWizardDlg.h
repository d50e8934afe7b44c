// Asks what the ticks found on the picture mean: the real distance between two neighbouring ticks and its unit, and
// whether the user wants to name the calibration and keep it in the list (else it is used as it is). Built and
// driven without being shown: the widgets carry object names. UI thread.
#pragma once

#include "scalewizard/TickPeriod.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace scalewizard {

class CScaleWizardDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char* kDistanceName = "distance";
    static constexpr const char* kUnitName = "unit";
    static constexpr const char* kNameItName = "nameIt";

    CScaleWizardDlg(const TickPeriod& found, QWidget* parent = nullptr);

    double Distance() const;
    // One of the calibration units 1..7 (never pixels).
    int Unit() const;
    bool NameIt() const;

private:
    QDoubleSpinBox* m_distance = nullptr;
    QComboBox* m_unit = nullptr;
    QCheckBox* m_nameIt = nullptr;
};

}  // namespace scalewizard
