#pragma once

// Our renderer of binary Computer Graphics Metafiles: draws the first
// picture on a cairo surface, its VDC extent mapped onto the page, as a
// one-page PDF (or a PNG image for outputs that take no imported page).

#include <string>

namespace RynRender {

struct CgmRendering {
    bool ok = false;
    std::string bytes; // the PDF or PNG file
    std::string reason; // why not
    // The elements met and not drawn, named once each ("cell array, escape").
    std::string skipped;
};

// width and height in points; dpi only for an image; digest goes into the
// PDF's information.
CgmRendering renderCgm(
    const std::string& data, double width, double height, bool asImage, double dpi, const std::string& digest);

} // namespace RynRender
