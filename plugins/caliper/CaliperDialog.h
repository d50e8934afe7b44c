// The caliper's modeless dialog: tool mode, smoothing, Apply, the overview (profile graph), detector and options
// pages, the result mode, Measure and the settings-file commands. It always works on CaliperMain's current session
// (asked for at each use, never kept, so a handler that runs after the caliper ended finds none and does nothing)
// and on the shared settings. Closing it ends the caliper on every document. Every control has its resource id as
// objectName. UI thread only.
#pragma once

#include "caliper/CaliperMain.h"
#include "caliper/CaliperPages.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class CHoverIconButton;
class CProfileView;
class CThemedTabCtrl;
class QLineEdit;
class QRadioButton;

class CCaliperDialog : public QDialog, public ICaliperDialog
{
public:
    explicit CCaliperDialog(CaliperMain& main, QWidget* parent = nullptr);
    ~CCaliperDialog() override;

    void Refresh() override;
    void RefreshProfile() override;
    void Show() override;
    void BringBack() override;
    void SetToolMode(int mode);

    // The settings-file commands of the dialog's menu.
    void LoadSettingsFile();
    void SaveSettingsFile();
    void ResetSettings();

    CProfileView* ProfileView() const { return m_overviewPage->ProfileView(); }
    CThemedTabCtrl* Tabs() const { return m_tabs; }
    // Reloads the detector page from the settings.
    void ReloadDetectors();
    void ReloadOptions();
    // The smoothing edits with their spins' positions and the result radios, from the settings.
    void ReloadSmoothingAndResult();

    // Set from the moment OK or Cancel starts ending the caliper.
    bool Ending() const { return m_ending; }

    void accept() override;
    void reject() override;

protected:
    // Enter ends the caliper as OK does, unless a button with the focus takes it.
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowCompact(bool compact);
    // At the top right of the work area of the screen that shows the owner (the program's window).
    void PlaceAtTopRight();
    void ApplyCurrent();
    void EndCaliper();

    CaliperMain& m_main;
    CCaliperSettings& m_settings;
    CHoverIconButton* m_toolButtons[3] = {};
    CHoverIconButton* m_options = nullptr;
    QLineEdit* m_passes = nullptr;
    CCaliperSpin* m_passesSpin = nullptr;
    QLineEdit* m_halfWidth = nullptr;
    CCaliperSpin* m_halfWidthSpin = nullptr;
    QWidget* m_lower = nullptr;
    CThemedTabCtrl* m_tabs = nullptr;
    COverviewPage* m_overviewPage = nullptr;
    CDetectorPage* m_detectorPage = nullptr;
    COptionsPage* m_optionsPage = nullptr;
    QRadioButton* m_results[2] = {};
    bool m_ending = false;
    bool m_placed = false;
    bool m_keptOnScreen = false;
};

namespace caliper {

// The dialog as CaliperMain owns it, owned by the window of the current session's view (the program's main window):
// dropping it deletes the window from the event loop, as the caliper may end inside one of the dialog's handlers.
std::unique_ptr<ICaliperDialog> MakeCaliperDialog(CaliperMain& main);

}  // namespace caliper
