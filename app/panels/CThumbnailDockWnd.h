// The thumbnail dock: the strip of thumbnails above the folder tree (60 % / 40 %, each at least 100 pixels). The
// strip shows a tile per open image, kept up to date from the documents' own announcements, and the saved images
// of the folder selected in the tree. The selected folder is restored at start and stored when the dock goes.
// Folders are listed beside the window's thread: the tree and the strip fill in as their listings come back.
//
// UI thread. The dock keeps no document pointer beyond the document's own life (its entry goes on Closing).
#pragma once

#include "panels/CThumbnailFolderView.h"
#include "panels/CThumbnailView.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

class CVistrelDoc;
class DocumentRegistry;
class QSplitter;

struct ThumbnailDockOptions
{
    LANGID language = GetUiLanguage();  // the session's UI language unless a window is given its own
    // Roots of the folder tree; empty: the user's standard folders and "Computer".
    std::vector<FolderRoot> roots;
    // The stored folder selection; empty: VISTREL.INI [THUMBNAIL] LastSelFolder.
    std::function<std::string()> readLastFolder;
    std::function<void(const std::string&)> writeLastFolder;
    // Empty members take the program's own.
    ThumbnailViewHooks hooks;
    // The folder tree is filled and the stored folder shown by FillFolders, not by the constructor: a start-up
    // leaves the volume list and the folder's thumbnails until its window is on the screen.
    bool fillFoldersLater = false;
};

class CThumbnailDockWnd : public QWidget
{
    Q_OBJECT

public:
    explicit CThumbnailDockWnd(ThumbnailDockOptions options, QWidget* parent = nullptr);
    ~CThumbnailDockWnd() override;

    // Fills the folder tree and shows the stored folder, once (see ThumbnailDockOptions::fillFoldersLater). The
    // volumes and the folders leading to the stored one follow as their listings come back.
    void FillFolders();
    // A listing the tree or the strip shows has not come back yet, or the stored folder is still being found.
    bool IsListing() const;

    CThumbnailMain* GetThumbnailMain() const { return m_view->GetThumbnailMain(); }
    CThumbnailView* ThumbnailView() const { return m_view; }
    CThumbnailFolderView* FolderView() const { return m_folders; }
    QSplitter* Splitter() const { return m_splitter; }

    // Follows the documents of `registry`: those open now and every one opened later; the active one's tile is the
    // highlighted one.
    void WatchDocuments(DocumentRegistry* registry);
    // Adds or refreshes the tile of one document.
    void Track(CVistrelDoc* doc);

    // The tile's picture of a document: the image with its objects drawn over it as its window renders it (the
    // image alone while it has no window yet), scaled to the tile.
    static QImage TilePicture(CVistrelDoc* doc);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh(CVistrelDoc* doc, bool picture);
    void Forget(CVistrelDoc* doc);
    void HighlightActive();
    // Follows the document's window, once it has one: its edits of objects and pixels redraw the tile, at most once
    // per turn of the event loop however many come.
    void FollowWindow(CVistrelDoc* doc);
    void RefreshSoon(CVistrelDoc* doc);

    ThumbnailDockOptions m_options;
    QSplitter* m_splitter = nullptr;
    CThumbnailView* m_view = nullptr;
    CThumbnailFolderView* m_folders = nullptr;
    bool m_foldersFilled = false;
    QMetaObject::Connection m_openedConnection;
    QMetaObject::Connection m_activeConnection;
    QPointer<CVistrelDoc> m_active;
    QHash<CVistrelDoc*, std::string> m_names;  // each tracked document under the name its tile bears
    QHash<CVistrelDoc*, QPointer<QObject>> m_windows;  // the window of each document followed
    QSet<CVistrelDoc*> m_pending;                      // tiles to redraw on the next turn
};
