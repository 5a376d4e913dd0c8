#include <RynFont/RyStringWithGlyphInfo.h>

#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include "RyOpenTypeTag.h"

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/GlyphIDArray.h>

#include <RynCommon/RyChar.h>

#include <KwCommon/KwChar.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace RynFont {

namespace {

constexpr char16_t kPlaceholder = 0xFFFF;

bool isBlankOrBreak(UChar32 c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20;
}

// Whether text is a read-only view into store's text (a text that was
// changed in place has a buffer of its own, which never lies inside the
// store's).
bool glyphStringIsViewOf(const UnicodeString& text, const std::shared_ptr<const UnicodeString>& store)
{
    if (!store || text.isBogus())
        return false;
    const char16_t* base = store->getBuffer();
    const char16_t* view = text.getBuffer();
    return base && view && view >= base && view + text.length() <= base + store->length();
}

// The store a piece of text reads from: the one text is a view of, else
// text itself (sharing its buffer, or copying it when short).
std::shared_ptr<const UnicodeString> glyphStringStoreOf(
    const UnicodeString& text, const std::shared_ptr<const UnicodeString>& store)
{
    if (glyphStringIsViewOf(text, store))
        return store;
    return std::make_shared<const UnicodeString>(text);
}

// Pieces at least this long are read where they are; shorter ones are
// copied, so that a short piece never holds a long text alive.
constexpr int32_t kGlyphStringViewAtLeast = 1024;

// A piece of a text in a buffer of its own length. The substring
// constructor leaves room to grow (a quarter more and 128 units), more than
// a line's piece usually holds, and the piece is kept as long as its page.
UnicodeString exactPiece(const UnicodeString& source, int32_t start, int32_t length)
{
    UnicodeString piece;
    char16_t* buffer = length > 0 ? piece.getBuffer(length) : nullptr;
    if (!buffer)
        return UnicodeString(source, start, length);
    source.extract(start, length, buffer);
    piece.releaseBuffer(length);
    return piece;
}

// The first substituted position of a string nothing was substituted in.
constexpr int32_t kNoneSubstituted = 2147483647;

// The kerning of the replaced range [rs, re) of a string with the given
// kerning: the same table (nothing when it was not built), empty when none
// of the range's pairs is kerned. Entry 0 (the pair across the cut) is
// never read.
template <typename Kerning>
Kerning kerningSlice(const Kerning& source, int32_t rs, int32_t re)
{
    Kerning slice = source;
    if (!source.table || source.count == 0)
        return slice;
    const size_t from = source.offset + static_cast<size_t>(rs);
    const size_t count = std::min(static_cast<size_t>(re - rs),
        source.count > static_cast<size_t>(rs) ? source.count - static_cast<size_t>(rs) : 0);
    slice.offset = from;
    slice.count = count >= 2 && source.lastNonZero > from ? count : 0;
    return slice;
}

// Whether a cut before position `at` of the glyphs falls inside a cluster:
// the nearest glyph before it that stands for characters stands for some
// from `at` on too (a ligature whose later letters would go to the other
// piece, where no glyph stands for them). Positions that stand for nothing
// (letters a ligature absorbed, blanks left without a glyph) are passed
// over; a position that stands for characters starts a cluster.
bool cutsCluster(const std::vector<GlyphIDPosition>& glyphs, int32_t at)
{
    if (at <= 0 || static_cast<size_t>(at) >= glyphs.size()
        || glyphs[static_cast<size_t>(at)].getCorrespondLength() > 0)
        return false;
    for (int32_t j = at - 1; j >= 0; --j) {
        const int32_t length = glyphs[static_cast<size_t>(j)].getCorrespondLength();
        if (length > 0)
            return j + length > at;
    }
    return false;
}

} // namespace

RyStringWithGlyphInfo::RyStringWithGlyphInfo() = default;

RyStringWithGlyphInfo::RyStringWithGlyphInfo(const UnicodeString& text, int ctrl, const RyFont* font)
{
    setText(text, ctrl, font);
}

RyStringWithGlyphInfo::RyStringWithGlyphInfo(
    const RyStringWithGlyphInfo& source, const UnicodeString& text, const RyFont* font)
{
    setText(text, source.ctrlFlag_, font);
}

RyStringWithGlyphInfo::RyStringWithGlyphInfo(const RyStringWithGlyphInfo& other)
    : strScript_(other.strScript_)
    , correspond_(other.correspond_)
    , finishedText_(other.finishedText_)
    , missingGlyph_(other.missingGlyph_)
    , glyphIDInfo_(other.glyphIDInfo_)
    , firstSubstituted_(other.firstSubstituted_)
    , substitutedType_(other.substitutedType_)
    , ctrlFlag_(other.ctrlFlag_)
    , flags_(other.flags_)
    , pairKerning_ { other.pairKerning_[0], other.pairKerning_[1] }
    , advanceSums_(other.advanceSums_)
    , countedStart_(other.countedStart_)
    , countedEnd_(other.countedEnd_)
    , counted_(other.counted_)
{
    copyTextsFrom(other);
}

void RyStringWithGlyphInfo::copyTextsFrom(const RyStringWithGlyphInfo& other)
{
    // A view is copied as a view of the same store; a text of its own is
    // copied as ICU copies strings (sharing a long buffer).
    auto copyOne = [](UnicodeString& text, std::shared_ptr<const UnicodeString>& store,
                       const UnicodeString& from, const std::shared_ptr<const UnicodeString>& fromStore) {
        if (glyphStringIsViewOf(from, fromStore)) {
            std::shared_ptr<const UnicodeString> kept = fromStore;
            text.setTo(false, from.getBuffer(), from.length());
            store = std::move(kept);
        } else {
            text = from;
            store.reset();
        }
    };
    copyOne(text_, textStore_, other.text_, other.textStore_);
    copyOne(replacedText_, replacedStore_, other.replacedText_, other.replacedStore_);
    dropSpliceStores();
}

void RyStringWithGlyphInfo::viewTextsOf(
    const RyStringWithGlyphInfo& src, int32_t start, int32_t length, int32_t rs, int32_t re)
{
    // The stores first: src may be this string.
    std::shared_ptr<const UnicodeString> textStore = glyphStringStoreOf(src.text_, src.textStore_);
    std::shared_ptr<const UnicodeString> replacedStore
        = glyphStringStoreOf(src.replacedText_, src.replacedStore_);
    // A piece of a spliced text hands the pair of stores on (the rest of
    // a paragraph cut at a plain break after a hyphenated one).
    const bool splice = src.spliceStore_ && textStore.get() == &src.spliceStore_->text;
    std::shared_ptr<SpliceStore> spliceStore = splice ? src.spliceStore_ : nullptr;
    std::shared_ptr<SpliceStore> spliceSpare = splice ? src.spliceSpare_ : nullptr;
    const char16_t* text = src.text_.getBuffer() + start;
    const char16_t* replaced = src.replacedText_.getBuffer() + rs;
    text_.setTo(false, text, length);
    replacedText_.setTo(false, replaced, re - rs);
    textStore_ = std::move(textStore);
    replacedStore_ = std::move(replacedStore);
    spliceStore_ = std::move(spliceStore);
    spliceSpare_ = std::move(spliceSpare);
}

RyStringWithGlyphInfo& RyStringWithGlyphInfo::operator=(const RyStringWithGlyphInfo& other)
{
    if (this == &other)
        return *this;
    clearPairKerningInfo();
    copyTextsFrom(other);
    strScript_ = other.strScript_;
    correspond_ = other.correspond_;
    finishedText_ = other.finishedText_;
    missingGlyph_ = other.missingGlyph_;
    glyphIDInfo_ = other.glyphIDInfo_;
    firstSubstituted_ = other.firstSubstituted_;
    substitutedType_ = other.substitutedType_;
    ctrlFlag_ = other.ctrlFlag_;
    flags_ = other.flags_;
    pairKerning_[0] = other.pairKerning_[0];
    pairKerning_[1] = other.pairKerning_[1];
    advanceSums_ = other.advanceSums_;
    countedStart_ = other.countedStart_;
    countedEnd_ = other.countedEnd_;
    counted_ = other.counted_;
    return *this;
}

RyStringWithGlyphInfo::~RyStringWithGlyphInfo() = default;

namespace {

void addSpaces(const char16_t* units, int32_t from, int32_t to, int32_t sign, RyStringWithGlyphInfo::SpaceCounts& c)
{
    // Branch-free, so that the compiler counts many units at a time.
    int32_t spaces = 0;
    int32_t nbsp = 0;
    int32_t zeroWidth = 0;
    for (int32_t i = from; i < to; ++i) {
        const char16_t u = units[i];
        spaces += static_cast<int32_t>(u == u' ');
        nbsp += static_cast<int32_t>(u == 0x00A0);
        zeroWidth += static_cast<int32_t>(u == 0x200B);
    }
    c.spaces += sign * spaces;
    c.nbsp += sign * nbsp;
    c.zeroWidth += sign * zeroWidth;
}

} // namespace

RyStringWithGlyphInfo::SpaceCounts RyStringWithGlyphInfo::countSpaces(int32_t start, int32_t end)
{
    const char16_t* units = text_.getBuffer();
    if (countedStart_ != start || countedStart_ < 0 || countedEnd_ > text_.length()) {
        countedStart_ = start;
        countedEnd_ = start;
        counted_ = SpaceCounts();
    }
    if (end >= countedEnd_) {
        addSpaces(units, countedEnd_, end, 1, counted_);
    } else if (countedEnd_ - end <= end - start) {
        addSpaces(units, end, countedEnd_, -1, counted_);
    } else {
        counted_ = SpaceCounts();
        addSpaces(units, start, end, 1, counted_);
    }
    countedEnd_ = end;
    return counted_;
}

void RyStringWithGlyphInfo::setText(const UnicodeString& text, int ctrl, const RyFont* font)
{
    text_ = text;
    textStore_.reset();
    dropSpliceStores();
    countedStart_ = -1;
    flags_ &= static_cast<uint16_t>(~(FLAG_TREATED | FLAG_ZERIZEV | FLAG_ZERIZEV_FONT));
    ctrlFlag_ = static_cast<uint16_t>(ctrl);
    if (font) {
        if (font->getGlyphIDCash(0x2010) != 0xFFFF)
            ctrlFlag_ |= CTRL_HAS_HYPHEN;
        if (font->getGlyphIDCash(0x2011) != 0xFFFF)
            ctrlFlag_ |= CTRL_HAS_NB_HYPHEN;
        if (font->getFontManager()->isZerizevEnabled()) {
            flags_ |= FLAG_ZERIZEV;
            if (font->isZerizevFont())
                flags_ |= FLAG_ZERIZEV_FONT;
        } else if (font->isZerizevFont()) {
            // Without Zerizev support a Zerizev font shows only what it has
            // in common with Unicode.
            RynCommon::RyChar::zerizev2compatible(text_);
            if (text_.isEmpty())
                text_ = UnicodeString(char16_t(0x3000));
        }
    }
    missingGlyph_ = -1;
    glyphIDInfo_.clear();
    replaceSpecialChars();
    clearPairKerningInfo();
}

const UnicodeString& RyStringWithGlyphInfo::replaceSpecialChars()
{
    correspond_.clear();
    advanceSums_.clear();
    replacedText_ = text_;
    replacedStore_.reset();
    bool removal = false;
    const int32_t n = replacedText_.length();
    auto remove = [&](int32_t i) {
        replacedText_.setCharAt(i, kPlaceholder);
        removal = true;
    };
    // The units are read from the text: no replacement touches a unit
    // before the loop reaches it. Printable ASCII is defined, has no mirror
    // and is replaced by nothing.
    const char16_t* units = text_.getBuffer();
    const bool rtl = (ctrlFlag_ & CTRL_RTL) != 0;
    for (int32_t i = 0; i < n; ++i) {
        const char16_t u = units[i];
        if (u >= 0x20 && u < 0x7F && !rtl)
            continue;
        if (U16_IS_LEAD(u)) {
            // A pair is one code point; a lead unit without its trail stays.
            if (i + 1 < n && U16_IS_TRAIL(units[i + 1])) {
                const UChar32 c = U16_GET_SUPPLEMENTARY(u, units[i + 1]);
                if (c >= 0xE0100 && c <= 0xE01EF) {
                    replacedText_.setCharAt(i, kPlaceholder);
                    replacedText_.setCharAt(i + 1, kPlaceholder);
                    ctrlFlag_ |= CTRL_HAS_IVS;
                }
                ++i;
            }
            continue;
        }
        switch (u) {
        case 0x0009:
            replacedText_.setCharAt(i, 0x0020);
            continue;
        case 0x00A0:
            if (ctrlFlag_ & CTRL_NBSP_TO_SPACE)
                replacedText_.setCharAt(i, 0x0020);
            continue;
        case 0x00AD:
            if (!(ctrlFlag_ & CTRL_KEEP_SOFT_HYPHEN))
                remove(i);
            continue;
        case 0x200E:
        case 0x200F:
        case 0x202A:
        case 0x202B:
        case 0x202C:
        case 0x202D:
        case 0x202E:
        case 0x2060:
        case 0xFEFF:
            remove(i);
            continue;
        case 0x200C:
        case 0x200D:
            if (!(ctrlFlag_ & CTRL_KEEP_ZWNJ_ZWJ))
                remove(i);
            continue;
        case 0x2010:
            if (!(ctrlFlag_ & CTRL_HAS_HYPHEN))
                replacedText_.setCharAt(i, 0x002D);
            continue;
        case 0x2011:
            if (!(ctrlFlag_ & CTRL_HAS_NB_HYPHEN))
                replacedText_.setCharAt(i, 0x002D);
            continue;
        case 0x0651:
            // The shadda goes before a vowel sign it follows.
            if (i > 0) {
                const char16_t before = replacedText_.charAt(i - 1);
                if ((before >= 0x064B && before <= 0x0650) || before == 0x0652) {
                    replacedText_.setCharAt(i - 1, 0x0651);
                    replacedText_.setCharAt(i, before);
                    continue;
                }
            }
            break;
        default:
            if (u >= 0xFE00 && u <= 0xFE0F) {
                replacedText_.setCharAt(i, kPlaceholder);
                continue;
            }
            break;
        }
        if (!(flags_ & FLAG_ZERIZEV) && KwCommonNS::KwChar::isUndefined(u))
            replacedText_.setCharAt(i, kPlaceholder);
        else if (ctrlFlag_ & CTRL_RTL)
            replacedText_.setCharAt(i, static_cast<char16_t>(u_charMirror(u)));
    }
    if (removal) {
        std::vector<int32_t> correspond(static_cast<size_t>(n) + 1);
        UnicodeString kept;
        char16_t* out = kept.getBuffer(n);
        const char16_t* in = replacedText_.getBuffer();
        int32_t count = 0;
        for (int32_t i = 0; i < n; ++i) {
            correspond[static_cast<size_t>(i)] = count;
            if (in[i] != kPlaceholder)
                out[count++] = in[i];
        }
        correspond[static_cast<size_t>(n)] = count;
        kept.releaseBuffer(count);
        correspond_.assign(std::move(correspond));
        replacedText_ = kept;
    }
    finishedText_.remove();
    return replacedText_;
}

void RyStringWithGlyphInfo::finishText()
{
    if (replacedText_.indexOf(kPlaceholder) < 0) {
        // Nothing to leave out: the finished text shares the replaced one.
        finishedText_ = replacedText_;
    } else {
        finishedText_.remove();
        for (int32_t i = 0; i < replacedText_.length(); ++i) {
            if (replacedText_.charAt(i) != kPlaceholder)
                finishedText_.append(replacedText_.charAt(i));
        }
    }
    if (ctrlFlag_ & CTRL_RTL) {
        finishedText_.reverse();
        std::reverse(glyphIDInfo_.begin(), glyphIDInfo_.end());
    }
    flags_ |= FLAG_FINISHED;
}

void RyStringWithGlyphInfo::refinishText()
{
    flags_ &= static_cast<uint16_t>(~FLAG_FINISHED);
    finishText();
}

void RyStringWithGlyphInfo::setSubstitutedText(
    const UnicodeString& text, const std::vector<int32_t>& map, bool keep)
{
    if (!map.empty()) {
        if (keep || correspond_.empty()) {
            correspond_.assign(map);
        } else {
            std::vector<int32_t> mapped = correspond_.values();
            for (int32_t& position : mapped) {
                if (position >= 0 && static_cast<size_t>(position) < map.size())
                    position = map[static_cast<size_t>(position)];
            }
            correspond_.assign(std::move(mapped));
        }
    }
    replacedText_ = text;
    replacedStore_.reset();
    advanceSums_.clear();
}

void RyStringWithGlyphInfo::truncateText(int start, int length, const RyStringWithGlyphInfo* source)
{
    const RyStringWithGlyphInfo& src = source ? *source : *this;
    const int32_t textLength = src.text_.length();
    start = std::clamp(start, 0, textLength);
    length = std::clamp(length, 0, textLength - start);

    int32_t rs = start;
    int32_t re = start + length;
    if (!src.correspond_.empty() && static_cast<size_t>(start + length) < src.correspond_.size()) {
        rs = src.correspond_[static_cast<size_t>(start)];
        re = src.correspond_[static_cast<size_t>(start + length)];
    }
    const int32_t replacedLength = src.replacedText_.length();
    rs = std::clamp(rs, 0, replacedLength);
    re = std::clamp(re, rs, replacedLength);

    // A cut inside a cluster (a ligature broken at a hyphen, or by a break
    // anywhere) would leave letters of one piece without a glyph and the
    // other piece's glyph standing for letters it does not hold: the piece
    // is shaped again from its own text instead.
    const bool reshape = cutsCluster(src.glyphIDInfo_, rs) || cutsCluster(src.glyphIDInfo_, re);
    std::vector<GlyphIDPosition> glyphs;
    if (!src.glyphIDInfo_.empty() && !reshape) {
        const size_t from = std::min(static_cast<size_t>(rs), src.glyphIDInfo_.size());
        const size_t to = std::min(static_cast<size_t>(re), src.glyphIDInfo_.size());
        glyphs.assign(src.glyphIDInfo_.begin() + static_cast<ptrdiff_t>(from),
            src.glyphIDInfo_.begin() + static_cast<ptrdiff_t>(to));
    }
    // A long piece reads the source's entries (less its start) in place.
    RyCharCorrespondence correspond;
    if (!src.correspond_.empty() && static_cast<size_t>(start + length) < src.correspond_.size())
        correspond.assignSlice(src.correspond_, static_cast<size_t>(start), static_cast<size_t>(length) + 1, rs);
    RyAdvanceSums sums;
    sums.assignSlice(src.advanceSums_, rs, re);

    flags_ &= static_cast<uint16_t>(~FLAG_FINISHED);
    if (source && source != this) {
        flags_ = static_cast<uint16_t>((flags_ & ~FLAG_TREATED) | (source->flags_ & FLAG_TREATED));
        ctrlFlag_ = source->ctrlFlag_;
        missingGlyph_ = -1;
    }
    if (reshape) {
        flags_ &= static_cast<uint16_t>(~FLAG_TREATED);
        substitutedType_ = SUBST_NONE;
        firstSubstituted_ = kNoneSubstituted;
        missingGlyph_ = -1;
    }
    glyphIDInfo_ = std::move(glyphs);
    correspond_ = std::move(correspond);
    // The counted range stays valid for a head of the same text.
    const bool keepCounted = &src == this && start == 0 && countedStart_ == 0 && countedEnd_ <= length;
    if (start > 0 && length >= kGlyphStringViewAtLeast) {
        // A long rest: read where it stands.
        viewTextsOf(src, start, length, rs, re);
    } else {
        // A head, or a short piece: a text of its own (made before either
        // text changes, as src may be this string).
        UnicodeString text = exactPiece(src.text_, start, length);
        UnicodeString replaced = exactPiece(src.replacedText_, rs, re - rs);
        text_ = text;
        replacedText_ = replaced;
        textStore_.reset();
        replacedStore_.reset();
        dropSpliceStores();
    }
    if (!keepCounted)
        countedStart_ = -1;
    advanceSums_ = std::move(sums);
    // The kerning tables follow the replaced text: a long piece reads its
    // entries of the source's tables; a short one builds them again unless
    // it kept the start of its own replaced text.
    if (rs != 0 || (source && source != this)) {
        if (re - rs >= kGlyphStringViewAtLeast) {
            for (int direction = 0; direction < 2; ++direction)
                pairKerning_[direction] = kerningSlice(src.pairKerning_[direction], rs, re);
        } else {
            clearPairKerningInfo();
        }
    }
}

bool RyStringWithGlyphInfo::spliceSoftHyphens(
    const RyStringWithGlyphInfo& source, const UnicodeString& head, int32_t from, int ctrl)
{
    const UnicodeString& text = source.text_;
    const int32_t total = text.length();
    constexpr uint16_t kContentFlags = CTRL_KEEP_SOFT_HYPHEN | CTRL_NBSP_TO_SPACE | CTRL_RTL;
    if (&source == this || from < 0 || from >= total || head.isEmpty()
        || (ctrl & kContentFlags) != (source.ctrlFlag_ & kContentFlags)
        || (source.ctrlFlag_ & (CTRL_KEEP_SOFT_HYPHEN | CTRL_RTL | CTRL_HAS_IVS)) != 0
        || !(source.flags_ & FLAG_TREATED) || !source.glyphIDInfo_.empty()
        || source.substitutedType_ != SUBST_NONE || source.firstSubstituted_ != kNoneSubstituted)
        return false;
    // One walk over the head: letters the replacement keeps as they are,
    // one unit each, standing as the source's units from `from` on, and
    // soft hyphens, which it leaves out. The rest is the source's own text
    // (it is copied, never compared).
    const char16_t* units = head.getBuffer();
    const char16_t* sourceUnits = text.getBuffer();
    const int32_t n = head.length();
    std::vector<int32_t> headEntries(static_cast<size_t>(n));
    int32_t letters = 0;
    for (int32_t i = 0; i < n; ++i) {
        headEntries[static_cast<size_t>(i)] = letters;
        const char16_t u = units[i];
        if (u == 0x00AD)
            continue;
        if (u >= 0x0590 || U16_IS_SURROGATE(u) || !u_isalpha(u) || from + letters >= total
            || sourceUnits[from + letters] != u)
            return false;
        ++letters;
    }
    const int32_t restStart = from + letters;
    if (letters == 0 || total - restStart < kGlyphStringViewAtLeast)
        return false;
    // The head's letters stand one for one in the source's replaced text.
    int32_t rs = from;
    int32_t rr = restStart;
    if (!source.correspond_.empty()) {
        if (static_cast<size_t>(total) >= source.correspond_.size())
            return false;
        rs = source.correspond_[static_cast<size_t>(from)];
        rr = source.correspond_[static_cast<size_t>(restStart)];
    }
    const int32_t re = source.replacedText_.length();
    if (rs < 0 || rr - rs != letters || rr > re)
        return false;

    RyCharCorrespondence correspond;
    correspond.assignSlice(source.correspond_, static_cast<size_t>(restStart),
        static_cast<size_t>(total - restStart) + 1, rs);
    correspond.prepend(headEntries);

    std::shared_ptr<const UnicodeString> replacedStore
        = glyphStringStoreOf(source.replacedText_, source.replacedStore_);
    RyAdvanceSums sums;
    sums.assignSlice(source.advanceSums_, rs, re);

    if (!spliceInPlace(source, head, restStart)) {
        // The joined text: the head, then the source's text from
        // restStart, made the first store of a pair for the next pieces.
        auto store = std::make_shared<SpliceStore>();
        store->text = UnicodeString(n + total - restStart, 0, 0);
        store->text.append(head).append(text, restStart, total - restStart);
        store->cleanFrom = n;
        text_.setTo(false, store->text.getBuffer(), store->text.length());
        textStore_ = std::shared_ptr<const UnicodeString>(store, &store->text);
        spliceStore_ = std::move(store);
        spliceSpare_.reset();
    }
    replacedText_.setTo(false, source.replacedText_.getBuffer() + rs, re - rs);
    replacedStore_ = std::move(replacedStore);
    correspond_ = std::move(correspond);
    for (int direction = 0; direction < 2; ++direction)
        pairKerning_[direction] = kerningSlice(source.pairKerning_[direction], rs, re);
    advanceSums_ = std::move(sums);
    strScript_ = source.strScript_;
    finishedText_.remove();
    missingGlyph_ = -1;
    glyphIDInfo_.clear();
    firstSubstituted_ = source.firstSubstituted_;
    substitutedType_ = source.substitutedType_;
    ctrlFlag_ = static_cast<uint16_t>(ctrl | (source.ctrlFlag_ & (CTRL_HAS_HYPHEN | CTRL_HAS_NB_HYPHEN)));
    flags_ = static_cast<uint16_t>(source.flags_ & ~FLAG_FINISHED);
    countedStart_ = -1;
    return true;
}

bool RyStringWithGlyphInfo::spliceInPlace(
    const RyStringWithGlyphInfo& source, const UnicodeString& head, int32_t restStart)
{
    const std::shared_ptr<SpliceStore>& viewed = source.spliceStore_;
    if (!viewed || source.textStore_.get() != &viewed->text || !glyphStringIsViewOf(source.text_, source.textStore_))
        return false;
    const int32_t storeLength = viewed->text.length();
    const int32_t total = source.text_.length();
    const int32_t n = head.length();
    // Where the source's rest stands in the store; the head goes just
    // before it.
    const auto at = static_cast<int32_t>(source.text_.getBuffer() - viewed->text.getBuffer()) + restStart;
    if (at - n < 0 || viewed->cleanFrom > at)
        return false;
    // The other store, when nothing reads it any more and its rest is
    // still the text it was made with; else a copy of the viewed one.
    const std::shared_ptr<SpliceStore>& spare = source.spliceSpare_;
    std::shared_ptr<SpliceStore> target;
    if (spare && spare.use_count() == 1 && spare->text.length() == storeLength && spare->cleanFrom <= at) {
        target = spare;
    } else {
        target = std::make_shared<SpliceStore>();
        target->text = UnicodeString(viewed->text.getBuffer(), storeLength);
        target->cleanFrom = viewed->cleanFrom;
    }
    char16_t* units = target->text.getBuffer(-1);
    if (!units)
        return false;
    std::memcpy(units + (at - n), head.getBuffer(), static_cast<size_t>(n) * sizeof(char16_t));
    target->text.releaseBuffer(storeLength);
    target->cleanFrom = at;
    text_.setTo(false, target->text.getBuffer() + (at - n), n + total - restStart);
    textStore_ = std::shared_ptr<const UnicodeString>(target, &target->text);
    spliceSpare_ = viewed;
    spliceStore_ = std::move(target);
    return true;
}

bool RyStringWithGlyphInfo::makeGlyphIDInfo(const RyFont* font, std::vector<GlyphIDPosition>* target)
{
    std::vector<GlyphIDPosition>& out = target ? *target : glyphIDInfo_;
    out.clear();
    const int32_t n = replacedText_.length();
    if (n == 0)
        return false;
    std::vector<unsigned short> ids(static_cast<size_t>(n));
    int count = 0;
    int missing = -1;
    if (!font->fontInfo()->getGlyphIDs(replacedText_, ids.data(), count, false, &missing))
        return false;
    missingGlyph_ = missing;
    out.resize(static_cast<size_t>(n));
    int k = 0;
    for (int32_t i = 0; i < n && k < count; i = replacedText_.moveIndex32(i, 1), ++k) {
        const unsigned short glyph = ids[static_cast<size_t>(k)];
        GlyphIDPosition& position = out[static_cast<size_t>(k)];
        if (glyph == 0xFFFF) {
            position.setGlyph(0xFFFF, static_cast<GlyphClassDef>(-1), 0, false);
        } else {
            const bool mark = u_charDirection(replacedText_.char32At(i)) == U_DIR_NON_SPACING_MARK;
            position.setGlyph(glyph, font->getGlyphClassDef(glyph), font->getGlyphWidthRaw(glyph), mark);
        }
    }
    return true;
}

bool RyStringWithGlyphInfo::kerningGposProc(const RyFont* font)
{
    uint32_t scriptTag = 0;
    switch (strScript_.getCode()) {
    case USCRIPT_COMMON:
    case USCRIPT_LATIN:
        scriptTag = openTypeTag('l', 'a', 't', 'n');
        break;
    case USCRIPT_CYRILLIC:
        scriptTag = openTypeTag('c', 'y', 'r', 'l');
        break;
    case USCRIPT_GREEK:
        scriptTag = openTypeTag('g', 'r', 'e', 'k');
        break;
    default:
        return false;
    }
    const uint32_t kern = openTypeTag('k', 'e', 'r', 'n');
    FS_GSUBGPOSInfo* info = font->getGSUBGPOSInfo(scriptTag);
    if (!FS_FontInfo::hasGSUBInfo(info) || !FS_FontInfo::hasGPOSFeature(info, kern))
        return false;
    if (glyphIDInfo_.empty()) {
        if (!makeGlyphIDInfo(font, nullptr))
            return false;
        size_t k = 0;
        for (int32_t i = 0; i < replacedText_.length() && k < glyphIDInfo_.size();
             i = replacedText_.moveIndex32(i, 1), ++k) {
            if (isBlankOrBreak(replacedText_.char32At(i)))
                glyphIDInfo_[k] = GlyphIDPosition();
        }
    }
    bool applied = false;
    for (size_t i = 0; i < glyphIDInfo_.size(); ++i)
        applied |= FS_FontInfo::processGPOS(info, kern, glyphIDInfo_, static_cast<int>(i), false);
    return applied;
}

std::span<const float> RyStringWithGlyphInfo::setupPairKerningInfo(const RyFont* font, bool vertical)
{
    PairKerning& stored = pairKerning_[vertical ? 1 : 0];
    if (stored.table)
        return std::span<const float>(stored.table->data() + stored.offset, stored.count);
    // Built here, then kept unchanged (copies and long pieces share it).
    auto built = std::make_shared<std::vector<float>>();
    stored = PairKerning { built, 0, 0, 0 };
    std::vector<float>* table = built.get();
    const int32_t n = replacedText_.length();
    if (!glyphIDInfo_.empty() || n < 2)
        return std::span<const float>();
    FS_FontInfo* face = font->fontInfo();
    if (face->hasPairKerningInfo(vertical)) {
        table->assign(static_cast<size_t>(n), 0.0f);
        const int unitSize = font->getUnitSize();
        // A Type 1 font kerns its characters: the glyph ids the font
        // control gives it are its codes.
        const KwFontService_NS::FS_FontFileType type = face->getFontFileType();
        const bool byCharacter
            = type == KwFontService_NS::FS_FILETYPE_AFM || type == KwFontService_NS::FS_FILETYPE_PFM;
        auto kerned = [&](UChar32 c) {
            return static_cast<unsigned short>(byCharacter ? (c <= 0xFFFF ? c : 0xFFFF) : font->getGlyphIDCash(c));
        };
        UChar32 previous = replacedText_.char32At(0);
        for (int32_t i = replacedText_.moveIndex32(0, 1); i < n; i = replacedText_.moveIndex32(i, 1)) {
            const UChar32 current = replacedText_.char32At(i);
            if (!isBlankOrBreak(previous) && !isBlankOrBreak(current)) {
                (*table)[static_cast<size_t>(i)]
                    = face->getPairKerningValue(kerned(previous), kerned(current), -unitSize, vertical);
            }
            previous = current;
        }
    } else {
        if (kerningGposProc(font)) {
            table->assign(static_cast<size_t>(n), 0.0f);
            const float scale = font->getScalingUnit();
            size_t k = 1;
            for (int32_t i = replacedText_.moveIndex32(0, 1); i < n && k < glyphIDInfo_.size();
                 i = replacedText_.moveIndex32(i, 1), ++k) {
                const GlyphIDPosition& before = glyphIDInfo_[k - 1];
                if (before.hasGlyph())
                    (*table)[static_cast<size_t>(i)] = scale * static_cast<float>(before.getMoveX2() - before.getWidth());
            }
        }
        glyphIDInfo_.clear();
    }
    if (std::all_of(table->begin(), table->end(), [](float v) { return v == 0.0f; }))
        table->clear();
    stored.count = table->size();
    for (size_t i = table->size(); i-- > 0;) {
        if ((*table)[i] != 0.0f) {
            stored.lastNonZero = i;
            break;
        }
    }
    return std::span<const float>(table->data(), table->size());
}

bool RyStringWithGlyphInfo::hasPairKerningInfo(bool vertical) const
{
    const PairKerning& table = pairKerning_[vertical ? 1 : 0];
    return table.table && table.count != 0;
}

void RyStringWithGlyphInfo::clearPairKerningInfo()
{
    pairKerning_[0] = PairKerning();
    pairKerning_[1] = PairKerning();
}

void RyStringWithGlyphInfo::setPairKerningIntoGlyphInfo(const RyFont* font, bool vertical)
{
    if (glyphIDInfo_.size() < 2)
        return;
    FS_FontInfo* face = font->fontInfo();
    if (!face->hasPairKerningInfo(vertical)) {
        kerningGposProc(font);
        return;
    }
    GlyphIDPosition* left = nullptr;
    for (GlyphIDPosition& position : glyphIDInfo_) {
        if (!position.hasGlyph())
            continue;
        if (left) {
            position.addMoveX1(static_cast<int>(
                face->getPairKerningValue(left->getGlyphID(), position.getGlyphID(), 0, vertical)));
        }
        left = &position;
    }
}

int RyStringWithGlyphInfo::getWidthGlyphIDInfo(int start, int end) const
{
    // The positions that stand for the characters [start, end): those
    // whose characters begin at or after start and end at or before end.
    int width = 0;
    int count = 0;
    for (const GlyphIDPosition& position : glyphIDInfo_) {
        const int before = count;
        count += position.getCorrespondLength();
        if (count > end)
            break;
        if (before >= start && position.hasGlyph())
            width += position.getMoveX();
    }
    return width;
}

void RyStringWithGlyphInfo::getGlyphIDArray(GlyphIDArray& out, int start, int count) const
{
    out.clear();
    const int size = static_cast<int>(glyphIDInfo_.size());
    const int from = std::max(start, 0);
    const int to = count < 0 ? size : static_cast<int>(std::min<long long>(size, static_cast<long long>(start) + count));
    for (int i = from; i < to; ++i) {
        const GlyphIDPosition& position = glyphIDInfo_[static_cast<size_t>(i)];
        if (position.hasGlyph())
            out.push_back(position.getGlyphIDClassPair());
    }
}

void RyStringWithGlyphInfo::getGlyphIDArray(GlyphIDArray& out) const
{
    getGlyphIDArray(out, 0, static_cast<int>(glyphIDInfo_.size()));
}

int RyStringWithGlyphInfo::getGlyphIDIndexAdvance(int index) const
{
    const int size = static_cast<int>(glyphIDInfo_.size());
    for (int i = std::max(index, 0); i < size; ++i) {
        if (glyphIDInfo_[static_cast<size_t>(i)].hasGlyph())
            return i;
    }
    return size;
}

int RyStringWithGlyphInfo::countChar32(int start, int length) const
{
    if (!glyphIDInfo_.empty()) {
        return static_cast<int>(std::count_if(glyphIDInfo_.begin(), glyphIDInfo_.end(),
            [](const GlyphIDPosition& p) { return p.getCorrespondLength() >= 1; }));
    }
    if (text_ == replacedText_ || start != 0 || (length != -1 && length != text_.length()))
        return text_.countChar32(start, length < 0 ? INT32_MAX : length);
    return replacedText_.countChar32();
}

bool RyStringWithGlyphInfo::needGlyphSubstitution(const RynCommon::RyScript& script)
{
    const int32_t code = script.getCode();
    return code == USCRIPT_ARABIC || code == USCRIPT_DEVANAGARI || code == USCRIPT_HEBREW || code == USCRIPT_THAI;
}

bool RyStringWithGlyphInfo::includeZWNJZWJinReplacedText(const RynCommon::RyScript& script)
{
    return script.getCode() == USCRIPT_DEVANAGARI;
}

} // namespace RynFont
