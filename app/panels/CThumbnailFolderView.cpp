#include "panels/CThumbnailFolderView.h"

#include "resources/StringTable.h"
#include "ui/BackgroundWorks.h"

#include <QDir>
#include <QDirIterator>
#include <QFileIconProvider>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <set>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kPlaceholderRole = Qt::UserRole + 1;
// The item is open and waits for the listing of its folder.
constexpr int kWaitingRole = Qt::UserRole + 2;

// The roots' captions, which stand for the desktop's own names of these places.
constexpr const char* kModule = "Vistrel";
constexpr uint32_t IDS_HOME = 8330;
constexpr uint32_t IDS_DESKTOP = 8331;
constexpr uint32_t IDS_DOCUMENTS = 8332;
constexpr uint32_t IDS_PICTURES = 8333;
constexpr uint32_t IDS_COMPUTER = 8334;

const StringTableRegistrar kFolderStrings(kModule, {
    {IDS_HOME, "Home", "홈"},
    {IDS_DESKTOP, "Desktop", "바탕 화면"},
    {IDS_DOCUMENTS, "Documents", "문서"},
    {IDS_PICTURES, "Pictures", "사진"},
    {IDS_COMPUTER, "Computer", "컴퓨터"},
});

bool HasSubfolder(const QString& path)
{
    QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot);
    return it.hasNext();
}

void AddPlaceholder(QTreeWidgetItem* item)
{
    auto* placeholder = new QTreeWidgetItem(item);
    placeholder->setData(0, kPlaceholderRole, true);
}

std::function<QStringList()>& VolumeSource()
{
    static std::function<QStringList()> source;
    return source;
}

std::function<std::vector<ListedFolder>(const QString&)>& SubfolderLister()
{
    static std::function<std::vector<ListedFolder>(const QString&)> lister;
    return lister;
}

QStringList MountedVolumeRoots()
{
    // Each volume is asked for its state: one on a server that stopped answering may hold this up for good.
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots.push_back(volume.rootPath());
    return roots;
}

// What "Computer" shows: the root first, then every other volume once (a volume mounted twice shows once). A volume
// is not looked into until it is opened.
std::vector<ListedFolder> VolumeItems(const QStringList& roots)
{
    std::vector<ListedFolder> items{{"/", "/", true}};
    std::set<QString> seen{"/"};
    for (const QString& root : roots)
        if (seen.insert(root).second)
            items.push_back({root, root, true});
    return items;
}

QIcon FolderIcon()
{
    static const QIcon icon = QFileIconProvider().icon(QFileIconProvider::Folder);
    return icon;
}

}  // namespace

std::vector<FolderRoot> CThumbnailFolderView::StandardRoots()
{
    std::vector<FolderRoot> roots;
    const QString home = QDir::homePath();
    roots.push_back({LoadString(kModule, IDS_HOME), home.toStdString()});
    const std::pair<uint32_t, QStandardPaths::StandardLocation> standard[] = {
        {IDS_DESKTOP, QStandardPaths::DesktopLocation},
        {IDS_DOCUMENTS, QStandardPaths::DocumentsLocation},
        {IDS_PICTURES, QStandardPaths::PicturesLocation},
    };
    for (const auto& [text, location] : standard) {
        const QString path = QStandardPaths::writableLocation(location);
        if (!path.isEmpty() && path != home && QDir(path).exists())
            roots.push_back({LoadString(kModule, text), path.toStdString()});
    }
    roots.push_back({LoadString(kModule, IDS_COMPUTER), ""});
    return roots;
}

CThumbnailFolderView::CThumbnailFolderView(QWidget* parent) : QWidget(parent)
{
    setObjectName("ThumbnailFolderView");
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("FolderTree");
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // "Computer" lists its volumes once, as the tree is filled.
        if (!item->data(0, kPathRole).toString().isEmpty())
            RequestListing(item);
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!item->data(0, kPathRole).toString().isEmpty())
            Collapse(item);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The user chose while the stored folder was still being found: the choice stands.
        if (m_restoring && !m_selectingRestored)
            EndRestore(nullptr);
        if (item && !item->data(0, kPlaceholderRole).toBool())
            emit FolderSelected(item->data(0, kPathRole).toString());
    });
    m_listings = std::make_unique<BackgroundWorks>(this);
}

CThumbnailFolderView::~CThumbnailFolderView() = default;

void CThumbnailFolderView::AddRoots(std::vector<FolderRoot> roots)
{
    if (roots.empty())
        roots = StandardRoots();
    for (const FolderRoot& root : roots) {
        auto* item = new QTreeWidgetItem(m_tree, QStringList(QString::fromStdString(root.text)));
        item->setData(0, kPathRole, QString::fromStdString(root.path));
        item->setIcon(0, root.path.empty() ? QFileIconProvider().icon(QFileIconProvider::Computer) : FolderIcon());
        AddPlaceholder(item);
        if (root.path.empty())
            RequestListing(item);
    }
}

void CThumbnailFolderView::SetVolumeSource(std::function<QStringList()> source)
{
    VolumeSource() = std::move(source);
}

void CThumbnailFolderView::SetSubfolderLister(std::function<std::vector<ListedFolder>(const QString& path)> lister)
{
    SubfolderLister() = std::move(lister);
}

std::vector<ListedFolder> CThumbnailFolderView::ListSubfolders(const QString& path)
{
    const QDir dir(path);
    std::vector<ListedFolder> folders;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        const QString subfolder = dir.filePath(name);
        folders.push_back({name, subfolder, HasSubfolder(subfolder)});
    }
    return folders;
}

QTreeWidgetItem* CThumbnailFolderView::AddFolderItem(QTreeWidgetItem* parent, const QString& text,
                                                     const QString& path, bool openable)
{
    auto* item = new QTreeWidgetItem(parent, QStringList(text));
    item->setData(0, kPathRole, path);
    item->setIcon(0, FolderIcon());
    if (openable)
        AddPlaceholder(item);
    return item;
}

void CThumbnailFolderView::RequestListing(QTreeWidgetItem* item)
{
    // Until its listing is back, the item shows as it did while closed: its placeholder under it.
    item->setData(0, kWaitingRole, true);
    ShowBusy();
    const QString path = item->data(0, kPathRole).toString();
    if (m_listingsRunning.contains(path))
        return;  // opened again before its listing came back: that listing serves
    m_listingsRunning.insert(path);
    auto deliver = [this, path](std::vector<ListedFolder> folders) { ListingArrived(path, folders); };
    if (path.isEmpty())
        m_listings->Start<std::vector<ListedFolder>>(
            [source = VolumeSource()] { return VolumeItems(source ? source() : MountedVolumeRoots()); }, deliver);
    else
        m_listings->Start<std::vector<ListedFolder>>(
            [lister = SubfolderLister(), path] { return lister ? lister(path) : ListSubfolders(path); }, deliver);
}

std::vector<QTreeWidgetItem*> CThumbnailFolderView::WaitingItems() const
{
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kWaitingRole).toBool())
            items.push_back(*it);
    return items;
}

void CThumbnailFolderView::ListingArrived(const QString& path, const std::vector<ListedFolder>& folders)
{
    m_listingsRunning.remove(path);
    // Every item of that folder still open and waiting takes it; an item closed meanwhile waits no more.
    m_tree->setUpdatesEnabled(false);
    for (QTreeWidgetItem* item : WaitingItems()) {
        if (item->data(0, kPathRole).toString() != path)
            continue;
        item->setData(0, kWaitingRole, false);
        qDeleteAll(item->takeChildren());
        for (const ListedFolder& folder : folders)
            AddFolderItem(item, folder.name, folder.path, folder.hasSubfolders);
    }
    m_tree->setUpdatesEnabled(true);
    ShowBusy();
    ContinueRestore();
}

void CThumbnailFolderView::ShowBusy()
{
    // Busy, not waiting: the tree still answers, and another folder can be chosen meanwhile.
    if (WaitingItems().empty())
        m_tree->viewport()->unsetCursor();
    else
        m_tree->viewport()->setCursor(Qt::BusyCursor);
}

bool CThumbnailFolderView::IsListing() const
{
    return m_restoring || !WaitingItems().empty();
}

void CThumbnailFolderView::Collapse(QTreeWidgetItem* item)
{
    item->setData(0, kWaitingRole, false);
    qDeleteAll(item->takeChildren());
    AddPlaceholder(item);
    ShowBusy();
}

std::string CThumbnailFolderView::SelectedFolder() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || item->data(0, kPlaceholderRole).toBool())
        return {};
    return item->data(0, kPathRole).toString().toStdString();
}

std::string CThumbnailFolderView::SelectionTexts() const
{
    std::vector<std::string> texts;
    for (const QTreeWidgetItem* item = m_tree->currentItem(); item; item = item->parent())
        texts.insert(texts.begin(), item->text(0).toStdString());
    return JoinTexts(texts);
}

std::string CThumbnailFolderView::JoinTexts(const std::vector<std::string>& texts)
{
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i)
            joined += '\\';
        for (char c : texts[i]) {
            if (c == '%')
                joined += "%25";
            else if (c == '\\')
                joined += "%5C";
            else
                joined += c;
        }
    }
    return joined;
}

std::vector<std::string> CThumbnailFolderView::SplitTexts(const std::string& stored)
{
    // A backslash always separates; only the two escapes written above are decoded, so any other '%' reads as itself.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c == '\\') {
            parts.emplace_back();
        } else if (c == '%' && i + 2 < stored.size() && stored[i + 1] == '2' && stored[i + 2] == '5') {
            parts.back() += '%';
            i += 2;
        } else if (c == '%' && i + 2 < stored.size() && stored[i + 1] == '5' &&
                   (stored[i + 2] == 'C' || stored[i + 2] == 'c')) {
            parts.back() += '\\';
            i += 2;
        } else {
            parts.back() += c;
        }
    }
    // Values written by earlier versions may end in separators.
    while (parts.size() > 1 && parts.back().empty())
        parts.pop_back();
    if (parts.size() == 1 && parts[0].empty())
        parts.clear();
    return parts;
}

void CThumbnailFolderView::RestoreSelection(const std::string& stored)
{
    m_restoreTexts = stored;
    m_restoreParts = SplitTexts(stored);
    m_restoring = true;
    ContinueRestore();
}

void CThumbnailFolderView::ContinueRestore()
{
    if (!m_restoring)
        return;
    // Walked from the root each time a listing comes back: items are made and deleted as folders open and close, so
    // none is held between listings.
    QTreeWidgetItem* found = nullptr;
    for (const std::string& part : m_restoreParts) {
        if (found && found->data(0, kWaitingRole).toBool())
            return;  // the next part is looked for once this folder's subfolders are listed
        const QString text = QString::fromStdString(part);
        QTreeWidgetItem* next = nullptr;
        const int count = found ? found->childCount() : m_tree->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* candidate = found ? found->child(i) : m_tree->topLevelItem(i);
            if (!candidate->data(0, kPlaceholderRole).toBool() && candidate->text(0) == text)
                next = candidate;
        }
        if (!next) {
            EndRestore(nullptr);  // the folder is gone: better nothing than a folder the user did not pick
            return;
        }
        found = next;
        // The restored folder opens too: the user sees its subfolders where the last session left off.
        if (!found->isExpanded())
            found->setExpanded(true);
    }
    EndRestore(found);
}

void CThumbnailFolderView::EndRestore(QTreeWidgetItem* found)
{
    m_restoring = false;
    m_restoreParts.clear();
    if (found) {
        m_selectingRestored = true;
        m_tree->setCurrentItem(found);
        m_selectingRestored = false;
    }
    emit SelectionRestored(found != nullptr);
}
