// The matrix's conversions from and to a variant holding a two-dimensional safe array of doubles.
#include "gobjects/geometry/CKvMatrix.h"

#include "safearray/SafeArray.h"

// Throws MatrixError before touching this object when the variant is not a two-dimensional array
// of doubles, its bounds cannot be read, or a side is empty or beyond int; otherwise every element
// is read into a separate matrix that replaces this one only at the end.
CKvMatrix::CKvMatrix(const VARIANT& variant)
{
    if (!(variant.vt & VT_ARRAY) || !variant.parray)
        throw MatrixError(kNotASafeArray);
    VARTYPE element = VT_EMPTY;
    // Both the variant's own tag and the array's stored element type must say double.
    if ((variant.vt & ~VT_ARRAY) != VT_R8 || FAILED(SafeArrayGetVartype(variant.parray, &element)) ||
        element != VT_R8)
        throw MatrixError(kNotDoubleSafeArray);
    if (SafeArrayGetDim(variant.parray) != 2)
        throw MatrixError(kSafeArrayDimensions);
    LONG lower[2] = {};
    LONG upper[2] = {};
    for (UINT d = 0; d < 2; ++d)
        if (FAILED(SafeArrayGetLBound(variant.parray, d + 1, &lower[d])) ||
            FAILED(SafeArrayGetUBound(variant.parray, d + 1, &upper[d])))
            throw MatrixError(kSafeArrayAccess);
    // Bounds are inclusive and taken in 64 bits, so upper minus lower cannot overflow: bounds 1 to
    // 3 give 3 rows.
    const int64_t rows = int64_t{upper[0]} - lower[0] + 1;
    const int64_t columns = int64_t{upper[1]} - lower[1] + 1;
    if (rows < 1 || columns < 1 || rows > INT32_MAX || columns > INT32_MAX)
        throw MatrixError(kBadSize);
    CKvMatrix loaded(static_cast<int>(rows), static_cast<int>(columns));
    for (int r = 0; r < loaded.m_rows; ++r)
        for (int c = 0; c < loaded.m_columns; ++c) {
            // Each dimension's lower bound is added back, so the matrix's zero-based (r, c) reads
            // the array whatever its bounds.
            const LONG at[2] = {static_cast<LONG>(lower[0] + r), static_cast<LONG>(lower[1] + c)};
            double value = 0.0;
            if (FAILED(SafeArrayGetElement(variant.parray, at, &value)))
                throw MatrixError(kSafeArrayAccess);
            (*loaded.m_data)[loaded.Index(r, c)] = value;
        }
    *this = loaded;
}

VARIANT CKvMatrix::ToVariant() const
{
    VARIANT variant;
    const SAFEARRAYBOUND bounds[2] = {{static_cast<DWORD>(m_rows), 0}, {static_cast<DWORD>(m_columns), 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_R8, 2, bounds);
    if (!array)
        return variant;
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const LONG at[2] = {r, c};
            SafeArrayPutElement(array, at, &(*m_data)[Index(r, c)]);
        }
    variant.vt = VT_ARRAY | VT_R8;
    variant.parray = array;
    return variant;
}
