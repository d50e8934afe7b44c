#include "winmsg/PeerFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Points XDG_RUNTIME_DIR, TMPDIR and XDG_CACHE_HOME where the test says, and puts both back afterwards.
class Environment
{
public:
    Environment()
        : m_runtime(qgetenv("XDG_RUNTIME_DIR")), m_temp(qgetenv("TMPDIR")), m_cache(qgetenv("XDG_CACHE_HOME"))
    {
    }
    ~Environment()
    {
        Restore("XDG_RUNTIME_DIR", m_runtime);
        Restore("TMPDIR", m_temp);
        Restore("XDG_CACHE_HOME", m_cache);
    }

private:
    static void Restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray m_runtime;
    QByteArray m_temp;
    QByteArray m_cache;
};

mode_t ModeOf(const QString& path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

}  // namespace

// Anyone who could enter the folder could pose as any program, so it is the user's alone or not used at all.
TEST(PeerFolder, FolderIsTheUsersAlone)
{
    const Environment restore;
    QTemporaryDir scratch;
    qputenv("XDG_RUNTIME_DIR", scratch.path().toLocal8Bit());
    const QString folder = PeerFolder();
    EXPECT_EQ(folder, scratch.path() + "/qrx-peers");
    EXPECT_EQ(ModeOf(folder), 0700u);

    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ExeOther));
    EXPECT_EQ(PeerFolder(), folder);
    EXPECT_EQ(ModeOf(folder), 0700u) << "an existing folder open to others is closed";

    // Without a runtime folder: one named for the user in the temporary folder.
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    EXPECT_EQ(PeerFolder(), scratch.path() + "/qrx-peers-" + QString::number(::geteuid()));

    EXPECT_TRUE(RefusedPeerFolder().isEmpty());
}

// Anyone can make the shared temporary folder's name before the user does. What is found there is refused, said so,
// and the user's own cache folder takes its place, so the single-instance rule and the bus still hold.
TEST(PeerFolder, AFolderMadeFirstBySomeoneElseIsRefusedAndTheCacheFolderUsed)
{
    const Environment restore;
    QTemporaryDir scratch;
    QTemporaryDir cache;
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (cache.path() + "/not yet made").toLocal8Bit());
    const QString planted = scratch.path() + "/qrx-peers-" + QString::number(::geteuid());
    QTemporaryDir elsewhere;
    // A link to a folder (never followed) and a file where the folder should be.
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "link" : "file");
        QFile::remove(planted);
        if (link) {
            ASSERT_TRUE(QFile::link(elsewhere.path(), planted));
        } else {
            QFile file(planted);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString own = cache.path() + "/not yet made/qrx-peers";
        EXPECT_EQ(PeerFolder(), own);
        EXPECT_EQ(ModeOf(own), 0700u);
        EXPECT_EQ(RefusedPeerFolder(), planted);
        EXPECT_TRUE(PeerSocketPath("Video Recorder").startsWith(own + "/"));
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "nothing made through the link";
    }
}
