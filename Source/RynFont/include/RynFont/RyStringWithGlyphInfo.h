#pragma once

#include <RynFont/RyAdvanceSums.h>
#include <RynFont/RyCharCorrespondence.h>
#include <RynFont/RynFontExport.h>

#include <KwFontService/GlyphIDPosition.h>

#include <RynCommon/RyScript.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace KwFontService_NS {
class GlyphIDArray;
} // namespace KwFontService_NS

namespace RynFont {

using icu::UnicodeString;
using KwFontService_NS::GlyphIDArray;
using KwFontService_NS::GlyphIDPosition;

class RyFont;

// The text of one text run: the text the caller gave, a replaced text
// without the characters that are never drawn (and with a few
// substitutions), the correspondence from positions of the given text to
// positions of the replaced text, optionally positioned glyphs, per-
// direction pair-kerning tables and the finished text that renderers
// write. A plain value used by one thread at a time.
class RYNFONT_API RyStringWithGlyphInfo {
public:
    // Bits of the control flags.
    enum CtrlFlag : uint16_t {
        CTRL_KEEP_SOFT_HYPHEN = 0x0001,
        CTRL_NBSP_TO_SPACE = 0x0002,
        CTRL_RTL = 0x0004,
        CTRL_HAS_HYPHEN = 0x0100,
        CTRL_HAS_NB_HYPHEN = 0x0200,
        CTRL_HAS_IVS = 0x0400,
        CTRL_KEEP_ZWNJ_ZWJ = 0x4000,
    };
    // Kinds of substitution, a bit set.
    enum SubstitutedType : int32_t {
        SUBST_NONE = 0,
    };

    RyStringWithGlyphInfo();
    // setText with the three.
    RyStringWithGlyphInfo(const UnicodeString& text, int ctrl, const RyFont* font);
    // setText with the text, the source's control flags and the font.
    RyStringWithGlyphInfo(const RyStringWithGlyphInfo& source, const UnicodeString& text,
        const RyFont* font);
    RyStringWithGlyphInfo(const RyStringWithGlyphInfo& other);
    RyStringWithGlyphInfo& operator=(const RyStringWithGlyphInfo& other);
    ~RyStringWithGlyphInfo();
    void clone(const RyStringWithGlyphInfo& source) { *this = source; }

    void setText(const UnicodeString& text, int ctrl, const RyFont* font);
    // Rebuilds the replaced text and the correspondence from the text.
    const UnicodeString& replaceSpecialChars();
    // The finished text: the replaced text without placeholders, reversed
    // for right-to-left presentation (the glyphs too).
    void finishText();
    void refinishText();
    void setSubstitutedText(const UnicodeString& text)
    {
        replacedText_ = text;
        replacedStore_.reset();
        advanceSums_.clear();
    }
    void setSubstitutedText(const UnicodeString& text, const std::vector<int32_t>& map, bool keep);
    // Keeps [start, start + length) of the source's text (this string when
    // source is null). A long piece that does not start the text (the rest
    // of a paragraph after a line break) reads the source's text and
    // measurements where they are instead of copying them, so that cutting
    // a long text line by line costs each line, not the rest of the text.
    void truncateText(int start, int length, const RyStringWithGlyphInfo* source);
    // Makes this string joined: head, the rest of a word with soft hyphens
    // put between its letters, followed by the source's text from where
    // the word's letters end (the rest of a paragraph after a hyphenated
    // break, with the word's other points for the next line). head's
    // letters, without the soft hyphens, are the source's units from
    // `from` on. The text is written into one of a pair of stores that
    // the pieces of a paragraph hand on (only the head's units; the rest
    // stands there already), copied only when that store is not free;
    // the replaced text, its advance sums and kerning are the source's
    // from `from` (the soft hyphens are left out of it), read in place.
    // False, with nothing changed, when the string cannot be made so (the
    // caller then sets the text anew): a short rest, soft hyphens kept,
    // right-to-left text, glyphs of the source's own, or a head that is
    // not such a piece of letters. ctrl: the control flags setText would
    // be given.
    bool spliceSoftHyphens(const RyStringWithGlyphInfo& source, const UnicodeString& head, int32_t from, int ctrl);
    // Glyph ids and raw widths of the replaced text into target (the
    // string's own positions when null); false when the face cannot give
    // them.
    bool makeGlyphIDInfo(const RyFont* font, std::vector<GlyphIDPosition>* target);
    // The pair-kerning table of a direction, built on first use: one value
    // per UTF-16 position of the replaced text, in units of unitSize per
    // em; empty when nothing is kerned.
    // The view stays valid while the string keeps its table (until its
    // text changes or the string goes).
    std::span<const float> setupPairKerningInfo(const RyFont* font, bool vertical);
    bool hasPairKerningInfo(bool vertical) const;
    void setPairKerningIntoGlyphInfo(const RyFont* font, bool vertical);
    // Summed advances of the positions standing for the characters of the
    // replaced range [start, end), in the face's units.
    int getWidthGlyphIDInfo(int start, int end) const;
    void getGlyphIDArray(GlyphIDArray& out, int start, int count) const;
    void getGlyphIDArray(GlyphIDArray& out) const;
    int getGlyphIDIndexAdvance(int index) const;
    int countChar32(int start, int length) const;

    // Right-to-left scripts whose glyphs the text control substitutes.
    static bool needGlyphSubstitution(const RynCommon::RyScript& script);
    static bool includeZWNJZWJinReplacedText(const RynCommon::RyScript& script);

    const UnicodeString& getOriginalText() const { return text_; }
    const UnicodeString& getNormalizedText() const { return text_; }
    const RynCommon::RyScript& getStrScript() const { return strScript_; }
    void setStrScript(const RynCommon::RyScript& script) { strScript_ = script; }
    const UnicodeString& getReplacedText() const { return replacedText_; }
    // The correspondence as a list (made on first use for a long piece);
    // getCorrespondence reads it in place.
    const std::vector<int32_t>& getCorrespond() const { return correspond_.values(); }
    const RyCharCorrespondence& getCorrespondence() const { return correspond_; }
    const UnicodeString& getFinishedText() const { return finishedText_; }
    int hasMissingGlyph() const { return missingGlyph_; }
    std::vector<GlyphIDPosition>& getGlyphIDInfo() { return glyphIDInfo_; }
    const std::vector<GlyphIDPosition>& getGlyphIDInfo() const { return glyphIDInfo_; }
    void setGlyphIDInfo(const std::vector<GlyphIDPosition>& info) { glyphIDInfo_ = info; }
    bool hasGlyphIDInfo() const { return !glyphIDInfo_.empty(); }
    void clearGlyphIDInfo() { glyphIDInfo_.clear(); }
    int getFirstSubstituted() const { return firstSubstituted_; }
    void setFirstSubstituted(int position) { firstSubstituted_ = position; }
    int getSubstitutedType() const { return substitutedType_; }
    void setSubstitutedType(int type) { substitutedType_ |= type; }
    uint16_t getCtrlFlag() const { return ctrlFlag_; }
    bool isFinished() const { return (flags_ & FLAG_FINISHED) != 0; }
    bool isTreatedGlyphIDInfo() const { return (flags_ & FLAG_TREATED) != 0; }
    void setTreatedGlyphIDInfo() { flags_ |= FLAG_TREATED; }
    bool hasZerizevCode() const { return (flags_ & FLAG_ZERIZEV_FONT) != 0; }
    // The running advance sums of the replaced text, made by the font that
    // measures it; emptied whenever the replaced text changes.
    RyAdvanceSums& getAdvanceSums() { return advanceSums_; }

    // How many U+0020, U+00A0 and U+200B the units [start, end) of the
    // text hold (0 <= start <= end <= its length). The last range counted
    // is kept, so that ranges growing or shrinking at one end (as line
    // breaking measures them) count only the difference.
    struct SpaceCounts {
        int32_t spaces = 0;
        int32_t nbsp = 0;
        int32_t zeroWidth = 0;
    };
    SpaceCounts countSpaces(int32_t start, int32_t end);

private:
    enum Flag : uint16_t {
        FLAG_FINISHED = 0x1,
        FLAG_TREATED = 0x2,
        FLAG_ZERIZEV = 0x4,
        FLAG_ZERIZEV_FONT = 0x8,
    };

    void clearPairKerningInfo();
    bool kerningGposProc(const RyFont* font);
    // Makes text_ and replacedText_ views of [start, start + length) and
    // [rs, re) of the source's texts, sharing their stores.
    void viewTextsOf(const RyStringWithGlyphInfo& src, int32_t start, int32_t length, int32_t rs,
        int32_t re);
    // Takes the other string's texts, sharing its stores where its texts
    // are views of them.
    void copyTextsFrom(const RyStringWithGlyphInfo& other);
    // The joined text of spliceSoftHyphens written into a store of the
    // pair the source hands on; false, with nothing changed, when it
    // cannot be (the source's text was not made so, or does not read its
    // rest as it was first stored).
    bool spliceInPlace(const RyStringWithGlyphInfo& source, const UnicodeString& head, int32_t restStart);
    void dropSpliceStores()
    {
        spliceStore_.reset();
        spliceSpare_.reset();
    }

    UnicodeString text_;
    // The stores text_ and replacedText_ are read-only views into, when
    // they are (see truncateText): the whole texts of the run this piece
    // was cut from, shared by its pieces and never changed. A text changed
    // in place stops being a view (the string copies itself first).
    std::shared_ptr<const UnicodeString> textStore_;
    std::shared_ptr<const UnicodeString> replacedStore_;
    // The writable stores of a paragraph's pieces after hyphenated breaks:
    // each such piece is its word's rest with soft hyphens followed by the
    // paragraph's rest, so writing the word's rest just before the
    // paragraph's rest in a store that holds it gives the piece without
    // copying the rest. Two stores take turns: the piece being split
    // still reads the one it views (spliceStore_, which textStore_ then
    // shares) while the next piece is written into the other
    // (spliceSpare_), which is written only while nothing else holds it.
    // Copies of a string do not take them.
    struct SpliceStore {
        UnicodeString text;
        // Every unit from here on is still the text the store was made
        // with.
        int32_t cleanFrom = 0;
    };
    std::shared_ptr<SpliceStore> spliceStore_;
    std::shared_ptr<SpliceStore> spliceSpare_;
    RynCommon::RyScript strScript_ = RynCommon::RyScript(USCRIPT_COMMON);
    UnicodeString replacedText_;
    RyCharCorrespondence correspond_;
    UnicodeString finishedText_;
    int32_t missingGlyph_ = -1;
    std::vector<GlyphIDPosition> glyphIDInfo_;
    int32_t firstSubstituted_ = 2147483647;
    int32_t substitutedType_ = 0;
    uint16_t ctrlFlag_ = 0;
    uint16_t flags_ = 0;
    // A kerning table of one direction: built once for a text, never
    // changed after, and shared by the copies of the string and by the long
    // pieces cut from it (a pair's value depends on the pair alone), each
    // reading its own entries [offset, offset + count). None until built.
    struct PairKerning {
        std::shared_ptr<const std::vector<float>> table;
        size_t offset = 0;
        size_t count = 0;
        // The last entry of the table that is not zero: a piece after it
        // has nothing kerned.
        size_t lastNonZero = 0;
    };
    PairKerning pairKerning_[2];
    RyAdvanceSums advanceSums_;
    // The last range countSpaces counted (none when countedStart_ < 0);
    // forgotten whenever the text changes.
    int32_t countedStart_ = -1;
    int32_t countedEnd_ = -1;
    SpaceCounts counted_;
};

} // namespace RynFont
