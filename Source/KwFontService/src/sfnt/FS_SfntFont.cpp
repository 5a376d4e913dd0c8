/*
 * Presents the faces of one sfnt font file through the general font interface, where each call
 * names a face by index. Most methods fetch the face with sfntFace, forward the question to it and
 * return a neutral value if there is none, so a bad index gives no error. The real work here is
 * loading and registration: openFont fills a face's tables, either from a stream given at
 * registration or later from the file under the face's lock. The register methods enter each face
 * into the lookup tables under its file name and its own names.
 */
#include "sfnt/FS_SfntFont.h"

#include "FS_ExtraFonts.h"
#include "FS_FontCatalog.h"
#include "FS_NormalizedName.h"
#include "sfnt/FS_SfntFace.h"

#include <KwFontService/FS_FontFolder.h>
#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwUri.h>

#include <istream>

namespace KwFontService_NS {

FS_SfntFont::FS_SfntFont(const KwUri& file, FS_FontFolder* folder)
    : FS_BaseFont(file, folder)
{
}

FS_SfntFont::~FS_SfntFont() = default;

// The result may be null, which openFont turns into a read error.
std::unique_ptr<std::istream> FS_SfntFont::openFile() const
{
    return getFileUri().getIStream(nullptr, nullptr, false);
}

// Nothing is written when the caller passed no error object or the code is 0, so success must be
// judged by the return value of the load and not by the error object.
void FS_SfntFont::reportTableError(KwError* error, const FS_TableError& err) const
{
    if (error && err.code != 0)
        makeFontError(error, static_cast<FS_ERROR>(err.code), UnicodeString::fromUTF8(err.detail));
}

bool FS_SfntFont::readFace(
    FS_SfntFace& face, FS_FontFileType kind, KwError* error, std::istream& in)
{
    FS_TableError err;
    if (face.readFontFile(in, kind, err))
        return true;
    reportTableError(error, err);
    return false;
}

// Loads the tables of a face at most once successfully; a face already loaded returns true at
// once, with or without a stream. Without a stream the file is opened here, and threads asking for
// the same face wait on its lock. A failed load leaves the face unloaded as far as this method is
// concerned, so a later call tries again. A null error just suppresses the message.
bool FS_SfntFont::openFont(KwError* error, int face, std::istream* stream)
{
    FS_SfntFace* f = sfntFace(face);
    if (!f)
        return false;
    if (f->isLoaded())
        return true;
    FS_TableError err;
    if (stream) {
        // Registration: the catalog owns the stream, nothing is shared yet.
        if (f->loadTables(*stream, err))
            return true;
        reportTableError(error, err);
        return false;
    }
    KwCommonNS::KwMutex hold(f->openLock());
    // Checked again under the lock, because another thread may have finished loading while this
    // one waited. Without it the tables would be loaded a second time while others read them.
    if (f->isLoaded())
        return true;
    std::unique_ptr<std::istream> in = openFile();
    if (!in) {
        UnicodeString detail(u"Cannot read font: ");
        detail += getFileUri().toString();
        detail += u'\n';
        if (error)
            makeFontError(error, FS_ERR_FONT_READ, detail);
        return false;
    }
    const FS_FontFileConfig* config = getFileConfig();
    // Set before loadTables so that the setting is already in place while the tables are read. A
    // font without a file configuration gets false.
    f->setUseZeroGlyphId(config && config->useZeroGlyphId);
    if (f->loadTables(*in, err))
        return true;
    reportTableError(error, err);
    return false;
}

// The name is lowercased, so lookups have to use lower case too. All faces of a collection share
// this one name and are told apart by the face index in the reference and by weight and italic
// style.
void FS_SfntFont::registerFileName(FS_ExtraFonts* table, const KwUri& key)
{
    UnicodeString name = key.getFileName();
    name.toLower();
    for (int i = 0; i < getFaceCount(); ++i) {
        if (const FS_SfntFace* f = sfntFace(i))
            table->addFace(FS_ExtraFonts::FILE_NAME_MAP, name, FS_FaceRef(this, i),
                FS_FaceStyle(f->getWeight(), f->isItalic()));
    }
}

// Registers family, full and PostScript names in every language, each pointing at the same face.
// This lets a document find the font by a localized name as well as by an English one.
void FS_SfntFont::registerFaceNames(FS_ExtraFonts* table)
{
    for (int i = 0; i < getFaceCount(); ++i) {
        const FS_SfntFace* f = sfntFace(i);
        if (!f)
            continue;
        const auto& names = f->names().nameMap();
        // The family of the first map entry ties all the names of a face together. A face with no
        // names gets an empty primary name but is still registered below under its given name.
        const FS_NormalizedName primary(
            names.empty() ? UnicodeString() : names.begin()->second.family);
        const FS_FaceRef ref(this, i);
        const FS_FaceStyle style(f->getWeight(), f->isItalic());
        for (const auto& [language, n] : names) {
            for (const UnicodeString* name : { &n.family, &n.fullName, &n.postScriptName })
                table->registerFontNames(FS_NormalizedName(*name), primary, ref, style);
        }
        table->registerFontNames(FS_NormalizedName(getGivenFaceName()), primary, ref, style);
    }
}

// Shared by the name getters below, which differ only in the name ID. An empty string is returned
// for a face that does not exist.
UnicodeString FS_SfntFont::nameOf(int nameId, FS_LanguageID lang, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->names().getString(nameId, lang) : UnicodeString();
}

UnicodeString FS_SfntFont::getFamilyName(FS_LanguageID lang, int face)
{
    return nameOf(SfntNameTable::FAMILY, lang, face);
}

UnicodeString FS_SfntFont::getSubFamilyName(FS_LanguageID lang, int face)
{
    return nameOf(SfntNameTable::SUBFAMILY, lang, face);
}

UnicodeString FS_SfntFont::getFullFontName(FS_LanguageID lang, int face)
{
    return nameOf(SfntNameTable::FULL_NAME, lang, face);
}

UnicodeString FS_SfntFont::getPostScriptName(FS_LanguageID lang, int face)
{
    return nameOf(SfntNameTable::POSTSCRIPT_NAME, lang, face);
}

UnicodeString FS_SfntFont::getPostScriptCIDFindfontName(FS_LanguageID lang, int face)
{
    return nameOf(SfntNameTable::CID_FINDFONT_NAME, lang, face);
}

UnicodeString FS_SfntFont::getCopyright(FS_LanguageID lang, int face)
{
    return nameOf(SfntNameTable::COPYRIGHT, lang, face);
}

UnicodeString FS_SfntFont::getManufacturer(FS_LanguageID lang, int face)
{
    return nameOf(SfntNameTable::MANUFACTURER, lang, face);
}

UnicodeString FS_SfntFont::getLicenseDescription(FS_LanguageID lang, int face)
{
    return nameOf(SfntNameTable::LICENSE_DESCRIPTION, lang, face);
}

// A weight of 0 means there is no such face.
int FS_SfntFont::getWeight(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->getWeight() : 0;
}

bool FS_SfntFont::isItalic(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && f->isItalic();
}

// Both names are requested with language 0. On false, out has not been changed.
bool FS_SfntFont::getEnumLogFontEx(FS_EnumLogFontEx& out, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    if (!f)
        return false;
    out.weight = f->getWeight();
    out.italic = f->isItalic();
    out.faceName = f->names().getString(SfntNameTable::FAMILY, 0);
    out.fullName = f->names().getString(SfntNameTable::FULL_NAME, 0);
    return true;
}

// The negative size selects the em as divisor: a 1000-unit face passes -1000, and 1000/1000 gives
// a scale of 1. A positive size would divide by the Windows cell height instead.
bool FS_SfntFont::getNewTextMetricEx(FS_NewTextMetricEx& out, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    // At the em size the values come out in font units.
    return f && getOutlineTextMetrics(out, -f->unitsPerEm(), face);
}

bool FS_SfntFont::getOutlineTextMetrics(FS_NewTextMetricEx& out, int height, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    if (!f)
        return false;
    // With no current catalog the typographic calculation is used, not the Windows one.
    const FS_FontCatalog* catalog = FS_FontCatalog::current();
    f->getOutlineTextMetrics(out, height, catalog && catalog->isOtfMetricsWindows());
    // Must come after the metrics are filled in, so that values from the file configuration are
    // not overwritten by those of the face.
    copyFileConfigTo(out);
    return true;
}

FS_CodePageRange FS_SfntFont::getCodePageRangeBitFields(int face)
{
    FS_CodePageRange range;
    if (const FS_SfntFace* f = sfntFace(face)) {
        range.bits[0] = f->os2().codePageRange[0];
        range.bits[1] = f->os2().codePageRange[1];
    }
    return range;
}

// For a missing face the width is 0 and firstMissing is not written, so callers that read it
// should set it beforehand.
float FS_SfntFont::getTextWidth(
    const UnicodeString& text, int size, bool vertical, int* firstMissing, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->getTextWidth(text, size, vertical, firstMissing) : 0.0f;
}

// The advance is in font units. Callers can add up several and pass the sum to scaleTextAdvance,
// which then rounds once for the whole run.
bool FS_SfntFont::getCharAdvance(int codePoint, bool vertical, uint16_t& advance, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && f->getCharAdvance(codePoint, vertical, advance);
}

float FS_SfntFont::scaleTextAdvance(double units, int size, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->scaleTextAdvance(units, size) : 0.0f;
}

float FS_SfntFont::getXHeight(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->getXHeight() : 0.0f;
}

unsigned short FS_SfntFont::getGlyphID(int codePoint, bool vertical, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->getGlyphID(codePoint, vertical) : NO_GLYPH_ID;
}

// A null glyph buffer is refused before the face is asked, and count then keeps its old value. The
// buffer needs up to text.length() entries.
bool FS_SfntFont::getGlyphIDs(const UnicodeString& text, unsigned short* glyphs, int& count,
    bool vertical, int* firstMissing, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && glyphs && f->getGlyphIDs(text, glyphs, count, vertical, firstMissing);
}

float FS_SfntFont::getGlyphWidth(unsigned short glyph, int size, bool vertical, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->getGlyphWidth(glyph, size, vertical) : 0.0f;
}

// Unlike the other metric getters, this one may open the font file, so a first call can be slow.
// Errors from that open are dropped.
float FS_SfntFont::getGlyphAdvanceHeight(unsigned short glyph, int size, int face)
{
    FS_SfntFace* f = sfntFace(face);
    if (!f)
        return 0.0f;
    // The vertical advances come with the use-time tables: a face asked
    // before its first open is opened here, once (one that fails to open
    // answers the em, as a face without vertical metrics does).
    if (!f->isLoaded() && f->claimOwnOpen())
        openFont(nullptr, face, nullptr);
    // Tested again, since the open above may have succeeded. If it did not, or another thread
    // holds the claim, the value is read under the same lock that openFont holds while loading.
    if (!f->isLoaded()) {
        // Another thread's open may be filling the advances meanwhile.
        KwCommonNS::KwMutex hold(f->openLock());
        return f->getGlyphAdvanceHeight(glyph, size);
    }
    // No lock is needed here, because openFont does not reload a face that is already loaded.
    return f->getGlyphAdvanceHeight(glyph, size);
}

GlyphClassDef FS_SfntFont::getGlyphClassDef(unsigned short glyph, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->glyphClass(glyph) : GLYPHCLASS_NONE;
}

FS_GSUBGPOSInfo* FS_SfntFont::getGSUBGPOSInfo(unsigned scriptTag, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->makeLayoutInfo(scriptTag) : nullptr;
}

bool FS_SfntFont::isSymbolicFont(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && f->isSymbolic();
}

bool FS_SfntFont::isFixedWidthFont(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && f->isFixedPitch();
}

bool FS_SfntFont::isSerifLikeFont(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && f->isSerifLike();
}

bool FS_SfntFont::isScriptLikeFont(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && f->isScriptLike();
}

unsigned FS_SfntFont::getEmbedableCharCount(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->cmap().embeddableCount() : 0;
}

bool FS_SfntFont::isEmbeddable(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && f->isEmbeddable();
}

// A missing face answers bitmap only, so a bad index is never reported as freely embeddable.
FS_EMBEDSTATUS FS_SfntFont::getEmbedStatus(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->getEmbedStatus() : FS_EMBED_BITMAP_ONLY;
}

// Returns the raw bits, without the mask that getEmbedStatus applies. A result of 0 can mean
// either no bits set or no such face.
unsigned short FS_SfntFont::getFontEmbeddingLicence(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->os2().fsType : 0;
}

// The same property selects the default EUDC font in the face's fallback search.
bool FS_SfntFont::hasVerticalGlyph(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && f->hasVerticalSubstitutes();
}

// Returns 0 for a missing face, so check before dividing by it.
int FS_SfntFont::getUnitsPerEm(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->unitsPerEm() : 0;
}

bool FS_SfntFont::hasVariationSelector(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && f->cmap().hasVariationSelector();
}

unsigned short FS_SfntFont::variationSequence(int base, int selector, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->variationSequence(base, selector) : NO_GLYPH_ID;
}

// Based on the most common advance in the face, not on its average width. Size 0 returns it in
// font units.
float FS_SfntFont::getDefaultCharWidth(int size, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->getDefaultCharWidth(size) : 0.0f;
}

bool FS_SfntFont::hasPairKerningInfo(bool vertical, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && f->hasPairKerningInfo(vertical);
}

// The result is scaled for negative sizes only; otherwise it is in font units and the caller has
// to scale it.
float FS_SfntFont::getPairKerningValue(
    unsigned short left, unsigned short right, int size, bool vertical, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->getPairKerningValue(left, right, size, vertical) : 0.0f;
}

// The pointer refers to data inside the face, so it must not be freed or kept longer than the
// face. It is null when the face has no OS/2 table.
const PANOSE* FS_SfntFont::getPanose(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f && f->hasOS2() ? &f->os2().panose : nullptr;
}

// Passing a null font clears the link, and the face index is then forced to 0 so that every empty
// link looks the same. The link is set per face and is tried before the catalog's default EUDC
// font.
void FS_SfntFont::setEudcLink(FS_BaseFont* eudcFont, int eudcFace, int face)
{
    if (FS_SfntFace* f = sfntFace(face))
        f->setEudcLink(FS_FaceRef(eudcFont, eudcFont ? eudcFace : 0));
}

FS_FaceRef FS_SfntFont::getEudcLink(int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->eudcLink() : FS_FaceRef();
}

// Called by eudcFontOf of another face when this font serves as its EUDC source. Glyphs with zero
// advance are reported as missing, and no vertical form is substituted.
unsigned short FS_SfntFont::getEudcCharGlyphID(int codePoint, int face)
{
    const FS_SfntFace* f = sfntFace(face);
    return f ? f->getEudcGlyphID(codePoint) : NO_GLYPH_ID;
}

} // namespace KwFontService_NS
