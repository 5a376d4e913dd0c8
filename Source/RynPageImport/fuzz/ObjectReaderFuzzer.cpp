// Any bytes as a source file, with an object table made up from them: each
// "<n> <g> obj" found is listed at its offset, and objects 1 to 8 of the
// first object found are listed as held in it as an object stream. Every
// entry is loaded and copied, references renumbered, into one collector.

#include "DestFile.h"
#include "ObjectBase.h"
#include "ObjectLocation.h"
#include "SourceFile.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

using namespace RynPageImportNS;

namespace {

// An object that parses nothing, so that loadObject runs its location.
struct Loaded : CObj {
    using CObj::CObj;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    CSourFile reader(in);

    int32_t firstObject = 0;
    for (size_t at = bytes.find("obj"); at != std::string::npos && reader.fileInfo.xrefEntries.size() < 256;
         at = bytes.find("obj", at + 3)) {
        // Back over "<num> <gen> " before the keyword.
        size_t p = at;
        int fields = 0;
        while (p > 0 && fields < 2) {
            size_t q = p;
            while (q > 0 && bytes[q - 1] == ' ')
                --q;
            size_t digits = q;
            while (digits > 0 && bytes[digits - 1] >= '0' && bytes[digits - 1] <= '9' && q - digits < 9)
                --digits;
            if (digits == q)
                break;
            p = digits;
            ++fields;
        }
        if (fields != 2)
            continue;
        int32_t num = 0;
        int32_t gen = 0;
        if (std::sscanf(bytes.c_str() + p, "%d %d", &num, &gen) != 2)
            continue;
        XrefEntry e;
        e.objNum = num;
        e.genNum = gen;
        e.offset = static_cast<int32_t>(p);
        e.type = 1;
        reader.fileInfo.xrefEntries.insert(e);
        reader.fileInfo.knownPositions.insert(static_cast<int64_t>(p));
        if (firstObject == 0)
            firstObject = num;
    }
    if (firstObject > 0)
        for (int32_t i = 0; i < 8; ++i) {
            XrefEntry e;
            e.objNum = 100000 + i;
            e.offset = firstObject;
            e.streamIndex = i;
            e.type = 2;
            reader.fileInfo.xrefEntries.insert(e);
        }

    CDestFile out;
    for (const XrefEntry& e : reader.fileInfo.xrefEntries)
        out.renumberTable[{0, e.objNum, e.genNum}] = {0, e.objNum + 1, 0};
    const auto entries = reader.fileInfo.xrefEntries;
    for (const XrefEntry& e : entries) {
        Loaded loaded(e.objNum, e.genNum, 0);
        loaded.kindFlags = OBJ_INDIRECT;
        loaded.loadObject(reader);
        reader.clear();
        out.currentObject = {e.objNum + 1, 0, 0};
        CObj copied(e.objNum, e.genNum, 0);
        copied.copyObject(out, reader);
        reader.clear();
        int32_t value = 0;
        CSourFile ref(std::to_string(e.objNum) + " " + std::to_string(e.genNum) + " R", &reader);
        readIntValue(ref, value);
    }
    return 0;
}
