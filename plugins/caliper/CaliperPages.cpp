/*
 * Builds the caliper dialog's three tab pages out of Qt widgets and wires each control straight to
 * the shared CCaliperSettings held by CaliperMain. Colour buttons and the decimals edit also
 * re-apply the current session at once, while the detector switches and thresholds only write the
 * setting. Read-only edits are driven by CCaliperSpin: an arrow press clamps the position, lets
 * the optional request callback adjust it, then writes the number into the buddy edit. Reload on
 * each page copies the settings back into the controls, with the checkbox and decimals signals
 * blocked so the handlers connected here do not write the same values back.
 */
#include "caliper/CaliperPages.h"

#include "caliper/CaliperStrings.h"
#include "caliper/ProfileView.h"
#include "gobjects/ui/ColorPopup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

using namespace caliper;

namespace {

// A colour button of a page: a colour chosen goes into the settings' slot and is applied to the current session.
CColorButton* ColourButton(CaliperMain& main, QWidget* parent, int id, int slot)
{
    // The resource id serves as both objectName and control id; the notify lambda captures main by
    // reference, so the CaliperMain must outlive the button.
    auto* button = new CColorButton(parent);
    button->setObjectName(QString::number(id));
    button->SetControlId(id);
    button->notify = [&main, button, slot](UINT message, COLORREF, int) {
        // Only the end of an accepted selection counts; any other popup message leaves the setting
        // and the session untouched.
        if (message != CPN_SELENDOK)
            return;
        // The slot is a settings colour index: the edge kind's number on the detector page, or
        // kToolColour, kCurveColour, kGridColour or kFrameColour on the options page.
        main.Settings().SetColour(slot, button->SwatchColour());
        // The session is looked up at each pick rather than stored, so a colour chosen while there
        // is no current session only lands in the settings.
        if (CCaliperSession* session = main.Current())
            session->Apply();
    };
    return button;
}

}  // namespace

QString caliper::QText(uint32_t id)
{
    return QString::fromStdString(Text(id));
}

QLineEdit* caliper::ReadOnlyEdit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    // The user cannot type here; the number changes only through the spin or a Reload.
    edit->setReadOnly(true);
    edit->setFixedWidth(36);
    return edit;
}

QWidget* caliper::EditWithSpin(QLineEdit* edit, CCaliperSpin* spin, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // No margins and one pixel between the two, so the edit and its arrows sit together as one
    // control.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    edit->setParent(row);
    spin->setParent(row);
    layout->addWidget(edit);
    layout->addWidget(spin);
    return row;
}

// ---- CCaliperSpin

CCaliperSpin::CCaliperSpin(QLineEdit* buddy, QWidget* parent) : QWidget(parent), m_buddy(buddy)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The two arrows stack vertically, 14 x 10 each, giving a 14 x 20 control.
    auto* up = new QToolButton(this);
    up->setObjectName("up");
    up->setArrowType(Qt::UpArrow);
    up->setFixedSize(14, 10);
    auto* down = new QToolButton(this);
    down->setObjectName("down");
    down->setArrowType(Qt::DownArrow);
    down->setFixedSize(14, 10);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CCaliperSpin::SetRange(int low, int high)
{
    // Only the bounds change; the stored position is not clamped into them until the next Step.
    m_low = low;
    m_high = high;
}

void CCaliperSpin::Step(int delta)
{
    // Example: range 0..255, position 255, up arrow: 256 clamps to 255, then request may still
    // change it before it is kept.
    int proposed = std::clamp(m_pos + delta, m_low, m_high);
    if (request)
        proposed = request(proposed);
    // Whatever request returns is kept without a second clamp, so the callback decides the final
    // value.
    m_pos = proposed;
    m_buddy->setText(QString::number(m_pos));
}

// ---- COverviewPage

COverviewPage::COverviewPage(CaliperMain& main, QWidget* parent) : QWidget(parent)
{
    setObjectName("5001");
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QWidget(this);
    frame->setObjectName("5002");
    // The frame fixes the graph at 304 x 204; the profile view is placed by geometry, not by the
    // layout, and covers the frame exactly.
    frame->setFixedSize(304, 204);
    layout->addWidget(frame);
    m_profile = new CProfileView(main, frame);
    m_profile->setGeometry(0, 0, 304, 204);
}

// ---- CDetectorPage

CDetectorPage::CDetectorPage(CaliperMain& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName("5002page");
    CCaliperSettings& settings = main.Settings();
    auto* layout = new QGridLayout(this);
    // Entry i of each id array belongs to edge kind i, so kind 0 takes 5012 and 5020.
    const int checkIds[kEdgeKinds] = {5012, 5008, 5009, 5010, 5011};
    const int colourIds[kEdgeKinds] = {5020, 5016, 5017, 5018, 5019};
    for (int kind = 0; kind < kEdgeKinds; ++kind) {
        m_detectors[kind] = new QCheckBox(QText(kStrKindNames + static_cast<uint32_t>(kind)), this);
        m_detectors[kind]->setObjectName(QString::number(checkIds[kind]));
        // A toggle writes 1 or 0 to the detector setting and nothing else; no session is
        // re-applied from here.
        connect(m_detectors[kind], &QCheckBox::toggled, this,
                [&settings, kind](bool on) { settings.SetDetector(kind, on ? 1 : 0); });
        // The kind's own number is its colour slot, the index MeasureTool reads for that kind's
        // markers.
        m_kindColours[kind] = ColourButton(main, this, colourIds[kind], kind);
        layout->addWidget(m_detectors[kind], kind, 0);
        layout->addWidget(m_kindColours[kind], kind, 1);
    }
    m_upper = ReadOnlyEdit(5021, this);
    m_upperSpin = new CCaliperSpin(m_upper, this);
    m_upperSpin->setObjectName("5023");
    m_lower = ReadOnlyEdit(5022, this);
    m_lowerSpin = new CCaliperSpin(m_lower, this);
    m_lowerSpin->setObjectName("5024");
    // The thresholds never cross: a step past the other one stops on it.
    m_upperSpin->request = [&settings](int proposed) {
        // Example: lower 100, upper 100, down arrow on upper: the spin proposes 99, max gives 100,
        // so upper stays at 100.
        const int value = std::max(proposed, settings.LowerThreshold());
        settings.SetUpperThreshold(value);
        return value;
    };
    m_lowerSpin->request = [&settings](int proposed) {
        // The lower spin mirrors this: it rises at most to the current upper threshold.
        const int value = std::min(proposed, settings.UpperThreshold());
        settings.SetLowerThreshold(value);
        return value;
    };
    layout->addWidget(new QLabel(QText(kStrUpper), this), 0, 2);
    layout->addWidget(EditWithSpin(m_upper, m_upperSpin, this), 0, 3);
    layout->addWidget(new QLabel(QText(kStrLower), this), 1, 2);
    layout->addWidget(EditWithSpin(m_lower, m_lowerSpin, this), 1, 3);
}

void CDetectorPage::Reload()
{
    const CCaliperSettings& settings = m_main.Settings();
    for (int kind = 0; kind < kEdgeKinds; ++kind) {
        // The blocker keeps setChecked from firing toggled, which would write the value straight
        // back into the settings.
        const QSignalBlocker block(m_detectors[kind]);
        m_detectors[kind]->setChecked(settings.Detector(kind) != 0);
        m_kindColours[kind]->SetColor(settings.Colour(kind));
    }
    // The range is set on each reload; before the first Reload both spins use the default 0..100.
    m_upperSpin->SetRange(0, 255);
    m_lowerSpin->SetRange(0, 255);
    // SetPos only stores the position, so the edit text is written separately below.
    m_upperSpin->SetPos(settings.UpperThreshold());
    m_lowerSpin->SetPos(settings.LowerThreshold());
    m_upper->setText(QString::number(settings.UpperThreshold()));
    m_lower->setText(QString::number(settings.LowerThreshold()));
}

// ---- COptionsPage

COptionsPage::COptionsPage(CaliperMain& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName("5003page");
    CCaliperSettings& settings = main.Settings();
    auto* layout = new QGridLayout(this);
    m_showNames = new QCheckBox(QText(kStrShowNames), this);
    m_showNames->setObjectName("5026");
    connect(m_showNames, &QCheckBox::toggled, this, [&settings](bool on) { settings.SetShowNames(on ? 1 : 0); });
    m_decimals = ReadOnlyEdit(5027, this);
    m_decimalsSpin = new CCaliperSpin(m_decimals, this);
    m_decimalsSpin->setObjectName("5028");
    // Matches the 0..10 band the report table keeps decimals in.
    m_decimalsSpin->SetRange(0, 10);
    // A spin step writes the edit's text; this handler turns that text into the setting and
    // re-applies the current session.
    connect(m_decimals, &QLineEdit::textChanged, this, [&main](const QString& text) {
        // atoi reads the digits the spin or Reload wrote; non-numeric text would give 0.
        main.Settings().SetDecimals(std::atoi(text.toUtf8().constData()));
        if (CCaliperSession* session = main.Current())
            session->Apply();
    });
    auto* overview = new QGroupBox(QText(kStrOverviewGroup), this);
    auto* overviewLayout = new QHBoxLayout(overview);
    overviewLayout->addWidget(new QLabel(QText(kStrDecimals), overview));
    overviewLayout->addWidget(EditWithSpin(m_decimals, m_decimalsSpin, overview));
    auto* image = new QGroupBox(QText(kStrImageGroup), this);
    auto* imageLayout = new QHBoxLayout(image);
    imageLayout->addWidget(new QLabel(QText(kStrLine), image));
    // Entry 0 is the tool colour; entries 1 to 3 are filled by the loop below.
    m_colours[0] = ColourButton(main, image, 5029, kToolColour);
    imageLayout->addWidget(m_colours[0]);
    auto* result = new QGroupBox(QText(kStrResult), this);
    auto* resultLayout = new QGridLayout(result);
    // The three arrays are read by the same index: 5030 is the curve colour, 5032 the grid, 5031
    // the frame.
    const int ids[3] = {5030, 5032, 5031};
    const int colourSlots[3] = {kCurveColour, kGridColour, kFrameColour};
    const uint32_t labels[3] = {kStrLine, kStrGrid, kStrFrame};
    for (int i = 0; i < 3; ++i) {
        resultLayout->addWidget(new QLabel(QText(labels[i]), result), i, 0);
        m_colours[i + 1] = ColourButton(main, result, ids[i], colourSlots[i]);
        resultLayout->addWidget(m_colours[i + 1], i, 1);
    }
    layout->addWidget(m_showNames, 0, 0);
    layout->addWidget(overview, 1, 0);
    layout->addWidget(image, 0, 1);
    layout->addWidget(result, 1, 1);
}

void COptionsPage::Reload()
{
    const CCaliperSettings& settings = m_main.Settings();
    const QSignalBlocker blockNames(m_showNames);
    // Without this blocker setText would fire textChanged, write the decimals back and re-apply
    // the session during a reload.
    const QSignalBlocker blockDecimals(m_decimals);
    m_showNames->setChecked(settings.ShowNames() != 0);
    m_decimalsSpin->SetPos(settings.Decimals());
    m_decimals->setText(QString::number(settings.Decimals()));
    // Same order as m_colours was filled in the constructor: tool, curve, grid, frame.
    const int colourSlots[4] = {kToolColour, kCurveColour, kGridColour, kFrameColour};
    for (int i = 0; i < 4; ++i)
        m_colours[i]->SetColor(settings.Colour(colourSlots[i]));
}
