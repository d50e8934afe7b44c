// The three pages of the caliper dialog's tab control and the up-down control their read-only edits use: the
// overview (the profile graph of the current tool), the detectors (switches, colours and the threshold band) and
// the options (show names, decimal places, the colours of the tools and the graph). Each page works on the shared
// settings and asks CaliperMain for the current session at each use. Every control has its resource id as
// objectName. UI thread only.
#pragma once

#include "caliper/CaliperMain.h"

#include <QWidget>

#include <functional>

class CColorButton;
class CProfileView;
class QCheckBox;
class QLineEdit;

// An up-down control that writes its position into its buddy edit. A step asks `request` (when set) where it may
// land; without one it stops at the range's ends.
class CCaliperSpin : public QWidget
{
public:
    CCaliperSpin(QLineEdit* buddy, QWidget* parent);
    void SetRange(int low, int high);
    void SetPos(int pos) { m_pos = pos; }
    int Pos() const { return m_pos; }
    // One press of an arrow: +1 up, -1 down.
    void Step(int delta);
    std::function<int(int proposed)> request;

private:
    QLineEdit* m_buddy;
    int m_low = 0;
    int m_high = 100;
    int m_pos = 0;
};

namespace caliper {

// A read-only edit of the dialog's, 36 pixels wide, named by its id.
QLineEdit* ReadOnlyEdit(int id, QWidget* parent);
// An edit with its up-down control, in one row.
QWidget* EditWithSpin(QLineEdit* edit, CCaliperSpin* spin, QWidget* parent);
// The text of a caliper string as a QString.
QString QText(uint32_t id);

}  // namespace caliper

// Page 0: the profile graph (304 x 204) in static 5002.
class COverviewPage : public QWidget
{
public:
    COverviewPage(CaliperMain& main, QWidget* parent = nullptr);
    CProfileView* ProfileView() const { return m_profile; }

private:
    CProfileView* m_profile = nullptr;
};

// Page 1: the five detector switches with their colours, and the threshold band's two spins, which never cross.
class CDetectorPage : public QWidget
{
public:
    CDetectorPage(CaliperMain& main, QWidget* parent = nullptr);
    // Switches, colours, spin ranges and positions from the settings.
    void Reload();

private:
    CaliperMain& m_main;
    QCheckBox* m_detectors[caliper::kEdgeKinds] = {};
    CColorButton* m_kindColours[caliper::kEdgeKinds] = {};
    QLineEdit* m_upper = nullptr;
    QLineEdit* m_lower = nullptr;
    CCaliperSpin* m_upperSpin = nullptr;
    CCaliperSpin* m_lowerSpin = nullptr;
};

// Page 2: show names, decimal places and the colours of the tools, the curve, the grid and the frame.
class COptionsPage : public QWidget
{
public:
    COptionsPage(CaliperMain& main, QWidget* parent = nullptr);
    void Reload();

private:
    CaliperMain& m_main;
    QCheckBox* m_showNames = nullptr;
    QLineEdit* m_decimals = nullptr;
    CCaliperSpin* m_decimalsSpin = nullptr;
    CColorButton* m_colours[4] = {};
};
