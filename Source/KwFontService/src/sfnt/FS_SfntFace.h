#pragma once

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CmapTable.h"
#include "sfnt/FS_HorizontalMetrics.h"
#include "sfnt/FS_KernTable.h"
#include "sfnt/FS_MortPairs.h"
#include "sfnt/FS_StreamRead.h"
#include "sfnt/FS_SubsetDirectory.h"
#include "sfnt/FS_TableDirectory.h"
#include "sfnt/SfntNameTable.h"
#include "sfnt/TTI_Layout.h"

#include <KwFontService/FS_FontTypes.h>

#include <KwCommon/KwLock.h>

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace KwFontService_NS {

class FS_NewTextMetricEx;
class FS_GSUBGPOSInfo;

// The values of the 'OS/2' table that the service keeps (synthesized from
// 'head' and 'hhea' for a TrueType font without one).
struct FS_OS2Values {
    int16_t xAvgCharWidth = 0;
    int32_t weight = 0; // 100..900
    uint16_t fsType = 0;
    uint8_t familyClass[2] = {}; // class, subclass
    PANOSE panose;
    uint32_t unicodeRange[4] = {};
    uint16_t fsSelection = 0;
    uint16_t firstCharIndex = 0;
    uint16_t lastCharIndex = 0;
    int16_t typoAscender = 0;
    int16_t typoDescender = 0;
    int16_t typoLineGap = 0;
    uint16_t winAscent = 0;
    uint16_t winDescent = 0;
    uint32_t codePageRange[2] = {};
    int16_t xHeight = 0;
    int16_t capHeight = 0;
    uint16_t defaultChar = 0;
};

// The tables of one sfnt face (a TrueType font, or one font of a
// collection). Read in two stages: readFontFile at registration (directory,
// 'head', 'hhea', 'OS/2', 'name', 'post', 'vhea'), loadTables at first use
// ('GDEF', 'GPOS', 'GSUB', 'cmap', 'kern', 'maxp', 'hmtx', 'vmtx', 'mort').
// Both read from a stream the caller opens; the file is not kept open.
// After loading, every query only reads and may run on any thread.
class FS_SfntFace {
public:
    FS_SfntFace() = default;
    FS_SfntFace(const FS_SfntFace&) = delete;
    FS_SfntFace& operator=(const FS_SfntFace&) = delete;

    // Parses the registration tables from the stream positioned at the
    // face's offset table. fileType is the owner's FS_FontFileType: it
    // decides the accepted versions and whether 'OS/2' may be missing. An
    // sfnt version that is not accepted answers false with err.code 0.
    bool readFontFile(std::istream& in, FS_FontFileType fileType, FS_TableError& err);
    // Reads the use-time tables; steps already done by an earlier, failed
    // attempt are skipped where their results are kept. Sets loaded().
    bool loadTables(std::istream& in, FS_TableError& err);

    // Tested outside the open lock by the owner, so it is atomic.
    bool isLoaded() const { return loaded_.load(std::memory_order_acquire); }
    void setLoaded() { loaded_.store(true, std::memory_order_release); }
    // Serialises loading without a stream (double-checked by the owner).
    KwCommonNS::KwLock& openLock() { return openLock_; }
    // True for the first caller only: a reader that opens the face on its
    // own (vertical advances) tries once, not on every glyph of a face that
    // fails to open.
    bool claimOwnOpen() { return !ownOpenTried_.exchange(true, std::memory_order_acq_rel); }

    void setUseZeroGlyphId(bool on) { useZeroGlyphId_ = on; }
    bool macRecordsAllowed() const { return macRecordsAllowed_; }

    // Directory, names and the tables kept.
    const FS_TableDirectory& directory() const { return directory_; }
    const SfntNameTable& names() const { return names_; }
    SfntNameTable& names() { return names_; }
    const FS_OS2Values& os2() const { return os2_; }
    bool hasOS2() const { return hasOS2_; }
    const FS_CmapTable& cmap() const { return cmap_; }
    const FS_KernTable& kern() const { return kern_; }
    const FS_HorizontalMetrics& hmtx() const { return hmtx_; }
    uint16_t numGlyphs() const { return numGlyphs_; }
    int unitsPerEm() const { return unitsPerEm_; }
    int indexToLocFormat() const { return indexToLocFormat_; }
    uint16_t macStyle() const { return macStyle_; }
    float italicAngle() const { return italicAngle_; }
    bool isFixedPitch() const { return fixedPitch_; }
    int numberOfHMetrics() const { return numberOfHMetrics_; }
    int numOfLongVerMetrics() const { return numOfLongVerMetrics_; }
    // The writers' copy of the directory, made on first request (the
    // writers hold the open lock); null before the directory was read.
    FS_SubsetDirectory* subsetDirectory();
    // The 'CFF ' table of a face with CFF outlines, read by loadTables;
    // empty for every other face.
    const FS_CffData& cff() const { return cff_; }
    // Whether the face has CFF outlines (sfnt version 'OTTO').
    bool hasCffOutlines() const;

    // Style of the face.
    int getWeight() const { return os2_.weight; }
    bool isItalic() const { return (os2_.fsSelection & 1) != 0; }
    // Family class 12 (symbolic), or class 0 with names only in the
    // Windows Symbol encoding.
    bool isSymbolic() const;
    bool isSerifLike() const;
    bool isScriptLike() const;

    // Character maps. Glyph 0xFFFF means no glyph.
    uint16_t lookupGlyph(int codePoint) const { return cmap_.lookup(codePoint, useZeroGlyphId_); }
    uint16_t getGlyphID(int codePoint, bool vertical) const;
    // One glyph per code point of the text; after the first character
    // without a glyph (given the default character's glyph) later ones stay
    // 0xFFFF. out needs room for text.length() glyphs.
    bool getGlyphIDs(const icu::UnicodeString& text, uint16_t* out, int& count, bool vertical,
        int* firstMissing) const;
    // The glyph of a code point when this face serves as an EUDC font:
    // only glyphs with a non-zero advance count.
    uint16_t getEudcGlyphID(int codePoint) const;
    // Whether an end-user-defined character has a glyph in the face's
    // linked EUDC font or, else, in the catalog's default EUDC font.
    bool hasEudcGlyph(int codePoint) const;
    // That EUDC font and its glyph; (null, 0) when there is none.
    FS_FaceRef eudcFontOf(int codePoint, uint16_t& glyph) const;
    uint16_t variationSequence(int base, int selector) const
    {
        return cmap_.variationSequence(base, selector, useZeroGlyphId_);
    }
    // Vertical forms: the GSUB 'vert' feature, else 'mort' pairs.
    bool hasVerticalSubstitutes() const { return gsub_.hasFeature(kVertTag) || mort_.count() > 0; }
    uint16_t mortVerticalGlyph(uint16_t glyph) const { return mort_.verticalGlyph(glyph); }
    // The first single substitution of the 'vert' feature's lookups that
    // gives a glyph, 0xFFFF for none.
    uint16_t gsubVerticalGlyph(uint16_t glyph) const;

    // OpenType layout ('GDEF' glyph classes, 'GSUB', 'GPOS'), read by
    // loadTables and only read afterwards.
    const FS_TrueTypeInfo::TTI_LayoutTable& gsub() const { return gsub_; }
    const FS_TrueTypeInfo::TTI_LayoutTable& gpos() const { return gpos_; }
    // The 'GDEF' class of a glyph; -1 without one.
    GlyphClassDef glyphClass(uint16_t glyph) const;
    // Parses one of 'GDEF', 'GPOS' and 'GSUB' from the whole table's bytes
    // (loadTables does this for each table the face has).
    bool parseLayoutTable(uint32_t tag, const std::vector<uint8_t>& bytes, FS_TableError& err);
    // A new handle for the script (the caller deletes it); null when it
    // cannot be allocated.
    FS_GSUBGPOSInfo* makeLayoutInfo(uint32_t scriptTag) const;

    // Metrics (sizes: negative = em size, positive = cell height, 0 = font
    // units where allowed). windowsMode selects the "windows" OpenType
    // metrics mode of the font configuration.
    bool getOutlineTextMetrics(FS_NewTextMetricEx& out, int size, bool windowsMode) const;
    float getTextWidth(const icu::UnicodeString& text, int size, bool vertical,
        int* firstMissing) const;
    // The advance getTextWidth adds for a character that has a glyph; false
    // for one without (getTextWidth then gives the default character's).
    bool getCharAdvance(int codePoint, bool vertical, uint16_t& advance) const;
    // getTextWidth's scaling of summed advances (design units) to size.
    float scaleTextAdvance(double units, int size) const;
    float getGlyphWidth(uint16_t glyph, int size, bool vertical) const;
    // The advance of a glyph standing upright in a column of vertical
    // text: its 'vmtx' advance height, or the em for a face without
    // vertical metrics or not loaded; scaled like getGlyphWidth (size 0:
    // design units).
    float getGlyphAdvanceHeight(uint16_t glyph, int size) const;
    float getDefaultCharWidth(int size) const;
    float getXHeight() const;
    bool hasPairKerningInfo(bool vertical) const { return kern_.hasPairs(vertical); }
    float getPairKerningValue(uint16_t first, uint16_t second, int size, bool vertical) const;
    FS_EMBEDSTATUS getEmbedStatus() const;
    bool isEmbeddable() const { return getEmbedStatus() == FS_EMBED_OK; }

    // The font that serves this face's end-user-defined characters; not
    // counted. (null, 0) when there is none.
    const FS_FaceRef& eudcLink() const { return eudcLink_; }
    void setEudcLink(const FS_FaceRef& link) { eudcLink_ = link; }

    // Embedding (see FS_SubsetDirectory); the stream is the font file.
    bool getEmbedFont(std::istream& in, const std::vector<unsigned short>& glyphs,
        std::ostream& out, const uint32_t* tags);
    bool getPSEmbedFont(std::istream& in, const std::vector<unsigned short>& glyphs,
        std::ostream& out, FS_TTGlyphMap& map);
    // Every table, or the listed ones, unchanged as a stand-alone font.
    bool getTableFont(std::istream& in, std::ostream& out, const uint32_t* tags);

private:
    bool readOS2(std::istream& in, const FS_TableEntry& entry, FS_TableError& err);
    void synthesizeOS2(FS_FontFileType fileType);
    // 'vhea' and the check that the file holds the long vertical metrics
    // (registration); the metrics themselves (first use).
    bool readVertical(std::istream& in, FS_TableError& err);
    bool readVerticalAdvances(std::istream& in, FS_TableError& err);
    bool readMaxp(std::istream& in, FS_TableError& err);
    bool readLayoutTables(std::istream& in, FS_TableError& err);
    static constexpr uint32_t kVertTag = 0x76657274u; // 'vert'
    float scaleDivisor(int size) const;
    // A glyph's 'hmtx' advance, or its 'vmtx' advance height, scaled to
    // size (0: design units); a missing glyph (0xFFFF) takes the default
    // character's (looked up as a vertical glyph when vertical), or 0
    // without one.
    float scaledGlyphMetric(uint16_t glyph, int size, bool vertical, bool height) const;
    // Design units scaled to size (0: the units as they are).
    float scaleDesignUnits(float units, int size) const;
    // The 'hmtx' advance of a glyph; 0 for a glyph id at or past the
    // face's glyph count (when 'maxp' gives one), which has no glyph.
    uint16_t advanceOf(uint32_t glyph) const;
    // The 'vmtx' advance height of a glyph (glyphs past the long metrics
    // share the last one), or the em without vertical metrics.
    uint32_t advanceHeightOf(uint32_t glyph) const;

    FS_TableDirectory directory_;
    std::unique_ptr<FS_SubsetDirectory> subset_;
    bool hasOS2_ = false;
    FS_OS2Values os2_;
    SfntNameTable names_;
    // 'head'
    int unitsPerEm_ = 0;
    int16_t xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
    uint16_t macStyle_ = 0;
    int16_t indexToLocFormat_ = 0;
    // 'hhea'
    int16_t ascender_ = 0, descender_ = 0, lineGap_ = 0;
    int32_t numberOfHMetrics_ = -1;
    FS_HorizontalMetrics hmtx_;
    // 'vhea' / 'vmtx'
    int16_t vertAscent_ = 0, vertDescent_ = 0, vertLineGap_ = 0;
    int32_t numOfLongVerMetrics_ = -1;
    std::vector<uint16_t> advanceHeights_;
    // 'post'
    float italicAngle_ = 0;
    int16_t underlinePosition_ = 0, underlineThickness_ = 0;
    bool fixedPitch_ = false;
    FS_CmapTable cmap_;
    FS_MortPairs mort_;
    uint16_t numGlyphs_ = 0;
    FS_KernTable kern_;
    std::unique_ptr<FS_TrueTypeInfo::TTI_ClassDef> glyphClassDef_;
    FS_TrueTypeInfo::TTI_LayoutTable gsub_;
    FS_TrueTypeInfo::TTI_LayoutTable gpos_;
    bool layoutRead_ = false;
    FS_CffData cff_;
    bool cffRead_ = false;
    // A CFF face of a collection: loaded only when CID-keyed.
    bool cidKeyedCffOnly_ = false;
    bool macRecordsAllowed_ = false;
    bool useZeroGlyphId_ = false;
    std::atomic<bool> loaded_ { false };
    KwCommonNS::KwLock openLock_;
    std::atomic<bool> ownOpenTried_ { false };
    FS_FaceRef eudcLink_;
};

} // namespace KwFontService_NS
