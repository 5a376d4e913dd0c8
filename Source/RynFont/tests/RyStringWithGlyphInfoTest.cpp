#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <FreeTypeOracle.h>
#include "RyFontManagerTestPeer.h"
#include "TestCatalog.h"

#include <KwFontService/GlyphIDArray.h>

#include <hb.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <memory>
#include <string>
#include <vector>

using namespace RynFont;
using KwCommonNS::KwValue;
using RynFontTest::TestCatalog;

namespace {

using S = RyStringWithGlyphInfo;

std::vector<int32_t> v(std::initializer_list<int32_t> items)
{
    return std::vector<int32_t>(items);
}

class RyStringTest : public ::testing::Test {
protected:
    RyFont* create(const char16_t* family)
    {
        return manager_->createFont(nameOf(family), 400, KwFontService_NS::FS_STYLE_NORMAL, KwWritingMode(), KwValue());
    }

    KwCommonNS::KwPtr<RyFontManager> manager_ = makeManager();
};

// HarfBuzz's glyphs and advances for a text with every feature off.
struct HarfBuzzGlyphs {
    std::vector<unsigned> glyphs;
    std::vector<int> advances;
};

HarfBuzzGlyphs shapeWithoutFeatures(const std::string& file, const UnicodeString& text)
{
    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    const int upem = static_cast<int>(hb_face_get_upem(face));
    hb_font_set_scale(font, upem, upem);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.getBuffer()), text.length(), 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    std::vector<hb_feature_t> off;
    for (const char* tag : { "kern", "liga", "clig", "calt", "ccmp", "locl", "mark", "mkmk", "rlig", "dlig" }) {
        hb_feature_t f;
        hb_feature_from_string(tag, -1, &f);
        f.value = 0;
        off.push_back(f);
    }
    hb_shape(font, buffer, off.data(), static_cast<unsigned>(off.size()));
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    HarfBuzzGlyphs out;
    for (unsigned i = 0; i < count; ++i) {
        out.glyphs.push_back(info[i].codepoint);
        out.advances.push_back(pos[i].x_advance);
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return out;
}

} // namespace

TEST(RyStringReplaceTest, SpecialCharacters)
{
    struct Case {
        const char16_t* text;
        int ctrl;
        const char16_t* replaced;
        std::vector<int32_t> correspond;
    };
    const Case cases[] = {
        { u"a\u200Eb", 0, u"ab", v({ 0, 1, 1, 2 }) },
        { u"a\u200Bb", 0, u"a\u200Bb", {} },
        { u"a\tb", 0, u"a b", {} },
        { u"a\u00A0b", 0, u"a\u00A0b", {} },
        { u"a\u00A0b", S::CTRL_NBSP_TO_SPACE, u"a b", {} },
        { u"co\u00ADop", 0, u"coop", v({ 0, 1, 2, 2, 3, 4 }) },
        { u"co\u00ADop", S::CTRL_KEEP_SOFT_HYPHEN, u"co\u00ADop", {} },
        { u"\u202Ax\u202C\u2060\uFEFF\u200F", 0, u"x", v({ 0, 0, 1, 1, 1, 1, 1 }) },
        { u"a\u200Db", 0, u"ab", v({ 0, 1, 1, 2 }) },
        { u"a\u200Db", S::CTRL_KEEP_ZWNJ_ZWJ, u"a\u200Db", {} },
        { u"x\u2010y\u2011z", 0, u"x-y-z", {} },
        { u"x\u2010y\u2011z", S::CTRL_HAS_HYPHEN | S::CTRL_HAS_NB_HYPHEN, u"x\u2010y\u2011z", {} },
        // The shadda goes first.
        { u"\u0628\u064E\u0651", 0, u"\u0628\u0651\u064E", {} },
        { u"\u0628\u0651\u064E", 0, u"\u0628\u0651\u064E", {} },
        // A variation selector is a placeholder; it asks no removal pass.
        { u"\u845B\uFE0F", 0, u"\u845B\uFFFF", {} },
        { u"\u845B\U000E0100", 0, u"\u845B\uFFFF\uFFFF", {} },
        // Placeholders go with a removal pass.
        { u"\u845B\U000E0100\u200E", 0, u"\u845B", v({ 0, 1, 1, 1, 1 }) },
        { u"a\u0378b", 0, u"a\uFFFFb", {} },
        { u"\U0001F600", 0, u"\U0001F600", {} },
        // Right-to-left: mirror images.
        { u"(a<b)", S::CTRL_RTL, u")a>b(", {} },
    };
    for (const Case& c : cases) {
        RyStringWithGlyphInfo str(c.text, c.ctrl, nullptr);
        EXPECT_EQ(utf8(str.getReplacedText()), utf8(c.replaced)) << utf8(c.text);
        EXPECT_EQ(str.getCorrespond(), c.correspond) << utf8(c.text);
        EXPECT_EQ(str.getOriginalText(), UnicodeString(c.text));
    }
    // A lone lead surrogate stays as it is.
    const char16_t lone[] = { 0xD800, u'a' };
    RyStringWithGlyphInfo str(UnicodeString(lone, 2), 0, nullptr);
    EXPECT_EQ(str.getReplacedText(), UnicodeString(lone, 2));

    RyStringWithGlyphInfo ivs(u"\u845B\U000E0100", 0, nullptr);
    EXPECT_TRUE(ivs.getCtrlFlag() & S::CTRL_HAS_IVS);
}

TEST(RyStringReplaceTest, FinishedText)
{
    RyStringWithGlyphInfo selector(u"\u845B\uFE0F", 0, nullptr);
    selector.finishText();
    EXPECT_EQ(utf8(selector.getFinishedText()), "\u845B");
    EXPECT_TRUE(selector.isFinished());

    RyStringWithGlyphInfo rtl(u"(ab\U0001F600)", S::CTRL_RTL, nullptr);
    rtl.finishText();
    // Mirrored, then reversed by code points.
    EXPECT_EQ(utf8(rtl.getFinishedText()), "(\U0001F600ba)");
    rtl.refinishText();
    EXPECT_EQ(utf8(rtl.getFinishedText()), "(\U0001F600ba)");
}

TEST_F(RyStringTest, HyphensFollowTheFont)
{
    for (const char16_t* family : { u"DejaVu Sans", u"Liberation Serif", u"Noto Sans", u"IPAGothic" }) {
        RyFont* font = create(family);
        RyStringWithGlyphInfo str(u"a\u2010b", 0, font);
        const bool has = font->getGlyphIDCash(0x2010) != 0xFFFF;
        EXPECT_EQ(utf8(str.getReplacedText()), has ? "a\u2010b" : "a-b") << utf8(family);
        EXPECT_EQ((str.getCtrlFlag() & S::CTRL_HAS_HYPHEN) != 0, has);
    }
}

TEST(RyStringTruncateTest, KeepsARangeOfBothTexts)
{
    // Without a correspondence both texts keep the same range.
    RyStringWithGlyphInfo plain(u"Hello world", 0, nullptr);
    plain.truncateText(6, 5, nullptr);
    EXPECT_EQ(utf8(plain.getOriginalText()), "world");
    EXPECT_EQ(utf8(plain.getReplacedText()), "world");
    EXPECT_TRUE(plain.getCorrespond().empty());

    // With one, the replaced range follows it and the kept part starts at 0.
    const RyStringWithGlyphInfo source(u"a\u200Eb\u200Ecd", S::CTRL_NBSP_TO_SPACE, nullptr);
    ASSERT_EQ(source.getCorrespond(), v({ 0, 1, 1, 2, 2, 3, 4 }));
    RyStringWithGlyphInfo piece;
    piece.truncateText(2, 3, &source);
    EXPECT_EQ(utf8(piece.getOriginalText()), "b\u200Ec");
    EXPECT_EQ(utf8(piece.getReplacedText()), "bc");
    EXPECT_EQ(piece.getCorrespond(), v({ 0, 1, 1, 2 }));
    EXPECT_EQ(piece.getCtrlFlag(), S::CTRL_NBSP_TO_SPACE);

    RyStringWithGlyphInfo self(source);
    self.truncateText(2, 3, nullptr);
    EXPECT_EQ(utf8(self.getReplacedText()), "bc");
    EXPECT_EQ(self.getCorrespond(), v({ 0, 1, 1, 2 }));

    // Ranges beyond the text are cut to it.
    RyStringWithGlyphInfo beyond(source);
    beyond.truncateText(4, 100, nullptr);
    EXPECT_EQ(utf8(beyond.getOriginalText()), "cd");
    EXPECT_EQ(utf8(beyond.getReplacedText()), "cd");
    beyond.truncateText(-4, -1, nullptr);
    EXPECT_TRUE(beyond.getOriginalText().isEmpty());
}

// A short piece (a line's part of a paragraph) is kept as long as its page:
// both its texts take no more room than they hold.
TEST(RyStringTruncateTest, ShortPiecesHoldNoRoomToGrow)
{
    std::u16string long_text;
    for (int i = 0; i < 40; ++i)
        long_text += u"word\u00A0of a paragraph ";
    const RyStringWithGlyphInfo source(long_text.c_str(), S::CTRL_NBSP_TO_SPACE, nullptr);
    for (const int length : { 40, 200, 700 }) {
        RyStringWithGlyphInfo piece;
        piece.truncateText(30, length, &source);
        ASSERT_EQ(piece.getOriginalText().length(), length);
        EXPECT_EQ(piece.getOriginalText(), source.getOriginalText().tempSubString(30, length));
        EXPECT_LE(piece.getOriginalText().getCapacity(), length + 8) << length;
        EXPECT_LE(piece.getReplacedText().getCapacity(), piece.getReplacedText().length() + 8) << length;
    }
}

// A piece cut inside a ligature (a hyphenated "af-firmed", a break
// anywhere) cannot keep the source's glyphs: the letters on one side would
// have no glyph and the other side's glyph would stand for letters it does
// not hold. Such a piece drops them and is left to be shaped again; a cut
// between clusters keeps them, also where a blank without a glyph stands
// next to the cut.
TEST(RyStringTruncateTest, ACutInsideALigatureLeavesThePieceToBeShapedAgain)
{
    // "affirmed" shaped with "ffi" as one glyph (7) standing for three
    // letters, the two it absorbed standing for none; then "of it" with
    // the blank left without a glyph, as kerning leaves blanks.
    auto glyph = [](unsigned short id, int letters) {
        GlyphIDPosition p(letters, 500);
        p.setGlyphID(letters > 0 ? id : 0xFFFF, static_cast<KwFontService_NS::GlyphClassDef>(-1));
        return p;
    };
    RyStringWithGlyphInfo word(u"affirmed of it", 0, nullptr);
    word.setGlyphIDInfo({ glyph(1, 1), glyph(7, 3), glyph(0, 0), glyph(0, 0), glyph(2, 1), glyph(3, 1),
        glyph(4, 1), glyph(5, 1), glyph(0, 0), glyph(6, 1), glyph(8, 1), glyph(0, 0), glyph(9, 1),
        glyph(10, 1) });
    word.setTreatedGlyphIDInfo();
    word.setSubstitutedType(0x01);
    word.setFirstSubstituted(1);
    const struct {
        int start, length;
        const char* what;
        size_t glyphs; // 0: to be shaped again
    } cases[] = {
        { 2, 6, "firmed: starts on an absorbed letter", 0 },
        { 3, 5, "irmed: starts on the last absorbed letter", 0 },
        { 0, 2, "af: ends before the absorbed letters", 0 },
        { 0, 3, "aff: ends inside the ligature", 0 },
        { 1, 1, "f: starts and ends inside it", 0 },
        { 1, 7, "ffirmed: starts with the ligature", 7 },
        { 0, 4, "affi: ends after the ligature", 4 },
        { 4, 4, "rmed: after the ligature", 4 },
        { 8, 6, " of it: starts on a blank without a glyph", 6 },
        { 11, 3, " it: starts on a blank without a glyph", 3 },
        { 9, 2, "of: ends before a blank without a glyph", 2 },
    };
    for (const auto& c : cases) {
        RyStringWithGlyphInfo piece;
        piece.truncateText(c.start, c.length, &word);
        EXPECT_EQ(piece.getGlyphIDInfo().size(), c.glyphs) << c.what;
        EXPECT_EQ(piece.isTreatedGlyphIDInfo(), c.glyphs > 0) << c.what;
        if (c.glyphs == 0) {
            // Nothing of the source's shaping stays with it.
            EXPECT_EQ(piece.getSubstitutedType(), 0) << c.what;
            EXPECT_EQ(piece.getFirstSubstituted(), 2147483647) << c.what;
        }
        // The same when the string cuts itself.
        RyStringWithGlyphInfo self(word);
        self.truncateText(c.start, c.length, nullptr);
        EXPECT_EQ(self.getGlyphIDInfo().size(), c.glyphs) << "itself: " << c.what;
        EXPECT_EQ(self.isTreatedGlyphIDInfo(), c.glyphs > 0) << "itself: " << c.what;
    }
}

TEST_F(RyStringTest, TruncationCarriesGlyphsAndDropsStaleKerning)
{
    RyFont* font = create(u"DejaVu Sans");
    RyStringWithGlyphInfo str(u"xAVAy", 0, font);
    const std::span<const float> kerning = str.setupPairKerningInfo(font, false);
    ASSERT_TRUE(str.hasPairKerningInfo(false));
    EXPECT_EQ(kerning.size(), 5u);
    RyStringWithGlyphInfo copy(str);
    RyStringWithGlyphInfo assigned;
    assigned = str;
    EXPECT_TRUE(copy.hasPairKerningInfo(false));
    EXPECT_TRUE(assigned.hasPairKerningInfo(false));

    // Measuring the cut string kerns its own pairs: "AV" only.
    str.truncateText(1, 2, nullptr);
    std::vector<KwLength> values(2);
    const KwLength total = font->getPairKerningValues(KwLength(10), str, values.data());
    EXPECT_EQ(values[0].getValue(), 1.0f);
    EXPECT_EQ(total, values[1]);

    ASSERT_TRUE(copy.makeGlyphIDInfo(font, nullptr));
    RyStringWithGlyphInfo piece;
    piece.truncateText(1, 3, &copy);
    ASSERT_EQ(piece.getGlyphIDInfo().size(), 3u);
    EXPECT_EQ(piece.getGlyphIDInfo()[0].getGlyphID(), font->getGlyphIDCash('A'));
    EXPECT_EQ(piece.getGlyphIDInfo()[1].getGlyphID(), font->getGlyphIDCash('V'));
    EXPECT_EQ(piece.countChar32(0, 1), 3);
}

// A paragraph is cut line by line, each rest from the piece before it (as
// line breaking does): a long rest reads its source's buffer instead of
// copying it (each cut costs the line, not the rest of the paragraph), and
// stays sound when the pieces it came from change or go, and when it is
// copied or changed itself.
TEST_F(RyStringTest, LongRestsAreViewsThatOutliveTheirSource)
{
    RyFont* font = create(u"DejaVu Sans");
    const KwLength size(10);
    // Soft hyphens (dropped from the replaced text) make the two texts'
    // offsets differ.
    UnicodeString paragraph;
    for (int i = 0; paragraph.length() < 6000; ++i)
        paragraph += UnicodeString::fromUTF8("word" + std::to_string(i) + (i % 7 == 0 ? "\u00ADx " : " "));
    const RyStringWithGlyphInfo whole(paragraph, 0, font);
    auto widthOf = [&](RyStringWithGlyphInfo& str, int start, int count) {
        return font->getTextWidthWithGlyphInfo(size, str, start, count, nullptr, 0).getValue();
    };

    auto piece = std::make_unique<RyStringWithGlyphInfo>(paragraph, 0, font);
    widthOf(*piece, 0, 10); // makes the advance sums the rests share
    int32_t at = 0;
    std::vector<RyStringWithGlyphInfo> heads;
    while (piece->getOriginalText().length() > 80) {
        const int32_t line = 80;
        const int32_t rest = piece->getOriginalText().length() - line;
        auto next = std::make_unique<RyStringWithGlyphInfo>();
        next->truncateText(line, rest, piece.get());
        const char16_t* buffer = piece->getOriginalText().getBuffer();
        piece->truncateText(0, line, nullptr);
        heads.push_back(*piece);
        piece = std::move(next); // the piece it came from goes
        at += line;
        const std::string where = "at " + std::to_string(at);
        ASSERT_EQ(piece->getOriginalText(), UnicodeString(paragraph, at)) << where;
        RyStringWithGlyphInfo fresh(UnicodeString(paragraph, at), 0, font);
        ASSERT_EQ(piece->getReplacedText(), fresh.getReplacedText()) << where;
        // A long rest is the source's own characters, a short one a copy.
        EXPECT_EQ(piece->getOriginalText().getBuffer() == buffer + line, rest >= 1024) << where;
        ASSERT_EQ(widthOf(*piece, 0, 100), widthOf(fresh, 0, 100)) << where;
    }
    // The heads are texts of their own, and the whole is their sum.
    UnicodeString joined;
    for (const RyStringWithGlyphInfo& head : heads)
        joined += head.getOriginalText();
    EXPECT_EQ(joined + piece->getOriginalText(), whole.getOriginalText());

    // A copy of a view reads the same store, and outlives the original; a
    // view changed in place takes a copy and leaves the others alone.
    RyStringWithGlyphInfo source(paragraph, 0, font);
    auto view = std::make_unique<RyStringWithGlyphInfo>();
    view->truncateText(10, 3000, &source);
    source.setText(UnicodeString(u"replaced"), 0, font);
    RyStringWithGlyphInfo copy(*view);
    RyStringWithGlyphInfo assigned;
    assigned = *view;
    EXPECT_EQ(copy.getOriginalText().getBuffer(), view->getOriginalText().getBuffer());
    view.reset();
    EXPECT_EQ(copy.getOriginalText(), UnicodeString(paragraph, 10, 3000));
    copy.setSubstitutedText(UnicodeString(u"changed"));
    EXPECT_EQ(utf8(copy.getReplacedText()), "changed");
    EXPECT_EQ(assigned.getReplacedText(), RyStringWithGlyphInfo(UnicodeString(paragraph, 10, 3000), 0, font).getReplacedText());
    copy.finishText();
    EXPECT_EQ(copy.getFinishedText(), UnicodeString(u"changed"));
}

// The rest of a paragraph after a hyphenated break that leaves the word's
// other points as soft hyphens: the rest is the word's tail with soft
// hyphens put in, then the paragraph as it stands. Made from the paragraph's
// string, it reads the paragraph's replaced text, advance sums and kerning
// in place and answers everything a string made anew from the same text
// answers (texts, correspondence, kerned widths), as do long rests cut from
// it in turn.
TEST_F(RyStringTest, SplicedRestAnswersAsTheSameTextMadeAnew)
{
    RyFont* font = create(u"DejaVu Sans");
    const KwLength size(10);
    auto widthOf = [&](RyStringWithGlyphInfo& str, int start, int count) {
        return font->getTextWidthWithGlyphInfo(size, str, start, count, nullptr, 2).getValue();
    };
    // The correspondence as positions (none stands for the identity).
    auto positionsOf = [](const RyStringWithGlyphInfo& str) {
        std::vector<int32_t> positions = str.getCorrespond();
        if (positions.empty()) {
            for (int32_t i = 0; i <= str.getOriginalText().length(); ++i)
                positions.push_back(i);
        }
        return positions;
    };
    auto paragraphOf = [](const char* extra) {
        UnicodeString p;
        for (int i = 0; p.length() < 5000; ++i)
            p += UnicodeString::fromUTF8(std::string("AVATAR Toyota characteristically Wavy ") + (i % 5 == 0 ? extra : ""));
        return p;
    };
    // The source's own text with and without removed characters (its
    // correspondence then is a list, else none).
    for (const char* extra : { "", "re\u00ADsponsible ", "zero\u200Bwidth\u2060joined " }) {
        const UnicodeString paragraph = paragraphOf(extra).unescape();
        RyStringWithGlyphInfo source(paragraph, 0, font);
        source.setTreatedGlyphIDInfo();
        widthOf(source, 0, 10); // the advance sums and kerning the rest reads
        const int32_t word = paragraph.indexOf(u"characteristically", 100);
        const int32_t restStart = word + 18;
        // "characteris-" ends the line; "ti-cal-ly" keeps its points.
        const UnicodeString head = UnicodeString(u"ti\u00ADcal\u00ADly").unescape();
        UnicodeString joined = head;
        joined.append(paragraph, restStart, paragraph.length() - restStart);

        RyStringWithGlyphInfo rest(UnicodeString(u"before"), 0, font);
        ASSERT_TRUE(rest.spliceSoftHyphens(source, head, restStart - 7, 0)) << utf8(paragraph.tempSubString(0, 60));
        RyStringWithGlyphInfo fresh(joined, 0, font);
        fresh.setTreatedGlyphIDInfo();
        const std::string what = extra;
        EXPECT_EQ(rest.getOriginalText(), joined) << what;
        EXPECT_EQ(rest.getReplacedText(), fresh.getReplacedText()) << what;
        EXPECT_EQ(positionsOf(rest), positionsOf(fresh)) << what;
        // Read in place: the source's replaced text from the word's tail on.
        const int32_t tailStart = restStart - 7;
        const int32_t replacedStart = source.getCorrespond().empty() ? tailStart : source.getCorrespond()[static_cast<size_t>(tailStart)];
        EXPECT_EQ(rest.getReplacedText().getBuffer(), source.getReplacedText().getBuffer() + replacedStart) << what;
        for (const auto& [start, count] : { std::pair { 0, 12 }, std::pair { 0, 300 }, std::pair { 5, 900 }, std::pair { 0, -1 } })
            EXPECT_EQ(widthOf(rest, start, count), widthOf(fresh, start, count)) << what << " " << start << "+" << count;

        // A long rest cut from the spliced one, and one cut inside its head.
        for (const int32_t cut : { 2, 700 }) {
            RyStringWithGlyphInfo next;
            next.truncateText(cut, joined.length() - cut, &rest);
            RyStringWithGlyphInfo freshNext(joined.tempSubString(cut), 0, font);
            freshNext.setTreatedGlyphIDInfo();
            EXPECT_EQ(next.getReplacedText(), freshNext.getReplacedText()) << what << " cut " << cut;
            EXPECT_EQ(positionsOf(next), positionsOf(freshNext)) << what << " cut " << cut;
            EXPECT_EQ(widthOf(next, 0, 400), widthOf(freshNext, 0, 400)) << what << " cut " << cut;
        }
    }
}

// A paragraph broken at hyphenated and plain breaks in turn, as line
// breaking cuts it: each hyphenated rest is the word's rest with its soft
// hyphens, then the paragraph as it stands. The rests are written into
// two stores that take turns (the rest of the paragraph is not copied at
// every such break), and a store still read by a copy of an earlier piece
// is never written: that copy keeps its text.
TEST_F(RyStringTest, HyphenatedRestsTakeTurnsInTwoStoresAndSpareWhatIsStillRead)
{
    RyFont* font = create(u"DejaVu Sans");
    UnicodeString paragraph;
    while (paragraph.length() < 20000)
        paragraph += u"AVATAR Toyota characteristically Wavy ";
    const UnicodeString head = UnicodeString(u"ti\u00ADcal\u00ADly").unescape();
    auto current = std::make_unique<RyStringWithGlyphInfo>(paragraph, 0, font);
    current->setTreatedGlyphIDInfo();
    UnicodeString expected = paragraph;
    // Where each hyphenated piece's text ends in memory: the end of the
    // store it was written into.
    std::vector<const char16_t*> storeEnds;
    std::unique_ptr<RyStringWithGlyphInfo> kept;
    UnicodeString keptText;
    for (int step = 0; step < 10; ++step) {
        // "characteris-" ends a line; the next piece starts "ti-cal-ly".
        const int32_t word = expected.indexOf(u"characteristically", 60);
        ASSERT_GE(word, 0);
        const int32_t from = word + 11;
        auto next = std::make_unique<RyStringWithGlyphInfo>(*current);
        ASSERT_TRUE(next->spliceSoftHyphens(*current, head, from, 0)) << "step " << step;
        expected = head + expected.tempSubString(from + 7);
        EXPECT_EQ(next->getOriginalText(), expected) << "step " << step;
        const UnicodeString& text = next->getOriginalText();
        storeEnds.push_back(text.getBuffer() + text.length());
        // The line keeps its head only (the piece that was split gets a
        // text of its own).
        current = std::move(next);
        if (step % 2 == 1) {
            // A plain break a few words on: the rest is read in place and
            // hands the stores on.
            const int32_t cut = expected.indexOf(u' ', 40) + 1;
            auto rest = std::make_unique<RyStringWithGlyphInfo>(*current);
            rest->truncateText(cut, expected.length() - cut, current.get());
            expected = UnicodeString(expected, cut);
            EXPECT_EQ(rest->getOriginalText(), expected) << "step " << step;
            current = std::move(rest);
        }
        if (step == 5) {
            kept = std::make_unique<RyStringWithGlyphInfo>(*current);
            keptText = expected;
        }
    }
    // After the first two rests (the first joined anew, the second a copy
    // of it to write into), the rests alternate between those two stores.
    ASSERT_EQ(storeEnds.size(), 10u);
    EXPECT_NE(storeEnds[0], storeEnds[1]);
    for (size_t i = 2; i <= 6; ++i)
        EXPECT_EQ(storeEnds[i], storeEnds[i - 2]) << "rest " << i;
    // The copy kept at step 5 still reads its store: the rests after it
    // went into another store once, and its text is as it was.
    EXPECT_NE(storeEnds[7], storeEnds[5]);
    EXPECT_EQ(kept->getOriginalText(), keptText);
}

// What cannot be spliced is refused and leaves the string as it was.
TEST_F(RyStringTest, SpliceRefusesWhatIsNotTheSourcesRest)
{
    RyFont* font = create(u"DejaVu Sans");
    UnicodeString paragraph;
    while (paragraph.length() < 3000)
        paragraph += u"hyphenation of a paragraph ";
    RyStringWithGlyphInfo source(paragraph, 0, font);
    source.setTreatedGlyphIDInfo();
    const int32_t from = 7; // "hyphena|tion"
    struct Case {
        const char* what;
        const char16_t* head;
        int32_t from;
        int ctrl;
    };
    const Case cases[] = {
        { "letters other than the source's", u"ti\u00ADom", from, 0 },
        { "a head that is not letters", u"t1\u00ADon", from, 0 },
        { "letters standing elsewhere in the source", u"ti\u00ADon", from + 1, 0 },
        { "a word starting at the source's end", u"ti\u00ADon", paragraph.length(), 0 },
        { "a rest too short to share", u"ti\u00ADon", 2896, 0 },
        { "soft hyphens kept", u"ti\u00ADon", from, RyStringWithGlyphInfo::CTRL_KEEP_SOFT_HYPHEN },
        { "no head", u"", from, 0 },
        { "soft hyphens only", u"\u00AD\u00AD", from, 0 },
    };
    for (const Case& c : cases) {
        RyStringWithGlyphInfo target(UnicodeString(u"kept"), 0, font);
        EXPECT_FALSE(target.spliceSoftHyphens(source, UnicodeString(c.head).unescape(), c.from, c.ctrl)) << c.what;
        EXPECT_EQ(utf8(target.getOriginalText()), "kept") << c.what;
        EXPECT_EQ(utf8(target.getReplacedText()), "kept") << c.what;
    }
    // The same word at its place is spliced; the source as it was measured
    // is its own: it cannot be spliced onto itself.
    RyStringWithGlyphInfo target(UnicodeString(u"kept"), 0, font);
    EXPECT_TRUE(target.spliceSoftHyphens(source, UnicodeString(u"ti\u00ADon").unescape(), from, 0));
    EXPECT_EQ(target.getOriginalText(), UnicodeString(u"ti\u00ADon").unescape() + paragraph.tempSubString(11));
    EXPECT_FALSE(source.spliceSoftHyphens(source, UnicodeString(u"ti\u00ADon").unescape(), from, 0));
}

// Glyph ids and raw widths of Latin text are HarfBuzz's with its features
// off.
TEST_F(RyStringTest, GlyphsMatchHarfBuzz)
{
    struct Face {
        const char16_t* family;
        const char* file;
    };
    const UnicodeString text(u"Hello, World! AVATAR fi ffl \u00E9t\u00E9 \u2014 0123");
    for (const Face& f : { Face { u"DejaVu Sans", "DejaVuSans.ttf" }, Face { u"Liberation Serif", "LiberationSerif-Regular.ttf" },
             Face { u"Noto Sans", "NotoSans-Regular.ttf" } }) {
        RyFont* font = create(f.family);
        RyStringWithGlyphInfo str(text, 0, font);
        ASSERT_TRUE(str.makeGlyphIDInfo(font, nullptr)) << f.file;
        const HarfBuzzGlyphs expected = shapeWithoutFeatures(TestCatalog::fontFile(f.file), text);
        const std::vector<GlyphIDPosition>& glyphs = str.getGlyphIDInfo();
        ASSERT_EQ(glyphs.size(), expected.glyphs.size()) << f.file;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(glyphs[i].getGlyphID(), expected.glyphs[i]) << f.file << " " << i;
            EXPECT_EQ(glyphs[i].getWidth(), expected.advances[i]) << f.file << " " << i;
            EXPECT_EQ(glyphs[i].getMoveX(), expected.advances[i]) << f.file << " " << i;
            EXPECT_EQ(glyphs[i].getCorrespondLength(), 1);
        }
        EXPECT_EQ(str.hasMissingGlyph(), -1);
    }
}

TEST_F(RyStringTest, GlyphPositionsAndTheirQueries)
{
    RyFont* font = create(u"DejaVu Sans");
    RyStringWithGlyphInfo str(u"a\u4E00b", 0, font);
    std::vector<GlyphIDPosition> elsewhere;
    ASSERT_TRUE(str.makeGlyphIDInfo(font, &elsewhere));
    EXPECT_FALSE(str.hasGlyphIDInfo());
    ASSERT_TRUE(str.makeGlyphIDInfo(font, nullptr));
    EXPECT_EQ(str.hasMissingGlyph(), 1);
    ASSERT_EQ(str.getGlyphIDInfo().size(), 3u);
    EXPECT_FALSE(str.getGlyphIDInfo()[1].hasGlyph());

    KwFontService_NS::GlyphIDArray array;
    str.getGlyphIDArray(array);
    ASSERT_EQ(array.size(), 2);
    EXPECT_EQ(array[1].glyphID, font->getGlyphIDCash('b'));
    str.getGlyphIDArray(array, 1, 1);
    EXPECT_EQ(array.size(), 0);
    EXPECT_EQ(str.getGlyphIDIndexAdvance(1), 2);
    EXPECT_EQ(str.getGlyphIDIndexAdvance(3), 3);
    // Counted by positions that stand for characters, whatever the range.
    EXPECT_EQ(str.countChar32(0, 1), 3);

    // Pair kerning into the positions: V moves by the face's kerning.
    RyStringWithGlyphInfo av(u"AV", 0, font);
    ASSERT_TRUE(av.makeGlyphIDInfo(font, nullptr));
    av.setPairKerningIntoGlyphInfo(font, false);
    RynFontTest::FreeTypeOracle oracle(TestCatalog::fontFile("DejaVuSans.ttf"));
    EXPECT_EQ(av.getGlyphIDInfo()[1].getMoveX1(), oracle.kerning('A', 'V'));
    EXPECT_NE(oracle.kerning('A', 'V'), 0);
    // A string with positions builds no kerning table.
    EXPECT_TRUE(av.setupPairKerningInfo(font, false).empty());

    RyStringWithGlyphInfo rtl(u"ab", S::CTRL_RTL, font);
    ASSERT_TRUE(rtl.makeGlyphIDInfo(font, nullptr));
    rtl.finishText();
    EXPECT_EQ(rtl.getGlyphIDInfo()[0].getGlyphID(), font->getGlyphIDCash('b'));
}

TEST_F(RyStringTest, KerningTablesOfShortAndUnkernedStrings)
{
    RyFont* font = create(u"DejaVu Sans");
    RyStringWithGlyphInfo one(u"A", 0, font);
    EXPECT_TRUE(one.setupPairKerningInfo(font, false).empty());
    EXPECT_FALSE(one.hasPairKerningInfo(false));
    RyStringWithGlyphInfo spaced(u"A V", 0, font);
    EXPECT_TRUE(spaced.setupPairKerningInfo(font, false).empty());
    RyStringWithGlyphInfo never(u"AV", 0, font);
    EXPECT_FALSE(never.hasPairKerningInfo(true));
    EXPECT_FALSE(never.hasPairKerningInfo(false));
}

TEST(RyStringSubstituteTest, SubstitutedTextMapsTheCorrespondence)
{
    RyStringWithGlyphInfo str(u"a\u200Ebc", 0, nullptr);
    ASSERT_EQ(str.getCorrespond(), v({ 0, 1, 1, 2, 3 }));
    // "bc" becomes one ligature: replaced positions 0, 1, 2, 3 map to 0, 1, 1, 2.
    str.setSubstitutedText(u"a\uFB00", v({ 0, 1, 1, 2 }), false);
    EXPECT_EQ(str.getCorrespond(), v({ 0, 1, 1, 1, 2 }));
    EXPECT_EQ(utf8(str.getReplacedText()), "a\uFB00");
    str.setSubstitutedText(u"z", v({ 0, 0, 0, 0, 1 }), true);
    EXPECT_EQ(str.getCorrespond(), v({ 0, 0, 0, 0, 1 }));
    EXPECT_TRUE(RyStringWithGlyphInfo::needGlyphSubstitution(RyScript(USCRIPT_HEBREW)));
    EXPECT_FALSE(RyStringWithGlyphInfo::needGlyphSubstitution(RyScript(USCRIPT_LATIN)));
    EXPECT_TRUE(RyStringWithGlyphInfo::includeZWNJZWJinReplacedText(RyScript(USCRIPT_DEVANAGARI)));
    EXPECT_FALSE(RyStringWithGlyphInfo::includeZWNJZWJinReplacedText(RyScript(USCRIPT_ARABIC)));
}
