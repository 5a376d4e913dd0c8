#pragma once

// The images of a PDF as pdfimages lists them.

#include <ToolRun.h>

#include <sstream>
#include <string>
#include <vector>

namespace RynCommand {

struct ListedImage {
    int page = 0;
    int object = 0;
    int width = 0;
    int height = 0;
    std::string type;
    std::string encoding;
};

// The images of pdfimages -list, masks left out.
inline std::vector<ListedImage> listImages(const std::string& pdf)
{
    std::vector<ListedImage> out;
    std::istringstream in(runTool("pdfimages", "-list '" + pdf + "'").output);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ListedImage image;
        int num = 0;
        std::string color, comp, bpc, interp;
        fields >> image.page >> num >> image.type >> image.width >> image.height >> color >> comp >> bpc
            >> image.encoding >> interp >> image.object;
        if (image.type == "image")
            out.push_back(image);
    }
    return out;
}

} // namespace RynCommand
