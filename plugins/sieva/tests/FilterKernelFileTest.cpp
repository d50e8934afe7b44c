/*
 * Tests CFilterKernel's file format: a header of columns then rows as 32-bit little-endian
 * integers, followed by columns × rows little-endian floats in the order they were given to Set.
 * Save and Load report success as 1 and failure as 0, and Parse returns a bool. Malformed or
 * out-of-range input must be refused, and the kernel must keep its earlier contents. Saving must
 * write a regular file even when a link or FIFO already sits at the path's ".tmp" sibling.
 */
#include "sieva/FilterKernelFile.h"

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>

namespace {

using Bytes = std::vector<unsigned char>;

// A missing file yields an empty vector, since the stream reads nothing.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FilterKernelFile, TwoRowsOfThreeWriteThirtyTwoBytesColumnsFirst)
{
    QTemporaryDir folder;
    const float values[6] = {1.0f, -2.0f, 0.5f, 0.0f, 1.0f / 9.0f, 3.0f};
    CFilterKernel kernel;
    ASSERT_TRUE(kernel.Set(3, 2, values));
    const std::string path = folder.filePath("k.flt").toStdString();
    ASSERT_EQ(kernel.Save(path), 1);
    // The header is 3 then 2, followed by the six floats in the same order as in values.
    const Bytes expected = {3, 0, 0, 0, 2, 0, 0, 0,
                            0x00, 0x00, 0x80, 0x3F,   // 1
                            0x00, 0x00, 0x00, 0xC0,   // -2
                            0x00, 0x00, 0x00, 0x3F,   // 0.5
                            0x00, 0x00, 0x00, 0x00,   // 0
                            0x39, 0x8E, 0xE3, 0x3D,   // 1/9
                            0x00, 0x00, 0x40, 0x40};  // 3
    EXPECT_EQ(ReadFile(path), expected);
    CFilterKernel loaded;
    ASSERT_EQ(loaded.Load(path), 1);
    EXPECT_EQ(loaded.GetColumns(), 3);
    EXPECT_EQ(loaded.GetRows(), 2);
    EXPECT_EQ(loaded.GetValues(), std::vector<float>(values, values + 6));
}

TEST(FilterKernelFile, HostileFilesAreRefusedAndLeaveTheKernelAsItWas)
{
    // The value count is independent of columns × rows, so size mismatches can be built. For
    // example, file(3, 3, 8) is 8 + 32 = 40 bytes, one float short of nine.
    auto file = [](int columns, int rows, size_t values) {
        Bytes bytes = {static_cast<unsigned char>(columns), static_cast<unsigned char>(columns >> 8),
                       static_cast<unsigned char>(columns >> 16), static_cast<unsigned char>(columns >> 24),
                       static_cast<unsigned char>(rows), static_cast<unsigned char>(rows >> 8),
                       static_cast<unsigned char>(rows >> 16), static_cast<unsigned char>(rows >> 24)};
        bytes.resize(8 + 4 * values, 0);
        return bytes;
    };
    // Bytes 8 to 11 hold the only value; setting its top two bytes to 0x80 and 0x7F gives the IEEE
    // bit pattern 0x7F800000, positive infinity.
    Bytes infinite = file(1, 1, 1);
    infinite[10] = 0x80;
    infinite[11] = 0x7F;
    // For "huge counts", 0x10000 × 0x10000 is 2^32, which does not fit in a 32-bit product.
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated header", {3, 0, 0, 0, 3}},
        {"short of its values", file(3, 3, 8)},
        {"longer than its values", file(3, 3, 10)},
        {"zero columns", file(0, 3, 0)},
        {"negative rows", file(3, -1, 0)},
        {"twelve columns", file(12, 1, 12)},
        {"huge counts", file(0x10000, 0x10000, 0)},
        {"an infinite value", infinite},
    };
    const float kept[4] = {1, 2, 3, 4};
    for (const auto& c : cases) {
        CFilterKernel kernel;
        // The kernel starts as a known 2 × 2 so that a refusal can be shown to leave it untouched.
        ASSERT_TRUE(kernel.Set(2, 2, kept));
        EXPECT_FALSE(kernel.Parse(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ(kernel.GetColumns(), 2) << c.name;
        EXPECT_EQ(kernel.GetValues(), std::vector<float>(kept, kept + 4)) << c.name;
    }
    CFilterKernel kernel;
    EXPECT_EQ(kernel.Load("/nonexistent/k.flt"), 0);
    // Eleven by eleven is accepted while twelve columns is refused.
    const Bytes eleven = file(11, 11, 121);
    EXPECT_TRUE(kernel.Parse(eleven.data(), eleven.size()));
}

// What lies at the old fixed temporary name ("<file>.tmp") is never opened: a link there is not followed (the file
// it points to stays as it was, the kernel file becomes a regular file), and a FIFO there neither stalls the save
// nor takes the kernel file's place.
TEST(FilterKernelFile, SavingFollowsNoLinkAndOpensNoFifoBesideTheFile)
{
    QTemporaryDir folder;
    const float values[1] = {2.5f};
    CFilterKernel kernel;
    ASSERT_TRUE(kernel.Set(1, 1, values));
    const std::string victim = folder.filePath("victim").toStdString();
    std::ofstream(victim) << "keep";
    const std::string linked = folder.filePath("linked.flt").toStdString();
    ASSERT_EQ(::symlink(victim.c_str(), (linked + ".tmp").c_str()), 0);
    const std::string piped = folder.filePath("piped.flt").toStdString();
    // A writer opening this FIFO would block until a reader appears.
    ASSERT_EQ(::mkfifo((piped + ".tmp").c_str(), 0600), 0);
    for (const std::string& path : {linked, piped}) {
        ASSERT_EQ(kernel.Save(path), 1) << path;
        struct stat info{};
        // lstat reports a link at the path itself instead of following it.
        ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << path;
        EXPECT_EQ(ReadFile(path), kernel.Bytes()) << path;
    }
    EXPECT_EQ(ReadFile(victim), (Bytes{'k', 'e', 'e', 'p'}));
    struct stat fifo{};
    ASSERT_EQ(::lstat((piped + ".tmp").c_str(), &fifo), 0);
    EXPECT_TRUE(S_ISFIFO(fifo.st_mode));
}

}  // namespace
