#include "safearray/SafeArray.h"

#include <gtest/gtest.h>

#include <array>

// A 2-D array of doubles with bounds of its own: every element lands where its two indices say, the bounds read
// back per dimension, and indices outside either dimension are refused without touching anything.
TEST(SafeArray, TwoDimensionalDoublesByIndexAndBounds)
{
    const SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, -1}};  // rows 1..3, columns -1..0
    SAFEARRAY* array = SafeArrayCreate(VT_R8, 2, bounds);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array), 2u);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
    EXPECT_EQ(vt, VT_R8);
    const struct
    {
        UINT dim;
        LONG lower, upper;
    } dims[] = {{1, 1, 3}, {2, -1, 0}};
    for (const auto& d : dims) {
        LONG lower = 0;
        LONG upper = 0;
        EXPECT_EQ(SafeArrayGetLBound(array, d.dim, &lower), S_OK);
        EXPECT_EQ(SafeArrayGetUBound(array, d.dim, &upper), S_OK);
        EXPECT_EQ(lower, d.lower) << d.dim;
        EXPECT_EQ(upper, d.upper) << d.dim;
    }
    LONG bound = 0;
    EXPECT_EQ(SafeArrayGetLBound(array, 0, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(array, 3, &bound), DISP_E_BADINDEX);

    for (LONG r = 1; r <= 3; ++r)
        for (LONG c = -1; c <= 0; ++c) {
            const LONG at[2] = {r, c};
            const double value = 10.0 * r + c;
            ASSERT_EQ(SafeArrayPutElement(array, at, &value), S_OK);
        }
    for (LONG r = 1; r <= 3; ++r)
        for (LONG c = -1; c <= 0; ++c) {
            const LONG at[2] = {r, c};
            double value = 0.0;
            ASSERT_EQ(SafeArrayGetElement(array, at, &value), S_OK);
            EXPECT_EQ(value, 10.0 * r + c);
        }
    for (const auto& outside : {std::array<LONG, 2>{0, 0}, std::array<LONG, 2>{4, 0}, std::array<LONG, 2>{1, 1},
                                std::array<LONG, 2>{1, -2}}) {
        double value = 7.0;
        EXPECT_EQ(SafeArrayGetElement(array, outside.data(), &value), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayPutElement(array, outside.data(), &value), DISP_E_BADINDEX);
        EXPECT_EQ(value, 7.0);
    }
    SafeArrayDestroy(array);
}

// What cannot be made is refused with null: unknown element types, no dimension, more elements than the limit
// (counts whose product passes 64 bits included). A last index beyond LONG cannot be read.
TEST(SafeArray, RefusesWhatItCannotHoldOrBound)
{
    const SAFEARRAYBOUND one[1] = {{4, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, one), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_R8, 0, one), nullptr);
    const SAFEARRAYBOUND huge[2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_R8, 2, huge), nullptr);

    const SAFEARRAYBOUND reaching[2] = {{0x80000000u, 1}, {0, 0}};  // no element, last index 2^31
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, reaching);
    ASSERT_NE(array, nullptr);
    LONG bound = 0;
    EXPECT_EQ(SafeArrayGetLBound(array, 1, &bound), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &bound), DISP_E_OVERFLOW);
    EXPECT_EQ(SafeArrayGetUBound(array, 2, &bound), S_OK);
    EXPECT_EQ(bound, -1);
    SafeArrayDestroy(array);
    EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
}

// A variant owns its array: a copy has an array of its own, a move hands it over, clearing frees it (the leak
// checker of the test build sees any array left behind).
TEST(SafeArray, VariantOwnsCopiesAndMovesItsArray)
{
    const SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
    VARIANT a;
    a.vt = VT_ARRAY | VT_R8;
    a.parray = SafeArrayCreate(VT_R8, 2, bounds);
    const LONG at[2] = {0, 0};
    const double one = 1.0;
    SafeArrayPutElement(a.parray, at, &one);

    VARIANT copy = a;
    ASSERT_NE(copy.parray, nullptr);
    EXPECT_NE(copy.parray, a.parray);
    const double two = 2.0;
    SafeArrayPutElement(copy.parray, at, &two);
    double value = 0.0;
    SafeArrayGetElement(a.parray, at, &value);
    EXPECT_EQ(value, 1.0);

    const VARIANT& same = copy;
    copy = same;
    EXPECT_EQ(copy.vt, VT_ARRAY | VT_R8);
    VARIANT moved = std::move(copy);
    EXPECT_EQ(copy.parray, nullptr);
    EXPECT_EQ(copy.vt, VT_EMPTY);
    SafeArrayGetElement(moved.parray, at, &value);
    EXPECT_EQ(value, 2.0);
    EXPECT_EQ(VariantClear(&moved), S_OK);
    EXPECT_EQ(moved.parray, nullptr);
    EXPECT_EQ(moved.vt, VT_EMPTY);
}
