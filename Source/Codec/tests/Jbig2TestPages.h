#pragma once

// Small bitmaps written as rows of '.' and '#', and decoded pages read back
// the same way.

#include "Jbig2Decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Jbig2Test {

// The page after a successful run, as rows of '.' and '#'.
inline std::vector<std::string> pageOf(const std::vector<uint8_t>& data)
{
    jbig2::Decoder decoder(data.data(), data.size());
    EXPECT_EQ(decoder.run(), jbig2::kOk);
    std::vector<std::string> rows;
    const jbig2::Bitmap* page = decoder.firstPage();
    if (page == nullptr)
        return rows;
    for (int y = 0; y < page->height(); ++y) {
        std::string row;
        for (int x = 0; x < page->width(); ++x)
            row += page->pixel(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

inline jbig2::Bitmap bitmapOf(const std::vector<std::string>& rows)
{
    jbig2::Bitmap b(static_cast<int32_t>(rows.front().size()), static_cast<int32_t>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            b.setPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), rows[y][x] == '#');
    return b;
}

} // namespace Jbig2Test
