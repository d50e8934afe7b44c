/*
 * Exercises the file layer inside a scratch folder from IniTestFolder, checking each result
 * against the files that are left there afterwards. Replacing a file keeps its mode, and a failure
 * reports errno and leaves no file behind. Reads refuse folders, FIFOs, devices and oversized
 * files. The temporary files of a write that was killed are swept by the next write of that path,
 * while a temporary file that is locked or belongs to a live writer is kept. Symbolic links are
 * replaced rather than followed, and a new-only write never overwrites anything.
 */
#include "inifile/FileBytes.h"

#include "IniTestFolder.h"
#include "inifile/AtomicWriteTemps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(FileBytes, ReplacesContentsKeepsModeAndLeavesNoTemporaryFile)
{
    IniTestFolder folder;
    const std::string file = folder.File("settings.ini");
    // The bytes include a NUL, CR LF and 0xFF, and the explicit length of 6 keeps the NUL in the
    // string.
    const std::string bytes("a\0b\r\n\xFF", 6);
    // The first contents are longer than the second, so any leftover tail from the old file would
    // show in the comparison.
    ASSERT_TRUE(WriteFileAtomically(file, "old contents that are longer"));
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);

    ASSERT_TRUE(WriteFileAtomically(file, bytes));
    std::string read;
    ASSERT_TRUE(ReadFileBytes(file, read));
    EXPECT_EQ(read, bytes);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Only settings.ini may remain, which shows no temporary file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(FileBytes, FailuresReportAndCreateNothing)
{
    IniTestFolder folder;
    // The string is pre-filled so the test can check that a failed read empties it.
    std::string read = "stale";
    EXPECT_FALSE(ReadFileBytes(folder.File("missing.ini"), read));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(WriteFileAtomically(folder.File("no-such-folder/x.ini"), "x"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("no-such-folder")));
}

TEST(FileBytes, ReadsEndOnWhatCannotBeASettingsFile)
{
    // A file past the size limit (sparse, so the test writes nothing), a FIFO nobody writes to and an endless
    // device: each must fail at once instead of blocking or reading without end.
    IniTestFolder folder;
    const std::string large = folder.File("large.ini");
    IniTestFolder::Write(large, "[S]\n");
    // Truncating to one byte past the limit makes a sparse file, so its size is checked without
    // the test writing 64 MiB.
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(kMaxSettingsFileBytes) + 1), 0);
    const std::string fifo = folder.File("fifo.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The folder's own path is included as well; it must be refused as a folder.
    for (const std::string& path : {large, fifo, std::string("/dev/zero"), folder.Path().string()}) {
        std::string read = "stale";
        EXPECT_FALSE(ReadFileBytes(path, read)) << path;
        EXPECT_TRUE(read.empty()) << path;
        EXPECT_EQ(OpenRegularFile(path), nullptr) << path;
    }
}

TEST(FileBytes, StreamOpensARegularFileWithinItsLimit)
{
    IniTestFolder folder;
    const std::string file = folder.File("last.cal");
    IniTestFolder::Write(file, "12345678");
    // A limit equal to the file's size is accepted: 8 bytes pass at a limit of 8 and fail at 7.
    FILE* stream = OpenRegularFile(file, 8);
    ASSERT_NE(stream, nullptr);
    // The buffer is one byte longer than the file and zero-filled, so EXPECT_STREQ finds a
    // terminator after the 8 bytes.
    char read[9] = {};
    EXPECT_EQ(std::fread(read, 1, sizeof read, stream), 8u);
    EXPECT_STREQ(read, "12345678");
    std::fclose(stream);
    EXPECT_EQ(OpenRegularFile(file, 7), nullptr);
    std::string bytes;
    EXPECT_FALSE(ReadFileBytes(file, bytes, 7));
    EXPECT_TRUE(ReadFileBytes(file, bytes, 8));
}

namespace {

// A process id that no process has (a child that has ended and been reaped).
pid_t EndedProcess()
{
    // The child exits at once and is reaped before its id is returned.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

std::set<std::string> Names(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(FileBytes, AWriteCutShortLeavesItsTemporaryFileAndTheNextWriteRemovesIt)
{
    IniTestFolder folder;
    const std::string file = folder.File("doc.qrx");
    ASSERT_TRUE(WriteFileAtomically(file, "first"));
    // The program killed in the middle of a save.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteFileAtomically(file, [](FILE* f) {
            std::fputs("half of a large document", f);
            // Flushing first puts the half-written bytes into the temporary file before the kill.
            std::fflush(f);
            raise(SIGKILL);
            return true;
        });
        // This line runs only if the raise call returned.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::set<std::string> names = Names(folder.Path());
    ASSERT_EQ(names.size(), 2u);
    ASSERT_EQ(names.erase("doc.qrx"), 1u);
    const std::string left = *names.begin();
    // Calling rfind with position 0 and checking for 0 is a starts-with check on the name
    // "doc.qrx.tmp<pid>-".
    EXPECT_EQ(left.rfind("doc.qrx.tmp" + std::to_string(child) + "-", 0), 0u) << left;
    EXPECT_EQ(IniTestFolder::Read(folder.File(left)), "half of a large document");

    ASSERT_TRUE(WriteFileAtomically(file, "second"));
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"doc.qrx"});
    EXPECT_EQ(IniTestFolder::Read(file), "second");
}

TEST(FileBytes, OnlyLeftoversNobodyWritesAreRemoved)
{
    IniTestFolder folder;
    const std::string file = folder.File("doc.qrx");
    const pid_t ended = EndedProcess();
    const std::string stale = AtomicWriteTempPath(file, ended, 3);
    // The id is this process's own, but nothing holds a lock on the file, so it counts as a
    // leftover.
    const std::string staleOfOurs = AtomicWriteTempPath(file, getpid(), 999999);  // an earlier process of our id
    // The parent process is still alive, so its file is kept even though it holds no lock.
    const std::string running = AtomicWriteTempPath(file, getppid(), 1);  // an older writer that took no lock
    const std::string locked = AtomicWriteTempPath(file, getpid(), 888888);
    const std::string otherFile = AtomicWriteTempPath(folder.File("other.qrx"), ended, 1);
    const std::string linked = AtomicWriteTempPath(file, ended, 4);
    for (const std::string& path : {stale, staleOfOurs, running, locked, otherFile})
        IniTestFolder::Write(path, "leftover");
    // These names only look like temporary files; none fits the exact pattern, so all five must
    // survive the sweep.
    for (const char* name : {"doc.qrx.tmp", "doc.qrx.tmpx-1", "doc.qrx.tmp1-", "doc.qrx.tmp12-3.bak", "doc.qrx.bak"})
        IniTestFolder::Write(folder.File(name), "the user's");
    // A link named like a leftover of an ended process is expected to be kept, and its target is
    // expected to be kept too.
    ASSERT_EQ(symlink(otherFile.c_str(), linked.c_str()), 0);
    const int held = open(locked.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A separate open and flock on the file stand in for a save of this process that is under way.
    ASSERT_EQ(flock(held, LOCK_EX), 0);  // a save under way in this process

    // Only stale and staleOfOurs are expected to be removed.
    EXPECT_EQ(RemoveStaleAtomicWriteTemps(file), 2);
    close(held);
    for (const std::string& gone : {stale, staleOfOurs})
        EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
    for (const std::string& kept : {running, locked, otherFile, linked})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(kept))) << kept;
    EXPECT_EQ(Names(folder.Path()).size(), 9u) << "the user's five files and the four kept above";
}

TEST(FileBytes, ASaveUnderWayKeepsItsTemporaryFileWhileAnotherIsWritten)
{
    IniTestFolder folder;
    const std::string file = folder.File("doc.qrx");
    std::promise<void> writing;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread slow([&] {
        EXPECT_TRUE(WriteFileAtomically(file, [&](FILE* f) {
            std::fputs("slow", f);
            // This signals only after the slow writer's bytes are in its temporary file; the
            // writer then waits until it is released.
            writing.set_value();
            released.wait();
            return true;
        }));
    });
    writing.get_future().wait();
    // A second save of the same file meanwhile: the first one's temporary file is held, so it stays.
    EXPECT_TRUE(WriteFileAtomically(file, "quick"));
    // The two names are doc.qrx and the slow save's temporary file, which is locked and so
    // survives the quick save's sweep.
    EXPECT_EQ(Names(folder.Path()).size(), 2u);
    release.set_value();
    slow.join();
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"doc.qrx"});
    // The slow save renames last, so its contents win.
    EXPECT_EQ(IniTestFolder::Read(file), "slow");
}

TEST(FileBytes, AFailedWriteSaysWhyAndAThrowingWriterLeavesNothing)
{
    IniTestFolder folder;
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically(folder.File("no-such-folder/x.qrx"), "x"));
    // A missing folder is reported as ENOENT.
    EXPECT_EQ(errno, ENOENT);

    // A file larger than the process may write: the write fails with the system's reason.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const rlimit small{4096, saved.rlim_max};
    // SIGXFSZ is ignored so that going past the file size limit fails the write with EFBIG instead
    // of killing the process.
    void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    errno = 0;
    const bool written = WriteFileAtomically(folder.File("big.qrx"), std::string(8192, 'x'));
    // errno is saved before setrlimit and signal run, since either could change it. Both are
    // restored before any check, so a failed check still leaves the process's limits as they were.
    const int error = errno;
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);

    EXPECT_THROW(WriteFileAtomically(folder.File("thrown.qrx"),
                                     [](FILE*) -> bool { throw std::runtime_error("writer failed"); }),
                 std::runtime_error);
    // The folder must be empty, so neither the thrown writer nor the earlier failed writes left a
    // temporary file.
    EXPECT_TRUE(Names(folder.Path()).empty());
}

TEST(FileBytes, ALinkReplacedGetsTheUmasksModeNotItsTargets)
{
    // A link to a wide-open target (a device is 0666) must not hand that mode to the file that replaces it; the
    // target itself stays as it was.
    IniTestFolder folder;
    const std::string target = folder.File("target");
    IniTestFolder::Write(target, "target");
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    const std::string link = folder.File("last.cal");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // With a umask of 022, the new file gets 0666 & ~022 = 0644.
    const mode_t oldMask = umask(022);
    const bool written = WriteFileAtomically(link, "new");
    umask(oldMask);
    ASSERT_TRUE(written);

    struct stat st {};
    // lstat is used so the check sees what now sits at the link's path: a regular file, not a
    // link.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    std::string read;
    ASSERT_TRUE(ReadFileBytes(target, read));
    EXPECT_EQ(read, "target");
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
}

// A new-only write creates the file where nothing is, and where anything is (a file, a folder, a link even to
// nowhere) writes nothing, leaves what is there as it was and says EEXIST.
TEST(FileBytes, ANewOnlyWriteNeverReplacesWhatIsThere)
{
    IniTestFolder folder;
    // Builds a writer that reports success only when every byte of the text was written.
    const auto write = [](const std::string& text) {
        return [text](FILE* file) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); };
    };
    const std::string fresh = folder.File("capture0.bmp");
    ASSERT_TRUE(WriteNewFileAtomically(fresh, write("new")));
    std::string read;
    ASSERT_TRUE(ReadFileBytes(fresh, read));
    EXPECT_EQ(read, "new");

    const std::string target = folder.File("target");
    IniTestFolder::Write(target, "target");
    ASSERT_EQ(symlink(target.c_str(), folder.File("linked.bmp").c_str()), 0);
    ASSERT_EQ(symlink(folder.File("nowhere").c_str(), folder.File("dangling.bmp").c_str()), 0);
    ASSERT_TRUE(std::filesystem::create_directory(folder.File("folder.bmp")));
    // These cover an existing file, a link, a dangling link and a folder; each must be refused
    // with EEXIST.
    for (const char* name : {"capture0.bmp", "linked.bmp", "dangling.bmp", "folder.bmp"}) {
        errno = 0;
        EXPECT_FALSE(WriteNewFileAtomically(folder.File(name), write("other"))) << name;
        EXPECT_EQ(errno, EEXIST) << name;
    }
    ASSERT_TRUE(ReadFileBytes(fresh, read));
    EXPECT_EQ(read, "new");
    ASSERT_TRUE(ReadFileBytes(target, read));
    EXPECT_EQ(read, "target");
    // The dangling link is not followed, so its missing target is never created.
    EXPECT_FALSE(std::filesystem::exists(folder.File("nowhere")));
    // The folder also stays where it was.
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("folder.bmp")));
    // Nothing but the five names: no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 5);
}
