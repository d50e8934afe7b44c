// The models' file entry points: grid files read from an open file, marker lists read from a path with their
// range warning, and the grid stream through files and paths.
#include "quantor/SurfaceMap.h"
#include "quantor/SurfacePlotModel.h"
#include "quantor/tests/GridBytes.h"

#include "inifile/FileBytes.h"
#include "testing/MessageBoxRecorder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace quantor {
namespace {

using testing_support::MessageBoxes;

// Each test gets a fresh temporary folder for the files it writes. The message-box recorder is
// cleared before and after each test, so box counts in a test see only the warnings that test
// raised.
class ModelFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ASSERT in SetUp stops the test when the temporary folder could not be made, since
        // every path built from m_dir would then lead nowhere.
        ASSERT_TRUE(m_dir.isValid());
        MessageBoxes().Reset();
    }
    void TearDown() override { MessageBoxes().Reset(); }

    // Writes the bytes in binary mode under `name` in the temporary folder and returns the full
    // path. The unnamed ofstream closes at the end of the statement, so the file is complete
    // before the path is handed back. Writing the same name again replaces the earlier file, as
    // the loop's "grid" file is replaced case by case.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // The file opened as the program opens it, `skip` bytes in.
    static FILE* Open(const std::string& path, long skip = 0)
    {
        // EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions
        // returning void. On a failed open the null handle is returned and the caller's own check
        // stops the test.
        FILE* file = OpenRegularFile(path);
        EXPECT_NE(file, nullptr) << path;
        // A skip of 0 leaves the file at its start without a seek.
        if (file && skip)
            std::fseek(file, skip, SEEK_SET);
        return file;
    }

    QTemporaryDir m_dir;
};

// The plot of a multi-grid of 3 x 2 nodes: x 0..20, y 0..100.
void LoadGrid(CSurfacePlot& plot, const std::string& path, char letter = 'C')
{
    // An ASSERT failure here returns only from this helper, not from the calling test. The plot is
    // used after the file is closed, so LoadFile must have read all it needs before returning.
    FILE* file = OpenRegularFile(path);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(plot.LoadFile(file, letter));
    std::fclose(file);
}

TEST_F(ModelFilesTest, LoadFileTakesSurferAndMultiGridsFromWhereTheFileStands)
{
    // Each file behind 5 bytes of something else, as a caller that read a header of its own leaves it.
    auto prefixed = [](std::vector<uint8_t> bytes) {
        bytes.insert(bytes.begin(), {'x', 'x', 'x', 'x', '\n'});
        return bytes;
    };
    // A Surfer text grid of 3 by 2 nodes, written out by hand where the other three cases come
    // from the quantor_test builders.
    const std::string text = "DSAA\n3 2\n0 9\n0 9\n10 20\n10 11 12\n13 14 15\n";
    struct Case
    {
        char letter;
        std::vector<uint8_t> bytes;
        const char* name;
        // The colour source LoadFile must leave behind, and the number of grid records it must
        // create.
        int colorSource;
        size_t records;
    };
    const Case cases[] = {
        {'B', quantor_test::SurferBinaryFile(3, 2), "Surfer Binary File", 0, 1},
        {'A', {text.begin(), text.end()}, "Surfer text File", 0, 1},
        {'C', quantor_test::MultiGridFile('C', 2, 3, 2), "grid0", 0, 2},
        {'D', quantor_test::MultiGridFile('D', 2, 3, 2), "grid0", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        CSurfacePlot plot;
        // The colour source starts at the opposite value, so a pass proves that LoadFile sets it
        // rather than leaving it untouched.
        plot.m_nColorSource = 1 - c.colorSource;
        // The skip of 5 steps over the `prefixed` bytes, so the loader must read from the current
        // position rather than rewind.
        FILE* file = Open(Write("grid", prefixed(c.bytes)), 5);
        ASSERT_TRUE(plot.LoadFile(file, c.letter));
        std::fclose(file);
        ASSERT_NE(plot.CurrentGrid(), nullptr);
        EXPECT_FALSE(plot.ShowsDemo());
        EXPECT_EQ(plot.CurrentGrid()->m_strName.Text(), c.name);
        EXPECT_EQ(plot.m_nColorSource, c.colorSource);
        EXPECT_EQ(plot.Records().m_arrGrids.size(), c.records);
    }

    // Another letter, or a file that is refused, changes nothing.
    CSurfacePlot plot;
    LoadGrid(plot, Write("multi", quantor_test::MultiGridFile('C', 1, 3, 2)));
    const CGridData* before = plot.CurrentGrid();
    // 'E' is a letter none of the cases uses; 'B' is a valid letter given text that is no grid.
    // Both must fail.
    for (const char letter : {'E', 'B'}) {
        FILE* file = Open(Write("bad", std::string("not a grid")));
        EXPECT_FALSE(plot.LoadFile(file, letter)) << letter;
        std::fclose(file);
    }
    // Comparing pointers shows that the current grid was not even replaced, let alone changed.
    EXPECT_EQ(plot.CurrentGrid(), before);
    EXPECT_EQ(plot.CurrentGrid()->m_strName.Text(), "grid0");
}

TEST_F(ModelFilesTest, MarkersOutOfTheGridAreRefusedWithAWarning)
{
    CSurfacePlot plot;
    // Without a grid there is no range to check markers against, so the list is refused before it
    // is read.
    EXPECT_FALSE(plot.LoadMarkers(Write("nogrid.txt", std::string("header\n1 1 1 a\n")))) << "no grid";
    LoadGrid(plot, Write("multi", quantor_test::MultiGridFile('C', 1, 3, 2)));

    // The first marker lies inside x 0..20 and y 0..100, but the second has x 25. The whole list
    // is refused, and the empty marker array below shows the valid first marker is not kept
    // either.
    EXPECT_FALSE(plot.LoadMarkers(Write("out.txt", std::string("header\n5 50 1 in\n25 50 2 out\n"))));
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, "The values of markers are out of ranges");
    EXPECT_EQ(MessageBoxes().Boxes()[0].caption, "Warning ...");
    EXPECT_TRUE(plot.CurrentGrid()->m_arrMarkers.empty());

    // Only a header, no file, or a folder: nothing loaded, nothing said.
    EXPECT_FALSE(plot.LoadMarkers(Write("header.txt", std::string("x y n label\n"))));
    EXPECT_FALSE(plot.LoadMarkers(m_dir.filePath("missing.txt").toStdString()));
    EXPECT_FALSE(plot.LoadMarkers(m_dir.path().toStdString()));
    const std::string fifo = m_dir.filePath("fifo").toStdString();
    // A named pipe with no writer would block an open-for-read, so this case would hang if
    // LoadMarkers opened it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(plot.LoadMarkers(fifo)) << "a FIFO is not waited on";
    // The count stays at 1: a header-only file, a missing path, a folder and a FIFO all fail
    // without a warning.
    EXPECT_EQ(MessageBoxes().Boxes().size(), 1u);

    // The second marker lies on the corner x 20, y 0, so the range check includes its bounds.
    EXPECT_TRUE(plot.LoadMarkers(Write("good.txt", std::string("header\n5 50 1 first\n20 0 2 second\n"))));
    ASSERT_EQ(plot.CurrentGrid()->m_arrMarkers.size(), 2u);
    EXPECT_EQ(plot.CurrentGrid()->m_bShowMarkers, 1);
    EXPECT_EQ(MessageBoxes().Boxes().size(), 1u);
}

TEST_F(ModelFilesTest, TheMapLoadsVolumesFromAnOpenFile)
{
    CSurfaceMap map;
    // The builder's arguments are passed as they stand; the test relies only on the 2 records and
    // the depth of 3 checked below.
    FILE* file = Open(Write("volume", quantor_test::VolumeFile('F', 2, 2, 2, 3)));
    ASSERT_TRUE(map.LoadVolume(file, 'F'));
    std::fclose(file);
    ASSERT_NE(map.CurrentGrid(), nullptr);
    EXPECT_EQ(map.m_nColorSource, kVolumeNumbered);
    EXPECT_EQ(map.Records().m_arrGrids.size(), 2u);
    EXPECT_EQ(map.CurrentGrid()->m_nSizeZ, 3);

    // Three bytes are too short to be a volume. The failed load must leave the colour source and
    // both records from the earlier load.
    file = Open(Write("short", std::vector<uint8_t>{1, 0, 0}));
    EXPECT_FALSE(map.LoadVolume(file, 'E'));
    std::fclose(file);
    EXPECT_EQ(map.m_nColorSource, kVolumeNumbered);
    EXPECT_EQ(map.Records().m_arrGrids.size(), 2u);
}

TEST_F(ModelFilesTest, GridStreamsGoThroughFilesAndPaths)
{
    CSurfacePlot plot;
    LoadGrid(plot, Write("multi", quantor_test::MultiGridFile('D', 2, 3, 2)), 'D');
    ASSERT_NE(plot.CurrentGrid(), nullptr);
    // The name and rotation are changed after loading, so the round trip proves SaveGrids writes
    // the model's current state and not the loaded file.
    plot.m_strName = "scene";
    plot.CurrentGrid()->m_fRotZ = 33;
    const std::string path = m_dir.filePath("plot.grd").toStdString();
    ASSERT_TRUE(plot.SaveGrids(path));
    // The expected bytes are built separately from a copy of the records, with the name and colour
    // source set as the save should set them. The file must then match WriteSurfaceStream byte for
    // byte.
    const auto expected = [&] {
        GridScene scene = plot.Records();
        scene.m_strName = "scene";
        scene.m_nColorSource = 1;
        return WriteSurfaceStream(scene);
    }();
    std::string written;
    ASSERT_TRUE(ReadFileBytes(path, written, kMaxGridFileBytes));
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected);

    CSurfacePlot back;
    ASSERT_TRUE(back.LoadGrids(path));
    EXPECT_EQ(back.m_strName.Text(), "scene");
    EXPECT_EQ(back.m_nColorSource, 1);
    EXPECT_FLOAT_EQ(back.CurrentGrid()->m_fRotZ, 33);
    EXPECT_EQ(back.Records().m_arrGrids.size(), 2u);

    // A model without records writes nothing and leaves the file there as it was.
    CSurfacePlot empty;
    // With no records, SaveGrids fails. The unchanged size shows that the earlier file was neither
    // cut short nor rewritten.
    EXPECT_FALSE(empty.SaveGrids(path));
    ASSERT_TRUE(ReadFileBytes(path, written, kMaxGridFileBytes));
    EXPECT_EQ(written.size(), expected.size());
    // A stream of the other model is refused.
    CSurfaceMap map;
    // A CSurfaceMap is given the CSurfacePlot stream just written and must refuse it, staying
    // without a grid.
    EXPECT_FALSE(map.LoadGrids(path));
    EXPECT_EQ(map.CurrentGrid(), nullptr);

    FILE* file = Open(Write("volume", quantor_test::VolumeFile('E', 1, 2, 2, 2)));
    ASSERT_TRUE(map.LoadVolume(file, 'E'));
    std::fclose(file);
    const std::string volumePath = m_dir.filePath("map.grd").toStdString();
    ASSERT_TRUE(map.SaveGrids(volumePath));
    CSurfaceMap mapBack;
    ASSERT_TRUE(mapBack.LoadGrids(volumePath));
    EXPECT_EQ(mapBack.m_nColorSource, kVolumeLayers);
    // The two models' records are compared through their serialised volume streams rather than
    // field by field.
    EXPECT_EQ(WriteVolumeStream(mapBack.Records()), WriteVolumeStream(map.Records()));
    EXPECT_FALSE(mapBack.LoadGrids(m_dir.path().toStdString())) << "a folder";
}

}  // namespace
}  // namespace quantor
