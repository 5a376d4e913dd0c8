// Embedding decisions: what a face permits, what the caller's embedding
// options make of it, the decisions the document keeps per face, the
// pre-pass over the listed families, the subset tag and the whole-font
// rule at document close.

#include "C_Pdf.h"
#include "PdfFonts.h"
#include "PdfVersion.h"
#include "PdfErrors.h"
#include "PdfSubsetTag.h"
#include "PdfConformance.h"

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <algorithm>
#include <cstring>

using KwFontService_NS::FS_FontInfo;

namespace {

// Raised for a face whose licence bit is set; the next code covers faces that are refused or have
// no program.
constexpr PL_ERROR kEmbeddingRestricted = 3322;
constexpr PL_ERROR kEmbeddingUnsupported = 3323;

// facePermission sets at most one of the values 1 to 16 and may add kSymbolic to those other than
// kBase14. kSymbolMode comes alone from getEmbeddingPermission.
constexpr uint32_t kPermitted = 1;
constexpr uint32_t kLicence = 2;
constexpr uint32_t kRefused = 4;
constexpr uint32_t kNoProgram = 8;
constexpr uint32_t kBase14 = 16;
constexpr uint32_t kSymbolic = 0x20;
constexpr uint32_t kSymbolMode = 64;

// Type 7 shares the symbol rule of types 3 and 4, but facePermission reads its embedding status
// the way it does for types 5, 6, 8 and 9.
bool isType1File(int32_t type)
{
    return type == 3 || type == 4 || type == 7;
}

// The kind of a face that is not embedded.
int32_t unembeddedKind(uint32_t flags, int32_t fileType, bool byPrePass)
{
    // The symbol test comes first, so a symbolic face keeps its own kind even when its licence
    // forbids embedding: flags 0x22 with type 5 give 6, not 3.
    if (flags & kSymbolic)
        return isType1File(fileType) ? 9 : 6;
    if (flags & kLicence)
        return 3;
    if (flags & kRefused)
        return 11;
    // In the pre-pass symbol mode falls through to 4; only a decision made for actual text gets
    // 10.
    if ((flags & kSymbolMode) && !byPrePass)
        return 10;
    return 4;
}

// The faces of a family, each (weight, italic) once, in enumeration order.
struct FamilyFaces {
    // Parallel to italics: index i in both vectors describes one face, so the two must grow
    // together.
    std::vector<int32_t> weights;
    std::vector<bool> italics;
};

int collectFamilyFace(const KwFontService_NS::FS_EnumLogFontEx& face,
    const KwFontService_NS::FS_NewTextMetricEx&, void* data)
{
    auto* faces = static_cast<FamilyFaces*>(data);
    const int32_t weight = face.getWeight();
    const bool italic = face.isItalic();
    // Faces that differ in neither weight nor italic are dropped: (400, upright), (700, upright),
    // (400, upright) leave two entries.
    for (size_t i = 0; i < faces->weights.size(); ++i) {
        if (faces->weights[i] == weight && faces->italics[i] == italic)
            return 0;
    }
    faces->weights.push_back(weight);
    faces->italics.push_back(italic);
    return 0;
}

} // namespace

// Answers with the permission bits of the face that the font lookup gives for the family, weight
// and style. The result is 0 when the lookup fails.
PL_ERROR C_Pdf::getEmbeddingPermission(
    const UnicodeString& family, int32_t weight, int32_t style, uint32_t& permission)
{
    permission = 0;
    FS_FontInfo* face = nullptr;
    if (PL_ERROR e = getFontInfo(family, weight, (style & 2) != 0, face))
        return e;
    const int32_t type = getFontFileType(face);
    // Tested before the cache and not stored in it, so the cache holds nothing but results of
    // facePermission.
    if (symbolFontMode()) {
        permission = kSymbolMode;
        return PL_OK;
    }
    if (auto known = fonts().permissionCache.find(face); known != fonts().permissionCache.end()) {
        permission = known->second;
        return PL_OK;
    }
    permission = facePermission(face, type);
    // A null face is not cached, since all failed matches would then share one entry.
    if (face)
        fonts().permissionCache.emplace(face, permission);
    return PL_OK;
}

// Turns the embedding status and symbol class of a face into permission bits. The same status
// number means different things by type: 3 is "no program" for types 3 and 4 but a refusal for the
// others, and 2 is a licence limit only for the others.
uint32_t C_Pdf::facePermission(const FS_FontInfo* face, int32_t type)
{
    uint32_t permission = 0;
    // Without any bit the face counts as not embeddable, yet it raises no embedding error, because
    // the error checks look for the licence, refused and no-program bits.
    if (type < 3 || type > 9)
        return permission;
    const int32_t status = getEmbedStatus(face);
    if (type == 3 || type == 4) {
        // Returned alone, whatever the status says: a standard font left out by option is neither
        // permitted nor refused, so it ends as kind 4 without an error.
        if (options.embed.embedBase14 == 0 && isStandardFontName(getPostScriptName(face)))
            return kBase14;
        permission = status == 0 ? kPermitted : status == 3 ? kNoProgram : kRefused;
    } else {
        permission = status == 0 ? kPermitted : status == 2 ? kLicence : kRefused;
    }
    const int symbolClass = getSymbolClass(face);
    // For types 3, 4 and 7 every non-zero symbol class counts as symbolic, for the others only
    // class 2.
    if (isType1File(type) ? symbolClass != 0 : symbolClass == 2)
        permission |= kSymbolic;
    return permission;
}

// Builds the key under which both decision maps store a face. The parts that depend on the face
// alone are cached per face; the text kind is filled in on every call.
PL_ERROR C_Pdf::getFontEmbedKey(const FS_FontInfo* face, int32_t textKind, FontEmbedKey& key)
{
    if (auto known = fonts().embedKeyCache.find(face); face && known != fonts().embedKeyCache.end()) {
        key = known->second;
        key.textKind = textKind;
        return PL_OK;
    }
    key = FontEmbedKey {};
    key.fileType = getFontFileType(face);
    // Must choose the same name field as FontEmbedKey::operator<. A name put into the other field
    // would not be compared, and different faces of equal weight and slant would share one
    // decision.
    if (key.fileType == 5 || key.fileType == 6 || key.fileType == 9)
        key.family = getFamilyName(face);
    else
        key.postScriptName = getPostScriptName(face);
    int32_t style = 0;
    getFontStyle(face, style, key.weight);
    // Any of the three style bits makes the key italic, so styles 2, 0x100 and 0x200 give the same
    // key.
    key.italic = (style & 0x302) != 0 ? 1 : 0;
    if (face)
        fonts().embedKeyCache.emplace(face, key);
    // Set after the key went into the cache, so that the cached copy stays free of the text kind
    // of the first caller.
    key.textKind = textKind;
    return PL_OK;
}

// Looks up a stored decision and adapts its kind to the request code. The flags and inAdvance stay
// as they were stored.
bool C_Pdf::findEmbedDecision(const FontEmbedKey& key, FontEmbedDecisions& cache,
    int32_t requestCode, FontEmbedDecision& decision)
{
    auto found = cache.entries.find(key);
    if (found == cache.entries.end())
        return false;
    // A reference on purpose: the adapted kind is written back to the map, and the next lookup
    // starts from it.
    FontEmbedDecision& entry = found->second;
    if (cache.positive) {
        static constexpr int32_t kByCode[5] = { 0, 2, 6, 7, 10 };
        // Codes 1 to 4 replace the kind outright. Any other code keeps 2 and 6 and turns the rest
        // into 1: a face asked for with code 2 becomes 6 and stays 6 for code 0, whereas one asked
        // for with code 3 becomes 7 and then 1.
        if (requestCode >= 1 && requestCode <= 4)
            entry.kind = kByCode[requestCode];
        else if (entry.kind != 2 && entry.kind != 6)
            entry.kind = 1;
    } else if (entry.kind == 3 || entry.kind == 11) {
        if (requestCode == 1 || requestCode == 2)
            entry.kind = 6;
        else if (requestCode == 3 || requestCode == 4)
            entry.kind = 7;
    }
    decision = entry;
    return true;
}

// Looks in the embedded faces, then in the unembedded ones, and only then works out a new decision
// and stores it. A stored decision wins over mode, which is how the pre-pass settles the faces of
// listed families. On success embedded tells which map the decision belongs to.
PL_ERROR C_Pdf::decideFontEmbedding(int32_t mode, int32_t requestCode,
    FontEmbedDecision& decision, const UnicodeString& family, int32_t weight, int32_t style,
    int32_t textKind, bool& embedded)
{
    embedded = false;
    FS_FontInfo* face = nullptr;
    if (PL_ERROR e = getFontInfo(family, weight, (style & 0x302) != 0, face))
        return e;
    FontEmbedKey key;
    if (PL_ERROR e = getFontEmbedKey(face, textKind, key))
        return e;
    if (findEmbedDecision(key, fonts().embedDecisions[0], requestCode, decision)) {
        embedded = true;
        return PL_OK;
    }
    if (findEmbedDecision(key, fonts().embedDecisions[1], requestCode, decision))
        return PL_OK;
    uint32_t flags = 0;
    if (PL_ERROR e = getEmbeddingPermission(family, weight, style, flags))
        return e;
    const int32_t type = key.fileType;
    decision = FontEmbedDecision {};
    if (flags & kPermitted) {
        int32_t kind;
        // From here the first rule that matches decides. Kind 2 is forced by mode 1, Thai coverage
        // or an EUDC name before the symbol rule can pick 6 or 9.
        if (mode == 1) {
            kind = 2;
        } else if (face && (face->getCodePageRangeBitFields().bits[0] & (1u << 16))) {
            kind = 2; // Thai
        } else if (fonts().eudcFontNames.contains(family)) {
            // Without its program no viewer could draw an EUDC font's
            // glyphs: a simple font without program (a symbolic CFF face)
            // would show nothing.
            kind = 2;
        } else if (flags & kSymbolic) {
            if (options.embed.symbolEmbedOption == 1 && type != 8)
                kind = 2;
            else
                kind = isType1File(type) ? 9 : 6;
        } else {
            // Ordinary faces get 2 only when the caller asks with code 1; later lookups adapt the
            // stored kind to their own code.
            kind = requestCode == 1 ? 2 : 1;
        }
        decision.kind = kind;
        fonts().embedDecisions[0].entries.emplace(key, decision);
        embedded = true;
        return PL_OK;
    }
    // Raised before anything is stored, so a forbidden face fails again on each later request
    // instead of being found as a settled decision.
    if (mode == 1 && options.embed.errorOption == 1) {
        if (flags & kLicence)
            return raiseFont(kEmbeddingRestricted, family);
        if (flags & (kRefused | kNoProgram))
            return raiseFontReason(kEmbeddingUnsupported, 2, family);
    }
    decision.kind = unembeddedKind(flags, type, false);
    // The symbol bit has done its work in the choice of the kind; what remains tells the callers
    // why the face is not embedded.
    decision.flags = flags & ~kSymbolic;
    fonts().embedDecisions[1].entries.emplace(key, decision);
    return PL_OK;
}

PL_ERROR C_Pdf::checkFontEmbedding(const UnicodeString& family, int32_t weight, int32_t style,
    int32_t requestCode, int32_t& kind, int32_t textKind)
{
    FontEmbedDecision decision;
    bool embedded = false;
    if (PL_ERROR e = decideFontEmbedding(options.embed.mode, requestCode, decision, family,
            weight, style, textKind, embedded))
        return e;
    // Only the pre-pass sets inAdvance. It stores a forbidden face without complaint, and the
    // error is raised here, once text really asks for that face.
    if (embedded || !decision.inAdvance || options.embed.errorOption != 1) {
        kind = decision.kind;
        return PL_OK;
    }
    if (decision.flags & kLicence)
        return raiseFont(kEmbeddingRestricted, family);
    if (decision.flags & (kRefused | kNoProgram))
        return raiseFontReason(kEmbeddingUnsupported, 1, family);
    lastError = PL_OK;
    return PL_OK;
}

bool C_Pdf::embedsEveryFont() const
{
    return conformance().pdfxMode != 0 || PdfIsOneOrTwo(conformance().pdfaMode);
}

// Outside the conforming modes this is checkFontEmbedding with request code 0.
PL_ERROR C_Pdf::checkEmbeddingConformance(const UnicodeString& family, int32_t weight,
    int32_t style, int32_t& kind, bool /*unembedded*/, int32_t textKind)
{
    if (!embedsEveryFont())
        return checkFontEmbedding(family, weight, style, 0, kind, textKind);
    // PDF/X and PDF/A files embed every font: embedding is asked for, and a
    // font that cannot be embedded fails the level's check (the pass bit
    // lets it through unembedded).
    FontEmbedDecision decision;
    bool embedded = false;
    if (PL_ERROR e = decideFontEmbedding(
            options.embed.mode, 1, decision, family, weight, style, textKind, embedded))
        return e;
    // Set before the conformance check, so the caller has a kind even when the check lets an
    // unembedded font pass.
    kind = decision.kind;
    if (embedded)
        return PL_OK;
    // The licence bit takes precedence over the refused and no-program bits.
    const int32_t reason = (decision.flags & kLicence) ? 3
        : (decision.flags & (kRefused | kNoProgram))   ? 4
                                                       : 0;
    return checkFontConformance(reason, false, family);
}

// Runs the pre-pass over the listed families so that their faces are decided before text asks for
// them.
PL_ERROR C_Pdf::initFonts()
{
    // Mode 1 already gives every permitted face kind 2 in decideFontEmbedding, so listing families
    // would add nothing.
    if (options.embed.mode == 1)
        return PL_OK;
    // The list may grow while the pass runs only through pl_PutEmbOpt,
    // which is not called meanwhile; copy the names anyway.
    const std::vector<UnicodeString> families = options.embed.families;
    for (const UnicodeString& family : families) {
        if (PL_ERROR e = precomputeFamilyEmbedding(family))
            return e;
    }
    return PL_OK;
}

PL_ERROR C_Pdf::precomputeFamilyEmbedding(const UnicodeString& family)
{
    FamilyFaces faces;
    enumFontFamilies(family, collectFamilyFace, &faces);
    for (size_t i = 0; i < faces.weights.size(); ++i) {
        FS_FontInfo* face = nullptr;
        // A face that cannot be looked up ends the pass for this family only: the error is
        // cleared, and initFonts goes on with the next one.
        if (getFontInfo(family, faces.weights[i], faces.italics[i], face) != PL_OK) {
            lastError = PL_OK;
            return PL_OK;
        }
        FontEmbedKey key;
        // Decisions made here hold for text kind 0. The key compares the text kind, so requests
        // with another one do not find them.
        if (PL_ERROR e = getFontEmbedKey(face, 0, key))
            return e;
        FontEmbedDecision found;
        // Decided faces are left alone, for instance when a family is listed twice.
        if (findEmbedDecision(key, fonts().embedDecisions[0], 0, found)
            || findEmbedDecision(key, fonts().embedDecisions[1], 0, found))
            continue;
        uint32_t flags = 0;
        if (PL_ERROR e = getEmbeddingPermission(family, 0, 0, flags))
            return e;
        FontEmbedDecision decision;
        if (flags & kPermitted) {
            decision.kind = 2;
            fonts().embedDecisions[0].entries.emplace(key, decision);
        } else {
            decision.kind = unembeddedKind(flags, key.fileType, true);
            decision.flags = flags & ~kSymbolic;
            decision.inAdvance = true;
            fonts().embedDecisions[1].entries.emplace(key, decision);
        }
    }
    return PL_OK;
}

std::string C_Pdf::makeSubsetTag(const FontEntry& record, const std::string& name) const
{
    // A tag set for the document replaces the computed one for every font.
    if (fonts().subsetTag[0] != '\0')
        return fonts().subsetTag;
    // The code range tells apart the simple fonts one face is split into,
    // whose codes repeat.
    std::vector<uint32_t> kept { record.codeRange };
    kept.reserve(record.usedCodes.size() + 1);
    // The code goes into the upper half and the first member of its use into the lower: code 0x41
    // with 0x2A gives 0x0041002A.
    for (const auto& [code, use] : record.usedCodes)
        kept.push_back(uint32_t(code) << 16 | use.first);
    return PdfSubsetTag::of(name, kept);
}

// Gives 0 when the font information is not cached or is null; the callers test for 0 before they
// divide.
uint32_t C_Pdf::embeddableCharCount(const FontEntry& record)
{
    auto found = fonts().fontInfoCache.find(record.key);
    if (found == fonts().fontInfoCache.end() || !found->second)
        return 0;
    ++fonts().fontServiceCalls;
    return found->second->getEmbedableCharCount();
}

PL_ERROR C_Pdf::writeSingleFont(int32_t resource)
{
    FontEntry& record = fonts().fontEntries[static_cast<size_t>(resource)];
    if (record.regenerable) {
        record.wholeFont = true;
    } else if (record.embedKind == 5 || record.embedKind == 8) {
        const uint32_t count = embeddableCharCount(record);
        // Whole percent, rounded down: 31 used codes of 200 characters give 15. That meets a
        // threshold of 15, and the font is embedded whole.
        const uint64_t share = count != 0 ? record.usedCodes.size() * 100 / count : 0;
        record.wholeFont = static_cast<uint8_t>(share) >= options.embed.subsetThreshold;
    }
    return writeFontObject(resource);
}

// Decides for fonts that share one face: the used codes of all members of kind 5 or 8 are added up
// and measured against the character count of the first member. A code used by two members counts
// twice.
bool C_Pdf::groupEmbedsWhole(const std::vector<int32_t>& group)
{
    if (group.empty())
        return false;
    uint64_t used = 0;
    for (int32_t resource : group) {
        const FontEntry& record = fonts().fontEntries[static_cast<size_t>(resource)];
        if (record.embedKind == 5 || record.embedKind == 8)
            used += record.usedCodes.size();
    }
    const uint32_t count = embeddableCharCount(fonts().fontEntries[static_cast<size_t>(group.front())]);
    if (count == 0 || used == 0)
        return false;
    // The share has to exceed the threshold here; one that equals it keeps the subset.
    return static_cast<uint8_t>(used * 100 / count) > options.embed.subsetThreshold;
}
