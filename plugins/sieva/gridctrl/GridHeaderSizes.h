// The sizes of a grid's rows (heights) or columns (widths) in pixels, one entry per row or column, as a heading
// keeps them: read, set, summed, and changed as rows and columns come and go. Growing may throw std::bad_alloc; the
// grid reports that.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace gridctrl {

class CGridHeaderSizes
{
public:
    int Count() const { return static_cast<int>(m_sizes.size()); }
    // The size of one row or column; -1 for an index out of range.
    int Get(int index) const { return index >= 0 && index < Count() ? m_sizes[static_cast<size_t>(index)] : -1; }
    // False (and no change) for an index out of range or a negative size.
    bool Set(int index, int size)
    {
        if (index < 0 || index >= Count() || size < 0)
            return false;
        m_sizes[static_cast<size_t>(index)] = size;
        return true;
    }
    // The sizes of [first, end) summed: the first `count` of them are the fixed rows' or columns' length.
    int Sum(int first, int end) const
    {
        int sum = 0;
        for (int i = std::max(0, first); i < end && i < Count(); ++i)
            sum += m_sizes[static_cast<size_t>(i)];
        return sum;
    }
    int Total() const { return std::accumulate(m_sizes.begin(), m_sizes.end(), 0); }

    void Insert(int position, int size) { m_sizes.insert(m_sizes.begin() + position, size); }
    void Append(int size) { m_sizes.push_back(size); }
    void Remove(int index) { m_sizes.erase(m_sizes.begin() + index); }
    // To `count` entries; new ones get `size`.
    void Resize(int count, int size = 0) { m_sizes.resize(static_cast<size_t>(count), size); }
    void Reserve(int count) { m_sizes.reserve(static_cast<size_t>(count)); }
    void Swap(int first, int second)
    {
        std::swap(m_sizes[static_cast<size_t>(first)], m_sizes[static_cast<size_t>(second)]);
    }
    void Assign(std::vector<int> sizes) { m_sizes = std::move(sizes); }
    void Clear() { m_sizes.clear(); }

private:
    std::vector<int> m_sizes;
};

}  // namespace gridctrl
