/*
 * Implements safe arrays as a SAFEARRAY holding its element type, its bounds with dimension 1
 * first, and one flat byte vector. SafeArrayCreate checks the type through ElementSize and the
 * total size against kSafeArrayMaxBytes. The element calls turn indices into a byte offset with
 * Offset and copy ElementSize bytes, and both bounds calls share Bound. VARIANT's copy and move
 * members work through VariantCopy, VariantClear and VariantInit, so a copy gets its own array and
 * a moved-from variant holds none.
 */
#include "safearray/SafeArray.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Bytes per element; 0 marks an element type that is not stored, which SafeArrayCreate refuses.
size_t ElementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_R8: return sizeof(double);
    case VT_I4: return sizeof(int32_t);
    default: return 0;
    }
}

// The element's offset in bytes, or false when an index lies outside its dimension.
bool Offset(const SAFEARRAY& array, const LONG* indices, size_t& offset)
{
    // Dimension 1 runs fastest: with bounds {3,1},{2,-1} and indices {2,0}, dimension 1 gives 1
    // and stride becomes 3, dimension 2 adds 1*3, so index 4 and offset 32 bytes for doubles.
    size_t index = 0;
    size_t stride = 1;
    for (size_t d = 0; d < array.bounds.size(); ++d) {
        // Done in 64 bits so a LONG index minus a negative lower bound cannot overflow; a
        // dimension of zero elements refuses every index.
        const int64_t i = int64_t{indices[d]} - array.bounds[d].lLbound;
        if (i < 0 || i >= int64_t{array.bounds[d].cElements})
            return false;
        index += static_cast<size_t>(i) * stride;
        stride *= array.bounds[d].cElements;
    }
    offset = index * ElementSize(array.vt);
    return true;
}

HRESULT Bound(const SAFEARRAY* array, UINT dim, bool upper, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->bounds.size())
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = array->bounds[dim - 1];
    // Done in 64 bits because the last index can pass LONG: lower bound 1 with 0x80000000 elements
    // gives 2^31; an empty dimension gives one below its lower bound.
    const int64_t value = upper ? int64_t{b.lLbound} + b.cElements - 1 : b.lLbound;
    if (value < std::numeric_limits<LONG>::min() || value > std::numeric_limits<LONG>::max())
        return DISP_E_OVERFLOW;
    *bound = static_cast<LONG>(value);
    return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds)
{
    const size_t size = ElementSize(vt);
    if (size == 0 || dims == 0 || !bounds)
        return nullptr;
    int64_t bytes = static_cast<int64_t>(size);
    // Found before the loop so a zero count is never a divisor there; an array with an empty
    // dimension keeps its bounds but gets no bytes.
    const bool empty = std::any_of(bounds, bounds + dims, [](const SAFEARRAYBOUND& b) { return b.cElements == 0; });
    for (UINT d = 0; d < dims && !empty; ++d) {
        // Checked before multiplying, so the product stays within 64 bits.
        if (bytes > kSafeArrayMaxBytes / bounds[d].cElements)
            return nullptr;
        bytes *= bounds[d].cElements;
    }
    if (empty)
        bytes = 0;
    auto* array = new (std::nothrow) SAFEARRAY;
    if (!array)
        return nullptr;
    array->vt = vt;
    array->bounds.assign(bounds, bounds + dims);
    array->data.assign(static_cast<size_t>(bytes), 0);
    return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    // Deleting null does nothing, so VariantClear may call this for a variant without an array.
    delete array;
    return S_OK;
}

UINT SafeArrayGetDim(const SAFEARRAY* array)
{
    return array ? static_cast<UINT>(array->bounds.size()) : 0;
}

HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt)
        return E_INVALIDARG;
    *vt = array->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dim, LONG* bound)
{
    return Bound(array, dim, false, bound);
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dim, LONG* bound)
{
    return Bound(array, dim, true, bound);
}

HRESULT SafeArrayGetElement(const SAFEARRAY* array, const LONG* indices, void* value)
{
    if (!array || !indices || !value)
        return E_INVALIDARG;
    size_t offset = 0;
    if (!Offset(*array, indices, offset))
        return DISP_E_BADINDEX;
    std::memcpy(value, array->data.data() + offset, ElementSize(array->vt));
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value)
{
    if (!array || !indices || !value)
        return E_INVALIDARG;
    size_t offset = 0;
    if (!Offset(*array, indices, offset))
        return DISP_E_BADINDEX;
    std::memcpy(array->data.data() + offset, value, ElementSize(array->vt));
    return S_OK;
}

VARIANT::~VARIANT()
{
    VariantClear(this);
}

VARIANT::VARIANT(const VARIANT& other)
{
    // The default member initialisers have already made this variant empty, so the clear inside
    // VariantCopy frees nothing.
    VariantCopy(this, &other);
}

VARIANT& VARIANT::operator=(const VARIANT& other)
{
    if (this != &other)
        VariantCopy(this, &other);
    return *this;
}

VARIANT::VARIANT(VARIANT&& other) noexcept : vt(other.vt), dblVal(other.dblVal), lVal(other.lVal), parray(other.parray)
{
    // Leaves the source empty so its destructor does not free the array now held here.
    VariantInit(&other);
}

VARIANT& VARIANT::operator=(VARIANT&& other) noexcept
{
    if (this != &other) {
        // Frees this variant's own array before taking over the other's.
        VariantClear(this);
        vt = other.vt;
        dblVal = other.dblVal;
        lVal = other.lVal;
        parray = other.parray;
        VariantInit(&other);
    }
    return *this;
}

void VariantInit(VARIANT* variant)
{
    if (!variant)
        return;
    variant->vt = VT_EMPTY;
    variant->dblVal = 0.0;
    variant->lVal = 0;
    variant->parray = nullptr;
}

HRESULT VariantClear(VARIANT* variant)
{
    if (!variant)
        return E_INVALIDARG;
    SafeArrayDestroy(variant->parray);
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* to, const VARIANT* from)
{
    if (!to || !from)
        return E_INVALIDARG;
    if (to == from)
        return S_OK;
    // The copy is made before `to` is cleared; if allocation fails, `to` is cleared and left
    // empty, and a null `from` array gives a variant without one.
    SAFEARRAY* copy = nullptr;
    if (from->parray) {
        copy = new (std::nothrow) SAFEARRAY(*from->parray);
        if (!copy) {
            VariantClear(to);
            return E_OUTOFMEMORY;
        }
    }
    VariantClear(to);
    to->vt = from->vt;
    to->dblVal = from->dblVal;
    to->lVal = from->lVal;
    to->parray = copy;
    return S_OK;
}
