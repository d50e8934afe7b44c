// The folder tree under the thumbnail strip: home, the desktop, documents and pictures folders and "Computer" with
// the root and every mounted volume. Folders are listed when their item is opened; the selected folder is what the
// strip shows and where a batch save writes. The selection is kept as the item texts from the root down, joined
// with '\' ('%' and '\' inside a name written as %25 and %5C), and restored at start.
//
// Every listing (a folder's subfolders, the volumes) is made on a thread beside the window's, since a share that
// stopped answering may never return it: an opened item keeps its placeholder, and the tree its busy cursor, until
// the listing is back, and a folder opened again meanwhile is not listed twice. Nothing waits for a listing; one
// still running when the tree goes runs on alone and delivers nothing (ui/BackgroundWorks.h).
//
// UI thread. Items hold their real path, so no path is ever pieced together from display texts.
#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BackgroundWorks;
class QTreeWidget;
class QTreeWidgetItem;

// A root of the tree: its text and its folder (empty: "Computer", whose children are the volumes).
struct FolderRoot
{
    std::string text;
    std::string path;
};

// A subfolder as listed: its name, its path, and whether it has subfolders of its own (its item offers to open).
struct ListedFolder
{
    QString name;
    QString path;
    bool hasSubfolders = false;
};

class CThumbnailFolderView : public QWidget
{
    Q_OBJECT

public:
    // An empty tree, filled by AddRoots: listing the volumes can wait until the window shows.
    explicit CThumbnailFolderView(QWidget* parent = nullptr);
    ~CThumbnailFolderView() override;
    // `roots` empty: the user's standard folders and "Computer". The volumes under "Computer" follow once listed.
    void AddRoots(std::vector<FolderRoot> roots);

    static std::vector<FolderRoot> StandardRoots();
    // Where "Computer" takes its volumes' root folders from; empty: the mounted volumes. Called beside the window's
    // thread.
    static void SetVolumeSource(std::function<QStringList()> source);
    // The subfolders of `path`, sorted by name without regard to case. Touches no widget.
    static std::vector<ListedFolder> ListSubfolders(const QString& path);
    // What lists the subfolders of an opened item (a test puts one that holds the listing); empty: ListSubfolders.
    // Called beside the window's thread.
    static void SetSubfolderLister(std::function<std::vector<ListedFolder>(const QString& path)> lister);

    QTreeWidget* Tree() const { return m_tree; }
    // The folder of the selected item; empty when nothing, or "Computer" itself, is selected.
    std::string SelectedFolder() const;
    // The item texts of the selection from the root down, in the stored form; empty when nothing is selected.
    std::string SelectionTexts() const;
    // Opens the items named by a stored selection, the last one too, and selects the last one; nothing is
    // selected unless every part is found. Each item's subfolders are waited for before the next part is looked for:
    // SelectionRestored tells the end. A selection the user makes meanwhile ends it, and stays.
    void RestoreSelection(const std::string& stored);
    bool IsRestoring() const { return m_restoring; }
    // The stored selection being restored.
    const std::string& RestoringTexts() const { return m_restoreTexts; }
    // An opened item still waits for its listing, or a selection is being restored.
    bool IsListing() const;

    // The stored form and back; names without '%' or '\' are stored as they are.
    static std::string JoinTexts(const std::vector<std::string>& texts);
    static std::vector<std::string> SplitTexts(const std::string& stored);

signals:
    void FolderSelected(const QString& folder);
    // The restoring of a stored selection is over; `found`: the stored folder is selected.
    void SelectionRestored(bool found);

private:
    // `openable`: the item gets an expand button (a placeholder child).
    QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const QString& text, const QString& path, bool openable);
    // The item waits for the listing of its folder (begun unless under way); an empty path lists the volumes.
    void RequestListing(QTreeWidgetItem* item);
    void ListingArrived(const QString& path, const std::vector<ListedFolder>& folders);
    void Collapse(QTreeWidgetItem* item);
    std::vector<QTreeWidgetItem*> WaitingItems() const;
    void ShowBusy();
    void ContinueRestore();
    void EndRestore(QTreeWidgetItem* found);

    QTreeWidget* m_tree = nullptr;
    std::unique_ptr<BackgroundWorks> m_listings;
    QSet<QString> m_listingsRunning;  // paths whose listing has not come back, waited for or not
    bool m_restoring = false;
    std::string m_restoreTexts;
    std::vector<std::string> m_restoreParts;
    bool m_selectingRestored = false;
};
