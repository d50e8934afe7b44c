#include "thumbstrip/CThumbnailMain.h"

#include "thumbstrip/FolderImageFiles.h"
#include "thumbstrip/ThumbnailLoader.h"

#include "ui/BackgroundWorks.h"
#include "ui/WorkOffUiThread.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

namespace {

constexpr int kNameRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kStateRole = Qt::UserRole + 2;

QString ToQ(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

// What the reading threads share with the strip. It outlives the strip while a read runs on after it has gone.
struct CThumbnailMain::Deliveries
{
    std::atomic<quint64> generation{0};  // changed under the lock
    std::mutex lock;
    // The rest guarded by the lock.
    CThumbnailMain* owner = nullptr;  // null once the strip is going
    std::deque<Result> results;
    bool drainPosted = false;
};

// The reads of one shown folder, on workers of their own: reads stuck on a share that stopped answering hold only
// these, and the folder shown next is read by fresh ones. Guarded by the deliveries' lock.
struct CThumbnailMain::FolderReads
{
    // Deleted on the UI thread (never by one of its own workers, which would wait for itself): at once when the
    // folder is left with no file being read, else once the last read has returned.
    QThreadPool* pool = nullptr;
    int reading = 0;  // files being read now
    bool givenUp = false;
};

int CThumbnailMain::ReadThreadCount()
{
    // Leave one core to the window.
    return std::max(1, QThread::idealThreadCount() - 1);
}

CThumbnailMain::CThumbnailMain(QWidget* parent)
    : QListWidget(parent), m_loader(&LoadThumbnail), m_lister(&ListImageFiles),
      m_deliveries(std::make_shared<Deliveries>()), m_listings(std::make_unique<BackgroundWorks>(this))
{
    m_deliveries->owner = this;
    setObjectName("ThumbnailMain");
    setViewMode(QListView::IconMode);
    setIconSize(m_box);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(64);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(true);
    m_pendingTile = PendingThumbnail(m_box);
    m_pendingIcon = QIcon(QPixmap::fromImage(m_pendingTile));
    m_brokenTile = BrokenThumbnail(m_box);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item && item->data(kKindRole).toInt() == kFileTile)
            emit FileActivated(item->data(kNameRole).toString());
    });
}

CThumbnailMain::~CThumbnailMain()
{
    // Every read running is given up first: none delivers to the strip from here on.
    GiveUpReads();
    {
        std::lock_guard<std::mutex> lock(m_deliveries->lock);
        m_deliveries->owner = nullptr;
    }
    // A listing still running is given up as its owner goes.
    m_listings.reset();
}

void CThumbnailMain::GiveUpReads()
{
    const std::shared_ptr<FolderReads> reads = std::exchange(m_reads, nullptr);
    QThreadPool* idle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_deliveries->lock);
        ++m_deliveries->generation;
        m_deliveries->results.clear();
        if (!reads)
            return;
        reads->pool->clear();
        if (reads->reading > 0) {
            // A file on a share that stopped answering may never come back: the strip, and the program, go on
            // without it.
            reads->givenUp = true;
            for (int i = 0; i < reads->reading; ++i)
                GivenUpWorkLeftRunning();
            return;
        }
        idle = std::exchange(reads->pool, nullptr);
    }
    // No file is being read: its workers return at once, as files not yet begun find their folder gone.
    delete idle;
}

void CThumbnailMain::SetBkColor(COLORREF colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    setPalette(palette);
}

BOOL CThumbnailMain::Create(QWidget* parent, UINT id)
{
    setParent(parent);
    setProperty("controlId", id);
    show();
    return 1;
}

QListWidgetItem* CThumbnailMain::Find(const std::string& name) const
{
    return m_tiles.value(ToQ(name), nullptr);
}

QListWidgetItem* CThumbnailMain::NewTile(const QString& name, const QImage& picture, TileKind kind, TileState state)
{
    auto* item = new QListWidgetItem(this);
    item->setData(kNameRole, name);
    item->setData(kKindRole, int(kind));
    item->setData(kStateRole, int(state));
    // Every waiting tile shares one picture: a folder of hundreds is listed without drawing any.
    if (state == kPending)
        item->setIcon(m_pendingIcon);
    else
        SetPicture(item, picture);
    m_tiles.insert(name, item);
    return item;
}

void CThumbnailMain::SetPicture(QListWidgetItem* item, const QImage& picture)
{
    // Every tile is the same size, the picture centred on it, so the strip's rows stay even.
    QImage tile(m_box, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    const QImage fitted = picture.size().boundedTo(m_box) == picture.size()
                              ? picture
                              : picture.scaled(m_box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage((m_box.width() - fitted.width()) / 2, (m_box.height() - fitted.height()) / 2, fitted);
    painter.end();
    item->setIcon(QIcon(QPixmap::fromImage(tile)));
}

int CThumbnailMain::AddImage(const std::string& name, const QImage& image, int width, int height,
                             const std::string& text, int)
{
    if (name.empty())
        return 0;
    QImage picture = image;
    if (!picture.isNull() && width > 0 && height > 0 && picture.size() != QSize(width, height))
        picture = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (picture.isNull())
        picture = m_brokenTile;
    const QString key = ToQ(name);
    QListWidgetItem* item = Find(name);
    if (!item) {
        item = NewTile(key, picture, kDocumentTile, kReady);
    } else {
        // An open image takes over the tile of its own file.
        if (item->data(kKindRole).toInt() == kFileTile && item->data(kStateRole).toInt() == kPending)
            --m_pending;
        item->setData(kKindRole, int(kDocumentTile));
        item->setData(kStateRole, int(kReady));
        SetPicture(item, picture);
    }
    const QString title = QFileInfo(key).fileName().isEmpty() ? key : QFileInfo(key).fileName();
    item->setText(text.empty() ? title : title + "\n" + ToQ(text));
    item->setToolTip(key);
    return 1;
}

QImage CThumbnailMain::GetTilePicture(const std::string& name) const
{
    const QListWidgetItem* item = Find(name);
    return item ? item->icon().pixmap(m_box).toImage() : QImage();
}

int CThumbnailMain::ReplaceImage(const std::string& oldName, const std::string& newName, int)
{
    QListWidgetItem* item = Find(oldName);
    if (!item || newName.empty())
        return 0;
    if (oldName == newName)
        return 1;
    if (QListWidgetItem* taken = Find(newName)) {
        // Saving an image over a file of the shown folder: the file's tile gives way to the open image.
        if (taken->data(kKindRole).toInt() != kFileTile)
            return 0;
        RemoveImage(newName, 0);
    }
    const QString key = ToQ(newName);
    m_tiles.remove(ToQ(oldName));
    m_tiles.insert(key, item);
    item->setData(kNameRole, key);
    QString text = item->text();
    const int lineBreak = text.indexOf('\n');
    const QString title = QFileInfo(key).fileName().isEmpty() ? key : QFileInfo(key).fileName();
    item->setText(lineBreak < 0 ? title : title + text.mid(lineBreak));
    item->setToolTip(key);
    return 1;
}

int CThumbnailMain::RemoveImage(const std::string& name, int)
{
    QListWidgetItem* item = Find(name);
    if (!item)
        return 0;
    if (item->data(kKindRole).toInt() == kFileTile && item->data(kStateRole).toInt() == kPending)
        --m_pending;
    m_tiles.remove(ToQ(name));
    delete item;
    return 1;
}

int CThumbnailMain::IsCurrentImage(const std::string& name, int) const
{
    return Find(name) ? 1 : 0;
}

int CThumbnailMain::GetSelectedCount() const
{
    return int(selectedItems().size());
}

std::string CThumbnailMain::GetCurrentName() const
{
    const QListWidgetItem* item = currentItem();
    return item ? item->data(kNameRole).toString().toStdString() : std::string();
}

std::vector<std::string> CThumbnailMain::GetSelectedNames() const
{
    std::vector<std::string> names;
    for (int row = 0; row < count(); ++row)
        if (item(row)->isSelected())
            names.push_back(item(row)->data(kNameRole).toString().toStdString());
    return names;
}

std::vector<std::string> CThumbnailMain::GetNames() const
{
    std::vector<std::string> names;
    for (int row = 0; row < count(); ++row)
        names.push_back(item(row)->data(kNameRole).toString().toStdString());
    return names;
}

void CThumbnailMain::SelectNames(const std::vector<std::string>& names)
{
    clearSelection();
    for (const std::string& name : names)
        if (QListWidgetItem* item = Find(name)) {
            item->setSelected(true);
            setCurrentItem(item, QItemSelectionModel::Select);
        }
}

CThumbnailMain::TileState CThumbnailMain::GetTileState(const std::string& name) const
{
    const QListWidgetItem* item = Find(name);
    return item ? TileState(item->data(kStateRole).toInt()) : kNoTile;
}

CThumbnailMain::TileKind CThumbnailMain::GetTileKind(const std::string& name) const
{
    const QListWidgetItem* item = Find(name);
    return item ? TileKind(item->data(kKindRole).toInt()) : kFileTile;
}

void CThumbnailMain::ClearFileTiles()
{
    GiveUpReads();
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (it.value()->data(kKindRole).toInt() == kFileTile) {
            delete it.value();
            it = m_tiles.erase(it);
        } else {
            ++it;
        }
    }
    m_pending = 0;
}

void CThumbnailMain::SetListingAwaited(bool awaited)
{
    m_listingAwaited = awaited;
    if (awaited)
        viewport()->setCursor(Qt::BusyCursor);
    else
        viewport()->unsetCursor();
}

int CThumbnailMain::ShowFolder(const std::string& folder)
{
    ClearFileTiles();
    m_folder = folder;
    SetListingAwaited(!folder.empty());
    if (folder.empty())
        return 0;
    const QString path = ToQ(folder);
    // Shown again before its listing came back (the user went to another folder and back): that listing serves.
    if (m_listingsRunning.contains(path))
        return 1;
    m_listingsRunning.insert(path);
    m_listings->Start<std::optional<QStringList>>(
        [lister = m_lister, path] { return lister(path); },
        [this, path](std::optional<QStringList> files) { FolderListed(path, std::move(files)); });
    return 1;
}

void CThumbnailMain::FolderListed(const QString& folder, std::optional<QStringList> files)
{
    m_listingsRunning.remove(folder);
    // Another folder was chosen while this one was listed: its late listing shows nothing.
    if (!m_listingAwaited || ToQ(m_folder) != folder)
        return;
    SetListingAwaited(false);
    if (!files) {
        m_folder.clear();
        emit FolderComplete();
        return;
    }
    StartReads(*files);
}

void CThumbnailMain::StartReads(const QStringList& files)
{
    m_reads = std::make_shared<FolderReads>();
    m_reads->pool = new QThreadPool;
    m_reads->pool->setMaxThreadCount(ReadThreadCount());
    const quint64 generation = m_deliveries->generation.load();
    setUpdatesEnabled(false);
    for (const QString& path : files) {
        if (m_tiles.contains(path))
            continue;  // an open image already shows this file
        QListWidgetItem* item = NewTile(path, m_pendingTile, kFileTile, kPending);
        item->setText(QFileInfo(path).fileName());
        item->setToolTip(path);
        ++m_pending;
        const QSize box = m_box;
        m_reads->pool->start([deliveries = m_deliveries, reads = m_reads, generation, path, box, loader = m_loader] {
            {
                std::lock_guard<std::mutex> lock(deliveries->lock);
                // The folder changed, or the strip went, before this file's turn came.
                if (!deliveries->owner || generation != deliveries->generation.load())
                    return;
                ++reads->reading;
            }
            Deliver(*deliveries, *reads, Result{generation, path, loader(path, box)});
        });
    }
    setUpdatesEnabled(true);
    if (m_pending == 0)
        emit FolderComplete();
}

void CThumbnailMain::Deliver(Deliveries& deliveries, FolderReads& reads, Result result)
{
    std::lock_guard<std::mutex> lock(deliveries.lock);
    --reads.reading;
    if (reads.givenUp) {
        // The folder changed, or the strip went, while this file was read. The last read back lets the workers go.
        if (reads.reading == 0 && reads.pool)
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [pool = std::exchange(reads.pool, nullptr)] { delete pool; },
                                          Qt::QueuedConnection);
        GivenUpWorkReturned();
        return;
    }
    // Reads are given up before the strip lets go of them: the strip is still there.
    CThumbnailMain* owner = deliveries.owner;
    deliveries.results.push_back(std::move(result));
    if (deliveries.drainPosted)
        return;
    deliveries.drainPosted = true;
    // Posted under the lock, which the strip's destructor takes first: a call posted to a strip that then goes is
    // dropped with it.
    QMetaObject::invokeMethod(owner, [owner] { owner->DrainResults(); }, Qt::QueuedConnection);
}

void CThumbnailMain::DrainResults()
{
    std::vector<Result> batch;
    {
        std::lock_guard<std::mutex> lock(m_deliveries->lock);
        std::deque<Result>& results = m_deliveries->results;
        while (!results.empty() && int(batch.size()) < kResultsPerTurn) {
            batch.push_back(std::move(results.front()));
            results.pop_front();
        }
        m_deliveries->drainPosted = !results.empty();
        if (m_deliveries->drainPosted)
            QMetaObject::invokeMethod(this, [this] { DrainResults(); }, Qt::QueuedConnection);
    }
    for (Result& result : batch) {
        if (result.generation != m_deliveries->generation.load())
            continue;
        QListWidgetItem* item = m_tiles.value(result.path, nullptr);
        if (!item || item->data(kKindRole).toInt() != kFileTile || item->data(kStateRole).toInt() != kPending)
            continue;
        const bool broken = result.image.isNull();
        item->setData(kStateRole, int(broken ? kBroken : kReady));
        SetPicture(item, broken ? m_brokenTile : result.image);
        --m_pending;
        emit ThumbnailArrived(result.path);
        if (m_pending == 0)
            emit FolderComplete();
    }
}

void CThumbnailMain::StartRename()
{
    QListWidgetItem* item = currentItem();
    if (!m_owner || !item)
        return;
    const std::string oldName = item->data(kNameRole).toString().toStdString();
    bool rejected = false;
    for (;;) {
        std::string name;
        if (!m_owner->RequestRename(name, rejected) || name.empty() || name == oldName)
            return;
        // A tile named by a path keeps its folder: only the file name is asked for, and a name is never taken
        // as a path of its own.
        std::string newName = name;
        if (QFileInfo(ToQ(oldName)).isAbsolute()) {
            if (name.find('/') != std::string::npos)
                return;
            newName = QFileInfo(ToQ(oldName)).dir().filePath(ToQ(name)).toStdString();
        }
        if (Find(newName)) {
            rejected = true;
            continue;
        }
        ReplaceImage(oldName, newName, 0);
        m_owner->Renamed(oldName, newName);
        return;
    }
}

void CThumbnailMain::BatchSaveSelected()
{
    if (!m_owner)
        return;
    std::vector<std::string> documents;
    for (const std::string& name : GetSelectedNames())
        if (GetTileKind(name) == kDocumentTile)
            documents.push_back(name);
    if (!documents.empty())
        m_owner->BatchSave(documents);
}

void CThumbnailMain::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_owner)
        m_owner->ContextMenu(GetSelectedNames(), event->globalPos());
}

void CThumbnailMain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        StartRename();
        return;
    }
    QListWidget::keyPressEvent(event);
}
