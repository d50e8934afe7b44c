#include "winmsg/PeerFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QUrl>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket address holds the path and its terminating NUL.
constexpr qsizetype kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

// The folder must be the user's alone: anyone who could enter it could pose as any identity.
bool EnsurePrivateFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}

// The refused folder, when there was one; read by the program to tell the user.
std::mutex g_refusedMutex;
QString g_refused;

// The user's cache folder: only the user can make folders in it, so nobody can make ours there first.
QString CacheFolder()
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!cache.isEmpty() && QDir::isAbsolutePath(cache))
        return cache;
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QString() : home + QStringLiteral("/.cache");
}

void SetRefused(const QString& folder)
{
    const std::lock_guard lock(g_refusedMutex);
    g_refused = folder;
}

}  // namespace

QString PeerFolder()
{
    SetRefused(QString());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        const QString folder = runtime + QStringLiteral("/qrx-peers");
        return EnsurePrivateFolder(folder) ? folder : QString();
    }
    // Without a runtime folder the shared temporary folder is tried first, as every peer looks there; anyone can
    // make that name before us, and then it is refused, and the folder in the user's cache is used instead.
    const QString shared = QDir::tempPath() + QStringLiteral("/qrx-peers-") + QString::number(::geteuid());
    if (EnsurePrivateFolder(shared))
        return shared;
    SetRefused(shared);
    const QString cache = CacheFolder();
    if (cache.isEmpty())
        return QString();
    const QString folder = cache + QStringLiteral("/qrx-peers");
    if (!QDir().mkpath(cache))
        return QString();
    return EnsurePrivateFolder(folder) ? folder : QString();
}

QString RefusedPeerFolder()
{
    const std::lock_guard lock(g_refusedMutex);
    return g_refused;
}

QString PeerSocketPath(const QString& identity)
{
    if (identity.isEmpty())
        return {};
    const QString folder = PeerFolder();
    if (folder.isEmpty())
        return {};
    // Percent-encoding keeps titles readable in the folder and never yields '#', so hashed names cannot collide
    // with encoded ones.
    QString path = folder + '/' + QString::fromLatin1(QUrl::toPercentEncoding(identity));
    if (QFile::encodeName(path).size() > kMaxSocketPath) {
        const QByteArray hash = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex();
        path = folder + QStringLiteral("/#") + QString::fromLatin1(hash.left(40));
        if (QFile::encodeName(path).size() > kMaxSocketPath)
            return {};
    }
    return path;
}

QStringList PeerSocketPaths()
{
    QStringList sockets;
    const QString folder = PeerFolder();
    if (folder.isEmpty())
        return sockets;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(QFile::encodeName(folder).toStdString(), error))
        if (entry.is_socket(error))
            sockets << QFile::decodeName(QByteArray::fromStdString(entry.path().string()));
    sockets.sort();
    return sockets;
}
