/*
 * Builds the thumbnail dock as a vertical splitter with the thumbnail view above the folder tree,
 * filling any hook or folder-store function the options leave empty with the program's own. After
 * WatchDocuments, each document is tracked under its display name: its image, title and name
 * signals refresh its tile, its display window's ThumbnailChanged schedules a refresh merged to
 * one per event-loop turn, and Closing or destruction removes the tile and every connection. The
 * active document's tile is kept selected in the strip. The stored folder is read when the tree is
 * filled and written back on destruction only if it was filled.
 */
#include "panels/CThumbnailDockWnd.h"

#include "panels/CDummyDoc.h"

#include "core/ProgramServices.h"
#include "core/CAppEnvironment.h"
#include "core/VistrelIni.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "document/NativeFile.h"
#include "qvimage/QvImageViews.h"
#include "view/CImageDispWnd.h"
#include "view/CVistrelView.h"

#include <QResizeEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumPane = 100;
constexpr int kTileWidth = 96;
constexpr int kTileHeight = 72;

// Only empty members are set, so any hook the caller supplied wins; saveInto hands the folder to
// SaveDocumentImage through `saved` and reports whether the save returned nonzero.
void FillProgramHooks(ThumbnailViewHooks& hooks)
{
    if (!hooks.documents)
        hooks.documents = [] { return CVistrelDoc::AllDocuments(); };
    if (!hooks.saveInto)
        hooks.saveInto = [](CVistrelDoc& doc, const std::string& folder, const std::string& name,
                            std::string& saved) {
            saved = folder;
            return SaveDocumentImage(&doc, saved, name.c_str(), 1) != 0;
        };
    if (!hooks.saveWithDialog)
        hooks.saveWithDialog = [](CVistrelDoc& doc, const std::string& folder, std::string& saved) {
            // The save dialog opens in the selected folder; once saved, it opens in the sample images again.
            LastFileFolder() = folder.back() == '/' ? folder : folder + "/";
            saved.clear();
            if (!SaveDocumentImage(&doc, saved, doc.GetTitle().c_str(), 0))
                return false;
            std::string sample;
            if (ProgramServices* program = TheProgram())
                program->Environment().GetSampleImageFolder(sample);
            LastFileFolder() = sample;
            return true;
        };
    if (!hooks.openFile)
        hooks.openFile = [](const std::string& path) {
            if (DocumentRegistry* registry = DocumentRegistry::Instance())
                registry->OpenDocumentFile(path);
        };
    if (!hooks.closeDocument)
        hooks.closeDocument = [](CVistrelDoc& doc) { doc.OnFileClose(); };
}

}  // namespace

CThumbnailDockWnd::CThumbnailDockWnd(ThumbnailDockOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName("ThumbnailDockWnd");
    if (!m_options.readLastFolder)
        m_options.readLastFolder = [] { return GetLastSelFolder(); };
    if (!m_options.writeLastFolder)
        m_options.writeLastFolder = [](const std::string& texts) { SetLastSelFolder(texts); };

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName("ThumbnailSplitter");
    m_splitter->setHandleWidth(4);
    m_splitter->setChildrenCollapsible(false);
    m_folders = new CThumbnailFolderView;
    // A copy, so m_options keeps the caller's hooks as given; the default selectedFolder reads the
    // tree through `this`.
    ThumbnailViewHooks hooks = m_options.hooks;
    FillProgramHooks(hooks);
    if (!hooks.selectedFolder)
        hooks.selectedFolder = [this] { return m_folders->SelectedFolder(); };
    m_view = new CThumbnailView(m_options.language, std::move(hooks));
    // Each pane view gets a document of its own that holds nothing.
    new CDummyDoc(m_view);
    new CDummyDoc(m_folders);
    m_view->setMinimumHeight(kMinimumPane);
    m_folders->setMinimumHeight(kMinimumPane);
    m_splitter->addWidget(m_view);
    m_splitter->addWidget(m_folders);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    connect(m_folders, &CThumbnailFolderView::FolderSelected, this,
            [this](const QString& folder) { GetThumbnailMain()->ShowFolder(folder.toStdString()); });
    // Otherwise the caller must call FillFolders, which does its work at most once.
    if (!m_options.fillFoldersLater)
        FillFolders();
}

CThumbnailDockWnd::~CThumbnailDockWnd()
{
    // A strip closed before its folders were filled, or before the stored folder was found again, keeps the stored
    // folder.
    if (m_foldersFilled)
        m_options.writeLastFolder(m_folders->IsRestoring() ? m_folders->RestoringTexts()
                                                           : m_folders->SelectionTexts());
}

void CThumbnailDockWnd::FillFolders()
{
    if (m_foldersFilled)
        return;
    // Set before filling, so a second call returns even while listings from the first are still
    // coming back.
    m_foldersFilled = true;
    m_folders->AddRoots(m_options.roots);
    m_folders->RestoreSelection(m_options.readLastFolder());
}

bool CThumbnailDockWnd::IsListing() const
{
    return m_folders->IsListing() || GetThumbnailMain()->IsListing();
}

void CThumbnailDockWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int height = event->size().height();
    // Height 400 gives 240 above and 160 below; height 150 gives 100 and 100, because both panes
    // are clamped to kMinimumPane even when together they exceed the height.
    const int upper = std::max(kMinimumPane, height * 60 / 100);
    m_splitter->setSizes({upper, std::max(kMinimumPane, height - upper)});
}

void CThumbnailDockWnd::WatchDocuments(DocumentRegistry* registry)
{
    // A null registry leaves any earlier registry's connections in place.
    if (!registry)
        return;
    // Track skips documents already known, so a document both listed here and announced later is
    // connected once.
    for (CVistrelDoc* doc : registry->Documents())
        Track(doc);
    // One registry at a time: watching another lets go of the first.
    disconnect(m_openedConnection);
    m_openedConnection =
        connect(registry, &DocumentRegistry::DocumentOpened, this, [this](CVistrelDoc* doc) { Track(doc); });
    disconnect(m_activeConnection);
    m_activeConnection = connect(registry, &DocumentRegistry::ActiveDocumentChanged, this, [this](CVistrelDoc* doc) {
        m_active = doc;
        HighlightActive();
    });
    m_active = registry->GetActiveDocument();
    HighlightActive();
}

void CThumbnailDockWnd::HighlightActive()
{
    CThumbnailMain* strip = GetThumbnailMain();
    // m_active is a QPointer, so a destroyed active document reads as null, and an active document
    // without a tile clears the strip's selection.
    const auto found = m_active ? m_names.constFind(m_active.data()) : m_names.constEnd();
    if (found == m_names.constEnd()) {
        strip->SelectNames({});
        return;
    }
    strip->SelectNames({found.value()});
}

void CThumbnailDockWnd::Track(CVistrelDoc* doc)
{
    // The early return keeps each signal below connected once per document.
    if (!doc || m_names.contains(doc))
        return;
    m_names.insert(doc, doc->DisplayName());
    connect(doc, &CVistrelDoc::ImageSet, this, [this, doc] { Refresh(doc, true); });
    connect(doc, &CVistrelDoc::ImageReplaced, this, [this, doc] { Refresh(doc, true); });
    connect(doc, &CVistrelDoc::ImageUndone, this, [this, doc] { Refresh(doc, true); });
    connect(doc, &CVistrelDoc::TitleChanged, this, [this, doc] { Refresh(doc, false); });
    connect(doc, &CVistrelDoc::NameChanged, this, [this, doc] { Refresh(doc, false); });
    connect(doc, &CVistrelDoc::Closing, this, [this, doc] { Forget(doc); });
    connect(doc, &QObject::destroyed, this, [this, doc] { Forget(doc); });
    // A document without pixels yet gets its first tile from ImageSet.
    if (doc->GetImage().GetWidth() > 0)
        Refresh(doc, true);
    // Refresh calls this again, so a window created after tracking began is still picked up.
    FollowWindow(doc);
}

void CThumbnailDockWnd::FollowWindow(CVistrelDoc* doc)
{
    CVistrelView* view = doc->GetImageView();
    CImageDispWnd* window = view ? view->GetDispWnd() : nullptr;
    // Comparing with the stored window keeps a window from being connected twice when Refresh runs
    // repeatedly.
    if (!window || m_windows.value(doc) == window)
        return;
    m_windows.insert(doc, window);
    connect(window, &CImageDispWnd::ThumbnailChanged, this, [this, doc] { RefreshSoon(doc); });
}

void CThumbnailDockWnd::RefreshSoon(CVistrelDoc* doc)
{
    // Three ThumbnailChanged signals in one turn add one entry and start one timer, giving a
    // single Refresh.
    if (m_pending.contains(doc))
        return;
    m_pending.insert(doc);
    QTimer::singleShot(0, this, [this, doc] {
        // Forget removes the entry, so a timer firing after the document is gone does nothing.
        if (m_pending.remove(doc))
            Refresh(doc, true);
    });
}

QImage CThumbnailDockWnd::TilePicture(CVistrelDoc* doc)
{
    // Rendered 1:1 only when there is something to draw over the image: a new image's tile is scaled straight from
    // its pixels, with no full-size copy.
    CVistrelView* view = doc->GetImageView();
    // Rendering is skipped when the main object list is empty, and a null render falls back to the
    // raw image.
    const bool render = view && !doc->GetGObjectContainer().GetMainObjList().empty();
    QImage picture = render ? view->GetDispWnd()->RenderToImage(0x07) : QImage();
    if (picture.isNull())
        picture = QvImageToQImage(doc->GetImage());
    if (picture.isNull())
        return {};
    // The tile is small: a fast scale of the picture is enough and keeps a big image from holding the window.
    return picture.scaled(kTileWidth, kTileHeight, Qt::KeepAspectRatio, Qt::FastTransformation).copy();
}

void CThumbnailDockWnd::Refresh(CVistrelDoc* doc, bool picture)
{
    auto found = m_names.find(doc);
    if (found == m_names.end())
        return;
    CThumbnailMain* strip = GetThumbnailMain();
    const std::string name = doc->DisplayName();
    // The tile still bears the old name: ReplaceImage renames it in place, and a false result
    // means it must be drawn anew.
    if (found.value() != name) {
        if (!strip->ReplaceImage(found.value(), name, 0))
            picture = true;  // there was no tile yet under the old name
        found.value() = name;
    }
    FollowWindow(doc);
    // A title or name change whose tile is already current under the new name needs no redraw.
    if (!picture && strip->IsCurrentImage(name, 0))
        return;
    CQvImage& image = doc->GetImage();
    const QImage small = TilePicture(doc);
    if (small.isNull())
        return;
    // The tile's caption is width x height x bits per pixel, for example "640x480x24".
    strip->AddImage(name, small, small.width(), small.height(),
                    std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()) + "x" +
                        std::to_string(image.GetBitsPerPixel()),
                    0);
    // The active document's tile may only now exist.
    if (doc == m_active)
        HighlightActive();
}

void CThumbnailDockWnd::Forget(CVistrelDoc* doc)
{
    // Closing and destroyed both lead here; the second call finds no entry and returns.
    auto found = m_names.find(doc);
    if (found == m_names.end())
        return;
    GetThumbnailMain()->RemoveImage(found.value(), 0);
    m_names.erase(found);
    m_pending.remove(doc);
    // Dropping the window's connection stops ThumbnailChanged, and dropping the document's stops
    // the lambdas Track connected.
    if (QObject* window = m_windows.take(doc))
        disconnect(window, nullptr, this, nullptr);
    disconnect(doc, nullptr, this, nullptr);
}
