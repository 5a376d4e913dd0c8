/*
 * Turns pages of an opened import into a complete new PDF held in memory. For each placement,
 * placePages selects the source page, gives it a block of new object numbers, wraps its content in
 * a form and adds a page that draws it. Link destinations wait until all placements are done,
 * because they may point to a page placed later. The finished objects then go to classicFile,
 * which writes them with their offsets.
 */
#pragma once

// A test-only writer of placed pages: each placement becomes a page of a
// new file whose content draws the source page's form XObject with the
// placement matrix, with the page's /Annots text, the form fields in the
// catalog's /AcroForm and the link destinations written as the writer
// writes them (pointing at the output page of their target).

#include <RynPageImport/PageImport.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace RynPageImportNS {

// A stream object's text with its length.
inline std::string streamText(const std::string& keys, const std::string& data)
{
    // /Length counts the data only; the line end before "endstream" is not part of it.
    return "<< " + keys + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A page import over bytes held in memory.
struct Opened {
    // Declared before import because import is constructed from it. init() is left to the caller.
    std::istringstream in;
    CRynPageImport import;
    explicit Opened(const std::string& bytes) : in(bytes), import(in, "") {}
};

constexpr PgCmTD kIdentity{1, 0, 0, 1, 0, 0};

struct Placement {
    int page = 1;
    PgCmTD matrix = kIdentity;
};

// When failure is not empty, placePages stopped early: pdf is empty and the other members hold
// only what was gathered up to then.
struct PlacedFile {
    std::string pdf;
    std::string failure;
    // The object map texts of every placement, by new number.
    std::map<int, std::string> objects;
    std::vector<std::string> annots; // getPageAnnots per placement
    std::vector<std::vector<DestTD>> dests;
    std::string fields;
};

// A path that cannot be opened gives an empty string, not an error.
inline std::string readAllBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A file of the objects (numbers below size) with a classic table; the
// trailer names catalog 1 and holds trailerKeys.
inline std::string classicFile(const std::map<int, std::string>& objects, int size, const std::string& trailerKeys)
{
    // The bytes above 127 in the second line tell other programs that the file is binary.
    std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    std::map<int, size_t> offsets;
    for (const auto& [num, text] : objects) {
        // Taken before the object is written, so the offset points to the first digit of its
        // header. The first object starts at 15, after the 9 and 6 bytes of the two header lines.
        offsets[num] = out.size();
        out += std::to_string(num) + " 0 obj\n" + text + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
        char entry[32];
        // An entry must be exactly 20 bytes, hence the space before the line end: "0000000015
        // 00000 n \n". Numbers without an object become free entries, so gaps are allowed.
        std::snprintf(entry, sizeof entry, "%010zu %05d %c \n", offsets.count(n) ? offsets[n] : 0,
                      offsets.count(n) ? 0 : 65535, offsets.count(n) ? 'n' : 'f');
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R" + trailerKeys + " >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// Gives up to six significant digits without trailing zeros: 612.5 stays "612.5" and 1 is "1".
inline std::string placerNumber(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

inline PlacedFile placePages(CRynPageImport& import, const std::vector<Placement>& placements)
{
    PlacedFile result;
    std::map<int, std::string>& objects = result.objects;
    int next = 4; // 1 catalog, 2 pages, 3 the form dictionary
    std::string kids;
    // Handed to the import before a page is selected and taken back after it is written, so each
    // placement starts with the number pairs of those before it.
    std::vector<Old2NewPair> pairs;
    std::map<int, int> outputPageOf; // source page -> output page object
    std::vector<DestTD> allDests;
    std::string fields;
    for (const Placement& p : placements) {
        import.setOld2NewObjectVector(pairs);
        if (import.setPageNo(p.page) != 0) {
            result.failure = "setPageNo " + std::to_string(p.page);
            return result;
        }
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int rotate = 0;
        import.getPageBox(BOX_CROP_CLIPPED, x1, y1, x2, y2);
        import.getPageRotate(rotate);
        // The first placement takes 4, 5 and 6, and the import numbers its own objects from 7.
        const int form = next++;
        const int pageObject = next++;
        const int content = next++;
        import.setPageCm(p.matrix);
        import.setStartObjNo(next);
        const std::vector<DestTD> dests = import.getDestVector();
        // Reserves the import's whole block: with 10 objects and 2 destinations, next goes from 7
        // to 19.
        next += static_cast<int>(import.objectMap.size() + dests.size());
        const std::string* resources = nullptr;
        const std::string* data = nullptr;
        const std::string* annots = nullptr;
        const std::string* formText = nullptr;
        const std::string* names = nullptr;
        if (import.getPageRes(&resources, form) != 0 || import.getPageContents(&data) != 0) {
            result.failure = "resources or content of page " + std::to_string(p.page);
            return result;
        }
        import.getPageAnnots(&annots);
        import.getAcroFormFields(&formText, 3);
        import.getNames(&names);
        // Added even when there is no text, so the index here stays the index of the placement.
        result.annots.push_back(annots ? *annots : std::string());
        result.dests.push_back(dests);
        // The text replaces the earlier one and is not appended, so the last one that is not empty
        // reaches the catalog.
        if (formText && !formText->empty())
            fields = *formText;
        allDests.insert(allDests.end(), dests.begin(), dests.end());
        const std::string bbox =
            "[" + placerNumber(x1) + " " + placerNumber(y1) + " " + placerNumber(x2) + " " + placerNumber(y2) + "]";
        objects[form] = "<< /Type /XObject /Subtype /Form /BBox " + bbox + " /Resources " + *resources
            + " /Length " + std::to_string(data->size()) + " >>\nstream\n" + *data + "\nendstream";
        const PgCmTD& m = p.matrix;
        // q and Q keep the placement matrix limited to this one form.
        const std::string draw = "q " + placerNumber(m.a) + " " + placerNumber(m.b) + " " + placerNumber(m.c) + " "
            + placerNumber(m.d) + " " + placerNumber(m.e) + " " + placerNumber(m.f) + " cm /Fm0 Do Q";
        objects[content] = "<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "\nendstream";
        // The page takes the source's clipped crop box unchanged; the matrix moves the content,
        // not the box.
        objects[pageObject] = "<< /Type /Page /Parent 2 0 R /MediaBox " + bbox + " /Rotate " + std::to_string(rotate)
            + " /Resources << /XObject << /Fm0 " + std::to_string(form) + " 0 R >> >> /Contents "
            + std::to_string(content) + " 0 R /Annots [" + (annots ? *annots : std::string()) + "] >>";
        for (auto it = import.objectMap.begin(); it != import.objectMap.end(); import.next(it))
            if (!it->second.empty())
                objects[it->first.first] = it->second;
        kids += std::to_string(pageObject) + " 0 R ";
        // emplace keeps the first entry, so links to a page placed twice lead to its first copy.
        outputPageOf.emplace(p.page, pageObject);
        pairs = import.getOld2NewObjectVector();
    }
    static const char* const fitNames[] = {"", "/XYZ", "/Fit", "/FitH", "/FitV", "/FitR", "/FitB", "/FitBH", "/FitBV"};
    // Number of values after each fit name, by the same index as fitNames; index 0 is a filler
    // because types start at 1.
    static const int fitParams[] = {0, 3, 0, 1, 1, 4, 0, 1, 1};
    for (const DestTD& d : allDests) {
        // A destination whose page was not placed gets null as its target.
        const auto target = outputPageOf.find(static_cast<int>(d.pageNo));
        std::string text = "[" + (target == outputPageOf.end() ? std::string("null") : std::to_string(target->second) + " 0 R");
        // Unknown types fall back to 2, /Fit, which takes no values.
        const uint32_t type = d.fitType >= 1 && d.fitType <= 8 ? d.fitType : 2;
        text += std::string(" ") + fitNames[type];
        // A huge value stands for one left open and is written as null: 0, 700 and such a value
        // give "[5 0 R /XYZ 0 700 null]".
        for (int i = 0; i < fitParams[type]; ++i)
            text += d.param[i] >= 3.4e38f ? std::string(" null") : " " + placerNumber(d.param[i]);
        objects[static_cast<int>(d.objNo)] = text + "]";
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R" + std::string(fields.empty() ? "" : " /AcroForm 3 0 R") + " >>";
    if (!fields.empty())
        objects[3] = "<<" + fields + ">>";
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(placements.size()) + " >>";
    result.fields = fields;
    // next is one past the highest number given out, which is what /Size has to be.
    const std::string out = classicFile(objects, next, "");
    result.pdf = out;
    return result;
}

} // namespace RynPageImportNS
