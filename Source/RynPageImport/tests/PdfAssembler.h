#pragma once

// Whole source files for the opening tests: objects with a classic table or
// a cross-reference stream, written the way a producer would, with hooks to
// damage or vary each part.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace RynPageImportNS {

class PdfAssembler {
public:
    std::string header = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    // Objects by number, written in number order.
    std::map<int, std::string> objects;
    // Offsets of the objects in the last file written.
    std::map<int, size_t> offsets;

    // Catalog 1, pages 2 and one page 3: the smallest document.
    static PdfAssembler minimal()
    {
        PdfAssembler pdf;
        pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
        pdf.objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        pdf.objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>";
        return pdf;
    }

    std::string body()
    {
        std::string out = header;
        offsets.clear();
        for (const auto& [num, text] : objects) {
            offsets[num] = out.size();
            out += std::to_string(num) + " 0 obj\n" + text + "\nendobj\n";
        }
        return out;
    }

    static std::string entry(size_t offset, int gen, char type)
    {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu %05d %c \n", offset, gen, type);
        return line;
    }

    // The body, a classic table of every object, the trailer (its
    // dictionary's inside given by trailerKeys) and the tail.
    std::string classic(const std::string& trailerKeys = "/Root 1 0 R")
    {
        std::string out = body();
        const size_t xref = out.size();
        const int size = objects.empty() ? 1 : objects.rbegin()->first + 1;
        out += "xref\n0 " + std::to_string(size) + "\n" + entry(0, 65535, 'f');
        for (int n = 1; n < size; ++n)
            out += offsets.count(n) ? entry(offsets[n], 0, 'n') : entry(0, 65535, 'f');
        out += "trailer\n<< /Size " + std::to_string(size) + " " + trailerKeys + " >>\nstartxref\n"
            + std::to_string(xref) + "\n%%EOF\n";
        return out;
    }

    // A row of a cross-reference stream: three big-endian fields.
    static std::string row(const std::vector<int>& widths, const std::vector<uint64_t>& fields)
    {
        std::string out;
        for (size_t i = 0; i < widths.size(); ++i)
            for (int b = widths[i] - 1; b >= 0; --b)
                out.push_back(static_cast<char>((fields[i] >> (8 * b)) & 0xFF));
        return out;
    }

    // The body and an uncompressed cross-reference stream as object
    // streamNum with the given rows (default: one row per object, /W
    // [1 4 1]) and extra dictionary keys.
    std::string withXrefStream(int streamNum, const std::string& keys = "/Root 1 0 R",
                               const std::string* rows = nullptr)
    {
        std::string out = body();
        const size_t at = out.size();
        std::string data;
        if (rows) {
            data = *rows;
        } else {
            data += row({1, 4, 1}, {0, 0, 255});
            for (int n = 1; n < streamNum; ++n)
                data += offsets.count(n) ? row({1, 4, 1}, {1, offsets[n], 0}) : row({1, 4, 1}, {0, 0, 0});
            data += row({1, 4, 1}, {1, at, 0});
        }
        const std::string defaults = rows ? "" : "/W [1 4 1] /Size " + std::to_string(streamNum + 1) + " ";
        out += std::to_string(streamNum) + " 0 obj\n<< /Type /XRef " + defaults + keys + " /Length "
            + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n"
            + std::to_string(at) + "\n%%EOF\n";
        return out;
    }
};

} // namespace RynPageImportNS
