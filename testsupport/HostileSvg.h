#pragma once
// An SVG of nested use elements: each level uses the one below ten times,
// so that drawing the top asks for 10^levels rectangles from a few
// kilobytes.
#include <string>

inline std::string nestedUseSvg(int levels)
{
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:x='http://www.w3.org/1999/xlink' "
                      "width='10' height='10'><defs><rect id='l0' width='1' height='1'/>";
    for (int i = 1; i <= levels; ++i) {
        svg += "<g id='l" + std::to_string(i) + "'>";
        for (int j = 0; j < 10; ++j)
            svg += "<use x:href='#l" + std::to_string(i - 1) + "'/>";
        svg += "</g>";
    }
    return svg + "</defs><use x:href='#l" + std::to_string(levels) + "'/></svg>";
}
