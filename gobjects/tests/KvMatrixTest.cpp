/*
 * Tests CKvMatrix through its public surface: construction, copy-on-write sharing, arithmetic,
 * size errors, inversion, extraction, rescaling, the binary archive record, the comma text form,
 * the clipboard and conversion to and from VARIANT safe arrays. Matrices are built with Make from
 * row-major lists. Failures are read through ErrorOf, which turns a thrown MatrixError into its
 * text, so each case can check both the message and that the matrix was left unchanged.
 */
#include "gobjects/geometry/CKvMatrix.h"

#include "ByteFixture.h"

#include "safearray/SafeArray.h"
#include "stream/LeStream.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fills a rows x columns matrix from a row-major list, so element (r, c) comes from index r *
// columns + c; for example, in Make(2, 3, ...) element (1, 0) takes index 3. The list must hold at
// least rows * columns values.
CKvMatrix Make(int rows, int columns, std::vector<double> rowMajor)
{
    CKvMatrix m(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            m.SetElement(r, c, rowMajor[static_cast<size_t>(r * columns + c)]);
    return m;
}

// Only MatrixError is caught, so any other exception still fails the test; an operation that
// returns normally yields an empty text.
std::string ErrorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const MatrixError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(KvMatrix, ConstructionDefaultsAndIdentity)
{
    // A default matrix is 1 x 1 and holds zero.
    const CKvMatrix one;
    EXPECT_EQ(one.GetNumRows(), 1);
    EXPECT_EQ(one.GetNumColumns(), 1);
    EXPECT_EQ(one.GetElement(0, 0), 0.0);
    // The boolean picks an identity matrix; with false the square matrix is all zeros.
    const CKvMatrix identity(3, true);
    EXPECT_EQ(identity.GetElement(1, 1), 1.0);
    EXPECT_EQ(identity.GetElement(1, 2), 0.0);
    EXPECT_EQ(CKvMatrix(3, false).GetElement(2, 2), 0.0);
}

// Every writing operation, applied to one of two copies, leaves the other as it was.
TEST(KvMatrix, EveryInPlaceOperationDetachesSharedStorage)
{
    const CKvMatrix original = Make(2, 2, {1, 2, 3, 4});
    const std::vector<std::pair<const char*, std::function<void(CKvMatrix&)>>> writes = {
        {"SetElement", [](CKvMatrix& m) { m.SetElement(0, 0, 9); }},
        {"proxy", [](CKvMatrix& m) { m[1][0] = 9; }},
        {"+=", [](CKvMatrix& m) { m += m; }},
        {"-=", [](CKvMatrix& m) { m -= CKvMatrix(2, true); }},
        {"*= matrix", [](CKvMatrix& m) { m *= m; }},
        {"*= scalar", [](CKvMatrix& m) { m *= 3.0; }},
        {"transpose", [](CKvMatrix& m) { m.Transpose(); }},
        {"invert", [](CKvMatrix& m) { m.Invert(); }},
        {"rescale", [](CKvMatrix& m) { m.Rescale(-1, 1); }},
        {"place", [](CKvMatrix& m) { m.SetSubMatrix(1, 1, CKvMatrix(1, 1)); }},
        {"append rows", [](CKvMatrix& m) { m.AppendRows(m); }},
        {"add column", [](CKvMatrix& m) { m.AddColumn(std::vector<double>{5, 6}); }},
        {"square", [](CKvMatrix& m) { m.AddRow(std::vector<double>{7, 8}); m.MakeSquare(); }},
    };
    for (const auto& [name, write] : writes) {
        CKvMatrix copy = original;
        CKvMatrix shared = original;
        // Checked first so that each write really starts from shared storage and so exercises the
        // detaching.
        ASSERT_TRUE(shared.SharesStorageWith(original));
        write(shared);
        // Both the independent copy and the const original are checked, because a write that
        // failed to detach would show up in either.
        EXPECT_EQ(copy, Make(2, 2, {1, 2, 3, 4})) << name;
        EXPECT_EQ(original.GetElement(0, 1), 2.0) << name;
    }
}

TEST(KvMatrix, ProductTransposeAndArithmetic)
{
    const CKvMatrix a = Make(2, 3, {1, 2, 3, 4, 5, 6});
    const CKvMatrix b = Make(3, 2, {7, 8, 9, 10, 11, 12});
    // Entry (0, 0) is 1*7 + 2*9 + 3*11 = 58.
    EXPECT_EQ(a * b, Make(2, 2, {58, 64, 139, 154}));
    EXPECT_EQ(a.GetTransposed(), Make(3, 2, {1, 4, 2, 5, 3, 6}));
    // The product of a with its transpose: row 0 with itself gives 1 + 4 + 9 = 14, rows 0 and 1
    // give 4 + 10 + 18 = 32, row 1 with itself gives 77.
    EXPECT_EQ(a.TimesOwnTranspose(), Make(2, 2, {14, 32, 32, 77}));
    EXPECT_EQ(a + a, a * 2.0);
    EXPECT_EQ(0.5 * (a - a), CKvMatrix(2, 3));
    // Zero matrices still carry their sizes, so 2x3 by 3x4 gives 4 columns.
    EXPECT_EQ((CKvMatrix(2, 3) * CKvMatrix(3, 4)).GetNumColumns(), 4);
}

TEST(KvMatrix, SizeErrorsCarryTheirTextsAndChangeNothing)
{
    CKvMatrix a = Make(2, 3, {1, 2, 3, 4, 5, 6});
    const CKvMatrix before = a;
    // Every case must throw its own text and leave a equal to before, so a failing operation may
    // change nothing.
    const struct
    {
        std::function<void()> operation;
        const char* text;
    } cases[] = {
        {[&] { (void)(a * a); }, CKvMatrix::kNoCommonSize},
        {[&] { a *= a; }, CKvMatrix::kNoCommonSize},
        {[&] { a += CKvMatrix(3, 2); }, CKvMatrix::kInvalidOperation},
        {[&] { (void)(a - CKvMatrix(2, 2)); }, CKvMatrix::kInvalidOperation},
        {[&] { a.AppendRows(CKvMatrix(1, 2)); }, CKvMatrix::kCannotConcatenate},
        {[&] { a.AppendColumns(CKvMatrix(3, 1)); }, CKvMatrix::kCannotConcatenate},
        {[&] { (void)a.GetSubMatrix(1, 1, 2, 2); }, CKvMatrix::kSubMatrixOutside},
        {[&] { (void)a.GetDiagonal(); }, CKvMatrix::kDiagonalNotSquare},
        {[&] { a.Invert(); }, CKvMatrix::kMustBeSquare},
        // Placing a block that does not fit would write past the buffer.
        {[&] { a.SetSubMatrix(1, 2, CKvMatrix(2, 2)); }, CKvMatrix::kSubMatrixOutside},
        {[&] { a.SetSubMatrix(-1, 0, CKvMatrix(1, 1)); }, CKvMatrix::kSubMatrixOutside},
        {[&] { (void)a.GetElement(2, 0); }, CKvMatrix::kSubMatrixOutside},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(c.operation), c.text);
        EXPECT_EQ(a, before) << c.text;
    }
}

TEST(KvMatrix, InversionWithoutPivoting)
{
    // No row exchange: a zero first pivot fails although the matrix is invertible.
    EXPECT_EQ(ErrorOf([] { (void)Make(2, 2, {0, 1, 1, 0}).GetInverted(); }), CKvMatrix::kInversionError);
    const CKvMatrix source = Make(3, 3, {4, 1, 2, 1, 5, 3, 2, 3, 6});
    const CKvMatrix inverse = source.GetInverted();
    // The inverse is checked through the product with the source, within 1e-12 per entry, rather
    // than by its exact entries.
    const CKvMatrix product = source * inverse;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(product.GetElement(r, c), r == c ? 1.0 : 0.0, 1e-12);
    // GetInverted works on a copy, so the source keeps its values.
    EXPECT_EQ(source, Make(3, 3, {4, 1, 2, 1, 5, 3, 2, 3, 6}));
}

TEST(KvMatrix, ExtractionAssemblyAndStatistics)
{
    CKvMatrix m = Make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The arguments are first row, first column, row count and column count.
    EXPECT_EQ(m.GetSubMatrix(1, 1, 2, 2), Make(2, 2, {5, 6, 8, 9}));
    EXPECT_EQ(m.GetDiagonal(), Make(3, 1, {1, 5, 9}));
    EXPECT_EQ(m.GetAppendedColumns(CKvMatrix(3, 1)).GetNumColumns(), 4);
    double lo = 0, hi = 0;
    m.GetMinMax(lo, hi);
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 9.0);
    EXPECT_EQ(m.GetRowSum(1), 15.0);
    // This is the square of the column's sum, (1 + 4 + 7)^2 = 144, not a sum of squares, which
    // would be 66.
    EXPECT_EQ(m.GetColumnSumSquared(0), 144.0);
    m.GetColumnMinMax(2, lo, hi);
    EXPECT_EQ(lo, 3.0);
    EXPECT_EQ(hi, 9.0);
    // A short array fills the rest of the new row with 0 rather than reading beyond it.
    m.AddRow(std::vector<double>{10});
    EXPECT_EQ(m.GetSubMatrix(3, 0, 1, 3), Make(1, 3, {10, 0, 0}));
    // For this 2x4 matrix the result keeps columns 0 and 2.
    EXPECT_EQ(Make(2, 4, {1, 2, 3, 4, 5, 6, 7, 8}).GetSquare(), Make(2, 2, {1, 3, 5, 7}));
}

TEST(KvMatrix, RescaleMapsTheRangeAndLeavesAConstantMatrixFinite)
{
    // 4 lies halfway between 2 and 6, so it maps to 0.5 on [0, 1].
    EXPECT_EQ(Make(1, 3, {2, 4, 6}).GetRescaled(0, 1), Make(1, 3, {0, 0.5, 1}));
    // max == min: no division by zero, every element takes the lower end.
    EXPECT_EQ(Make(2, 2, {5, 5, 5, 5}).GetRescaled(-1, 1), Make(2, 2, {-1, -1, -1, -1}));
}

TEST(KvMatrix, ArchiveRecordIsByteExactAndRoundTrips)
{
    const CKvMatrix m = Make(2, 2, {1.5, -2, 3, 4});
    TempStream stream;
    {
        LeWriter out(stream.file());
        m.Store(out);
    }
    Bytes expected;
    // The header is five 32-bit words: two class words, a word holding 1, then the row count and
    // the column count.
    for (uint32_t word : {0x434D6174u, 0x72697843u, 1u, 2u, 2u})
        expected.Add32(word);
    // The doubles follow the header, appended at the end of the buffer in row-major order.
    for (double v : {1.5, -2.0, 3.0, 4.0}) // row by row
        expected.PutDouble(expected.data.size(), v);
    const std::vector<uint8_t> bytes = stream.Contents();
    EXPECT_EQ(bytes, expected.data);
    ASSERT_GE(bytes.size(), 12u);
    // The first three words are written low byte first.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
              (std::vector<uint8_t>{0x74, 0x61, 0x4D, 0x43, 0x43, 0x78, 0x69, 0x72, 0x01, 0x00, 0x00, 0x00}));

    CKvMatrix loaded;
    LeReader in(stream.file());
    // The byte size passed in lets Load compare the counts against what the stream can hold.
    loaded.Load(in, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(loaded, m);
}

TEST(KvMatrix, HostileArchiveRecordsThrowAndLeaveTheMatrix)
{
    // A valid 1x1 record: 20 header bytes, then the double 7.0 at offset 20.
    Bytes good;
    for (uint32_t word : {0x434D6174u, 0x72697843u, 1u, 1u, 1u})
        good.Add32(word);
    good.PutDouble(20, 7.0);
    const struct
    {
        size_t offset;
        uint32_t value;
        int cause;
    } cases[] = {
        {0, 0x434D6175u, MatrixArchiveError::kBadClass},
        {4, 0, MatrixArchiveError::kBadClass},
        {12, 0x7FFFFFFFu, MatrixArchiveError::kBadIndex},  // more than the file holds
        {16, 0, MatrixArchiveError::kBadIndex},
        {16, 0xFFFFFFFFu, MatrixArchiveError::kBadIndex},
    };
    // Each corrupted word must raise its cause and leave the 1x2 matrix as it was.
    for (const auto& c : cases) {
        Bytes bad = good;
        bad.Put32(c.offset, c.value);
        TempStream stream(bad.data);
        LeReader in(stream.file());
        CKvMatrix m = Make(1, 2, {1, 2});
        try {
            m.Load(in, static_cast<int64_t>(bad.data.size()));
            ADD_FAILURE() << c.offset;
        } catch (const MatrixArchiveError& e) {
            EXPECT_EQ(e.cause, c.cause) << c.offset;
        }
        EXPECT_EQ(m, Make(1, 2, {1, 2}));
    }
    // Both counts large: their byte size is beyond 64 bits and must be refused before it is computed.
    Bytes huge = good;
    huge.Put32(12, 0x7FFFFFFFu);
    huge.Put32(16, 0x7FFFFFFFu);
    TempStream hugeStream(huge.data);
    LeReader hugeIn(hugeStream.file());
    CKvMatrix untouched;
    EXPECT_THROW(untouched.Load(hugeIn, static_cast<int64_t>(huge.data.size())), MatrixArchiveError);
    // Cut short: end of file.
    Bytes cut = good;
    // The record keeps the 20 header bytes and only 4 of the 8 bytes of the double; the size bound
    // of 1000 passes, so the read itself runs out.
    cut.data.resize(24);
    TempStream stream(cut.data);
    LeReader in(stream.file());
    CKvMatrix m;
    EXPECT_THROW(m.Load(in, 1000), MatrixArchiveError);
}

TEST(KvMatrix, TextFormColumnPerLine)
{
    const CKvMatrix m = Make(2, 2, {1, 2, 3, 4});
    // Each line holds one column, with values joined by commas in %e form and lines ended by CR
    // LF.
    EXPECT_EQ(m.ColumnText(0), "1.000000e+00,3.000000e+00");
    EXPECT_EQ(m.AllColumnsText(), "1.000000e+00,3.000000e+00\r\n2.000000e+00,4.000000e+00\r\n");
    const std::string path = (std::filesystem::temp_directory_path() / "kvmatrix_text_test.txt").string();
    ASSERT_TRUE(m.WriteTextFile(path));
    EXPECT_EQ(CKvMatrix::ReadTextFile(path), m);
    std::remove(path.c_str());
    // Reading a file that no longer exists gives the default 1 x 1 zero matrix.
    EXPECT_EQ(CKvMatrix::ReadTextFile(path), CKvMatrix());
    EXPECT_FALSE(m.WriteTextFile("/nonexistent-folder/x.txt"));
}

TEST(KvMatrix, RaggedTextNeverReadsPastALine)
{
    // Lines end at CR, LF, CR LF or LF CR; leading commas are skipped; short lines are padded, long ones cut.
    const CKvMatrix m = CKvMatrix::FromText(",,1,2,3\n4\r\n5,6,7,8,9\n\r\n");
    ASSERT_EQ(m.GetNumRows(), 3);
    ASSERT_EQ(m.GetNumColumns(), 4);
    EXPECT_EQ(m, Make(3, 4, {1, 4, 5, 0, 2, 0, 6, 0, 3, 0, 7, 0}));
    EXPECT_EQ(CKvMatrix::FromText(""), CKvMatrix());
    // Input without any value also gives the default matrix.
    EXPECT_EQ(CKvMatrix::FromText("\n\n,,,\n"), CKvMatrix());
}

TEST(KvMatrix, ClipboardGetsTheTextForm)
{
    ASSERT_TRUE(Make(1, 2, {1, 2}).CopyToClipboard());
    // The clipboard gets the column-per-line text, here one value per line for a 1x2 matrix.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1.000000e+00\r\n2.000000e+00\r\n");
}

namespace {

// A variant owning a new safe array of `vt` with these dimensions (first index, count), filled with 10 r + c
// (r, c counted from each dimension's first index) when it is a 2-D array of doubles.
VARIANT ArrayVariant(VARTYPE vt, std::vector<SAFEARRAYBOUND> bounds)
{
    VARIANT v;
    v.vt = VT_ARRAY | vt;
    // If creation fails the fill is skipped and the variant carries a null array.
    v.parray = SafeArrayCreate(vt, static_cast<UINT>(bounds.size()), bounds.data());
    if (v.parray && vt == VT_R8 && bounds.size() == 2)
        for (DWORD r = 0; r < bounds[0].cElements; ++r)
            for (DWORD c = 0; c < bounds[1].cElements; ++c) {
                // The stored index adds each dimension's lower bound, while the value uses the
                // zero-based counts.
                const LONG at[2] = {static_cast<LONG>(bounds[0].lLbound + r), static_cast<LONG>(bounds[1].lLbound + c)};
                const double value = 10.0 * r + c;
                SafeArrayPutElement(v.parray, at, &value);
            }
    return v;
}

}  // namespace

// A 2-D safe array of doubles becomes the matrix whatever its lower bounds, and the matrix becomes a 0-based one
// again; every other variant is refused with its own text.
TEST(KvMatrix, VariantFormsOfTwoDimensionalDoubleArrays)
{
    // Each bound is given as element count, then lower bound: 2 rows from index 1 and 3 columns
    // from index -1, giving values 0, 1, 2 and 10, 11, 12.
    const VARIANT from = ArrayVariant(VT_R8, {{2, 1}, {3, -1}});
    const CKvMatrix m(from);
    EXPECT_EQ(m, Make(2, 3, {0, 1, 2, 10, 11, 12}));

    const VARIANT back = m.ToVariant();
    ASSERT_EQ(back.vt, VT_ARRAY | VT_R8);
    ASSERT_EQ(SafeArrayGetDim(back.parray), 2u);
    LONG bound = -9;
    // Safe array dimensions are numbered from 1; upper bounds 1 and 2 are rows - 1 and columns -
    // 1.
    EXPECT_EQ(SafeArrayGetLBound(back.parray, 1, &bound), S_OK);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(SafeArrayGetUBound(back.parray, 1, &bound), S_OK);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(SafeArrayGetLBound(back.parray, 2, &bound), S_OK);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(SafeArrayGetUBound(back.parray, 2, &bound), S_OK);
    EXPECT_EQ(bound, 2);
    EXPECT_EQ(CKvMatrix(back), m);

    VARIANT scalar;
    scalar.vt = VT_R8;
    scalar.dblVal = 1.0;
    VARIANT noArray;
    noArray.vt = VT_ARRAY | VT_R8;
    const struct
    {
        const char* what;
        VARIANT variant;
        const char* error;
    } cases[] = {
        {"empty", VARIANT(), "Not a SafeArray"},
        {"a double", scalar, "Not a SafeArray"},
        {"array flag without array", noArray, "Not a SafeArray"},
        {"ints", ArrayVariant(VT_I4, {{2, 0}, {2, 0}}), "Not a double SafeArray"},
        {"one dimension", ArrayVariant(VT_R8, {{4, 0}}), "SafeArray, incorrect number of dimensions"},
        {"three dimensions", ArrayVariant(VT_R8, {{1, 0}, {1, 0}, {1, 0}}), "SafeArray, incorrect number of dimensions"},
        {"last index beyond LONG", ArrayVariant(VT_R8, {{0x80000000u, 1}, {0, 0}}), "SafeArray access error"},
        {"no element", ArrayVariant(VT_R8, {{0, 0}, {3, 0}}), "Invalid matrix size"},
    };
    // The constructor must throw for each variant, and ErrorOf compares the thrown text with the
    // case's own.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { CKvMatrix refused(c.variant); }), c.error) << c.what;
}
