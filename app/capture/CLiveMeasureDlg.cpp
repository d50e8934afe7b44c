/*
 * Gives the program one live-measurement window that owns its own image document and view, and
 * starts the acquisition host's live video in that view. ShowLiveMeasureWindow keeps the single
 * instance: it brings back a visible window, or else closes the live document shown in a child
 * frame and shows the window at 640 by 480. Closing the window deletes it. Its destructor closes
 * the document before it deletes the view.
 */
#include "capture/CLiveMeasureDlg.h"

#include "capture/ImageCapture.h"
#include "core/CVistrelApp.h"
#include "core/VistrelIni.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentCreation.h"
#include "document/DocumentRegistry.h"
#include "frame/CMainFrame.h"
#include "view/CVistrelView.h"
#include "view/LiveFeed.h"

#include "ui/OwnedWindow.h"

#include <QPointer>
#include <QResizeEvent>

CLiveMeasureDlg::CLiveMeasureDlg(CVistrelApp& app, QWidget* parent)
    : QDialog(parent), m_document(std::make_unique<CVistrelDoc>())
{
    setObjectName(QStringLiteral("186"));
    // With delete-on-close, the static QPointer in ShowLiveMeasureWindow becomes null once the
    // user closes the window, so the next call builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    const std::string title = CaptureString(capstr::IDS_LIVE_MEASURE);
    setWindowTitle(QString::fromStdString(title));
    m_document->SetTitle(title);
    m_view = new CVistrelView(m_document.get(), this);
    m_document->AddView(m_view);
    m_view->setGeometry(rect());
    AttachActivePlugIns(m_document.get());

    if (IAcquireHost* host = app.AcquireHost()) {
        SetHostSizedPicture(*host, *m_document);
        // Passing true sets g_bLiveStarted to 0, and StartLiveVideo stops any other live view
        // first.
        StartLiveVideo(*host, *m_view, true);
    }
    m_view->OnInitialUpdate();
    if (GetZoomFitMode() && !m_view->IsZoomFit())
        m_view->ToggleZoomFit();
}

CLiveMeasureDlg::~CLiveMeasureDlg()
{
    // The plug-ins attached to the window's document go back to the plug-in manager first (their views sit on
    // this window's view); then the view stops live video and leaves the document before the document goes.
    m_document->OnCloseDocument();
    // The view is deleted here, before the unique_ptr member frees the document after this body
    // runs.
    delete m_view;
    m_view = nullptr;
}

void CLiveMeasureDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(0, 0, event->size().width(), event->size().height());
}

CLiveMeasureDlg* ShowLiveMeasureWindow(CVistrelApp& app, DocumentRegistry& documents, CMainFrame& frame)
{
    static QPointer<CLiveMeasureDlg> window;
    if (window && window->isVisible()) {
        BringBack(*window);
        return window;
    }
    // A live document that has no child frame is left open.
    if (CVistrelView* live = app.FindLiveView())
        if (CVistrelDoc* doc = live->GetDocument(); doc && doc->GetChildFrame())
            documents.CloseDocument(doc);
    if (!window) {
        window = new CLiveMeasureDlg(app, &frame);
        KeepWhollyOnScreen(*window);
    }
    window->resize(640, 480);
    BringBack(*window);
    return window;
}
