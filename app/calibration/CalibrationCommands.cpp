/*
 * Routes the frame's manual and automatic calibration commands, the three calibration boxes and
 * document activation through one child object of the main frame. Install must run once after
 * construction: it joins the command map, sets the frame hooks and queues FollowActiveDocument
 * after each MDI activation. Manual calibration puts the active view into calibration mode,
 * creates a line object, maximizes the child frame and shows the length dialog and a zoom window;
 * EndManualCalibration, or the view's destruction, ends it. Automatic calibration lends a copy of
 * the current calibration to the injected runner, undoes any work image it pushed, then stores or
 * names the result and gives the document the list's current calibration. The manager, length
 * dialog and zoom window are held through QPointer, so their deletion elsewhere leaves nulls.
 */
#include "calibration/CalibrationCommands.h"

#include "calibration/CCalibrationSetDlg.h"
#include "calibration/CCalibrationZoomDlg.h"
#include "calibration/CLengthCalibrationDlg.h"
#include "calibration/CManualCalibrationDlg.h"
#include "core/CalibrationTexts.h"
#include "core/CCalibrationList.h"
#include "document/CVistrelDoc.h"
#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"
#include "frame/CommandIds.h"
#include "view/CVistrelView.h"

#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"
#include "ui/OwnedWindow.h"

#include <QMdiArea>
#include <QPointer>
#include <QMdiSubWindow>
#include <QMetaObject>

namespace {

// FindCalibrationCommands looks for this object name among the frame's direct children, which is
// how InstallCalibrationCommands avoids making a second instance.
constexpr const char* kObjectName = "CalibrationCommands";
constexpr int kLineShape = 1;

// Each entry pairs a command id with its handler and the handler that sets its enabled state.
const CommandMapEntry<CalibrationCommands> kCalibrationCommands[] = {
    CommandEntry(cmd::ID_CALIBRATION_MANUAL, &CalibrationCommands::OnManualCalibration,
                 &CalibrationCommands::OnUpdateManualCalibration),
    CommandEntry(cmd::ID_CALIBRATION_AUTO, &CalibrationCommands::OnAutoCalibration,
                 &CalibrationCommands::OnUpdateAutoCalibration),
};

}  // namespace

CalibrationCommands::CalibrationCommands(CMainFrame& frame, CCalibrationList& list, std::string folder)
    : QObject(&frame), m_frame(frame), m_list(list), m_folder(std::move(folder))
{
    setObjectName(kObjectName);
    // The map only takes part in routing once Install has added this object as a command target of
    // the frame.
    AddCommandMap(kCalibrationCommands);
}

// The frame deletes its children while it is being destroyed: by then it is no CMainFrame any more and routes no
// command, so it is not called.
CalibrationCommands::~CalibrationCommands()
{
    // Null when the dialog was already deleted elsewhere; deleting null does nothing.
    delete m_lengthDialog;
}

void CalibrationCommands::Install()
{
    m_frame.AddCommandTarget(this);
    MainFrameHooks& hooks = m_frame.Hooks();
    hooks.calibrationBoxSelected = [this](UINT boxId, int index) { OnBoxSelected(boxId, index); };
    hooks.applyCalibrationToActiveDocument = [this] { return ApplyCurrentToActiveDocument(); };
    hooks.refillCalibrationBoxes = [this] { Manager().Refresh(); };
    // A null window, as when the last child closes, queues nothing.
    connect(m_frame.MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window)
            QMetaObject::invokeMethod(this, &CalibrationCommands::FollowActiveDocument, Qt::QueuedConnection);
    });
}

CCalibrationSetDlg& CalibrationCommands::Manager()
{
    // Made on first use, and made again if the dialog was destroyed, since the QPointer then reads
    // null.
    if (!m_manager) {
        m_manager = new CCalibrationSetDlg(m_list, m_folder, &m_frame);
        KeepWhollyOnScreen(*m_manager);
        // Every change in the manager is reflected in the frame's panes and in the three mirrored
        // boxes.
        m_manager->SetChangedCallback([this] { m_frame.UpdateCalibrationPanes(); });
        m_manager->SetMirrors(m_frame.CalibrationNameBox(), m_frame.MagnificationBox(), m_frame.UnitBox());
    }
    return *m_manager;
}

void CalibrationCommands::ShowManager()
{
    CCalibrationSetDlg& manager = Manager();
    manager.Refresh();
    BringBack(manager);
}

CLengthCalibrationDlg* CalibrationCommands::LengthDialog() const
{
    return m_lengthDialog;
}

CCalibrationZoomDlg* CalibrationCommands::ZoomWindow() const
{
    return m_zoomWindow;
}

CVistrelView* CalibrationCommands::ActiveView() const
{
    CChildFrame* child = m_frame.ActiveChildFrame();
    return child ? dynamic_cast<CVistrelView*>(child->ViewTarget()) : nullptr;
}

int CalibrationCommands::ApplyCurrentToActiveDocument()
{
    CVistrelView* view = ActiveView();
    if (!view || !view->GetDocument())
        return 0;
    view->GetDocument()->GetCalibKeeper() = *m_list.GetCurrentCalibration();
    view->GetDispWnd()->AfterObjectEdit();
    // Only the active view's status text is refreshed.
    if (view->IsActiveView())
        view->UpdateStatusText();
    return 1;
}

void CalibrationCommands::FollowActiveDocument()
{
    CVistrelView* view = ActiveView();
    if (!view || !view->GetDocument())
        return;
    *m_list.GetCurrentCalibration() = view->GetDocument()->GetCalibKeeper();
    Manager().Refresh();
}

int CalibrationCommands::SaveCalibrationFiles()
{
    return m_list.SaveToFolderOrTell(m_folder);
}

void CalibrationCommands::OnBoxSelected(UINT boxId, int index)
{
    CCalibrationSetDlg& manager = Manager();
    if (boxId == cmd::ID_CALIBRATION_NAME_BOX)
        manager.OnNameSelected(index);
    else if (boxId == cmd::ID_MAGNIFICATION_BOX)
        manager.OnMagnificationSelected(index);
    else if (boxId == cmd::ID_UNIT_BOX)
        manager.OnUnitSelected(index);
}

void CalibrationCommands::OnUpdateManualCalibration(CCmdUI* ui)
{
    // Manual calibration is disabled while CVistrelDoc::PlugInHold is set; the automatic one stays
    // enabled, and its own checks run when it starts.
    ui->Enable(!CVistrelDoc::PlugInHold());
}

void CalibrationCommands::OnUpdateAutoCalibration(CCmdUI* ui)
{
    ui->Enable(true);
}

void CalibrationCommands::OnManualCalibration()
{
    CVistrelView* view = ActiveView();
    if (!view || !view->GetDocument())
        return;
    CImageDispWnd* window = view->GetDispWnd();
    // A second start while the view is already in calibration mode creates no second line; the
    // dialog is only brought back when it belongs to this same view.
    if (window->GetToolMode() & CImageDispWnd::kCalibrationMode) {
        // The calibration runs already: its window comes back to the user.
        if (m_lengthDialog && m_calibratingView == view)
            BringBack(*m_lengthDialog);
        return;
    }
    if (view->IsLiveView()) {
        MessageBox(CalibrationString(calibstr::IDS_CAPTURED_IMAGE_NEEDED), std::string(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CVistrelDoc& document = *view->GetDocument();
    CQvGObjectContainer& overlay = document.GetGObjectContainer();
    // Our live picture is drawn into the view itself: there is no separate live window of the host to hide.
    if (view->IsZoomFit())
        view->ToggleZoomFit();
    window->ClearRegion();
    window->SetToolMode(CImageDispWnd::kCalibrationMode);
    // When no line could be created the tool mode is cleared, so the view is not left in
    // calibration mode with nothing to draw.
    if (!document.AddObjectOfType(kLineShape)) {
        window->SetToolMode(0);
        return;
    }
    CQvGObject* line = overlay.GetCreatingObject();
    // The overlay's name, data and mark displays are switched off during the calibration.
    overlay.SetDisplayName(0);
    overlay.SetDisplayData(0);
    overlay.SetDisplayMark(0);
    m_calibratingView = view;
    // The frame's maximized state and geometry are remembered so that EndManualCalibration can put
    // them back.
    if (QMdiSubWindow* child = document.GetChildFrame()) {
        m_frameWasMaximized = child->isMaximized();
        m_frameGeometry = child->geometry();
        child->showMaximized();
    }

    delete m_lengthDialog;
    m_lengthDialog = new CLengthCalibrationDlg(*view, line, m_list, &m_frame);
    m_lengthDialog->SetChangedCallback([this] { Manager().Refresh(); });
    m_lengthDialog->SetFinishedCallback([this] { EndManualCalibration(); });
    m_lengthDialog->SetSavedCallback([this] { SaveCalibrationFiles(); });
    // A picture closed while it is calibrated takes its calibration along: the dialog would have nothing to
    // calibrate with.
    disconnect(m_calibratedViewGoing);
    // The old connection is dropped first, so only the destruction of the view now being
    // calibrated ends the calibration.
    m_calibratedViewGoing =
        connect(view, &CVistrelView::Destroying, this, &CalibrationCommands::OnCalibratedViewDestroying);
    m_lengthDialog->move(view->mapToGlobal(QPoint(kDialogOffset, kDialogOffset)));
    KeepWhollyOnScreen(*m_lengthDialog);
    m_lengthDialog->show();

    // The zoom window is reused only while it is a child of this same view; otherwise a new one is
    // made inside this view.
    if (!m_zoomWindow || m_zoomWindow->parentWidget() != view) {
        delete m_zoomWindow;
        m_zoomWindow = new CCalibrationZoomDlg(view);
    }
    m_zoomWindow->Attach(window);
    m_zoomWindow->PlaceInParent();
    m_zoomWindow->show();
    m_zoomWindow->raise();

    // Keyboard focus returns to the display window rather than staying on the dialog just shown.
    window->activateWindow();
    window->setFocus();
}

void CalibrationCommands::EndManualCalibration()
{
    // After this, the view's later destruction no longer reaches OnCalibratedViewDestroying.
    disconnect(m_calibratedViewGoing);
    if (m_zoomWindow) {
        m_zoomWindow->Attach(nullptr);
        m_zoomWindow->hide();
    }
    if (m_calibratingView && m_calibratingView->GetDocument())
        if (QMdiSubWindow* child = m_calibratingView->GetDocument()->GetChildFrame()) {
            // Only a frame that was not maximized before is restored; one that was maximized stays
            // maximized.
            if (!m_frameWasMaximized) {
                child->showNormal();
                child->setGeometry(m_frameGeometry);
            }
        }
    m_calibratingView = nullptr;
    // This runs from the dialog's own finished callback, so the dialog is deleted once control
    // returns to the event loop rather than inside its own handler.
    if (m_lengthDialog)
        m_lengthDialog->deleteLater();
}

void CalibrationCommands::OnCalibratedViewDestroying()
{
    // The view's child frame is going as well: nothing of it is put back.
    m_calibratingView = nullptr;
    if (!m_lengthDialog)
        return;
    // The dialog is rejected first and then deleted at once, because its view is being destroyed.
    m_lengthDialog->reject();
    delete m_lengthDialog;
}

void CalibrationCommands::OnAutoCalibration()
{
    CVistrelView* view = ActiveView();
    if (!view || !view->GetDocument())
        return;
    if (view->IsLiveView()) {
        MessageBox(CalibrationString(calibstr::IDS_CAPTURED_IMAGE_NEEDED), std::string(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CImageDispWnd* window = view->GetDispWnd();
    CVistrelDoc& document = *view->GetDocument();
    // Calibration mode is switched on while the module runs; the call with the arguments swapped,
    // at the end, switches it off again whatever the outcome.
    window->ModifyToolMode(0, CImageDispWnd::kCalibrationMode);
    if (view->IsZoomFit())
        view->ToggleZoomFit();

    CCalibKeeper result = *m_list.GetCurrentCalibration();
    int keep = 0;
    // The push count is compared, not the undo depth: with the history already holding
    // kMaxUndoPoints entries, a push drops the oldest one and the depth stays the same, but the
    // count still rises by one.
    const unsigned long long pushesBefore = document.GetFramePool().PushCount();
    // The module asks the user: meanwhile the document, and its view, may be closed.
    const QPointer<CVistrelView> alive(view);
    const int made = m_autoRunner ? m_autoRunner(document, result, keep) : 0;
    // When the view was closed, or lost its document, during the run, neither the document nor the
    // window is touched.
    if (!alive || !alive->GetDocument())
        return;
    if (made == 1) {
        // The module's work image, when it kept one: otherwise the user's own last change would be undone.
        // What shows the picture (the navigator, the thumbnail) takes it back too.
        if (document.GetFramePool().PushCount() != pushesBefore && document.GetFramePool().Undo())
            window->OnImageChanged();
        result.SetName(CCalibrationList::kTemporaryName);
        document.GetCalibKeeper() = result;
        // A kept result is stored as it is; otherwise the naming dialog works on it, and the files
        // are written only when the user accepts it.
        if (keep) {
            m_list.StoreCalibration(result);
        } else {
            CManualCalibrationDlg naming(m_list, result, &m_frame);
            if (RunModal(naming) == QDialog::Accepted)
                SaveCalibrationFiles();
        }
        if (m_manager)
            m_manager->Refresh();
        // The document takes whatever is current afterwards: for example, if naming is cancelled
        // the previous current calibration stands, so the document gets that rather than the
        // module's result.
        document.GetCalibKeeper() = *m_list.GetCurrentCalibration();
        m_frame.UpdateCalibrationPanes();
        view->UpdateStatusText();
        window->AfterObjectEdit();
    }
    window->ModifyToolMode(CImageDispWnd::kCalibrationMode, 0);
    window->Invalidate();
    view->UpdateStatusText();
}

CalibrationCommands* FindCalibrationCommands(CMainFrame& frame)
{
    // Only direct children are searched, by the object name set in the constructor.
    return frame.findChild<CalibrationCommands*>(kObjectName, Qt::FindDirectChildrenOnly);
}

CalibrationCommands& InstallCalibrationCommands(CMainFrame& frame, CCalibrationList& list, const std::string& folder)
{
    // Calling it again returns the existing instance without installing it a second time.
    if (CalibrationCommands* existing = FindCalibrationCommands(frame))
        return *existing;
    auto* commands = new CalibrationCommands(frame, list, folder);
    commands->Install();
    return *commands;
}

void RunCalibrationManager(CMainFrame& frame)
{
    if (CalibrationCommands* commands = FindCalibrationCommands(frame))
        commands->ShowManager();
}
