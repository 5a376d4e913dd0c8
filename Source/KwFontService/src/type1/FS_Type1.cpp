/*
 * Handles a Type 1 font whose metrics and font program are separate files. The constructor looks
 * for the program beside the given file, and queries about glyph ids, kerning or embedding are
 * passed on to it, with a fixed or metrics-based answer when there is none. openFont prepares the
 * shared name tables, the lookup maps, the configured glyph list and the program once under a
 * lock, and then builds the map from characters to metric records. That map combines the standard
 * glyph names with the configured list, and the list has the last word.
 */
#include "FS_Type1.h"

#include "../KwFontServiceLimits.h"
#include "FS_Type1PFA.h"
#include "FS_Type1PFB.h"
#include "T1_GlyphTables.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>
#include <KwFontService/FS_FontFolder.h>

#include <unicode/uchar.h>

#include <cstdlib>
#include <istream>

namespace KwFontService_NS {

// Takes the first two semicolon-separated fields of each line, a hexadecimal character and a glyph
// name: "0041;A;LATIN CAPITAL LETTER A" adds 0x41 with the name "A". Lines that do not fit are
// skipped without an error.
void readT1GlyphList(std::istream& in, std::map<int32_t, std::string>& glyphList)
{
    std::string line;
    while (std::getline(in, line)) {
        // A line starting with '\r' is an empty line of a file with CRLF endings, since getline
        // removes only the '\n'.
        if (line.empty() || line[0] == '#' || line[0] == ' ' || line[0] == '\t' || line[0] == '\r'
            || line.size() > FS_Limits::kMaxType1MetricsLineBytes)
            continue;
        char* end = nullptr;
        const unsigned long code = std::strtoul(line.c_str(), &end, 16);
        // Rejects lines without leading hex digits, or with anything but ';' right after them. The
        // upper limit keeps the cast to int32_t below from producing a negative key; a number too
        // large for strtoul comes back as ULONG_MAX and is caught by it too.
        if (end == line.c_str() || *end != ';' || code > 0x7FFFFFFFul)
            continue;
        const char* name = end + 1;
        std::string glyph(name);
        const size_t semicolon = glyph.find(';');
        if (semicolon != std::string::npos)
            glyph.resize(semicolon);
        // Trimming matters for two-field lines with CRLF endings, where the '\r' would otherwise
        // become part of the name and no glyph would match it.
        const size_t last = glyph.find_last_not_of(" \t\r\n\f\v");
        glyph.resize(last == std::string::npos ? 0 : last + 1);
        // emplace keeps an existing entry, so the first line for a character wins over later ones.
        glyphList.emplace(static_cast<int32_t>(code), std::move(glyph));
    }
}

namespace {

// The program of a ".t1" file is in either form; the first byte tells.
bool type1FileIsSegmented(const KwUri& file)
{
    // A segmented (PFB) file starts each segment with the marker byte 0x80, which the text form
    // does not begin with. get() returns the byte as a non-negative int, so the comparison holds
    // even where char is signed. A file that cannot be opened counts as not segmented.
    std::unique_ptr<std::istream> in = file.getIStream(nullptr, nullptr, false);
    return in && in->get() == 0x80;
}

} // namespace

// Tries ".pfb", ".pfa" and ".t1" in that order and takes the first that exists. If none does,
// program_ stays null, a normal state in which the font has metrics only; the methods below test
// for it.
FS_Type1::FS_Type1(const KwUri& file, FS_FontFolder* folder)
    : FS_BaseFont(file, folder)
{
    KwUri candidate(file);
    const UnicodeString ext = candidate.getExtension();
    // Only the character after the dot decides the case: ".AFM" and ".Afm" both lead to ".PFB",
    // ".afm" to ".pfb". On a case-sensitive file system the wrong spelling would not find the
    // program.
    const bool upper = ext.length() > 1 && u_isUUppercase(ext.char32At(1));
    auto spelled = [upper](const char* e) {
        UnicodeString s(e, -1, US_INV);
        return upper ? s.toUpper() : s;
    };
    candidate.setExtension(spelled(".pfb"));
    if (candidate.isFileExists()) {
        program_ = KwCommonNS::makeKw<FS_Type1PFB>(this, candidate, folder);
        return;
    }
    candidate.setExtension(spelled(".pfa"));
    if (candidate.isFileExists()) {
        program_ = KwCommonNS::makeKw<FS_Type1PFA>(this, candidate, folder);
        return;
    }
    // Fonts of this platform keep the program as ".t1" beside the metrics.
    candidate.setExtension(spelled(".t1"));
    if (candidate.isFileExists()) {
        if (type1FileIsSegmented(candidate))
            program_ = KwCommonNS::makeKw<FS_Type1PFB>(this, candidate, folder);
        else
            program_ = KwCommonNS::makeKw<FS_Type1PFA>(this, candidate, folder);
    }
}

FS_Type1::~FS_Type1()
{
    // Lets go of the program while the font's other members still exist, because the program was
    // constructed with a pointer to this font.
    program_ = nullptr;
}

// A program that cannot be opened or parsed is dropped, so from then on the font answers like one
// that never had a program. The error argument may be null.
void FS_Type1::loadProgram(KwError* error)
{
    if (!program_)
        return;
    std::unique_ptr<std::istream> in = program_->getFileUri().getIStream(nullptr, nullptr, false);
    if (!in) {
        if (error)
            makeFontError(error, FS_ERR_PRINTER_FONT, UnicodeString());
        program_ = nullptr;
        return;
    }
    if (!program_->parseFont(error, in.get()))
        program_ = nullptr;
}

bool FS_Type1::openFont(KwError* error, int face, std::istream* stream)
{
    // Fast path without the lock. The acquire pairs with the release store at the end, so a thread
    // that sees true also sees the maps and records built before it.
    if (opened_.load(std::memory_order_acquire))
        return true;
    KwCommonNS::KwMutex hold(openLock_);
    // Another thread may have finished while this one waited for the lock. A relaxed load is
    // enough here, as the mutex already orders the two threads.
    if (opened_.load(std::memory_order_relaxed))
        return true;
    initGlyphTables();
    buildLookupMaps();
    const bool result = openGlyphListAndProgram(error, face, stream);
    // Has to follow the glyph list, whose entries override the standard names, and precede the
    // store to opened_, after which other threads read the map without the lock.
    buildCharacterRecords();
    opened_.store(true, std::memory_order_release);
    return result;
}

// Resolves characters in advance, so that characterRecord is a single map lookup. The map holds
// plain pointers to the metric records and does not own them; it must be built again if those
// records are moved or replaced.
void FS_Type1::buildCharacterRecords()
{
    characterRecords_.clear();
    auto add = [this](int32_t u) {
        if (const Type1CharMetric* m = standardGlyphRecord(u))
            characterRecords_.emplace(u, m);
    };
    // The characters of the glyph-list names the font has, and those that
    // share a name with another value.
    if (const T1_GlyphTables* t = glyphTables()) {
        // Going through the names and testing each against the font limits the map to characters
        // the font may have. add can meet the same character more than once; emplace then keeps
        // the first entry.
        for (const auto& [name, u] : t->glyphNameToUnicode) {
            if (glyphRecord(name))
                add(u);
        }
        for (const auto& [second, kept] : t->secondaryUnicode)
            add(second);
    }
    // A configured glyph list names the glyph itself: no other name is
    // tried for its characters.
    for (const auto& [u, name] : glyphList_) {
        // If the list gives 0x41 a name the font lacks, the entry found through the standard name
        // is erased, and 0x41 ends up with no record.
        if (const Type1CharMetric* m = glyphRecord(name))
            characterRecords_[u] = m;
        else
            characterRecords_.erase(u);
    }
}

const Type1CharMetric* FS_Type1::characterRecord(int32_t u) const
{
    const auto it = characterRecords_.find(u);
    return it == characterRecords_.end() ? nullptr : it->second;
}

// Reads the configuration first and opens the program last, so a configured glyph list that cannot
// be opened ends the work before the program is touched.
bool FS_Type1::openGlyphListAndProgram(KwError* error, int face, std::istream* stream)
{
    skipGlyphNameMapping_ = false;
    glyphListLoaded_ = false;
    if (const FS_FontFileConfig* config = getFileConfig()) {
        skipGlyphNameMapping_ = config->skipGlyphNameMapping;
        if (!config->glyphList.toString().isEmpty()) {
            glyphListLoaded_ = true;
            std::unique_ptr<std::istream> in = config->glyphList.getIStream(nullptr, nullptr, false);
            if (!in) {
                if (error)
                    makeFontError(error, FS_ERR_GLYPHLIST_OPEN, config->glyphList.getLocalPath());
                return false;
            }
            readT1GlyphList(*in, glyphList_);
        }
    }
    // Both program forms are opened: without its tables a text-form program
    // would give no glyph ids, widths or codes.
    if (program_ && !program_->openFont(error, face, stream))
        return false;
    return true;
}

// Without a program the style is what the full name adds to the family name: "Foo Sans Bold
// Italic" in family "Foo Sans" gives "Bold Italic". Equal names fall back to the weight name, and
// a full name that does not start with the family gives an empty string.
UnicodeString FS_Type1::getSubFamilyName(FS_LanguageID lang, int face)
{
    if (program_)
        return program_->getSubFamilyName(lang, 0);
    const UnicodeString full = getFullFontName(lang, face);
    const UnicodeString family = getFamilyName(lang, face);
    if (full == family)
        return getWeightName();
    if (full.startsWith(family)) {
        UnicodeString rest = full.tempSubString(family.length());
        return rest.trim();
    }
    return UnicodeString();
}

UnicodeString FS_Type1::getPostScriptName(FS_LanguageID lang, int)
{
    return program_ ? program_->getPostScriptName(lang, 0) : UnicodeString();
}

// The program is asked for face 0 whatever face the caller names, here and in the other forwarding
// methods. 0xFFFF stands for no glyph.
unsigned short FS_Type1::getGlyphID(int codePoint, bool vertical, int)
{
    return program_ ? program_->getGlyphID(codePoint, vertical, 0) : 0xFFFF;
}

bool FS_Type1::isSymbolicFont(int face)
{
    // Without a program, the encoding scheme from the metrics decides.
    return program_ ? program_->isSymbolicFont(0)
                    : getEncodingScheme(face) == FS_ENCODING_FONTSPECIFIC;
}

bool FS_Type1::isFixedWidthFont(int)
{
    return program_ && program_->isFixedWidthFont(0);
}

unsigned FS_Type1::getEmbedableCharCount(int)
{
    return program_ ? program_->getEmbedableCharCount(0) : 0;
}

bool FS_Type1::isEmbeddable(int)
{
    return program_ != nullptr;
}

FS_EMBEDSTATUS FS_Type1::getEmbedStatus(int)
{
    return program_ ? FS_EMBED_OK : FS_EMBED_NO_PROGRAM;
}

int FS_Type1::getUnitsPerEm(int)
{
    // 1000 units per em is the usual Type 1 glyph space, used when no program can say otherwise.
    return program_ ? program_->getUnitsPerEm(0) : 1000;
}

bool FS_Type1::hasPairKerningInfo(bool vertical, int)
{
    return program_ && program_->hasPairKerningInfo(vertical, 0);
}

float FS_Type1::getPairKerningValue(unsigned short left, unsigned short right, int size,
                                    bool vertical, int)
{
    return program_ ? program_->getPairKerningValue(left, right, size, vertical, 0) : 0.0f;
}

// Turns the glyph code back into its character and measures that as a one-character text, so the
// width agrees with getTextWidth. A code without a character has width 0.
float FS_Type1::getGlyphWidth(unsigned short glyph, int size, bool vertical, int face)
{
    const std::optional<int32_t> character = findCodeCharacter(glyph);
    if (!character)
        return 0.0f;
    return getTextWidth(UnicodeString(static_cast<UChar32>(*character)), size, vertical, nullptr,
                        face);
}

// The code is its own glyph id; the lookup only confirms that a character belongs to it, and 0 is
// the answer otherwise.
unsigned short FS_Type1::getType1GlyphIDCode(unsigned short glyph, int)
{
    return findCodeCharacter(glyph) ? glyph : 0;
}

const std::vector<FS_Type1CMapEntry>* FS_Type1::getType1CMapArray(unsigned char encoding, int)
{
    return Type1CMap::getType1CMapArray(encoding);
}

bool FS_Type1::getType1CMapPair(unsigned char encoding, int index, unsigned char& code,
                                std::string& glyphName, int)
{
    return Type1CMap::getType1CMapPair(encoding, index, code, glyphName);
}

bool FS_Type1::getType1GlyphName(unsigned char encoding, unsigned char code,
                                 std::string& glyphName, int)
{
    return Type1CMap::getType1GlyphName(encoding, code, glyphName);
}

bool FS_Type1::getType1EmbedFont(unsigned char encoding, const char* text, int textLength,
                                 KwMemStream& out, int& length1, int& length2, int& length3, int)
{
    if (!program_)
        return false;
    // The text is passed as unsigned bytes, so codes above 127 do not turn negative, along with
    // the map of the encoding they are written in.
    return program_->getEmbedProgram(reinterpret_cast<const uint8_t*>(text), textLength, out,
        &length1, &length2, &length3, Type1CMap::getEncodingMap(encoding));
}

bool FS_Type1::getType1FontStream(KwMemStream& out, int& length1, int& length2, int& length3, int)
{
    if (!program_)
        return false;
    // Passes no text and no encoding map, so unlike getType1EmbedFont it names no characters to
    // select.
    return program_->getEmbedProgram(nullptr, 0, out, &length1, &length2, &length3, nullptr);
}

void FS_Type1::setEudcLink(FS_BaseFont* eudcFont, int eudcFace, int)
{
    eudc_ = FS_FaceRef(eudcFont, eudcFace);
}

FS_FaceRef FS_Type1::getEudcLink(int)
{
    return eudc_;
}

FT_FaceRec_* FS_Type1::getFTFace(int)
{
    return program_ ? program_->getFTFace(0) : nullptr;
}

// Sets up the tables itself, so it can be called before a font is opened. A secondary character is
// first replaced by the one it shares a name with: if 0x2126 were listed as secondary to 0x03A9,
// both would return the name stored for 0x03A9. The pointer leads into the shared tables and must
// not be freed.
const std::string* FS_Type1::standardGlyphName(int32_t u)
{
    initGlyphTables();
    const T1_GlyphTables* t = glyphTables();
    if (!t)
        return nullptr;
    const auto second = t->secondaryUnicode.find(u);
    const auto name = t->unicodeToGlyphName.find(second == t->secondaryUnicode.end() ? u : second->second);
    return name == t->unicodeToGlyphName.end() ? nullptr : &name->second;
}

// Tries the standard name first and then the alternative names in their stored order, so a font
// that uses an alternative name still gets its metrics.
const Type1CharMetric* FS_Type1::standardGlyphRecord(int32_t u) const
{
    const std::string* name = standardGlyphName(u);
    if (!name)
        return nullptr;
    if (const Type1CharMetric* m = glyphRecord(*name))
        return m;
    // Not null here: standardGlyphName returns a name only when the tables exist.
    const T1_GlyphTables* t = glyphTables();
    const auto second = t->secondaryUnicode.find(u);
    // The alternative names are looked up by the kept character, so a secondary one needs the same
    // replacement as in standardGlyphName.
    const auto others = t->otherGlyphNames.find(second == t->secondaryUnicode.end() ? u : second->second);
    if (others == t->otherGlyphNames.end())
        return nullptr;
    for (const std::string& other : others->second) {
        if (const Type1CharMetric* m = glyphRecord(other))
            return m;
    }
    return nullptr;
}

// Names are compared exactly, including case; any name not listed here, an empty one too, counts
// as the standard encoding.
FS_EncodingScheme FS_Type1::encodingSchemeOf(std::string_view name)
{
    if (name == "WinAnsiEncoding")
        return FS_ENCODING_WINANSI;
    if (name == "MacRomanEncoding")
        return FS_ENCODING_MACROMAN;
    if (name == "MacExpertEncoding")
        return FS_ENCODING_MACEXPERT;
    if (name == "FontSpecific")
        return FS_ENCODING_FONTSPECIFIC;
    return FS_ENCODING_STANDARD;
}

const T1_EncodingMap* FS_Type1::getEncodingMap(uint8_t encoding) const
{
    return Type1CMap::getEncodingMap(encoding);
}

} // namespace KwFontService_NS
