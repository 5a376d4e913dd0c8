// The font-service adapter: the one road from the PDF writer's font code to
// the font service. Faces are kept per (family, italic, weight) for the
// life of the document; in the symbol-font mode every question is answered
// here, as for the standard ZapfDingbats font.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfFonts.h"
#include "PdfTextEncoding.h"

#include <KwFontService/FS_ExtraFontManager.h>
#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUtil.h>

#include <cmath>

using KwFontService_NS::FS_FontInfo;
using KwFontService_NS::FS_NewTextMetricEx;

namespace {

constexpr PL_ERROR kFontNotFound = 1001;
constexpr PL_ERROR kNoType1Program = 1010;
constexpr PL_ERROR kNoTrueTypeProgram = 1011;
constexpr PL_ERROR kNoCIDSystemInfo = 1019;
constexpr PL_ERROR kPdfAGlyphName = 3416;

// Symbol-font mode answers.
constexpr int32_t kSymbolFileType = 4; // Type 1 metrics
constexpr int32_t kSymbolEncoding = 5; // font-specific
const char16_t kZapfDingbatsCopyright[]
    = u"Copyright (c) 1985, 1987, 1988, 1989, 1997 Adobe Systems Incorporated. All Rights "
      u"Reserved.ITC Zapf Dingbats is a registered trademark of International Typeface "
      u"Corporation.";

// A null result means the document has no extra fonts; it is passed on to the font service as it
// is.
KwFontService_NS::FS_ExtraFonts* extraFontsOf(const C_Pdf& doc)
{
    return doc.fonts().extraFontManager ? doc.fonts().extraFontManager->getExtraFonts() : nullptr;
}

std::string bytesOf(KwCommonNS::KwMemStream& stream)
{
    std::string out;
    stream.rdbuf()->appendToString(out);
    return out;
}

// A plain question to a face: none in the symbol-font mode or without a
// face, else the face's answer (counted).
template <class T, class Question>
T ask(C_Pdf& doc, const FS_FontInfo* face, T none, Question question)
{
    if (doc.symbolFontMode() || !face)
        return none;
    ++doc.fonts().fontServiceCalls;
    return question(*face);
}

// Carries the visitor and its data through the single pointer the enumeration hands back. It lives
// on the stack of enumFontFamilies and is valid only during that call.
struct EnumContext {
    PdfFaceVisitor visitor;
    void* data;
};

// Hands the visitor's own result back to the service. A missing face or missing metrics answers 0
// without calling the visitor.
int enumTrampoline(KwFontService_NS::FS_FontResourceType,
    const KwFontService_NS::FS_EnumLogFontEx* face, const FS_NewTextMetricEx* metrics,
    void* userData)
{
    auto* context = static_cast<EnumContext*>(userData);
    return face && metrics ? context->visitor(*face, *metrics, context->data) : 0;
}

} // namespace

// Looks for the face in three steps: the one used last, the cache, and then a newly created one.
// The cache owns the face, so callers must not delete it. In symbol-font mode the result is PL_OK
// with a null face, so success alone does not mean there is a face to use.
PL_ERROR C_Pdf::getFontInfo(
    const UnicodeString& family, int32_t weight, bool italic, FS_FontInfo*& face, PdfFontKey* key)
{
    face = nullptr;
    // The face asked for last, again (a line's text asks for its face many
    // times): without building a key and searching the cache.
    if (fonts().lastFace && !symbolFontMode() && fonts().lastFaceKey.weight == weight
        && fonts().lastFaceKey.italic == (italic ? 2 : 0) && fonts().lastFaceKey.family == family) {
        face = fonts().lastFace;
        if (key)
            *key = fonts().lastFaceKey;
        return PL_OK;
    }
    // Italic is kept as 2 or 0, the same code getFontStyle gives. The comparison with the last key
    // above uses the same form; a key holding 1 would not match there.
    PdfFontKey wanted { family, italic ? 2 : 0, weight };
    if (symbolFontMode()) {
        if (key)
            *key = std::move(wanted);
        return PL_OK;
    }
    auto found = fonts().fontInfoCache.find(wanted);
    if (found == fonts().fontInfoCache.end()) {
        auto info = std::make_unique<FS_FontInfo>();
        ++fonts().fontServiceCalls;
        // A face that could not be created is not put in the cache, so the next request for it
        // tries again.
        if (!info->createFont(family, weight, italic, extraFontsOf(*this)))
            return raiseFont(kFontNotFound, family);
        // The key is copied into the cache, not moved, because wanted is still handed to the
        // caller below.
        found = fonts().fontInfoCache.emplace(wanted, std::move(info)).first;
    }
    face = found->second.get();
    // Faces stay in the cache until the document ends.
    fonts().lastFace = face;
    fonts().lastFaceKey = found->first;
    if (key)
        *key = std::move(wanted);
    return PL_OK;
}

// The answer is remembered by the face's address. This works because faces stay in the cache for
// the life of the document, so an address is not reused for another face. A null face gives 0 and
// is not remembered.
int32_t C_Pdf::getFontFileType(const FS_FontInfo* face)
{
    if (symbolFontMode())
        return kSymbolFileType;
    if (!face)
        return 0;
    auto found = fonts().fontFileTypes.find(face);
    if (found == fonts().fontFileTypes.end()) {
        ++fonts().fontServiceCalls;
        found = fonts().fontFileTypes.emplace(face, face->getFontFileType()).first;
    }
    return found->second;
}

// Without a face, or in symbol-font mode, the answer is upright at weight 400. Italic is reported
// as 2, as in the font key.
void C_Pdf::getFontStyle(const FS_FontInfo* face, int32_t& style, int32_t& weight)
{
    style = 0;
    weight = 400;
    if (symbolFontMode() || !face)
        return;
    int w = 0;
    bool italic = false;
    ++fonts().fontServiceCalls;
    face->getFontStyle(&w, &italic);
    style = italic ? 2 : 0;
    weight = w;
}

// Splits a 16-bit code into its bytes: 0x0141 gives low 0x41 and high 0x01. A code of 0 means not
// found, which is also the result without a face. In symbol-font mode the value's low byte is
// itself the code, so 0x0100 becomes 0 and counts as not found.
void C_Pdf::getType1Code(
    const FS_FontInfo* face, uint16_t value, bool byGlyph, uint8_t& low, uint8_t& high, bool& found)
{
    uint16_t code = value;
    if (!symbolFontMode()) {
        code = 0;
        if (face) {
            ++fonts().fontServiceCalls;
            code = byGlyph ? face->getType1GlyphIDCode(value) : face->getType1CharCode(value);
        }
    } else {
        code = value & 0xFF;
    }
    low = static_cast<uint8_t>(code & 0xFF);
    high = static_cast<uint8_t>(code >> 8);
    found = code != 0;
}

int32_t C_Pdf::getDefaultCharWidth(const FS_FontInfo* face, int32_t size)
{
    if (!face)
        return 0;
    ++fonts().fontServiceCalls;
    // The width is limited to the 16-bit range: 40000 becomes 32767 instead of wrapping round to a
    // negative number.
    return KwCommonNS::KwUtil::saturatingCast<int16_t>(face->getDefaultCharWidth(size));
}

int32_t C_Pdf::getEncodingScheme(const FS_FontInfo* face)
{
    if (symbolFontMode())
        return kSymbolEncoding;
    if (!face)
        return 0;
    ++fonts().fontServiceCalls;
    return face->getEncodingScheme();
}

// Without a face, or in symbol-font mode, metrics keeps what the caller put there, so it must hold
// usable values beforehand. Only the bounding box is rounded: -10.5 becomes -11.
void C_Pdf::getOutlineMetrics(const FS_FontInfo* face, FS_NewTextMetricEx& metrics, int32_t size)
{
    if (symbolFontMode() || !face)
        return;
    ++fonts().fontServiceCalls;
    face->getOutlineTextMetrics(metrics, size);
    for (float& value : metrics.bbox)
        value = std::round(value); // halves away from zero
}

UnicodeString C_Pdf::getFamilyName(const FS_FontInfo* face)
{
    if (symbolFontMode())
        return UnicodeString(u"ZapfDingbats");
    if (!face)
        return {};
    ++fonts().fontServiceCalls;
    return face->getFamilyName(0);
}

std::string C_Pdf::getPostScriptName(const FS_FontInfo* face)
{
    if (symbolFontMode())
        return "ZapfDingbats";
    if (!face)
        return {};
    ++fonts().fontServiceCalls;
    return PdfEncodeText(face->getPostScriptName(0), "us_ascii");
}

// In symbol-font mode the visitor is not called at all, so a caller that waits for a match must
// cope with none.
void C_Pdf::enumFontFamilies(const UnicodeString& family, PdfFaceVisitor visitor, void* data)
{
    if (symbolFontMode())
        return;
    EnumContext context { visitor, data };
    ++fonts().fontServiceCalls;
    KwFontService_NS::FS_EnumFontFamilies(family, enumTrampoline, &context, nullptr);
}

int32_t C_Pdf::getEmbedStatus(const FS_FontInfo* face)
{
    return ask(*this, face, int32_t { 0 },
        [](const FS_FontInfo& f) { return static_cast<int32_t>(f.getEmbedStatus()); });
}

bool C_Pdf::hasVerticalGlyph(const FS_FontInfo* face)
{
    return ask(*this, face, false, [](const FS_FontInfo& f) { return f.hasVerticalGlyph(); });
}

bool C_Pdf::isFixedWidth(const FS_FontInfo* face)
{
    return ask(*this, face, false, [](const FS_FontInfo& f) { return f.isFixedWidthFont(); });
}

bool C_Pdf::isSerifLike(const FS_FontInfo* face)
{
    return ask(*this, face, false, [](const FS_FontInfo& f) { return f.isSerifLikeFont(); });
}

bool C_Pdf::isScriptLike(const FS_FontInfo* face)
{
    return ask(*this, face, false, [](const FS_FontInfo& f) { return f.isScriptLikeFont(); });
}

// Asks by family name and does not go through the face cache. In symbol-font mode it answers true
// without filling metrics, so true does not prove that they were set.
bool C_Pdf::getNewTextMetrics(
    const UnicodeString& family, int32_t weight, bool italic, FS_NewTextMetricEx& metrics)
{
    if (symbolFontMode())
        return true;
    ++fonts().fontServiceCalls;
    return FS_FontInfo::getNewTextMetricEx(family, weight, italic, metrics, extraFontsOf(*this));
}

UnicodeString C_Pdf::getCopyright(const FS_FontInfo* face)
{
    if (symbolFontMode())
        return UnicodeString(kZapfDingbatsCopyright);
    if (!face)
        return {};
    ++fonts().fontServiceCalls;
    return face->getCopyright(0);
}

UnicodeString C_Pdf::getManufacturer(const FS_FontInfo* face)
{
    return ask(
        *this, face, UnicodeString(), [](const FS_FontInfo& f) { return f.getManufacturer(0); });
}

UnicodeString C_Pdf::getLicenseDescription(const FS_FontInfo* face)
{
    return ask(*this, face, UnicodeString(),
        [](const FS_FontInfo& f) { return f.getLicenseDescription(0); });
}

// Symbol-font mode succeeds and leaves info as it was. Otherwise info is written only once the
// face has answered, so a failure does not leave it half filled.
PL_ERROR C_Pdf::getCIDSystemInfo(
    const FS_FontInfo* face, const UnicodeString& family, PdfCIDSystemInfo& info)
{
    if (symbolFontMode())
        return PL_OK;
    KwFontService_NS::FS_CIDSystemInfo found;
    ++fonts().fontServiceCalls;
    if (!face || !face->getCIDSystemInfo(found))
        return raiseFont(kNoCIDSystemInfo, family);
    info.registry = found.registry;
    info.ordering = found.ordering;
    info.supplement = found.supplement;
    return PL_OK;
}

// The bytes and the three lengths are set only on success. The null face that getFontInfo gives in
// symbol-font mode ends in the error here, so that mode has to be handled before asking for a
// program.
PL_ERROR C_Pdf::getType1Program(const FS_FontInfo* face, const UnicodeString& family,
    uint8_t encoding, std::string_view codes, std::string& bytes, int32_t lengths[3])
{
    KwCommonNS::KwMemStream program(nullptr, 8192);
    int l1 = 0, l2 = 0, l3 = 0;
    ++fonts().fontServiceCalls;
    if (!face
        || !face->getType1EmbedFont(
            encoding, codes.data(), static_cast<int>(codes.size()), program, l1, l2, l3))
        return raiseFont(kNoType1Program, family);
    bytes = bytesOf(program);
    lengths[0] = l1;
    lengths[1] = l2;
    lengths[2] = l3;
    return PL_OK;
}

// Follows the same rules as getType1Program, but takes neither an encoding nor codes, as nothing
// is selected from the font.
PL_ERROR C_Pdf::getType1WholeProgram(
    const FS_FontInfo* face, const UnicodeString& family, std::string& bytes, int32_t lengths[3])
{
    KwCommonNS::KwMemStream program(nullptr, 8192);
    int l1 = 0, l2 = 0, l3 = 0;
    ++fonts().fontServiceCalls;
    if (!face || !face->getType1FontStream(program, l1, l2, l3))
        return raiseFont(kNoType1Program, family);
    bytes = bytesOf(program);
    lengths[0] = l1;
    lengths[1] = l2;
    lengths[2] = l3;
    return PL_OK;
}

// The list has two readings. With byCode set and glyphList clear its entries are WinAnsi codes,
// which are turned into glyph numbers first; in the other cases they are passed on as glyph
// numbers unchanged.
PL_ERROR C_Pdf::getTrueTypeProgram(const FS_FontInfo* face, const UnicodeString& family,
    const std::vector<uint16_t>& list, bool byCode, bool glyphList, std::string& bytes)
{
    KwCommonNS::KwMemStream program(nullptr, 8192);
    bool made = false;
    if (byCode && !glyphList) {
        std::vector<unsigned short> glyphs;
        glyphs.reserve(list.size());
        // Each code goes by way of Unicode: 0x80, the euro sign in WinAnsi, becomes U+20AC and
        // then that character's glyph in this face. The glyphs keep the order and the repeats of
        // the list.
        for (uint16_t code : list) {
            char16_t value = 0;
            PdfWinAnsiToUnicode(static_cast<uint8_t>(code & 0xFF), value);
            uint16_t glyph = 0;
            // One failed glyph lookup gives up the whole program, and bytes stays as it was.
            if (PL_ERROR e = getGlyphId(face, value, false, glyph, family))
                return e;
            glyphs.push_back(glyph);
        }
        ++fonts().fontServiceCalls;
        made = face && face->getEmbedFontWithCmap(glyphs, program);
    } else {
        const std::vector<unsigned short> glyphs(list.begin(), list.end());
        ++fonts().fontServiceCalls;
        made = face && face->getEmbedFont(glyphs, program);
    }
    if (!made)
        return raiseFont(kNoTrueTypeProgram, family);
    bytes = bytesOf(program);
    return PL_OK;
}

PL_ERROR C_Pdf::getWholeFontFile(
    const FS_FontInfo* face, const UnicodeString& family, std::string& bytes)
{
    KwCommonNS::KwMemStream program(nullptr, 8192);
    ++fonts().fontServiceCalls;
    if (!face || !face->getFontStream(program))
        return raiseFont(kNoTrueTypeProgram, family);
    bytes = bytesOf(program);
    return PL_OK;
}

// Adds to names without replacing: a code already in the map keeps its name. Without a face or an
// encoding array the map is unchanged.
void C_Pdf::getType1EncodingNames(
    const FS_FontInfo* face, uint8_t encoding, std::map<uint8_t, std::string>& names)
{
    if (!face)
        return;
    ++fonts().fontServiceCalls;
    if (const auto* pairs = face->getType1CMapArray(encoding)) {
        for (const auto& [code, name] : *pairs)
            names.emplace(code, name);
    }
}

// Collects the names code by code, and a repeated code keeps its first name. If a missing name
// raises an error, the names found before it remain in the map.
PL_ERROR C_Pdf::getType1GlyphNames(const FS_FontInfo* face, uint8_t encoding,
    std::string_view codes, std::map<uint8_t, std::string>& names)
{
    for (char c : codes) {
        // A plain char may be signed, so the code is made unsigned first: byte 0xE9 has to be
        // looked up as 233, not -23.
        const auto code = static_cast<uint8_t>(c);
        std::string name;
        ++fonts().fontServiceCalls;
        if (face && face->getType1GlyphName(encoding, code, name)) {
            names.emplace(code, std::move(name));
            continue;
        }
        // A code without a glyph name is normally just left out. In PDF/A modes 1 and 2 it is an
        // error, unless the action flags say to ignore it.
        if ((conformance().pdfaMode == 1 || conformance().pdfaMode == 2)
            && !(options.pdfaAction & kPdfActionIgnore))
            return raise(kPdfAGlyphName);
    }
    return PL_OK;
}
