#pragma once

#include "type1/FS_Type1PFA.h"
#include "type1/FS_Type1PFB.h"

#include <KwCommon/KwObject.h>

#include "ToolRun.h"

#include <string>
#include <vector>

namespace Type1Test {

using KwFontService_NS::FS_Type1Printer;
using KwFontService_NS::T1_EncodingMap;

// The base names of the 35 programs of fonts-urw-base35.
const std::vector<std::string>& urwNames();
// The path of a URW program in .t1 form.
std::string urwPath(const std::string& name);

// Standard output of a shell command; status gets its exit status.
std::string run(const std::string& command, int* status = nullptr);

// The fixture folder of these tests.
std::string dataPath(const std::string& name);

// An owner for programs tested without a metrics-file font.
struct TestOwner final : KwFontService_NS::T1_ProgramOwner {
    const T1_EncodingMap* encoding0 = nullptr;
    bool glyphList = false;
    bool skip = false;
    const T1_EncodingMap* getEncodingMap(uint8_t encoding) const override
    {
        return encoding == 0 ? encoding0 : nullptr;
    }
    bool isGlyphListLoaded() const override { return glyphList; }
    bool skipsGlyphNameMapping() const override { return skip; }
};

// A program over the file (PFB when the file starts with 0x80, else PFA),
// read and, when open is set, opened. Fails the test on an error.
KwCommonNS::KwPtr<FS_Type1Printer> openProgram(const std::string& path, const TestOwner* owner,
                                               bool open = true);

// A segmented program of the file's bytes, written into folder by
// t1binary (with blockLength, its binary part split into segments of that
// many bytes), and a hexadecimal text form by t1ascii.
std::string toPfb(const std::string& path, const std::string& folder, int blockLength = 0);
std::string toPfa(const std::string& path, const std::string& folder);

// The program assembled by t1asm (-b: segmented) from a text fixture.
std::string assemble(const std::string& fixture, const std::string& folder);

} // namespace Type1Test
