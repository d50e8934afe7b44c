/*
 * Edits a grid overlay live in a tool dialog: each kind button, stepper, gap step and colour
 * choice writes to the overlay at once and repaints the parent widget. The constructor copies the
 * overlay into m_backup, builds the controls and fills them from that copy. Only then does it
 * connect the signals, so filling the fields writes nothing back. OK and Apply push the typed
 * weight, the gap, the chosen colour and the kinds. Cancel restores the whole backup. GridProperty
 * runs the dialog modally and returns 1 when it is accepted, 0 otherwise.
 */
#include "latticer/CGridDlg.h"

#include "latticer/ColourSwatch.h"
#include "latticer/GapBox.h"
#include "latticer/KindButton.h"
#include "latticer/StepperBox.h"

#include "gdi/DialogFont.h"
#include "resources/StringTable.h"
#include "strings/Format.h"
#include "ui/ColourDialog.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace {

const char* const kModule = "Latticer";
constexpr uint32_t kTooSmall = 1;
// The dialog's own texts.
constexpr uint32_t kTitle = 10;
constexpr uint32_t kPropertyGroup = 11;
constexpr uint32_t kWeight = 12;
constexpr uint32_t kColour = 13;
constexpr uint32_t kGap = 14;
constexpr uint32_t kDecimalPoint = 15;
constexpr uint32_t kOk = 16;
constexpr uint32_t kCancel = 17;
constexpr uint32_t kApply = 18;
constexpr uint32_t kErrorCaption = 19;
// Registered under kModule. Text and the warning in StepGap look these entries up by id.
const StringTableRegistrar kStrings(kModule, {
    {kTooSmall, "Too small!!"},
    {kTitle, "Grid"},
    {kPropertyGroup, "Property"},
    {kWeight, "Weight"},
    {kColour, "Color"},
    {kGap, "Gap"},
    {kDecimalPoint, "Decimal\nPoint"},
    {kOk, "OK"},
    {kCancel, "Cancel"},
    {kApply, "Apply"},
    {kErrorCaption, "Error"},
});

QString Text(uint32_t id)
{
    return QString::fromStdString(LoadString(kModule, id));
}

// Kind buttons are named from this id upward, one per overlay type. kMinimumPixels is the smallest
// gap, in image pixels, that StepGap lets through.
constexpr int kFirstKindId = 100;
constexpr double kMinimumPixels = 10.0;

QString ControlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

// "%f" without the zeros after the point (and without a bare point).
QString GapText(float gap)
{
    std::string shown = Format("%f", static_cast<double>(gap));
    // A text with no point in it keeps its trailing zeros, so "100" stays whole.
    if (shown.find('.') != std::string::npos) {
        // For example, 2.5 prints as "2.500000" and is trimmed to "2.5". 3.0 trims to "3." and
        // then loses the point, giving "3".
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.back() == '.')
            shown.pop_back();
    }
    return QString::fromStdString(shown);
}

}  // namespace

CGridDlg::CGridDlg(QWidget* parent, CLatticer* overlay)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_parent(parent),
      m_overlay(overlay),
      m_backup(*overlay),
      m_chosenColour(overlay->GetLineColor())
{
    setWindowTitle(Text(kTitle));
    setFont(DialogTemplateFont());
    BuildControls();

    // Bit k of the overlay's type mask checks button k, so a type of 5 checks buttons 0 and 2.
    for (size_t k = 0; k < m_kindButtons.size(); ++k)
        m_kindButtons[k]->setChecked(m_backup.type & (1 << k));
    m_weight->setValue(m_backup.GetWeight());
    m_decimals->setValue(m_backup.GetDecimal());
    m_swatch->SetColour(m_chosenColour);
    SetGap(m_overlay->GetGap());

    // Connected last, so that filling the fields above changes nothing.
    for (KindButton* button : m_kindButtons)
        connect(button, &QAbstractButton::clicked, this, &CGridDlg::ApplyKinds);
    connect(m_weight, &StepperBox::stepped, this, [this] {
        // atoi reads text that is not a number as 0, and that 0 goes straight to the overlay.
        m_overlay->SetWeight(std::atoi(m_weight->text().toLatin1().constData()));
        RepaintParent();
    });
    connect(m_decimals, &StepperBox::stepped, this, [this] {
        m_overlay->SetDecimal(std::atoi(m_decimals->text().toLatin1().constData()));
        RepaintParent();
    });
    connect(m_gap, &GapBox::stepRequested, this, &CGridDlg::StepGap);
    connect(m_swatch, &QAbstractButton::clicked, this, &CGridDlg::ChooseLineColour);
}

void CGridDlg::BuildControls()
{
    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(0);
    kinds->addStretch();
    QIcon icons[6];
    CLatticer::GetIcon(icons);
    // The loop index is the bit the button stands for in the mask that ApplyKinds builds.
    for (int k = 0; k < CLatticer::GetTypeNum(); ++k) {
        auto* button = new KindButton(icons[k], this);
        button->setObjectName(ControlName(kFirstKindId + k));
        kinds->addWidget(button);
        m_kindButtons.push_back(button);
    }
    kinds->addStretch();

    m_weight = new StepperBox(1, 5, this);
    m_weight->setObjectName(ControlName(1001));
    m_swatch = new ColourSwatch(this);
    m_swatch->setObjectName(ControlName(1003));
    m_gap = new GapBox(this);
    m_gap->setObjectName(ControlName(1004));
    m_decimals = new StepperBox(0, 10, this);
    m_decimals->setObjectName(ControlName(1006));

    auto* property = new QGroupBox(Text(kPropertyGroup), this);
    auto* fields = new QGridLayout(property);
    fields->addWidget(new QLabel(Text(kWeight), property), 0, 0);
    fields->addWidget(m_weight, 0, 1);
    fields->addWidget(new QLabel(Text(kColour), property), 1, 0);
    fields->addWidget(m_swatch, 1, 1);
    fields->addWidget(new QLabel(Text(kGap), property), 2, 0);
    fields->addWidget(m_gap, 2, 1);
    fields->addWidget(new QLabel(Text(kDecimalPoint), property), 3, 0);
    fields->addWidget(m_decimals, 3, 1);

    auto* ok = new QPushButton(Text(kOk), this);
    ok->setObjectName(ControlName(1));
    ok->setDefault(true);
    auto* cancel = new QPushButton(Text(kCancel), this);
    cancel->setObjectName(ControlName(2));
    auto* apply = new QPushButton(Text(kApply), this);
    apply->setObjectName(ControlName(3));
    connect(ok, &QPushButton::clicked, this, &CGridDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CGridDlg::reject);
    // Apply commits the typed fields like OK, but keeps the dialog open.
    connect(apply, &QPushButton::clicked, this, [this] {
        ApplyTypedFields();
        RepaintParent();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addWidget(property);
    layout->addLayout(buttons);
}

int CGridDlg::DoModal()
{
    // The dialog result becomes 1 for accepted and 0 for anything else.
    return RunModal(*this) == QDialog::Accepted ? 1 : 0;
}

// Shared by the constructor and StepGap, this shows the trimmed text, writes the gap to the
// overlay and repaints.
void CGridDlg::SetGap(float gap)
{
    m_gap->SetText(GapText(gap));
    m_overlay->SetGap(gap);
    RepaintParent();
}

void CGridDlg::accept()
{
    ApplyTypedFields();
    QDialog::accept();
}

void CGridDlg::reject()
{
    *m_overlay = m_backup;
    RepaintParent();
    QDialog::reject();
}

void CGridDlg::ApplyKinds()
{
    // Each checked button sets its own bit, and unchecked buttons leave theirs clear.
    int kinds = 0;
    for (size_t k = 0; k < m_kindButtons.size(); ++k) {
        if (m_kindButtons[k]->isChecked())
            kinds |= 1 << k;
    }
    m_overlay->SetType(kinds);
    RepaintParent();
}

// Typed decimals are not taken here: only their stepper applies them.
void CGridDlg::ApplyTypedFields()
{
    m_overlay->SetWeight(std::atoi(m_weight->text().toLatin1().constData()));
    // The gap field is free text parsed here, and the parsed value goes to the overlay whatever
    // its size.
    m_overlay->SetGap(static_cast<float>(ParseDouble(m_gap->text().toLatin1().constData())));
    m_overlay->SetLineColor(m_chosenColour);
    ApplyKinds();
}

// One step moves the spacing by one image pixel; below ten pixels the spacing is refused and set to ten.
void CGridDlg::StepGap(int steps)
{
    // upp is the overlay's units per image pixel. When it is zero, negative, NaN or infinite, no
    // step can be measured, so the gap is left alone.
    const double upp = m_overlay->GetUPP();
    if (!(upp > 0.0) || !std::isfinite(upp))
        return;
    const double typed = ParseDouble(m_gap->text().toLatin1().constData());
    const double stepped = steps > 0 ? typed + upp : typed - upp;
    // With upp 0.5 and a gap of 5.2, stepping down gives 4.7. That is 9.4 pixels, below ten, so
    // the user is warned and the gap becomes 5.0. Stepping up from 5.0 gives 5.5, which is 11
    // pixels and is accepted.
    if (stepped / upp >= kMinimumPixels) {
        SetGap(static_cast<float>(stepped));
        return;
    }
    MessageBox(LoadString(kModule, kTooSmall), LoadString(kModule, kErrorCaption), MB_ICONWARNING);
    SetGap(static_cast<float>(upp * kMinimumPixels));
}

void CGridDlg::ChooseLineColour()
{
    // The custom colours start white every time, whatever was picked before.
    CustomColours white;
    white.fill(RGB(255, 255, 255));
    const std::optional<COLORREF> chosen = ChooseColour(m_overlay->GetLineColor(), white);
    // A cancelled colour dialog changes neither the overlay, the swatch nor m_chosenColour.
    if (!chosen)
        return;
    // Stored so that OK and Apply, which set the line colour from m_chosenColour, keep this
    // choice.
    m_chosenColour = *chosen;
    m_overlay->SetLineColor(*chosen);
    m_swatch->SetColour(*chosen);
    RepaintParent();
}

void CGridDlg::RepaintParent()
{
    // The parent may be null, and then nothing is repainted.
    if (m_parent)
        m_parent->update();
}

int GridProperty(QWidget* parent, CLatticer* overlay)
{
    // The dialog lives only for this call.
    CGridDlg dialog(parent, overlay);
    return dialog.DoModal();
}
