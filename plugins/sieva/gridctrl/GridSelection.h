// Which cells of a grid are selected, the cells a Ctrl+click keeps from before, the focus cell and the anchor of
// range selections. Cells are kept by their full (row, column), so large grids do not alias. The model keeps the
// cells' selected and focused state bits in step with it.
#pragma once

#include "gridctrl/GridTypes.h"

#include <algorithm>
#include <set>
#include <utility>

namespace gridctrl {

class CGridSelection
{
public:
    using Cells = std::set<std::pair<int, int>>;

    bool Contains(int row, int column) const { return m_selected.count({row, column}) > 0; }
    void Add(int row, int column) { m_selected.insert({row, column}); }
    void Remove(int row, int column) { m_selected.erase({row, column}); }
    void Clear() { m_selected.clear(); }
    bool IsEmpty() const { return m_selected.empty(); }
    const Cells& Selected() const { return m_selected; }
    // The smallest range holding every selected cell; all -1 when none.
    CGridCellRange Bounds() const
    {
        if (m_selected.empty())
            return {};
        CGridCellRange range{m_selected.begin()->first, m_selected.begin()->second, m_selected.begin()->first,
                             m_selected.begin()->second};
        for (const auto& [r, c] : m_selected) {
            range.minRow = std::min(range.minRow, r);
            range.minCol = std::min(range.minCol, c);
            range.maxRow = std::max(range.maxRow, r);
            range.maxCol = std::max(range.maxCol, c);
        }
        return range;
    }

    // What is selected now stays selected through the next selections (a Ctrl+click), until forgotten.
    void Keep() { m_kept = m_selected; }
    void Forget() { m_kept.clear(); }
    const Cells& Kept() const { return m_kept; }

    CGridCellId Focus() const { return m_focus; }
    void SetFocus(CGridCellId cell) { m_focus = cell; }
    CGridCellId Start() const { return m_start; }
    void SetStart(CGridCellId cell) { m_start = cell; }

private:
    Cells m_selected;
    Cells m_kept;
    CGridCellId m_focus;
    CGridCellId m_start;
};

}  // namespace gridctrl
