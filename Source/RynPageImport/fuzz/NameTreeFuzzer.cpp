// Random name trees through the destination lookup: the input, split at
// "|", gives the names the page's links ask for (its first piece, one name
// a line) and the bodies of objects 10 on; object 10 is the root of the
// Dests name tree and object 11 the catalog's /Dests dictionary. Nothing
// may read outside the bytes, crash or hang.

#include "FuzzDocument.h"

#include <RynPageImport/PageImport.h>

#include <cstdint>
#include <sstream>
#include <string>

using namespace RynPageImportNS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> parts = FuzzDocument::pieces(input, 32);
    std::map<int, std::string> objects;
    for (size_t i = 1; i < parts.size(); ++i)
        objects[static_cast<int>(9 + i)] = parts[i];
    // A link for each name asked for, as a string and as a name.
    std::string annots;
    int link = 200;
    size_t start = 0;
    while (start <= parts[0].size() && link < 216) {
        const size_t end = parts[0].find('\n', start);
        const std::string name = parts[0].substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string escaped;
        for (const char c : name)
            escaped += c == '(' || c == ')' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        objects[link] = "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /Dest (" + escaped + ") >>";
        objects[link + 1] = "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /A << /S /GoTo /D /" + name.substr(0, 8)
            + " >> >>";
        annots += std::to_string(link) + " 0 R " + std::to_string(link + 1) + " 0 R ";
        link += 2;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 10 0 R >> /Dests 11 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Annots [" + annots + "] >>";
    std::istringstream in(FuzzDocument::file(objects));
    CRynPageImport import(in, "");
    if (import.init() != 0)
        return 0;
    import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
    try {
        if (import.setPageNo(1) != 0)
            return 0;
        import.setStartObjNo(10);
        import.getDestVector();
        const std::string* text = nullptr;
        import.getPageAnnots(&text);
        import.getNames(&text);
    } catch (const std::exception&) {
    } catch (int) {
    }
    return 0;
}
