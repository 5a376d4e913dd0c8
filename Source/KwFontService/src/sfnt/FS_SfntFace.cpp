/*
 * Reads the tables of one font face in two stages and serves layout, vertical glyph and embedding
 * requests from them. The first stage checks the sfnt version and takes the metrics, style and
 * names needed to list the font; the second adds the outline, layout, character map and advance
 * tables. Both find their tables through the directory read at the very start, and later steps use
 * values set by earlier ones, so their order matters. The loaded flag is set last. Embedding
 * passes the directory to a writer object, made on demand, that selects and writes tables.
 */
#include "sfnt/FS_SfntFace.h"

#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_GSUBGPOSInfo.h"

#include <cstdlib>
#include <istream>
#include <new>
#include <string>

namespace KwFontService_NS {

namespace {

    // The sfnt version field read as a big-endian number; these three values spell four-letter
    // tags.
    constexpr uint32_t kOTTO = 0x4F54544Fu;
    constexpr uint32_t kTrue = 0x74727565u;
    constexpr uint32_t kTyp1 = 0x74797031u;

} // namespace

// The order of steps is binding: the values made up for a missing 'OS/2' come from 'head' and
// 'hhea', the names need to know whether Mac records count, and the fixed pitch flag depends on
// which 'OS/2' was used.
bool FS_SfntFace::readFontFile(std::istream& in, FS_FontFileType fileType, FS_TableError& err)
{
    bool dfont = fileType == FS_FILETYPE_DFONT;
    if (!directory_.read(in, dfont, err))
        return false;

    uint32_t version = directory_.sfntVersion();
    if (fileType == FS_FILETYPE_OPENTYPE || fileType == FS_FILETYPE_OPENTYPE_CID) {
        if (version != kOTTO)
            return err.set(0, "");
    } else if (fileType == FS_FILETYPE_TTC && version == kOTTO) {
        // A collection of CFF faces (the CJK fonts ship as such): each face
        // must be CID-keyed, which its load checks.
        cidKeyedCffOnly_ = true;
    } else if (version == kTrue) {
        // For version 'true' the three tables are tested ahead, so a face without them is turned
        // down quietly with code 0 instead of a table message.
        if (!directory_.has(fsTag("head")) || !directory_.has(fsTag("hhea"))
            || !directory_.has(fsTag("hmtx")))
            return err.set(0, "");
    } else if (version != 0x00010000u && version != kTyp1) {
        return err.set(0, "");
    }

    std::vector<uint8_t> b;
    const FS_TableEntry* head = directory_.find(fsTag("head"));
    if (!head)
        return err.set(1928, "'head' table not found");
    if (!fsReadAt(in, head->offset, 54, b))
        return err.set(1921, "'head' table read error");
    unitsPerEm_ = static_cast<int16_t>(readBE16(&b[18]));
    xMin_ = static_cast<int16_t>(readBE16(&b[36]));
    yMin_ = static_cast<int16_t>(readBE16(&b[38]));
    xMax_ = static_cast<int16_t>(readBE16(&b[40]));
    yMax_ = static_cast<int16_t>(readBE16(&b[42]));
    macStyle_ = readBE16(&b[44]);
    indexToLocFormat_ = static_cast<int16_t>(readBE16(&b[50]));

    const FS_TableEntry* hhea = directory_.find(fsTag("hhea"));
    if (!hhea)
        return err.set(1928, "'hhea' table not found");
    if (!fsReadAt(in, hhea->offset, 36, b))
        return err.set(1921, "'hhea' table read error");
    ascender_ = static_cast<int16_t>(readBE16(&b[4]));
    descender_ = static_cast<int16_t>(readBE16(&b[6]));
    lineGap_ = static_cast<int16_t>(readBE16(&b[8]));
    numberOfHMetrics_ = readBE16(&b[34]);

    if (const FS_TableEntry* os2 = directory_.find(fsTag("OS/2"))) {
        hasOS2_ = true;
        // Without an 'OS/2' table synthesizeOS2 sets the same flag, so a dfont takes Mac name
        // records either way. It has to be set before names_.read.
        if (dfont)
            macRecordsAllowed_ = true;
        if (!readOS2(in, *os2, err))
            return false;
    } else {
        hasOS2_ = false;
        // Only plain TrueType files and dfonts may lack the table; for collections and OpenType
        // files it is an error.
        if (fileType != FS_FILETYPE_TRUETYPE && !dfont)
            return err.set(1928, "'OS/2' table not found");
        synthesizeOS2(fileType);
    }
    // Holds for synthesized values, which leave winAscent 0, as well as for a table that stores 0.
    // Both values are replaced together. The descender is normally negative while winDescent is
    // unsigned, so -400 becomes 400.
    if (os2_.winAscent == 0) {
        os2_.winAscent = static_cast<uint16_t>(ascender_);
        os2_.winDescent = static_cast<uint16_t>(std::abs(descender_));
    }

    if (!names_.read(in, directory_.find(fsTag("name")), macRecordsAllowed_, err))
        return false;

    const FS_TableEntry* post = directory_.find(fsTag("post"));
    if (!post)
        return err.set(1928, "'post' table not found");
    if (!fsReadAt(in, post->offset, 32, b))
        return err.set(1921, "'post' table read error");
    // A signed 16.16 fixed-point number: 0xFFF40000 is -786432, and divided by 65536 gives -12
    // degrees.
    italicAngle_ = static_cast<float>(static_cast<int32_t>(readBE32(&b[4])) / 65536.0);
    underlinePosition_ = static_cast<int16_t>(readBE16(&b[8]));
    underlineThickness_ = static_cast<int16_t>(readBE16(&b[10]));
    // PANOSE family 2 (Latin text) with proportion 9 (monospaced). The flag in 'post' counts only
    // when the face has no 'OS/2' table.
    if (hasOS2_)
        fixedPitch_ = os2_.panose.bytes[0] == 2 && os2_.panose.bytes[3] == 9;
    else
        fixedPitch_ = readBE32(&b[12]) != 0;

    if (!readVertical(in, err))
        return false;
    names_.chooseDefault(fsDefaultLanguageId());
    return true;
}

bool FS_SfntFace::readOS2(std::istream& in, const FS_TableEntry& entry, FS_TableError& err)
{
    std::vector<uint8_t> b;
    // Reads at most 96 bytes and no more than the table has, so that a short table at the end of
    // the file is not a read error.
    uint32_t want = entry.length < 96 ? entry.length : 96;
    if (!fsReadAt(in, entry.offset, want, b))
        return err.set(1921, "'OS/2' table read error");
    // A table shorter than its version's fields leaves the missing ones 0.
    b.resize(96, 0);
    uint16_t version = readBE16(&b[0]);
    os2_.xAvgCharWidth = static_cast<int16_t>(readBE16(&b[2]));
    os2_.weight = readBE16(&b[4]);
    // Some fonts store the weight as 1 to 9: 4 becomes 400. A weight of 0 stays 0.
    if (os2_.weight < 10)
        os2_.weight *= 100;
    os2_.fsType = readBE16(&b[8]);
    os2_.familyClass[0] = b[30];
    os2_.familyClass[1] = b[31];
    for (int i = 0; i < 10; ++i)
        os2_.panose.bytes[i] = b[32 + size_t(i)];
    for (int i = 0; i < 4; ++i)
        os2_.unicodeRange[i] = readBE32(&b[42 + 4 * size_t(i)]);
    os2_.fsSelection = readBE16(&b[62]);
    os2_.firstCharIndex = readBE16(&b[64]);
    os2_.lastCharIndex = readBE16(&b[66]);
    os2_.typoAscender = static_cast<int16_t>(readBE16(&b[68]));
    os2_.typoDescender = static_cast<int16_t>(readBE16(&b[70]));
    os2_.typoLineGap = static_cast<int16_t>(readBE16(&b[72]));
    os2_.winAscent = readBE16(&b[74]);
    os2_.winDescent = readBE16(&b[76]);
    // Version 0 has no code page fields; bit 0, Latin 1, is assumed for it.
    if (version == 0) {
        os2_.codePageRange[0] = 1;
        os2_.codePageRange[1] = 0;
    } else {
        os2_.codePageRange[0] = readBE32(&b[78]);
        os2_.codePageRange[1] = readBE32(&b[82]);
    }
    // The heights and the default character came with version 2. For older tables they are set to
    // 0 whatever bytes follow.
    if (version >= 2) {
        os2_.xHeight = static_cast<int16_t>(readBE16(&b[86]));
        os2_.capHeight = static_cast<int16_t>(readBE16(&b[88]));
        os2_.defaultChar = readBE16(&b[90]);
    } else {
        os2_.xHeight = os2_.capHeight = 0;
        os2_.defaultChar = 0;
    }
    return true;
}

// Needs 'head' and 'hhea' to be read already. The windows ascent and descent stay 0 here, which
// makes readFontFile fill them from the 'hhea' values.
void FS_SfntFace::synthesizeOS2(FS_FontFileType)
{
    macRecordsAllowed_ = true;
    os2_ = FS_OS2Values();
    os2_.weight = (macStyle_ & 1) ? 700 : 400;
    // Bits 0 and 1 are Basic Latin and Latin-1 Supplement.
    os2_.unicodeRange[0] = 3;
    // Moves the style bits to their 'OS/2' places: bold from bit 0 to bit 5, italic from bit 1 to
    // bit 0. A macStyle of 3 gives 0x21.
    os2_.fsSelection = static_cast<uint16_t>(((macStyle_ & 1) << 5) | ((macStyle_ >> 1) & 1));
    os2_.typoAscender = ascender_;
    os2_.typoDescender = descender_;
    os2_.typoLineGap = lineGap_;
    os2_.codePageRange[0] = 1;
}

// Vertical metrics are optional: without 'vhea', or with a count but no 'vmtx', the count ends as
// 0 and the face is still accepted. That 0 also keeps readVerticalAdvances from reading.
bool FS_SfntFace::readVertical(std::istream& in, FS_TableError& err)
{
    std::vector<uint8_t> b;
    numOfLongVerMetrics_ = 0;
    if (const FS_TableEntry* vhea = directory_.find(fsTag("vhea"))) {
        if (!fsReadAt(in, vhea->offset, 36, b))
            return err.set(1921, "'vhea' table read error");
        vertAscent_ = static_cast<int16_t>(readBE16(&b[4]));
        vertDescent_ = static_cast<int16_t>(readBE16(&b[6]));
        vertLineGap_ = static_cast<int16_t>(readBE16(&b[8]));
        numOfLongVerMetrics_ = readBE16(&b[34]);
    }
    if (numOfLongVerMetrics_ != 0) {
        const FS_TableEntry* vmtx = directory_.find(fsTag("vmtx"));
        if (!vmtx) {
            numOfLongVerMetrics_ = 0;
            return true;
        }
        // The advances themselves are read with the use-time tables (a
        // collection of CJK faces would otherwise keep tens of thousands
        // per face that a run never asks for); a file too short for them
        // still fails here.
        if (!fsCanReadAt(in, vmtx->offset, uint64_t(numOfLongVerMetrics_) * 4))
            return err.set(1921, "'vmtx' table metric read error");
    }
    return true;
}

// Does nothing when there are no vertical metrics or an earlier attempt already stored them. The
// member is filled only after the whole read succeeded, so a failure leaves it empty for the next
// try.
bool FS_SfntFace::readVerticalAdvances(std::istream& in, FS_TableError& err)
{
    const FS_TableEntry* vmtx = directory_.find(fsTag("vmtx"));
    if (numOfLongVerMetrics_ <= 0 || !vmtx || !advanceHeights_.empty())
        return true;
    std::vector<uint8_t> b;
    if (!fsReadAt(in, vmtx->offset, uint64_t(numOfLongVerMetrics_) * 4, b))
        return err.set(1921, "'vmtx' table metric read error");
    std::vector<uint16_t> heights(static_cast<size_t>(numOfLongVerMetrics_));
    // Each long metric has four bytes: the advance height, kept, and the top side bearing,
    // skipped.
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = readBE16(&b[4 * i]);
    advanceHeights_ = std::move(heights);
    return true;
}

bool FS_SfntFace::readMaxp(std::istream& in, FS_TableError& err)
{
    numGlyphs_ = 0;
    const FS_TableEntry* maxp = directory_.find(fsTag("maxp"));
    if (!maxp)
        return true;
    std::vector<uint8_t> b;
    if (!fsReadAt(in, maxp->offset, 32, b)) {
        // Version 1.0 has 32 bytes, but the version used with CFF outlines has only 6 and may end
        // the file. A short read is thus an error only if the version is 1.0 or cannot be read.
        // For other versions the glyph count stays 0, meaning unknown.
        if (b.size() < 4 || readBE32(b.data()) == 0x00010000u)
            return err.set(1921, "'maxp' table read error");
        return true;
    }
    if (readBE32(b.data()) == 0x00010000u)
        numGlyphs_ = readBE16(&b[4]);
    return true;
}

// Takes any tag other than 'GDEF' and 'GPOS' as 'GSUB'. From 'GDEF' only the glyph class
// definition is kept. The results go straight into the members, so a failure can leave a table
// partly filled; loadTables clears them before it reads again.
bool FS_SfntFace::parseLayoutTable(uint32_t tag, const std::vector<uint8_t>& bytes, FS_TableError& err)
{
    using namespace FS_TrueTypeInfo;
    TTI_Bytes t(bytes.data(), bytes.size());
    if (tag == fsTag("GDEF")) {
        uint16_t offset = 0;
        bool badFormat = false;
        if (t.u16(4, offset))
            glyphClassDef_ = createClassDef(t, offset, &badFormat);
        if (badFormat)
            return err.set(1928, "'GDEF' glyph ClassDef error");
        return true;
    }
    const bool isGpos = tag == fsTag("GPOS");
    TTI_LayoutTable& table = isGpos ? gpos_ : gsub_;
    const std::string name = isGpos ? "'GPOS'" : "'GSUB'";
    // An offset of 0 means that the list is absent; it is skipped without an error.
    uint16_t scripts = 0, features = 0, lookups = 0;
    t.u16(4, scripts);
    t.u16(6, features);
    t.u16(8, lookups);
    // The script list text keeps the product's spelling.
    if (scripts != 0 && !readScriptList(table, t.from(scripts)))
        return err.set(1928, name + " sclipt list read error");
    if (features != 0 && !readFeatureList(table, t.from(features)))
        return err.set(1928, name + " feature list read error");
    if (lookups != 0 && !(isGpos ? readGPOSLookupList : readGSUBLookupList)(table, t.from(lookups)))
        return err.set(1928, name + " lookup list read error");
    return true;
}

bool FS_SfntFace::readLayoutTables(std::istream& in, FS_TableError& err)
{
    std::vector<uint8_t> b;
    struct LayoutTag {
        uint32_t tag;
        const char* name;
    };
    static constexpr LayoutTag kOrder[] = { { fsTag("GDEF"), "GDEF" }, { fsTag("GPOS"), "GPOS" },
        { fsTag("GSUB"), "GSUB" } };
    // Tables the face lacks are skipped, and the first one that fails ends the loop.
    for (const LayoutTag& layout : kOrder) {
        const FS_TableEntry* entry = directory_.find(layout.tag);
        if (!entry)
            continue;
        if (!fsReadAt(in, entry->offset, entry->length, b))
            return err.set(1921, std::string("'") + layout.name + "' table read error");
        if (!parseLayoutTable(layout.tag, b, err))
            return false;
    }
    return true;
}

GlyphClassDef FS_SfntFace::glyphClass(uint16_t glyph) const
{
    if (!glyphClassDef_ || glyph == 0xFFFF)
        return GLYPHCLASS_NONE;
    int c = glyphClassDef_->getClass(glyph);
    return c < 0 ? GLYPHCLASS_NONE : static_cast<GlyphClassDef>(c);
}

// A table without a default language system for the script is passed as null, so the handle can
// have one table, both or neither. It also gets a pointer to this face.
FS_GSUBGPOSInfo* FS_SfntFace::makeLayoutInfo(uint32_t scriptTag) const
{
    return new (std::nothrow) FS_GSUBGPOSInfo(this, gsub_.hasDefaultLangSys(scriptTag) ? &gsub_ : nullptr,
        gpos_.hasDefaultLangSys(scriptTag) ? &gpos_ : nullptr);
}

uint16_t FS_SfntFace::gsubVerticalGlyph(uint16_t glyph) const
{
    // A font can list 'vert' several times, for different scripts or languages. All these records
    // are searched, whatever the script, and the first substitute found wins.
    auto records = gsub_.featureIndex.equal_range(kVertTag);
    for (auto it = records.first; it != records.second; ++it) {
        for (uint16_t li : gsub_.features[it->second].lookupIndices) {
            const FS_TrueTypeInfo::TTI_Lookup* lookup = gsub_.lookup(li);
            if (!lookup)
                continue;
            for (const auto& sub : lookup->subtables) {
                uint16_t v = sub ? sub->getSubstitute(glyph) : 0xFFFF;
                if (v != 0xFFFF)
                    return v;
            }
        }
    }
    return 0xFFFF;
}

bool FS_SfntFace::hasCffOutlines() const
{
    return directory_.sfntVersion() == kOTTO;
}

// Can be called again after a failure: each costly step has its own test of whether its result is
// already there, such as a flag, a filled table or a count, and only 'maxp' is read anew. 'mort'
// must come after the layout tables, since it is consulted only when 'GSUB' has no 'vert' feature.
bool FS_SfntFace::loadTables(std::istream& in, FS_TableError& err)
{
    // A face with CFF outlines answers charset and string questions from
    // its 'CFF ' table; a damaged one fails the load with no message of its
    // own. TrueType faces never read it.
    if (!cffRead_ && directory_.sfntVersion() == kOTTO) {
        // Without a 'CFF ' table (outlines in 'CFF2' only) the face has no
        // glyph names, codes or program to show its text with: not loaded.
        const FS_TableEntry* entry = directory_.find(fsTag("CFF "));
        if (!entry)
            return err.set(0, "");
        // Starts from an empty object, so nothing of an earlier failed attempt is left in it.
        cff_ = FS_CffData();
        if (!cff_.read(in, entry->offset, entry->length))
            return err.set(0, "");
        // A name-keyed face of a collection would need Type 1 codes of its
        // own, which collections do not hand out: it is not loaded.
        if (cidKeyedCffOnly_ && !cff_.isCIDKeyed())
            return err.set(0, "");
        cffRead_ = true;
    }
    if (!layoutRead_) {
        // cffRead_ and layoutRead_ are set only after full success, so whatever a failed attempt
        // parsed is dropped here first.
        glyphClassDef_.reset();
        gsub_ = FS_TrueTypeInfo::TTI_LayoutTable();
        gpos_ = FS_TrueTypeInfo::TTI_LayoutTable();
        if (!readLayoutTables(in, err))
            return false;
        layoutRead_ = true;
    }
    if (!cmap_.hasSubtable()) {
        if (!cmap_.read(in, directory_.find(fsTag("cmap")), macRecordsAllowed_, err))
            return false;
    }
    if (!kern_.read(in, directory_.find(fsTag("kern")), err))
        return false;
    if (!readMaxp(in, err))
        return false;
    if (numberOfHMetrics_ != 0 && hmtx_.empty()) {
        if (!hmtx_.read(in, directory_.find(fsTag("hmtx")), numberOfHMetrics_, err))
            return false;
    }
    if (!readVerticalAdvances(in, err))
        return false;
    if (mort_.count() == -1) {
        const FS_TableEntry* mort = directory_.find(fsTag("mort"));
        // A face with a 'vert' feature takes its vertical forms from there.
        if (!mort || gsub_.hasFeature(kVertTag))
            mort_.markLookedFor();
        else if (!mort_.read(in, *mort, err))
            return false;
    }
    // Must stay the last step: the release store pairs with the acquire load in isLoaded, so a
    // thread that sees the flag also sees all the tables filled above.
    setLoaded();
    return true;
}

FS_SubsetDirectory* FS_SfntFace::subsetDirectory()
{
    // Made from the directory at the first write: most faces of the catalog
    // are never embedded.
    if (!subset_ && !directory_.records().empty()) {
        subset_ = std::make_unique<FS_SubsetDirectory>(directory_.offsetTable(), directory_.records());
        // The writers need to know whether 'loca' holds short or long offsets, which is stated in
        // 'head' and not in the directory.
        subset_->setIndexToLocFormat(indexToLocFormat_);
    }
    return subset_.get();
}

// The steps are chained: no directory or a failed selection answers false before anything is
// written. The selection is local, so the choice of tables does not carry over to the next call.
bool FS_SfntFace::getEmbedFont(std::istream& in, const std::vector<unsigned short>& glyphs,
    std::ostream& out, const uint32_t* tags)
{
    FS_TableSelection selection;
    FS_SubsetDirectory* subset = subsetDirectory();
    return subset && subset->selectTables(in, tags, selection)
        && subset->writeSubsetFont(in, glyphs, out, selection);
}

// Works like getEmbedFont, but with the fixed Type 42 table list in place of the caller's tags,
// and hands the glyph map to the writer.
bool FS_SfntFace::getPSEmbedFont(std::istream& in, const std::vector<unsigned short>& glyphs,
    std::ostream& out, FS_TTGlyphMap& map)
{
    FS_TableSelection selection;
    FS_SubsetDirectory* subset = subsetDirectory();
    return subset && subset->selectTables(in, kFsType42Tables, selection)
        && subset->writeType42Font(in, glyphs, out, map, selection);
}

// Takes no glyph list, so the selected tables are written without subsetting.
bool FS_SfntFace::getTableFont(std::istream& in, std::ostream& out, const uint32_t* tags)
{
    FS_TableSelection selection;
    FS_SubsetDirectory* subset = subsetDirectory();
    return subset && subset->selectTables(in, tags, selection)
        && subset->writeTables(in, out, selection);
}

} // namespace KwFontService_NS
