/*
 * Builds the program's main window: an MDI area of image windows in the centre, then the status
 * bar, menus, toolbars and dock panes, and over them any stored docking layout. A command router
 * decides at each command which targets see it, in the order of CurrentRoute: the active child
 * frame's view and document, that child frame, this frame, then the application. This frame
 * answers first from its own command map, then asks the extra targets in the order they were
 * added. Work that lives outside the frame comes in through the callbacks in m_hooks; each is
 * checked before it is called, and an empty one disables its command or skips that step.
 */
#include "frame/CMainFrame.h"

#include "frame/CChildFrame.h"
#include "frame/ColourPopupButton.h"
#include "frame/CommandActions.h"
#include "frame/CommandBarLayout.h"
#include "frame/CommandIcons.h"
#include "frame/CommandIds.h"
#include "frame/CommandInfo.h"
#include "frame/DesktopOpener.h"
#include "frame/FrameStrings.h"
#include "frame/MdiCascade.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <QWidgetAction>

using namespace cmd;

namespace {

// While the window is visible, enabled and checked states are refreshed every 200 ms, so a change
// in state shows on toolbars and shortcuts within about that long.
constexpr int kIdleUpdateMs = 200;

// Range entries hand a whole span of ids to one handler that receives the id, so OnTogglePane and
// OnToggleToolbar tell their commands apart by that id. The three calibration boxes have only an
// update handler, which keeps them enabled.
const CommandMapEntry<CMainFrame> kMainFrameCommands[] = {
    CommandRangeEntry(ID_PANE_MAGNIFIER, ID_PANE_TOOLS, &CMainFrame::OnTogglePane, &CMainFrame::OnUpdateTogglePane),
    CommandIdEntry(ID_TOOLBAR_BASIC, &CMainFrame::OnToggleToolbar, &CMainFrame::OnUpdateToggleToolbar),
    CommandIdEntry(ID_TOOLBAR_IMAGE, &CMainFrame::OnToggleToolbar, &CMainFrame::OnUpdateToggleToolbar),
    CommandRangeEntry(ID_TOOLBAR_CALIBRATION, ID_TOOLBAR_NINTH, &CMainFrame::OnToggleToolbar,
                      &CMainFrame::OnUpdateToggleToolbar),
    CommandIdEntry(ID_TOOLBAR_AUTO_MEASURE, &CMainFrame::OnToggleToolbar, &CMainFrame::OnUpdateToggleToolbar),
    CommandEntry(ID_IMAGE_TILING, &CMainFrame::OnImageTiling, &CMainFrame::OnUpdateImageTiling),
    CommandEntry(ID_GRID_PROPERTIES, &CMainFrame::OnGridProperties),
    CommandRangeEntry(ID_LAYOUT_COMMON, ID_LAYOUT_RIGHT_BOTTOM2, &CMainFrame::OnStockLayout),
    CommandIdEntry(ID_HELP_FINDER, &CMainFrame::OnHelp),
    CommandIdEntry(ID_HELP, &CMainFrame::OnHelp),
    CommandIdEntry(ID_CONTEXT_HELP, &CMainFrame::OnHelp),
    CommandIdEntry(ID_DEFAULT_HELP, &CMainFrame::OnHelp),
    UpdateEntry(ID_CALIBRATION_NAME_BOX, &CMainFrame::OnUpdateCalibrationBox),
    UpdateEntry(ID_MAGNIFICATION_BOX, &CMainFrame::OnUpdateCalibrationBox),
    UpdateEntry(ID_UNIT_BOX, &CMainFrame::OnUpdateCalibrationBox),
    CommandEntry(ID_LIVE_MEASURE_WINDOW, &CMainFrame::OnLiveMeasureWindow, &CMainFrame::OnUpdateLiveMeasureWindow),
    CommandEntry(ID_WINDOW_CASCADE, &CMainFrame::OnWindowCascade, &CMainFrame::OnUpdateWindowArrange),
    CommandEntry(ID_WINDOW_TILE_HORZ, &CMainFrame::OnWindowTile, &CMainFrame::OnUpdateWindowArrange),
};

// The pane each toggle command shows and closes.
UINT PaneOfCommand(UINT id)
{
    // Any other id gives 0, so Pane() finds nothing unless some pane was registered under 0; the
    // toggle then does nothing and shows unchecked.
    switch (id) {
    case ID_PANE_MAGNIFIER: return PANE_MAGNIFIER;
    case ID_PANE_REPORT: return PANE_REPORT;
    case ID_PANE_THUMBNAILS: return PANE_THUMBNAILS;
    case ID_PANE_TOOLS: return PANE_TOOLS;
    default: return 0;
    }
}

// Frame strings are std::string and are read as UTF-8, as QString::fromStdString does.
QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// options.profile is dereferenced, so it must not be null. The router's lambda works out the route
// afresh for each command, so the route follows whichever child frame is active at that moment.
CMainFrame::CMainFrame(const MainFrameOptions& options, QWidget* parent)
    : QMainWindow(parent),
      m_profile(*options.profile),
      m_language(options.language),
      m_programFolder(options.programFolder),
      m_helpFilePath(options.helpFilePath),
      m_router([this] { return CurrentRoute(); })
{
    // An empty help path falls back to the guide in the program folder, e.g. "/opt/vistrel" gives
    // "/opt/vistrel/Vistrel.pdf". An empty folder leaves just "Vistrel.pdf", which is resolved
    // from the working directory.
    if (m_helpFilePath.empty()) {
        m_helpFilePath = m_programFolder;
        if (!m_helpFilePath.empty() && m_helpFilePath.back() != '/')
            m_helpFilePath += '/';
        m_helpFilePath += "Vistrel.pdf";
    }
    // The map must be in place before any command can run; the idle timer started at the end of
    // the constructor is the first caller.
    AddCommandMap(kMainFrameCommands);
    // The grid toggle and the grid properties are withdrawn in this edition: whichever target handles them and
    // whatever its update handler says, they stay disabled.
    m_router.Withdraw(ID_GRID_SHOW);
    m_router.Withdraw(ID_GRID_PROPERTIES);
    // The actions must exist before CreateMenuBar and CreateToolbars, because both take their
    // items from them by command id.
    m_actions = new CommandActions(this, m_router, m_language);

    setObjectName("MainFrame");
    setWindowTitle("Vistrel");
    setWindowIcon(CommandIcon("capture"));
    setIconSize(QSize(20, 20));
    // Tabbed and nested docks are allowed so that a stored layout using them can be restored.
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName("MdiArea");
    m_mdiArea->setViewMode(QMdiArea::SubWindowView);
    m_mdiArea->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_mdiArea);

    // The toolbars and panes must exist, each with its object name, before the stored layout is
    // applied. QMainWindow's saved state finds toolbars and docks by object name.
    CreateStatusBar();
    CreateMenuBar();
    CreateToolbars();
    CreatePanes();
    // A stored docking layout replaces the default arrangement; a missing or unreadable one leaves it.
    RestoreStateFrom(kDockingLayoutSection);

    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(kIdleUpdateMs);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        // Before the window is first shown and after it is hidden, the refresh is skipped.
        if (isVisible())
            UpdateCommandUI();
    });
    m_idleTimer->start();
}

CMainFrame::~CMainFrame()
{
    // Runs first in the destructor, while the MDI area, panes and toolbars still exist.
    if (m_hooks.beforeDestroy)
        m_hooks.beforeDestroy();
}

void CMainFrame::AddCommandTarget(CCmdTarget* target)
{
    // Null is ignored, but duplicates are kept: a target added twice is asked twice. One
    // RemoveCommandTarget call erases every copy.
    if (target)
        m_commandTargets.push_back(target);
}

void CMainFrame::RemoveCommandTarget(CCmdTarget* target)
{
    std::erase(m_commandTargets, target);
}

bool CMainFrame::ExecuteCommand(UINT id)
{
    // The first handler that accepts the command ends the search, so this frame's own entries
    // shadow the same ids in any added target.
    if (CommandMapTarget<CMainFrame>::ExecuteCommand(id))
        return true;
    for (CCmdTarget* target : m_commandTargets)
        if (target->ExecuteCommand(id))
            return true;
    return false;
}

bool CMainFrame::UpdateCommand(CCmdUI& ui)
{
    // False means no one handled the update, and the command's UI is left as the caller set it up.
    if (CommandMapTarget<CMainFrame>::UpdateCommand(ui))
        return true;
    for (CCmdTarget* target : m_commandTargets)
        if (target->UpdateCommand(ui))
            return true;
    return false;
}

bool CMainFrame::HasCommandHandler(UINT id) const
{
    if (CommandMapTarget<CMainFrame>::HasCommandHandler(id))
        return true;
    for (const CCmdTarget* target : m_commandTargets)
        if (target->HasCommandHandler(id))
            return true;
    return false;
}

CommandRoute CMainFrame::CurrentRoute()
{
    CommandRoute route;
    // With no active child frame, only the main frame and the application are filled in.
    if (CChildFrame* child = ActiveChildFrame()) {
        route.view = child->ViewTarget();
        route.document = child->DocumentTarget();
        route.childFrame = child;
    }
    route.mainFrame = this;
    route.application = m_application;
    return route;
}

void CMainFrame::UpdateCommandUI()
{
    // Hidden toolbars are skipped to save work. Menus are refreshed when they open, through
    // UpdateWhenShown in CreateMenuBar.
    for (const auto& [id, toolbar] : m_toolbars)
        if (!toolbar->isHidden())
            m_actions->Update(toolbar->actions());
    // Shortcuts of commands that no visible toolbar carries must follow the state too.
    for (QMenu* menu : m_menus)
        for (QAction* action : menu->actions())
            if (!action->shortcut().isEmpty())
                m_actions->Update(action);
}

// The view and the targets belong to the new frame's caller, which must clear them or keep them
// alive as long as the frame lives. The frame deletes itself when closed.
CChildFrame* CMainFrame::AddChildFrame(QWidget* view, CCmdTarget* viewTarget, CCmdTarget* documentTarget)
{
    auto* child = new CChildFrame;
    child->setWidget(view);
    child->SetCommandTargets(viewTarget, documentTarget);
    m_mdiArea->addSubWindow(child);
    child->show();
    // Activating the new frame makes the next command route go to its view and document.
    m_mdiArea->setActiveSubWindow(child);
    return child;
}

CChildFrame* CMainFrame::ActiveChildFrame() const
{
    // Null when no sub-window is current or the current one is not a CChildFrame.
    return qobject_cast<CChildFrame*>(m_mdiArea->currentSubWindow());
}

void CMainFrame::CreateMenuBar()
{
    // Menus are kept in layout order, which is the order MainMenu(index) counts in. An id with no
    // action is skipped without a sign.
    for (const MenuDefinition& definition : MainMenuLayout()) {
        QMenu* menu = menuBar()->addMenu(Text(FrameString(definition.caption, m_language)));
        for (UINT id : definition.items) {
            if (id == kSeparator)
                menu->addSeparator();
            else if (QAction* action = m_actions->Action(id))
                menu->addAction(action);
        }
        m_actions->UpdateWhenShown(menu);
        m_menus.push_back(menu);
    }
}

void CMainFrame::CreateToolbars()
{
    for (const ToolbarDefinition& definition : ToolbarLayout()) {
        const QString caption = Text(FrameString(definition.captionString, m_language));
        // breakBefore starts a new row of toolbars in the top area.
        if (definition.breakBefore)
            addToolBarBreak(Qt::TopToolBarArea);
        QToolBar* toolbar = addToolBar(caption);
        // The resource id as a number is the object name the stored layout knows the toolbar by.
        toolbar->setObjectName(QString::number(definition.resourceId));
        // The toolbar's own menu entry goes through the command, so both stay one state.
        toolbar->toggleViewAction()->setVisible(false);
        for (UINT id : definition.controls) {
            if (id == kSeparator)
                toolbar->addSeparator();
            else
                CreateToolbarControl(toolbar, id);
        }
        // A later definition with the same resource id replaces the earlier one in the map.
        m_toolbars[definition.resourceId] = toolbar;
    }
}

void CMainFrame::CreateToolbarControl(QToolBar* toolbar, UINT id)
{
    // The combo box is wrapped in a widget action and adopted under its command id, so
    // CommandActions can enable it like any other command. Picking an item in the zoom box runs
    // the zoom command; in the other boxes it goes to calibrationBoxSelected with the id and
    // index, and does nothing more when that hook is empty.
    const auto addCombo = [&](QComboBox*& box, const QStringList& items, int selection, int width) {
        box = new QComboBox(toolbar);
        box->setObjectName(QString::number(id));
        box->addItems(items);
        box->setCurrentIndex(selection);
        box->setMinimumWidth(width);
        auto* action = new QWidgetAction(toolbar);
        action->setDefaultWidget(box);
        if (const CommandInfo* info = FindCommandInfo(id))
            action->setText(Text(CommandCaption(*info, m_language)));
        m_actions->AdoptAction(id, action);
        toolbar->addAction(action);
        connect(box, &QComboBox::activated, this, [this, id](int index) {
            if (id == ID_ZOOM_COMBO)
                m_router.Execute(id);
            else if (m_hooks.calibrationBoxSelected)
                m_hooks.calibrationBoxSelected(id, index);
        });
    };
    // The button's main part runs the colour command itself. Choosing a colour runs the matching
    // selector command; the colour value is not passed on from here.
    const auto addColour = [&](ColourPopupButton*& button, const QString& glyph, UINT selectorId) {
        button = new ColourPopupButton(glyph, Text(FrameString(8010, m_language)), Text(FrameString(8011, m_language)),
                                       toolbar);
        button->setObjectName(QString::number(id));
        button->onApply = [this, id] { m_router.Execute(id); };
        button->onPicked = [this, selectorId](COLORREF) { m_router.Execute(selectorId); };
        auto* action = new QWidgetAction(toolbar);
        action->setDefaultWidget(button);
        if (const CommandInfo* info = FindCommandInfo(id)) {
            action->setText(Text(CommandCaption(*info, m_language)));
            button->setToolTip(action->text());
        }
        m_actions->AdoptAction(id, action);
        toolbar->addAction(action);
    };

    switch (id) {
    case ID_CALIBRATION_NAME_BOX:
        // Each calibration box starts with one item from the frame strings, selected.
        addCombo(m_calibrationNameBox, {Text(FrameString(523, m_language))}, 0, 120);
        return;
    case ID_MAGNIFICATION_BOX:
        addCombo(m_magnificationBox, {Text(FrameString(523, m_language))}, 0, 80);
        return;
    case ID_UNIT_BOX:
        addCombo(m_unitBox, {Text(FrameString(520, m_language))}, 0, 70);
        return;
    case ID_ZOOM_COMBO:
        // Index 4 is "100%", so the zoom box starts at 100%.
        addCombo(m_zoomBox,
                 {"5%", "10%", "25%", "50%", "100%", "200%", "300%", "400%", "500%", "600%", "700%", "800%", "1000%",
                  "2000%"},
                 4, 70);
        return;
    case ID_LINE_COLOUR:
        addColour(m_lineColour, QString(), ID_LINE_COLOUR_SELECTOR);
        return;
    case ID_TEXT_COLOUR:
        addColour(m_textColour, "A", ID_TEXT_COLOUR_SELECTOR);
        return;
    // The plug-in button has no command of its own; a click opens the plug-in menu at once.
    case kPluginMenuControl: {
        auto* button = new QToolButton(toolbar);
        button->setObjectName("PluginMenuButton");
        button->setIcon(CommandIcon("plug-ins"));
        button->setToolTip(Text(FrameString(428, m_language)));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(PluginMenu());
        toolbar->addWidget(button);
        return;
    }
    default:
        // An id that has no action adds nothing to the toolbar.
        if (QAction* action = m_actions->Action(id))
            toolbar->addAction(action);
        return;
    }
}

void CMainFrame::CreatePanes()
{
    struct PaneDefinition
    {
        UINT id;
        UINT toggleCommand;
        Qt::DockWidgetArea area;
        int width;
        int height;
    };
    // Magnifier and thumbnails on the left, the tools on the right, the report along the bottom.
    const PaneDefinition panes[] = {
        {PANE_MAGNIFIER, ID_PANE_MAGNIFIER, Qt::LeftDockWidgetArea, 150, 120},
        {PANE_THUMBNAILS, ID_PANE_THUMBNAILS, Qt::LeftDockWidgetArea, 150, 120},
        {PANE_TOOLS, ID_PANE_TOOLS, Qt::RightDockWidgetArea, 300, 120},
        {PANE_REPORT, ID_PANE_REPORT, Qt::BottomDockWidgetArea, 150, 120},
    };
    for (const PaneDefinition& pane : panes) {
        QString title;
        if (const CommandInfo* info = FindCommandInfo(pane.toggleCommand))
            title = Text(CommandCaption(*info, m_language));
        // The toggle command's caption loses its mnemonic marks. A "(&X)" group goes entirely and
        // a lone '&' goes, e.g. "Magnifier(&M)" becomes "Magnifier" and "&Tools" becomes "Tools".
        title.remove(QRegularExpression("\\(&.\\)")).remove(QLatin1Char('&'));
        auto* dock = new QDockWidget(title.trimmed(), this);
        // The object name is the pane id, by which the stored layout finds this dock.
        dock->setObjectName(QString::number(pane.id));
        // An empty placeholder holds the place until SetPaneWidget puts the real content in.
        auto* placeholder = new QWidget(dock);
        placeholder->setObjectName("placeholder");
        dock->setWidget(placeholder);
        // The pane is shown and hidden only through its toggle command, so there is a single state
        // for the update handler to report.
        dock->toggleViewAction()->setVisible(false);
        addDockWidget(pane.area, dock);
        m_panes[pane.id] = dock;
    }
    // The default sizes are a 150-pixel left column and a 300-pixel tools column, with each of the
    // three other panes 120 pixels high. A restored layout replaces them.
    resizeDocks({m_panes[PANE_MAGNIFIER], m_panes[PANE_TOOLS]}, {150, 300}, Qt::Horizontal);
    resizeDocks({m_panes[PANE_MAGNIFIER], m_panes[PANE_THUMBNAILS], m_panes[PANE_REPORT]}, {120, 120, 120},
                Qt::Vertical);
}

QDockWidget* CMainFrame::Pane(UINT paneId) const
{
    const auto found = m_panes.find(paneId);
    return found == m_panes.end() ? nullptr : found->second;
}

void CMainFrame::SetPaneWidget(UINT paneId, QWidget* widget)
{
    QDockWidget* dock = Pane(paneId);
    if (!dock)
        return;
    // The old content is deleted later, not at once, so code running during this event can still
    // touch it. Passing in the widget already shown deletes nothing.
    QWidget* old = dock->widget();
    dock->setWidget(widget);
    if (old && old != widget)
        old->deleteLater();
}

bool CMainFrame::IsPaneClosed(UINT paneId) const
{
    QDockWidget* dock = Pane(paneId);
    // An unknown pane id counts as closed.
    return !dock || dock->isHidden();
}

QToolBar* CMainFrame::Toolbar(UINT resourceId) const
{
    const auto found = m_toolbars.find(resourceId);
    return found == m_toolbars.end() ? nullptr : found->second;
}

QMenu* CMainFrame::MainMenu(int index) const
{
    // Out-of-range indices, negative ones included, give null.
    return index >= 0 && index < static_cast<int>(m_menus.size()) ? m_menus[static_cast<size_t>(index)] : nullptr;
}

QToolBar* CMainFrame::ToolbarOfCommand(UINT toggleId) const
{
    // Returns the first layout entry whose toggle command matches, or null when none does.
    for (const ToolbarDefinition& definition : ToolbarLayout())
        if (definition.toggleCommand == toggleId)
            return Toolbar(definition.resourceId);
    return nullptr;
}

void CMainFrame::OnTogglePane(UINT id)
{
    QDockWidget* dock = Pane(PaneOfCommand(id));
    if (!dock)
        return;
    // Raising the pane brings it to the front when it shares a tab group with other panes.
    if (dock->isHidden()) {
        dock->show();
        dock->raise();
    } else {
        dock->close();
    }
}

void CMainFrame::OnUpdateTogglePane(CCmdUI* ui)
{
    ui->SetCheck(IsPaneClosed(PaneOfCommand(ui->m_nID)) ? 0 : 1);
}

void CMainFrame::OnToggleToolbar(UINT id)
{
    // The toolbar's visibility is flipped: a hidden one is shown, a shown one hidden.
    if (QToolBar* toolbar = ToolbarOfCommand(id))
        toolbar->setVisible(toolbar->isHidden());
}

void CMainFrame::OnUpdateToggleToolbar(CCmdUI* ui)
{
    QToolBar* toolbar = ToolbarOfCommand(ui->m_nID);
    // A toggle command with no toolbar behind it shows disabled and unchecked.
    ui->Enable(toolbar != nullptr);
    ui->SetCheck(toolbar && !toolbar->isHidden() ? 1 : 0);
}

void CMainFrame::OnStockLayout(UINT id) { LoadStockLayout(id); }

void CMainFrame::OnHelp(UINT) { OpenWithDesktopOrSay(HelpFileInLanguage(m_helpFilePath, m_language)); }

std::string CMainFrame::HelpFileInLanguage(const std::string& pdf, LANGID language)
{
    // The Korean guide lies beside the English one as "<name>.ko.pdf"; without it the English one is better than none.
    constexpr std::string_view kPdf = ".pdf";
    // The path is kept as given unless the language is Korean and the path ends in ".pdf", which
    // is checked case by case. E.g. "/opt/v/Vistrel.pdf" becomes "/opt/v/Vistrel.ko.pdf" when that
    // file exists.
    if (language != UI_LANGUAGE_KOREAN || pdf.size() < kPdf.size() ||
        pdf.compare(pdf.size() - kPdf.size(), kPdf.size(), kPdf) != 0)
        return pdf;
    const std::string korean = pdf.substr(0, pdf.size() - kPdf.size()) + ".ko.pdf";
    std::error_code error;
    // With the error_code overload nothing is thrown: a file that cannot be checked counts as
    // missing, and the English guide is used.
    return std::filesystem::is_regular_file(korean, error) ? korean : pdf;
}

void CMainFrame::OnImageTiling()
{
    if (m_hooks.startImageTiling)
        m_hooks.startImageTiling();
}

void CMainFrame::OnUpdateImageTiling(CCmdUI* ui) { ui->Enable(static_cast<bool>(m_hooks.startImageTiling)); }

void CMainFrame::OnGridProperties()
{
    if (m_hooks.gridProperties)
        m_hooks.gridProperties();
}

void CMainFrame::OnLiveMeasureWindow()
{
    if (m_hooks.showLiveMeasureWindow)
        m_hooks.showLiveMeasureWindow();
}

void CMainFrame::OnUpdateLiveMeasureWindow(CCmdUI* ui)
{
    ui->Enable(static_cast<bool>(m_hooks.showLiveMeasureWindow));
}

void CMainFrame::OnUpdateCalibrationBox(CCmdUI* ui) { ui->Enable(true); }

void CMainFrame::OnWindowCascade() { CascadeSubWindows(*m_mdiArea); }

void CMainFrame::OnWindowTile() { m_mdiArea->tileSubWindows(); }

// Cascade and tile are enabled only while there is at least one sub-window.
void CMainFrame::OnUpdateWindowArrange(CCmdUI* ui) { ui->Enable(!m_mdiArea->subWindowList().isEmpty()); }

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The documents are asked first: when the user keeps the program open, neither the layout nor the companion
    // programs may be told that it closes.
    if (m_hooks.closeDocuments && !m_hooks.closeDocuments()) {
        event->ignore();
        return;
    }
    // The layout is saved only once the close is certain, and before the peers are told.
    SaveLayout();
    if (m_hooks.notifyPeersClosing)
        m_hooks.notifyPeersClosing();
    event->accept();
}
