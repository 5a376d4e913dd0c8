// Read-only questions of line building: the first line of a block, the
// alignment of one line, hyphenated lines before a line, the
// hyphenation-keep rule and a few character tests.
#include "LineLayout/LineQueries.h"
#include <RynEngine/LineLayout/LineBreakRules.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "BlockLayout/RyKeep.h"
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "Settings/RyHyphenation.h"
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyChar.h>
#include <RynCommon/RyScript.h>

#include <KwCommon/KwLang.h>
#include <KwCommon/KwNameEnum.h>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <climits>

namespace RynEngine {

namespace {

// A value that is not a name gives the empty name, which callers such as resolveTextAlign treat as
// a property left unset.
KwName nameOf(const KwValue& v)
{
    return v.isName() ? KwName(v.getNameValue()) : KwName();
}

// Empty text gives U+FFFF, a noncharacter, so comparisons with real hyphens fail without a
// separate test. An index on the trailing half of a surrogate pair still yields the whole code
// point.
UChar32 lastCodePoint(const UnicodeString& text)
{
    return text.isEmpty() ? UChar32(0xFFFF) : text.char32At(text.length() - 1);
}

// The previous line of the same block: the line's previous piece when it
// is a line area.
const Area* previousLine(const Area* line)
{
    const Area* prev = line->getPreviousContinued();
    return prev && prev->isLineArea() ? prev : nullptr;
}

} // namespace

namespace LineQueries {

// Works on a copy, so the caller's walker keeps its place.
NormalAreaWalker peekLastStop(const NormalAreaWalker& walker)
{
    NormalAreaWalker w = walker;
    if (w.area && !w.isUnit())
        w.previousUnit();
    return w;
}

TextArea* lastTextArea(const Area* area)
{
    if (!area)
        return nullptr;
    const NormalAreaWalker w = peekLastStop(
        NormalAreaWalker(const_cast<Area*>(area), NormalAreaWalker::StopAfter, true));
    // When the last stop is something other than text the result is null, even if text stands
    // before it; endsWithHyphen and endsWithHardBreak then answer false.
    return w.area && w.area->isText() ? kw_cast<TextArea>(w.area) : nullptr;
}

bool endsWithHyphen(const Area* area)
{
    const TextArea* text = lastTextArea(area);
    if (!text)
        return false;
    const UnicodeString s = text->getText();
    if (s.isEmpty())
        return false;
    // The hyphenation character set for the text may be something other than a hyphen, so it is
    // tested first, as a whole string.
    const UnicodeString hyphen = Area::getHyphenationCharacter(text);
    if (!hyphen.isEmpty() && s.endsWith(hyphen))
        return true;
    // A hyphen written in the text counts too: a line broken after the hyphen of "well-known" ends
    // with one although no word was hyphenated.
    const UChar32 c = lastCodePoint(s);
    return c == u'-' || c == 0x2010;
}

bool endsWithHardBreak(const Area* area)
{
    const TextArea* text = lastTextArea(area);
    return text && RynCommon::RyChar::isHardBreak(lastCodePoint(text->getText()));
}

int32_t countSpaceKind(const Area* area, RySpace::SSType kind)
{
    int32_t n = 0;
    // The walk covers the descendants at every depth but not the area itself, and looks at the
    // space before each inline area, not the space after it.
    for (const KwNode* node = area->getFirstChildArea(); node; node = node->getNextInSubtree(area)) {
        if (!node->isArea())
            continue;
        const auto* normal = kw_cast<NormalArea>(const_cast<KwNode*>(node));
        if (normal && normal->isInline()
            && const_cast<NormalArea*>(normal)->getSpaceBefore().getType() == kind)
            ++n;
    }
    return n;
}

bool isSpaceOrZeroWidthSpace(UChar32 c)
{
    return c == 0x20 || c == 0x200B;
}

// Counts by code point within the range clamped to the text. For U+0E01 U+0E34 U+0E19 the result
// is 2, since U+0E34 falls in a skipped range; characters outside the Thai block are counted as
// well.
int32_t countThaiSpacingCharacters(const UnicodeString& text, int32_t start, int32_t end)
{
    int32_t n = 0;
    start = std::max(start, int32_t(0));
    end = std::min(end, text.length());
    for (int32_t i = start; i < end;) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        const bool markOrUnassigned = c == 0x0E00 || (c >= 0x0E2F && c <= 0x0E3E)
            || (c >= 0x0E40 && c <= 0x0E4E) || (c >= 0x0E5C && c <= 0x0E7F);
        if (!markOrUnassigned)
            ++n;
    }
    return n;
}

UnicodeString substituteBreakTestCharacter(const UnicodeString& text, bool zerizev)
{
    if (text.isEmpty())
        return text;
    // Stepping back by a code point, not a code unit, keeps a surrogate pair together, so the last
    // character is replaced whole.
    const int32_t last = text.moveIndex32(text.length(), -1);
    UnicodeString out(text, 0, last);
    out.append(substituteCjkBreakCharacter(text.char32At(last), zerizev));
    return out;
}

bool isTrueOrAuto(const KwValue& value)
{
    return value.isTrue() || nameOf(value) == KN_auto;
}

} // namespace LineQueries

// --- Queries of LineArea ------------------------------------------------------------

bool LineArea::isFirstLineOfBlock(const Area* line)
{
    const FObject* fo = line->getGeneratedBy();
    if (fo && fo->getFOName() == KN_block && !fo->getFlag(FOFlag::LINE_OPENED))
        return true;
    // Past this point the line itself continues nothing, so the first step of the search goes to
    // its previous sibling.
    if (line->getFlag(AreaFlag::CONTINUES))
        return false;
    const Area* node = line;
    for (;;) {
        // A continuing area is followed to its earlier piece instead of its sibling. Areas that
        // are not lines are stepped over until a line is found or the parent has nothing more in
        // front.
        const Area* prev = node->getFlag(AreaFlag::CONTINUES) ? node->getPreviousContinued()
                                                              : node->getPreviousSiblingArea();
        if (prev) {
            if (prev->isLineArea())
                return false;
            node = prev;
            continue;
        }
        // Nothing before inside the parent: go on before the parent when
        // it continues an earlier piece.
        const Area* parent = node->getParentArea();
        if (!parent || !parent->getFlag(AreaFlag::CONTINUES))
            return true;
        const Area* piece = parent->getPreviousContinued();
        if (!piece)
            return false;
        // The search resumes at the end of the parent's earlier piece. If a block is split over
        // two pages and its first piece ends with a line, the line opening the second piece is not
        // the first.
        const Area* last = piece->getLastChildArea();
        if (!last)
            return true;
        if (last->isLineArea())
            return false;
        node = last;
    }
}

KwName LineArea::resolveTextAlign(const LineArea* line, KwName textAlign)
{
    KwName a = textAlign;
    // A style sheet may ask for the last line to be justified as well.
    if (line->isCSS() && line->isLast() && line->getFOTrait(FPName(KN_kwr_last_line_justify)).isTrue())
        return KwName(KN_justify);
    // The steps from here on run in order of precedence, later ones overriding earlier ones. A
    // justified last line with text-align-last unset goes through relative to start.
    if (line->isLast() || LineQueries::endsWithHardBreak(line)) {
        KwName last = nameOf(line->getFOTrait(FPName(KN_text_align_last)));
        if (last.isEmpty() || last == KN_auto)
            last = KwName(KN_relative);
        if (last == KN_relative) {
            if (a == KN_justify)
                a = KwName(KN_start);
        } else {
            a = last;
        }
    }
    // The first line of a paragraph, or one after a hard break, may take an
    // alignment of its own.
    const Area* previous = previousLine(line);
    // Coming after the last-line step, this wins for a paragraph of a single line, which is both
    // first and last.
    if (!line->getFlag(AreaFlag::CONTINUES) || (previous && LineQueries::endsWithHardBreak(previous))) {
        const KwName first = nameOf(line->getFOTrait(FPName(KN_kwr_text_align_first)));
        if (!first.isEmpty() && first != KN_relative)
            a = first;
    }
    // Inside and outside are resolved only now because any of the steps above may have produced
    // them, and the centre test below needs the final side.
    if (a == KN_inside || a == KN_outside)
        a = line->whichSide(a);
    if (line->isAnchored() && a == KN_center && !isFirstLineOfBlock(line))
        a = KwName(KN_start);
    return a;
}

// Counts the unbroken run of hyphenated lines directly before this one; the line itself is not
// included.
int32_t LineArea::hyphenatedLinesBefore(const Area* line)
{
    int32_t n = 0;
    for (const Area* prev = previousLine(line); prev; prev = previousLine(prev)) {
        if (!LineQueries::endsWithHyphen(prev))
            break;
        ++n;
    }
    return n;
}

// Returns the length of the run before the line, or -1 when one more hyphenated line would exceed
// the limit. With a limit of 2, one line before gives 1, while two give -1 because 2 < 3.
int32_t LineArea::checkHyphenationLadder(const Area* line, int32_t limit)
{
    const int32_t n = hyphenatedLinesBefore(line);
    if (n <= 0)
        return n;
    // A negative limit asks for the property to be read; zero, also used when the property is not
    // numeric, means no limit.
    if (limit < 0) {
        const KwValue ladder = line->getFOTrait(FPName(KN_hyphenation_ladder_count));
        limit = ladder.isNumeric() ? ladder.getIntegerValue() : 0;
    }
    return limit > 0 && limit < n + 1 ? -1 : n;
}

bool LineArea::isHyphenationKept(const LineArea* line)
{
    const KwName keep = nameOf(line->getFOTrait(FPName(KN_hyphenation_keep)));
    if (keep.isEmpty() || keep == KN_auto)
        return false;
    // Outside columns the line is in the page's only column.
    bool inColumn = false;
    for (const Area* a = line->getParentArea(); a && !inColumn; a = a->getParentArea())
        inColumn = kw_cast<ColumnReferenceArea>(const_cast<Area*>(a)) != nullptr;
    const bool lastColumn = !inColumn || line->isLastColumn();
    // With keep set to page, a break into another column of the same page is harmless, so only the
    // last column matters.
    if (keep == KN_page && !lastColumn)
        return false;
    const Area* ref = line->getContainingReferenceArea();
    if (!ref)
        return false;
    auto* self = const_cast<LineArea*>(line);
    // Only the last line that fits goes on. With limit 100, height 10 and spaces of 2 before and
    // after, a line at 80 needs 92 and a further one 106, so it passes; at 70 the further line
    // needs 96 and fits, giving false.
    const KwLength limit = ref->getAmountLimit();
    const KwLength p = line->getStackPosition().getLength();
    const KwLength b = line->getBPDim();
    const KwLength sb = self->getSpaceBefore().getOptimum();
    const KwLength sa = self->getSpaceAfter().getOptimum();
    if (limit < p + b + sa)
        return false; // the line itself does not fit
    if (limit >= p + b + sa + sb + b + sa)
        return false; // a further line fits
    if (line->getFlag(AreaFlag::KEEP_TOGETHER))
        return false;
    const RyKeep together(line->getFOTrait(FPName(KN_keep_together)));
    // The page strength counts only in the last column, where it replaces the column strength if
    // it is greater.
    const int32_t strength = lastColumn && together.withinPage > together.withinColumn
        ? together.withinPage
        : together.withinColumn;
    if (strength == INT_MAX)
        return false;
    // The line itself is included, so with the default of 2 orphans the first line gives false and
    // the second true.
    int32_t lines = 1;
    for (const Area* prev = previousLine(line); prev; prev = previousLine(prev))
        ++lines;
    const KwValue orphans = line->getFOTrait(FPName(KN_orphans));
    return lines >= (orphans.isNumeric() ? orphans.getIntegerValue() : 2);
}

bool LineArea::isNonEndOfLineWord(const Area* line, const Area* text, int32_t start, int32_t end)
{
    RySettings* settings = line->getSettings();
    RyHyphenation* hyphenation = settings ? settings->getHyphenator() : nullptr;
    // The hyphenator may belong to the parent settings; one level up is searched, no further.
    if (!hyphenation && settings && settings->getParentSettings())
        hyphenation = settings->getParentSettings()->getHyphenator();
    if (!hyphenation)
        return false;
    KwLang lang = text->getLang();
    if (lang.isNullLang()) {
        // Made once: a locale is costly to parse.
        static const KwLang english(UnicodeString(u"en"));
        lang = english;
    }
    Formatter* formatter = line->getFormatter();
    // A language without a word list answers false for the empty word.
    if (!hyphenation->checkNonEolWord(UnicodeString(), lang, formatter))
        return false;
    const UnicodeString s = text->getText();
    UnicodeString word;
    // Spaces and zero-width spaces are dropped, so a word interrupted by U+200B is looked up in
    // one piece. Copying unit by unit keeps surrogate pairs, as both halves are appended in order.
    for (int32_t i = std::max(start, int32_t(0)); i < std::min(end, s.length()); ++i) {
        const char16_t c = s.charAt(i);
        if (c != 0x20 && c != 0x200B)
            word.append(c);
    }
    // This test must stay: the empty word is known to answer true here, so a range of nothing but
    // spaces would otherwise count as a listed word.
    if (word.isEmpty())
        return false;
    return hyphenation->checkNonEolWord(word, lang, formatter);
}

} // namespace RynEngine
