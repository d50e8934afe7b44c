// Every reader of outside bytes has a fuzz target with seeds made by its own writers; the seeds and the inputs
// fuzzing once found harmful (regressions/<target>/) are replayed through the very same entry points here, under
// the sanitizers of the normal build.
#include "FuzzSeeds.h"
#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The readers replayed below, one test each. A registered target missing here fails
// EveryTargetIsAReaderOfTheList, and a name here with no registered target fails its replay at the
// entry check.
const char* const kReaders[] = {
    "overlay_stream",
    "clipboard_file",
    "property_image",
    "property_stream",
    "image_record",
    "dib",
    "calib_record",
    "undo_file",
    "registry_store",
    "ini_file",
    "codec",
    "module_marker",
    "calibration_list",
    "program_texts",
    "winmsg_frame",
    "registry_script",
    "native_file",
    "bitmap_file",
    "companion_bitmap",
    "stamp_picture",
    "ipl_dib",
    "report_settings",
    "report_setting",
    "footswitch_reports",
    "thumbnail",
    "codec_frames",
    "companion_mailbox",
    "camera_frame",
    "companion_tlv",
    "profile_settings",
    "camera_set_list",
    "palette_file",
    "kernel_file",
    "caliper_settings",
    "matrix_record",
    "grid_text",
    "property_archive",
    "driver_settings",
    "quantor_grids",
    "tiff_pages",
};

// Finds a target's entry point by a linear scan of the registered targets. Returns nullptr when no
// target has that name, which the replay asserts against.
FuzzEntry EntryOf(const std::string& name)
{
    for (const FuzzTargetInfo& target : RegisteredFuzzTargets())
        if (target.name == name)
            return target.entry;
    return nullptr;
}

std::filesystem::path RegressionFolder(const std::string& name)
{
    // When VISTREL_SOURCE_DIR is unset, the path is relative to the working directory, for example
    // "./fuzz/regressions/grid_text".
    const char* source = std::getenv("VISTREL_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "fuzz" / "regressions" / name;
}

// The parameter is one reader name from kReaders.
class FuzzReplay : public ::testing::TestWithParam<const char*>
{
};

}  // namespace

TEST(FuzzTargets, EveryTargetIsAReaderOfTheList)
{
    // This checks one direction only: every registered target must appear in kReaders. The reverse
    // is caught per name by the entry assertion in the replay.
    for (const FuzzTargetInfo& target : RegisteredFuzzTargets())
        EXPECT_NE(std::find(std::begin(kReaders), std::end(kReaders), target.name), std::end(kReaders))
            << target.name << " is not replayed";
}

TEST_P(FuzzReplay, SeedsAndRegressionsPassThroughTheTarget)
{
    const std::string name = GetParam();
    const FuzzEntry entry = EntryOf(name);
    ASSERT_NE(entry, nullptr) << "no target";
    const auto seeds = RegisteredFuzzSeeds().find(name);
    ASSERT_NE(seeds, RegisteredFuzzSeeds().end()) << "no seeds";
    const FuzzSeedList list = seeds->second();
    // An empty seed list fails the reader, so a target cannot pass on regressions alone.
    ASSERT_FALSE(list.empty()) << "the writers made no seed";
    for (const std::vector<uint8_t>& seed : list)
        EXPECT_EQ(entry(seed.data(), seed.size()), 0);

    const std::filesystem::path folder = RegressionFolder(name);
    // A reader without a regressions folder passes on its seeds alone.
    if (!std::filesystem::exists(folder))
        return;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(file.path(), std::ios::binary);
        // The file is read whole in binary mode, so bytes such as "\r\n" reach the target
        // unchanged.
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(file.path().string());
        EXPECT_EQ(entry(bytes.data(), bytes.size()), 0);
    }
}

// Creates one replay test for each name in kReaders.
INSTANTIATE_TEST_SUITE_P(Readers, FuzzReplay, ::testing::ValuesIn(kReaders));
