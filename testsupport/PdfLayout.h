#pragma once

// Where things lie in a written PDF, read from outside with poppler's
// tools: each page's size (pdfinfo) and its words' boxes (pdftotext -bbox),
// in points with y down.

#include <ToolRun.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct PdfWord {
    double xMin, yMin, xMax, yMax;
    std::string text;
};

// The text of a word as pdftotext -bbox writes it, its markup characters
// escaped, in plain characters.
inline std::string unescapedWord(std::string text)
{
    static const std::pair<const char*, char> kEntities[] = { { "&amp;", '&' }, { "&lt;", '<' },
        { "&gt;", '>' }, { "&quot;", '"' }, { "&apos;", '\'' } };
    for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1))
        for (const auto& [entity, c] : kEntities)
            if (text.compare(at, std::strlen(entity), entity) == 0) {
                text.replace(at, std::strlen(entity), 1, c);
                break;
            }
    return text;
}

// The word with its ligatures (FOP sets ff, fi, fl, ffi and ffl) written
// as their letters.
inline std::string withoutLigatures(std::string text)
{
    static const std::pair<const char*, const char*> kLigatures[]
        = { { "\xEF\xAC\x80", "ff" }, { "\xEF\xAC\x81", "fi" }, { "\xEF\xAC\x82", "fl" },
              { "\xEF\xAC\x83", "ffi" }, { "\xEF\xAC\x84", "ffl" } };
    for (const auto& [ligature, letters] : kLigatures) {
        const std::string from = ligature;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), letters);
    }
    return text;
}

// The words of each page.
inline std::vector<std::vector<PdfWord>> pdfWordBoxes(const std::string& path)
{
    std::vector<std::vector<PdfWord>> pages;
    const ToolRun run = runTool("pdftotext", "-bbox '" + path + "' -");
    std::istringstream in(run.output);
    std::string line;
    auto number = [](const std::string& line, const char* key) {
        const size_t at = line.find(key);
        return at == std::string::npos ? -1.0 : std::stod(line.substr(at + std::strlen(key)));
    };
    while (std::getline(in, line)) {
        if (line.find("<page ") != std::string::npos)
            pages.emplace_back();
        const size_t open = line.find("<word ");
        if (pages.empty() || open == std::string::npos)
            continue;
        const size_t from = line.find('>', open) + 1;
        pages.back().push_back({ number(line, "xMin=\""), number(line, "yMin=\""),
            number(line, "xMax=\""), number(line, "yMax=\""),
            unescapedWord(line.substr(from, line.find("</word>") - from)) });
    }
    return pages;
}

// The width and height of each page (its media box).
inline std::vector<std::pair<double, double>> pdfPageSizes(const std::string& path)
{
    std::vector<std::pair<double, double>> sizes;
    const ToolRun run = runTool("pdfinfo", "-f 1 -l 100000 '" + path + "'");
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        // "Page    1 size: 400 x 500 pts"
        const size_t at = line.find(" size: ");
        if (line.rfind("Page ", 0) != 0 || at == std::string::npos)
            continue;
        std::istringstream size(line.substr(at + 7));
        double width = 0, height = 0;
        std::string times;
        if (size >> width >> times >> height)
            sizes.emplace_back(width, height);
    }
    return sizes;
}
