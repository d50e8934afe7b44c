// Overlays whose image stamps hold pictures as another build may have stored them (a colour table on 24 bits, a
// biSizeImage past the rows, a block cut short), for the stamp tests and the overlay reader's fuzz seeds.
#pragma once

#include "MarkerScene.h"
#include "gobjects/shapes/CQvGObjectImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// A 2 x 2 picture at 24 bits, bottom-up, its top row red and its bottom row blue, byte by byte: `palette` colour
// table entries after the header, `padding` bytes after the rows that biSizeImage counts, and only `rowsHeld` of
// its two rows in the block.
inline std::vector<uint8_t> RedOverBlue(uint32_t palette, uint32_t padding, int rowsHeld)
{
    Bytes block;
    for (uint32_t field : {40u, 2u, 2u})  // biSize, biWidth, biHeight
        block.Add32(field);
    block.data.insert(block.data.end(), {1, 0, 24, 0});  // biPlanes, biBitCount
    // compression, image size, resolution, colours used, colours important
    for (uint32_t field : {0u, 16u + padding, 0u, 0u, palette, 0u})
        block.Add32(field);
    for (uint32_t i = 0; i < palette; ++i)
        block.Add({0x10, 0x20, 0x30, 0x00});
    if (rowsHeld > 0)
        block.Add({0xFF, 0, 0, 0xFF, 0, 0, 0, 0});  // blue, blue, row padding
    if (rowsHeld > 1) {
        block.Add({0, 0, 0xFF, 0, 0, 0xFF, 0, 0});  // red, red, row padding
        block.data.insert(block.data.end(), padding, 0xEE);
    }
    return block.data;
}

// The stream of an overlay of one stamp per block, each over (10, 10)-(19, 19), then a line from (10, 100) to
// (90, 100); each stamp's record holds its block as given.
inline std::vector<uint8_t> StampsThenLine(const std::vector<std::vector<uint8_t>>& blocks)
{
    MarkerScene writer;
    const std::vector<uint8_t> placeholder = RedOverBlue(0, 0, 2);
    for (size_t i = 0; i < blocks.size(); ++i) {
        writer.container.AddObject(SHAPE_IMAGE);
        auto* stamp = dynamic_cast<CQvGObjectImage*>(writer.container.GetCreatingObject());
        EXPECT_NE(stamp, nullptr);
        if (!stamp)
            return {};
        EXPECT_EQ(stamp->SetImage(placeholder.data(), placeholder.size()), 1);
        stamp->GetPoint()[0] = _RPOINT{10, 10};
        stamp->GetPoint()[1] = _RPOINT{19, 19};
        stamp->Finish();
        writer.container.RepeatCreatingObject(stamp);
    }
    EXPECT_NE(writer.Click(SHAPE_LINE, {CPoint(10, 100), CPoint(90, 100)}), nullptr);
    std::vector<uint8_t> stream = writer.Stream();
    size_t from = 0;
    for (const std::vector<uint8_t>& block : blocks) {
        const auto at = std::search(stream.begin() + static_cast<std::ptrdiff_t>(from), stream.end(),
                                    placeholder.begin(), placeholder.end());
        EXPECT_NE(at, stream.end());
        if (at == stream.end())
            return {};
        const size_t offset = static_cast<size_t>(at - stream.begin());
        Bytes size;
        size.Add32(static_cast<uint32_t>(block.size()));
        std::copy(size.data.begin(), size.data.end(), stream.begin() + static_cast<std::ptrdiff_t>(offset - 4));
        stream.erase(at, at + static_cast<std::ptrdiff_t>(placeholder.size()));
        stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(offset), block.begin(), block.end());
        from = offset + block.size();
    }
    return stream;
}
