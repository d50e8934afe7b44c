/*
 * Implements the shared fuzz helpers: a registry that RegisterFuzzTarget fills (it returns true so
 * a static can be initialised with it), FILE streams over memory for input and output, a scratch
 * folder per process, file writing, a headless QApplication and the property check that aborts.
 */
#include "FuzzSupport.h"

#include "FuzzTarget.h"

#include "ui/MessageBox.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <stdlib.h>

std::vector<FuzzTargetInfo>& RegisteredFuzzTargets()
{
    // A function-local static, so registrations from other files' static initialisers find it
    // built whatever their order.
    static std::vector<FuzzTargetInfo> targets;
    return targets;
}

bool RegisterFuzzTarget(const char* name, FuzzEntry entry)
{
    RegisteredFuzzTargets().push_back({name, entry});
    return true;
}

// m_bytes is declared before m_file, so the copy exists before fmemopen points at it and outlives
// the stream.
FuzzInput::FuzzInput(const uint8_t* data, size_t size) : m_bytes(data, data + size)
{
    // fmemopen refuses an empty buffer: an empty input reads as an empty file.
    m_file.reset(size ? fmemopen(m_bytes.data(), size, "rb") : std::fopen("/dev/null", "rb"));
    if (!m_file)
        std::abort();
}

FuzzOutput::FuzzOutput() : m_file(open_memstream(&m_buffer, &m_size))
{
    if (!m_file)
        std::abort();
}

FuzzOutput::~FuzzOutput()
{
    std::fclose(m_file);
    std::free(m_buffer);
}

std::vector<uint8_t> FuzzOutput::Contents()
{
    // open_memstream updates m_buffer and m_size only on a flush or close.
    std::fflush(m_file);
    return std::vector<uint8_t>(m_buffer, m_buffer + m_size);
}

namespace {

struct ScratchFolder
{
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vistrel_fuzz_XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place.
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

const std::string& FuzzScratchFolder()
{
    static const ScratchFolder folder;
    return folder.path;
}

bool WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // An empty write counts as written; fclose is checked too, since buffered bytes may fail
    // there.
    const bool written = (size == 0 || std::fwrite(data, 1, size, file) == size);
    return std::fclose(file) == 0 && written;
}

void EnsureFuzzApplication()
{
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv, so they stay static; the application is
    // never deleted.
    static int argc = 1;
    static char name[] = "vistrel_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* const application = new QApplication(argc, argv);
    (void)application;
    // QApplication's construction can set the locale from the environment, so the C numeric locale
    // comes after it.
    std::setlocale(LC_NUMERIC, "C");
    // A reader that keeps what it can tells the user what it left out; a fuzz run answers at once, shows nothing.
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
}

void FuzzCheck(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}
