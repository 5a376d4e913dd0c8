#include "FS_Type1PFA.h"

#include "../KwFontServiceLimits.h"
#include "T1_ProgramLayout.h"

#include <KwCommon/KwError.h>

#include <istream>

namespace KwFontService_NS {

namespace {

constexpr size_t kPfaReadChunk = 16384;

} // namespace

FS_Type1PFA::FS_Type1PFA(const T1_ProgramOwner* owner, const KwUri& file, FS_FontFolder* folder)
    : FS_Type1Printer(owner, file, folder)
{
}

FS_FontFileType FS_Type1PFA::getFontFileType() const
{
    return FS_FILETYPE_PFA;
}

bool FS_Type1PFA::parseFont(KwError* error, std::istream* stream)
{
    if (!stream || !*stream) {
        makeFontError(error, FS_ERR_FONT_READ, UnicodeString());
        return false;
    }
    // Reads in chunks until the line holding "currentfile" has been seen,
    // so that the encrypted part is not read for the values.
    std::string text;
    char chunk[kPfaReadChunk];
    size_t searched = 0;
    while (*stream) {
        stream->read(chunk, sizeof chunk);
        text.append(chunk, static_cast<size_t>(stream->gcount()));
        // Overlap by the length of the word, which may straddle chunks.
        if (text.find("currentfile", searched) != std::string::npos)
            break;
        searched = text.size() > 11 ? text.size() - 11 : 0;
        if (text.size() > FS_Limits::kMaxType1ClearTextBytes) {
            makeFontError(error, FS_ERR_FONT_FILE, UnicodeString(u"Clear text too long"));
            return false;
        }
    }
    if (text.empty()) {
        makeFontError(error, FS_ERR_FONT_READ, UnicodeString());
        return false;
    }
    return readClearText(error, t1TextClearPart(text));
}

bool FS_Type1PFA::openFont(KwError* error, int, std::istream*)
{
    return buildGlyphTables(error, false);
}

} // namespace KwFontService_NS
