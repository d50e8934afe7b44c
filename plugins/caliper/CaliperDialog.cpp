#include "caliper/CaliperDialog.h"

#include "caliper/CaliperCursors.h"
#include "caliper/CaliperStrings.h"
#include "caliper/HoverIconButton.h"
#include "caliper/ProfileView.h"
#include "caliper/ThemedTabCtrl.h"
#include "gobjects/ui/ColorPopup.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/OwnedWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

using namespace caliper;

namespace {

// The tool glyphs: an arrow, a line, a circle; black normally, blue when hot, on white (the transparent colour).
QImage ToolGlyph(int mode, bool hot)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(hot ? QColor(0, 0, 255) : QColor(0, 0, 0));
    switch (mode) {
    case 0:
        painter.drawLine(3, 2, 3, 13);
        painter.drawLine(3, 2, 11, 10);
        painter.drawLine(3, 13, 6, 10);
        painter.drawLine(6, 10, 11, 10);
        break;
    case 1:
        painter.drawLine(2, 13, 13, 2);
        break;
    default:
        painter.drawEllipse(2, 2, 11, 11);
        break;
    }
    return image;
}

}  // namespace

// ---- CCaliperDialog

CCaliperDialog::CCaliperDialog(CaliperMain& main, QWidget* parent)
    : QDialog(parent), m_main(main), m_settings(main.Settings())
{
    setObjectName("5000");
    setWindowTitle(QText(kStrCaliper));
    setWindowIcon(DialogIcon());
    setModal(false);
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto* menuBar = new QMenuBar(this);
    QMenu* menu = menuBar->addMenu(QText(kStrSettingsMenu));
    QAction* load = menu->addAction(QText(kStrLoadSettings), this, [this] { LoadSettingsFile(); });
    load->setObjectName("32771");
    QAction* save = menu->addAction(QText(kStrSaveSettings), this, [this] { SaveSettingsFile(); });
    save->setObjectName("32772");
    menu->addSeparator();
    QAction* reset = menu->addAction(QText(kStrResetSettings), this, [this] { ResetSettings(); });
    reset->setObjectName("32773");
    outer->setMenuBar(menuBar);

    // Upper part: what the compact size shows.
    auto* top = new QHBoxLayout;
    const int toolIds[3] = {5008, 5006, 5007};
    const uint32_t toolTips[3] = {kStrSelectTool, kStrLineTool, kStrCircleTool};
    for (int mode = 0; mode < 3; ++mode) {
        auto* button = new CHoverIconButton(this);
        button->setObjectName(QString::number(toolIds[mode]));
        button->setFixedSize(28, 28);
        button->SetLook(CHoverIconButton::kHoverLook, false);
        button->SetCheckMode(true);
        const QImage hot = ToolGlyph(mode, true);
        const QImage normal = ToolGlyph(mode, false);
        button->AssignBitmaps(&hot, RGB(255, 255, 255), &normal, RGB(255, 255, 255));
        button->SetTipText(Text(toolTips[mode]).c_str(), true);
        connect(button, &QAbstractButton::clicked, this, [this, mode] { SetToolMode(mode); });
        m_toolButtons[mode] = button;
        top->addWidget(button);
    }
    auto* smoothing = new QGroupBox(QText(kStrSmoothing), this);
    auto* smoothingLayout = new QGridLayout(smoothing);
    m_passes = ReadOnlyEdit(5010, smoothing);
    m_passesSpin = new CCaliperSpin(m_passes, smoothing);
    m_passesSpin->setObjectName("5011");
    m_passesSpin->SetRange(1, 100);
    m_halfWidth = ReadOnlyEdit(5013, smoothing);
    m_halfWidthSpin = new CCaliperSpin(m_halfWidth, smoothing);
    m_halfWidthSpin->setObjectName("5012");
    m_halfWidthSpin->SetRange(1, 5);
    smoothingLayout->addWidget(new QLabel(QText(kStrPasses), smoothing), 0, 0);
    smoothingLayout->addWidget(EditWithSpin(m_passes, m_passesSpin, smoothing), 0, 1);
    smoothingLayout->addWidget(new QLabel(QText(kStrHalfWidth), smoothing), 0, 2);
    smoothingLayout->addWidget(EditWithSpin(m_halfWidth, m_halfWidthSpin, smoothing), 0, 3);
    top->addWidget(smoothing);
    m_options = new CHoverIconButton(this);
    m_options->setObjectName("5003");
    m_options->setText(QText(kStrOptions));
    m_options->SetCheckMode(true);
    m_options->SetTipText(Text(kStrOptionsTip).c_str(), true);
    top->addWidget(m_options);
    auto* apply = new CHoverIconButton(this);
    apply->setObjectName("5005");
    apply->setText(QText(kStrApply));
    top->addWidget(apply);
    outer->addLayout(top);

    auto* separator = new QFrame(this);
    separator->setObjectName("5004");
    separator->setFrameShape(QFrame::HLine);
    outer->addWidget(separator);

    // Lower part: shown at full size only.
    m_lower = new QWidget(this);
    auto* lower = new QVBoxLayout(m_lower);
    lower->setContentsMargins(0, 0, 0, 0);
    m_tabs = new CThemedTabCtrl(m_lower);
    m_tabs->setObjectName("tabs");
    lower->addWidget(m_tabs);
    m_overviewPage = new COverviewPage(m_main);
    m_detectorPage = new CDetectorPage(m_main);
    m_optionsPage = new COptionsPage(m_main);
    m_tabs->AddTab(m_overviewPage, QText(kStrOverview));
    m_tabs->AddTab(m_detectorPage, QText(kStrDetector));
    m_tabs->AddTab(m_optionsPage, QText(kStrOptions));
    m_tabs->SetSelectedTextColor(RGB(0, 0, 255));
    m_tabs->SetHoverTextColor(RGB(255, 255, 255));
    auto* bottom = new QHBoxLayout;
    auto* result = new QGroupBox(QText(kStrResult), m_lower);
    auto* resultLayout = new QHBoxLayout(result);
    const int resultIds[2] = {5017, 5018};
    const uint32_t resultTexts[2] = {kStrBasicResult, kStrDetailedResult};
    for (int mode = 0; mode < 2; ++mode) {
        m_results[mode] = new QRadioButton(QText(resultTexts[mode]), result);
        m_results[mode]->setObjectName(QString::number(resultIds[mode]));
        resultLayout->addWidget(m_results[mode]);
        connect(m_results[mode], &QRadioButton::toggled, this, [this, mode](bool on) {
            CCaliperSession* session = m_main.Current();
            if (on && session && mode != m_settings.ResultMode())
                session->SetResultMode(mode);
        });
    }
    bottom->addWidget(result);
    auto* measure = new CHoverIconButton(m_lower);
    measure->setObjectName("5009");
    measure->setText(QText(kStrMeasure));
    measure->setMinimumSize(60, 28);
    bottom->addWidget(measure);
    lower->addLayout(bottom);
    outer->addWidget(m_lower);

    connect(apply, &QAbstractButton::clicked, this, [this] { ApplyCurrent(); });
    connect(measure, &QAbstractButton::clicked, this, [this] {
        if (CCaliperSession* session = m_main.Current())
            session->RebuildReport();
    });
    connect(m_options, &QAbstractButton::clicked, this, [this] { ShowCompact(!m_options->IsChecked()); });
    // Every change of the smoothing is seen by the current session's profiles at once.
    connect(m_passes, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_settings.SetPasses(std::atoi(text.toUtf8().constData()));
        if (CCaliperSession* session = m_main.Current())
            session->Reanalyze();
    });
    connect(m_halfWidth, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_settings.SetHalfWidth(std::atoi(text.toUtf8().constData()));
        if (CCaliperSession* session = m_main.Current())
            session->Reanalyze();
    });

    // The edits show the settings as they are, even outside the spins' ranges (a loaded file).
    ReloadSmoothingAndResult();
    ReloadOptions();
    ShowCompact(true);
    if (m_main.Current())
        Refresh();
}

CCaliperDialog::~CCaliperDialog() = default;

void CCaliperDialog::ReloadDetectors()
{
    m_detectorPage->Reload();
}

void CCaliperDialog::ReloadOptions()
{
    m_optionsPage->Reload();
}

void CCaliperDialog::ReloadSmoothingAndResult()
{
    const QSignalBlocker passesBlock(m_passes);
    const QSignalBlocker halfWidthBlock(m_halfWidth);
    m_passes->setText(QString::number(m_settings.Passes()));
    m_passesSpin->SetPos(m_settings.Passes());
    m_halfWidth->setText(QString::number(m_settings.HalfWidth()));
    m_halfWidthSpin->SetPos(m_settings.HalfWidth());
    const int mode = m_settings.ResultMode() == 1 ? 1 : 0;
    const QSignalBlocker basicBlock(m_results[0]);
    const QSignalBlocker detailedBlock(m_results[1]);
    m_results[mode]->setChecked(true);
    m_results[1 - mode]->setChecked(false);
}

void CCaliperDialog::ShowCompact(bool compact)
{
    m_options->SetChecked(compact ? 0 : 1, true);
    m_lower->setVisible(!compact);
    layout()->activate();
    adjustSize();
}

void CCaliperDialog::ApplyCurrent()
{
    if (CCaliperSession* session = m_main.Current())
        session->Apply();
}

void CCaliperDialog::SetToolMode(int mode)
{
    CCaliperSession* session = m_main.Current();
    if (session && mode != m_settings.ToolMode())
        session->SetToolMode(mode);
    for (int i = 0; i < 3; ++i)
        m_toolButtons[i]->SetChecked(i == m_settings.ToolMode() ? 1 : 0, true);
}

void CCaliperDialog::Refresh()
{
    if (!m_main.Current()) {
        m_overviewPage->ProfileView()->Reload();
        hide();
        return;
    }
    SetToolMode(0);
    m_overviewPage->ProfileView()->Reload();
    ReloadDetectors();
}

void CCaliperDialog::RefreshProfile()
{
    m_overviewPage->ProfileView()->Reload();
}

void CCaliperDialog::Show()
{
    if (m_ending)
        return;
    show();
    raise();
}

void CCaliperDialog::showEvent(QShowEvent* event)
{
    // Placed once, when its size is final but before the window is mapped: a window moved while the window manager
    // is still framing it can end up with its title bar above the screen. Later the user's placement holds.
    if (!m_placed)
        PlaceAtTopRight();
    m_placed = true;
    QDialog::showEvent(event);
}

void CCaliperDialog::BringBack()
{
    // A minimised dialog is only shown again once restored.
    if (!m_ending)
        ::BringBack(*this);
}

void CCaliperDialog::PlaceAtTopRight()
{
    // The work area of the screen that shows the program's window (the dialog's owner), so the dialog opens where
    // the user looks and wholly on that screen.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = frameGeometry().size();
    move(std::max(area.left(), area.right() + 1 - frame.width()), area.top());
}

void CCaliperDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (!m_placed || m_keptOnScreen || !isVisible())
        return;
    // The frame's size is known from the first move the window manager makes; a title bar it put above the work
    // area or a side beyond it is brought in once, after which the user's placement holds.
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (frame.width() <= width() && frame.height() <= height())
        return;
    m_keptOnScreen = true;
    if (area.contains(frame))
        return;
    const int x = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    move(x, y);
}

void CCaliperDialog::SaveSettingsFile()
{
    if (!m_main.Current())
        return;
    FileDialogRequest request;
    request.save = true;
    request.filter = Text(kStrSettingFiles) + "|*.cst||";
    request.defaultExtension = "cst";
    request.initialFile = m_settings.SettingsFolder();
    request.overwritePrompt = true;
    const std::string path = ChooseFile(request);
    if (!path.empty())
        m_settings.Save(path);
}

void CCaliperDialog::LoadSettingsFile()
{
    if (!m_main.Current())
        return;
    FileDialogRequest request;
    request.filter = Text(kStrSettingFiles) + "|*.cst||";
    request.defaultExtension = "cst";
    request.initialFile = m_settings.SettingsFolder();
    const std::string path = ChooseFile(request);
    if (path.empty())
        return;
    if (MessageBox(Text(kStrLoadWarning), Text(kStrProceed), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // A failed load keeps the previous settings; the sessions start afresh all the same.
    m_settings.Load(path);
    m_main.RestartSessions();
    // The spins step from what the edits show, and the radios show the mode the sessions now report in.
    ReloadSmoothingAndResult();
    ReloadOptions();
    Refresh();
}

void CCaliperDialog::ResetSettings()
{
    if (!m_main.Current())
        return;
    if (MessageBox(Text(kStrLoadWarning), Text(kStrProceed), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    m_settings.SetDefaults();
    m_main.RestartSessions();
    // The spins step from what the edits show, and the radios show the mode the sessions now report in.
    ReloadSmoothingAndResult();
    ReloadOptions();
    Refresh();
}

void CCaliperDialog::EndCaliper()
{
    if (m_ending)
        return;
    m_ending = true;
    hide();
    m_main.EndCaliper();
}

void CCaliperDialog::accept()
{
    EndCaliper();
}

void CCaliperDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CCaliperDialog::reject()
{
    QDialog::reject();
    EndCaliper();
}

// ---- the dialog as CaliperMain holds it

namespace {

class DialogHolder : public ICaliperDialog
{
public:
    DialogHolder(CaliperMain& main, QWidget* owner) : m_dialog(new CCaliperDialog(main, owner)) {}
    ~DialogHolder() override
    {
        // None left to delete after the application object (a dialog still there at exit goes with the process).
        if (!m_dialog || !QCoreApplication::instance())
            return;
        // The caliper may end inside one of the dialog's own handlers (OK, Escape, the close box) or inside a nested
        // event loop of one (a message box while a document closes): the dialog goes once the event loop is back.
        m_dialog->hide();
        m_dialog->deleteLater();
    }
    void Refresh() override
    {
        if (m_dialog)
            m_dialog->Refresh();
    }
    void RefreshProfile() override
    {
        if (m_dialog)
            m_dialog->RefreshProfile();
    }
    void Show() override
    {
        if (m_dialog)
            m_dialog->Show();
    }
    void BringBack() override
    {
        if (m_dialog)
            m_dialog->BringBack();
    }

private:
    QPointer<CCaliperDialog> m_dialog;
};

}  // namespace

std::unique_ptr<ICaliperDialog> caliper::MakeCaliperDialog(CaliperMain& main)
{
    // Owned by the program's window, so it stays above it and goes to the screen it is on; the view that starts the
    // caliper lends it.
    QWidget* owner = main.Current() ? main.Current()->View().GetDialogParent() : nullptr;
    return std::make_unique<DialogHolder>(main, owner);
}
