// OLE safe arrays and the variant that carries them, as far as the system's code uses them: arrays of doubles
// (VT_R8) or 32-bit ints (VT_I4) of one or more dimensions, each dimension with its lower bound and element count,
// read and written one element at a time through the bounds calls; a VARIANT that is empty, holds a double or an
// int, or owns such an array (vt = VT_ARRAY | element type).
// Dimensions are numbered from 1 as in the bounds calls, and an element's indices are given in that order:
// indices[0] is its index in dimension 1 (the rows of a 2-D table), indices[1] in dimension 2 (the columns).
// Results are HRESULTs: S_OK, or a negative error code. No call throws. Not thread-safe: one thread per array.
#pragma once

#include "types/VistrelExport.h"
#include "types/WinTypes.h"

#include <cstdint>
#include <vector>

using VARTYPE = uint16_t;
using HRESULT = int32_t;

enum : VARTYPE
{
    VT_EMPTY = 0,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_ARRAY = 0x2000,
};

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);

inline bool FAILED(HRESULT hr)
{
    return hr < 0;
}

// One dimension: its element count and the index of its first element.
struct SAFEARRAYBOUND
{
    DWORD cElements;
    LONG lLbound;
};

// Made only by SafeArrayCreate and freed only by SafeArrayDestroy (or by the VARIANT that owns it).
struct SAFEARRAY
{
    VARTYPE vt = VT_EMPTY;
    std::vector<SAFEARRAYBOUND> bounds;  // dimension 1 first
    std::vector<unsigned char> data;     // elements, the index of dimension 1 running fastest
};

// The largest array SafeArrayCreate makes, in bytes of elements: beyond it the result is null.
constexpr int64_t kSafeArrayMaxBytes = int64_t{1} << 30;

// A new zero-filled array of `dims` dimensions (bounds[0] is dimension 1); null for an element type other than
// VT_R8 and VT_I4, no dimension, or more than kSafeArrayMaxBytes of elements.
VISTREL_EXPORT SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
VISTREL_EXPORT HRESULT SafeArrayDestroy(SAFEARRAY* array);
// The number of dimensions; 0 for null.
VISTREL_EXPORT UINT SafeArrayGetDim(const SAFEARRAY* array);
VISTREL_EXPORT HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* vt);
// The first and the last index of dimension `dim` (1 to the dimension count; DISP_E_BADINDEX otherwise). A last
// index beyond LONG gives DISP_E_OVERFLOW; an empty dimension's last index is one below its first.
VISTREL_EXPORT HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dim, LONG* bound);
VISTREL_EXPORT HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dim, LONG* bound);
// Copies one element out of / into the array (a double for VT_R8, an int32_t for VT_I4); DISP_E_BADINDEX when an
// index lies outside its dimension.
VISTREL_EXPORT HRESULT SafeArrayGetElement(const SAFEARRAY* array, const LONG* indices, void* value);
VISTREL_EXPORT HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);

// A value of one of the types above. An array is owned by its variant: clearing, assigning or destroying the
// variant destroys it; copying a variant copies its array.
struct VISTREL_EXPORT VARIANT
{
    VARTYPE vt = VT_EMPTY;
    double dblVal = 0.0;
    LONG lVal = 0;
    SAFEARRAY* parray = nullptr;

    VARIANT() = default;
    ~VARIANT();
    VARIANT(const VARIANT& other);
    VARIANT& operator=(const VARIANT& other);
    VARIANT(VARIANT&& other) noexcept;
    VARIANT& operator=(VARIANT&& other) noexcept;
};

// Makes the variant empty without freeing anything (for a variant not initialised yet).
VISTREL_EXPORT void VariantInit(VARIANT* variant);
// Frees what the variant owns and makes it empty.
VISTREL_EXPORT HRESULT VariantClear(VARIANT* variant);
// Replaces `to` by a copy of `from` (its array copied); E_OUTOFMEMORY leaves `to` empty.
VISTREL_EXPORT HRESULT VariantCopy(VARIANT* to, const VARIANT* from);
