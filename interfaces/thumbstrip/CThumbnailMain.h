// The thumbnail strip: one tile per open image (keyed by the document's path, else its title) and one per saved
// image of the folder being shown (keyed by the file's path). The folder is listed on a thread beside the window's,
// and its tiles appear once the listing is back. Tiles of files are made on worker threads and arrive one by one, a
// bounded number per turn of the event loop, so the window keeps answering however big the folder; a file that
// cannot be read gets a broken-image tile. The owner answers the strip's requests (rename, context menu, batch save)
// through IThumbOwner.
//
// Contract: UI thread for every call. No result ever reaches a strip that is gone, nor a folder no longer shown.
// Nothing waits for a listing or a file still being read (a share that stopped answering may never return it):
// when the strip goes, or shows another folder, those run on alone, counted among the given-up work the program ends
// without (ui/WorkOffUiThread.h), and deliver nothing. Each folder's files are read by workers of its own, so reads
// stuck in one folder never keep the next from filling in.
#pragma once

#include "types/ColorRef.h"
#include "types/VistrelExport.h"
#include "types/WinTypes.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QListWidget>

#include <functional>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class BackgroundWorks;

// The strip's requests to the window that holds it (message ids of the original interface kept as names).
class IThumbOwner
{
public:
    virtual ~IThumbOwner() = default;
    // 0x412: a new name for the current tile, in `name`; `rejected` is set when the last name given was refused
    // because another tile bears it. True to rename, false to leave the name.
    virtual bool RequestRename(std::string& name, bool rejected) = 0;
    // 0x413: the context menu for the selected tiles' names, at a global screen position.
    virtual void ContextMenu(const std::vector<std::string>& selection, const QPoint& globalPos) = 0;
    // 0x3439: saving the selected open images (their names) into the owner's folder.
    virtual void BatchSave(const std::vector<std::string>& names) = 0;
    // A tile was renamed from `oldName` to `newName`.
    virtual void Renamed(const std::string& oldName, const std::string& newName) = 0;
};

class VISTREL_EXPORT CThumbnailMain : public QListWidget
{
    Q_OBJECT

public:
    enum TileKind { kDocumentTile = 0, kFileTile = 1 };
    enum TileState { kNoTile = -1, kPending = 0, kReady = 1, kBroken = 2 };
    // File thumbnails handed to their tiles in one turn of the event loop at most; the rest wait for the next turn,
    // so a burst of finished thumbnails never holds the window up (a turn also lays out and paints the strip).
    static constexpr int kResultsPerTurn = 4;
    // Makes one file's thumbnail fitted into the box, or a null image when the file cannot be read. Runs on the
    // worker threads, several at once.
    using Loader = std::function<QImage(const QString& path, const QSize& box)>;
    // Lists the image files of a folder (absolute paths, in the order shown); nothing when it cannot be listed. Runs
    // on a thread of its own.
    using FolderLister = std::function<std::optional<QStringList>(const QString& folder)>;
    // How many files of one folder are read at once.
    static int ReadThreadCount();

    explicit CThumbnailMain(QWidget* parent = nullptr);
    ~CThumbnailMain() override;

    // What makes the thumbnails of files (LoadThumbnail until replaced; a test puts one that watches or holds the
    // workers). Folders shown afterwards use it.
    void SetLoader(Loader loader) { m_loader = std::move(loader); }
    // What lists the folders (ListImageFiles until replaced; a test puts one that holds the listing).
    void SetFolderLister(FolderLister lister) { m_lister = std::move(lister); }

    // The window the strip reports to; null: the requests are dropped.
    void SetOwner(IThumbOwner* owner) { m_owner = owner; }

    void SetBkColor(COLORREF colour);
    // Makes the strip a visible child of `parent` with that control id (the object name "ThumbnailMain").
    BOOL Create(QWidget* parent, UINT id);

    // ---- tiles of open images
    // Adds (or refreshes) the tile `name` from `image`, drawn at `width` x `height` first and then fitted to the
    // tile; `text` is shown under the name. 1, or 0 when the name is empty.
    int AddImage(const std::string& name, const QImage& image, int width, int height, const std::string& text,
                 int flags);
    // Gives the tile `oldName` the name `newName`. 1, or 0 when there is no such tile or the new name is taken.
    int ReplaceImage(const std::string& oldName, const std::string& newName, int flags);
    // 1 when the tile was there.
    int RemoveImage(const std::string& name, int flags);
    // 1 when a tile bears that name.
    int IsCurrentImage(const std::string& name, int flags) const;
    // The picture the tile `name` shows (the tile's size, the picture centred on it); null without such a tile.
    QImage GetTilePicture(const std::string& name) const;

    // ---- selection
    int GetSelectedCount() const;
    // The name of the current tile; empty when there is none.
    std::string GetCurrentName() const;
    std::vector<std::string> GetSelectedNames() const;
    std::vector<std::string> GetNames() const;
    void SelectNames(const std::vector<std::string>& names);

    // ---- the saved images of a folder
    // Shows the images of `folder` (replacing the ones shown before): their tiles come once the folder is listed,
    // their thumbnails follow on worker threads. A folder still being listed from before is not listed again. 0 for
    // no folder. A folder that turns out not to be there shows no tile, and GetFolder is then empty.
    int ShowFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_folder; }
    // The shown folder's listing has not come back yet (the strip shows the busy cursor meanwhile).
    bool IsListing() const { return m_listingAwaited; }
    TileState GetTileState(const std::string& name) const;
    TileKind GetTileKind(const std::string& name) const;
    // File tiles whose thumbnail has not arrived yet.
    int PendingCount() const { return m_pending; }

    // ---- the strip's own commands
    // Asks the owner for a new name for the current tile until it gives a free one or gives up.
    void StartRename();
    // Hands the selected open images to the owner's batch save.
    void BatchSaveSelected();

signals:
    // One file tile got its thumbnail (or its broken-image tile).
    void ThumbnailArrived(const QString& name);
    // Every file tile of the folder has its thumbnail (also sent for a folder that has none, or that cannot be
    // listed).
    void FolderComplete();
    // A saved image's tile was activated (double click, Enter): the file is to be opened.
    void FileActivated(const QString& path);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Result
    {
        quint64 generation;
        QString path;
        QImage image;
    };

    QListWidgetItem* Find(const std::string& name) const;
    QListWidgetItem* NewTile(const QString& name, const QImage& picture, TileKind kind, TileState state);
    void SetPicture(QListWidgetItem* item, const QImage& picture);
    void ClearFileTiles();
    void FolderListed(const QString& folder, std::optional<QStringList> files);
    void SetListingAwaited(bool awaited);
    void StartReads(const QStringList& files);
    // Lets the shown folder's reads go: those not begun never begin, those running are given up.
    void GiveUpReads();
    struct Deliveries;
    struct FolderReads;
    // Runs on worker threads.
    static void Deliver(Deliveries& deliveries, FolderReads& reads, Result result);
    void DrainResults();

    IThumbOwner* m_owner = nullptr;
    Loader m_loader;
    FolderLister m_lister;
    QSize m_box{96, 72};
    QImage m_pendingTile;
    QIcon m_pendingIcon;
    QImage m_brokenTile;
    QHash<QString, QListWidgetItem*> m_tiles;
    std::string m_folder;
    int m_pending = 0;

    std::shared_ptr<Deliveries> m_deliveries;
    std::shared_ptr<FolderReads> m_reads;  // the shown folder's; null before its listing came back
    bool m_listingAwaited = false;
    QSet<QString> m_listingsRunning;  // folders whose listing has not come back, shown or not
    std::unique_ptr<BackgroundWorks> m_listings;
};
