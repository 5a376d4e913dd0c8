/*
 * Chooses the font for a run, or for a single character, from a list of family names.
 * cacheFontFamily reduces a list to usable families once; selectFontEx walks them through up to
 * four levels of lists, testing metric, script and glyph, and has createFont open the chosen one.
 * Answers are kept in two places: lastSelection_ for an immediate repeat of a request, and the
 * entry of the family list, keyed by the rest of the request. Both are used under selectLock_, and
 * both must be emptied when families are changed or lost.
 */
#include <RynFont/RyFontManager.h>

#include <RynFont/RyFont.h>

#include "RyFontKeys.h"
#include "RyGenericNames.h"

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwTokenizer.h>

namespace RynFont {

using KwCommonNS::KwNameTable;
using KwFontService_NS::FS_NewTextMetricEx;

namespace {

// Stands for a request without a character; U+FFFF is a noncharacter, so ordinary text does not
// ask for it. The 0xFFFF compared with getGlyphIDCash results is a glyph value and has nothing to
// do with it.
constexpr int kNoChar = 0xFFFF;

KwName nameOf(const UnicodeString& text)
{
    return KwNameTable::getSharedNameEnum(text);
}

KwName withoutVerticalMark(KwName name)
{
    const UnicodeString& text = name.toString();
    return text.startsWith(UnicodeString(u"@")) ? nameOf(UnicodeString(text, 1)) : name;
}

// The first family whose metric shows Latin-1, passing over the families
// whose face could not be opened.
struct FirstLatin1Param : EnumFontCheckParam {
    // Borrowed, and read without a null test by takeFirstLatin1, so it must be set before the
    // enumeration starts.
    const std::set<UnicodeString>* unreadable = nullptr;
};

// Must be given a FirstLatin1Param, as the cast is unchecked. Answers 1 to go on to the next face
// and 0 to stop; if no face suits, the parameter keeps its initial state.
int takeFirstLatin1(const RyTextMetric* face, EnumFontCheckParam* param)
{
    const auto* p = static_cast<FirstLatin1Param*>(param);
    if (!face->textMetric.isLatin1() || p->unreadable->count(face->logFont.getFaceName()) != 0)
        return 1;
    static_cast<RyTextMetric&>(*param) = *face;
    return 0;
}

// Whether a family's metric covers a script. Scripts without a test pass.
bool coversScript(const FS_NewTextMetricEx& tm, int script)
{
    switch (script) {
    case KwCommonNS::KwScript::MATH_OPERATORS:
        return tm.isMathOperator() || tm.isLatin1();
    case USCRIPT_ARABIC:
        return tm.isArabic();
    case USCRIPT_BOPOMOFO:
        return tm.isChineseTrad() || tm.isChineseSimp();
    case USCRIPT_CYRILLIC:
        return tm.isCyrillic();
    case USCRIPT_DEVANAGARI:
        return tm.isDevanagari();
    case USCRIPT_GREEK:
        return tm.isGreek();
    // Plain Han names no language, so a font for any of the four will do. selectFontEx narrows it
    // by the language where it can, which leads to the stricter cases below.
    case USCRIPT_HAN:
        return tm.isJapanese() || tm.isChineseSimp() || tm.isChineseTrad() || tm.isKorean();
    case USCRIPT_HANGUL:
        return tm.isKorean();
    case USCRIPT_HEBREW:
        return tm.isHebrew();
    case USCRIPT_HIRAGANA:
        return tm.isHiragana();
    case USCRIPT_KATAKANA:
        return tm.isKatakana();
    case USCRIPT_LATIN:
        return tm.isLatin1();
    case USCRIPT_THAI:
        return tm.isThai();
    case USCRIPT_KATAKANA_OR_HIRAGANA:
        return tm.isHiragana() || tm.isKatakana();
    case USCRIPT_SIMPLIFIED_HAN:
        return tm.isChineseSimp();
    case USCRIPT_TRADITIONAL_HAN:
        return tm.isChineseTrad();
    case USCRIPT_JAPANESE:
        return tm.isJapanese();
    default:
        return true;
    }
}

FS_FontStyle styleOf(KwName style)
{
    switch (static_cast<int32_t>(style.getID())) {
    case KwCommonNS::KN_italic:
        return KwFontService_NS::FS_STYLE_ITALIC;
    case KwCommonNS::KN_oblique:
        return KwFontService_NS::FS_STYLE_OBLIQUE;
    case KwCommonNS::KN_backslant:
        return KwFontService_NS::FS_STYLE_BACKSLANT;
    default:
        return KwFontService_NS::FS_STYLE_NORMAL;
    }
}

} // namespace

// Returns the entry of a list, filling it on first use; an entry that ends up without families is
// kept too, so a hopeless list is examined once. The pointer dies with familySelectCache_.clear().
// selectFontEx holds one entry while it asks for others, so the container must not move its
// elements on insertion.
RyFontManager::FontFamilySelectCache* RyFontManager::cacheFontFamily(const UnicodeString& families)
{
    auto [entry, inserted] = familySelectCache_.try_emplace(families);
    FontFamilySelectCache* cache = &entry->second;
    if (!inserted)
        return cache;

    if (families.isEmpty()) {
        FirstLatin1Param param;
        param.unreadable = &unreadableFamilies_;
        enumFontFamilies(UnicodeString(), takeFirstLatin1, &param);
        const KwName name = nameOf(param.logFont.getFaceName());
        // Called for its effect: it puts the family's record where getFontMetric finds it. Without
        // the record tryFamily would skip the range and script tests.
        checkFontExists(name);
        cache->families.push_back(name);
        return cache;
    }

    KwCommonNS::KwTokenizer tokenizer(families, KwCommonNS::KwTokenizer::TYPE_XSLFO);
    // The position ends the loop, not an empty item, so names after an empty item are still read.
    while (tokenizer.getPtr() < families.length()) {
        KwName name = nameOf(tokenizer.nextSeparatedValue(u','));
        if (name.isEmpty())
            continue;
        if (!isGenericFontFamily(name)) {
            // An alias wins over an installed family of the same name, and is followed one step
            // only.
            auto alias = fontAliases_.find(name);
            if (alias != fontAliases_.end()) {
                name = alias->second;
            } else {
                // "Family-Style" names the family when only the family
                // exists.
                const UnicodeString& text = name.toString();
                // With "Foo-Bold" missing, "Foo" is tried as a family and then as an alias. The
                // cut is at the first hyphen, so "A-B-C" becomes "A"; a leading hyphen is left
                // alone, as it would cut to an empty name.
                const int32_t hyphen = text.indexOf(u'-');
                if (hyphen > 0 && !checkFontExists(name)) {
                    const KwName cut = nameOf(UnicodeString(text, 0, hyphen));
                    if (checkFontExists(cut)) {
                        name = cut;
                    } else {
                        auto cutAlias = fontAliases_.find(cut);
                        if (cutAlias != fontAliases_.end())
                            name = cutAlias->second;
                    }
                }
            }
        }
        if (const RyTextMetric* record = checkFontExists(name)) {
            const KwName face = nameOf(record->logFont.getFaceName());
            if (face != name)
                checkFontExists(face);
            cache->families.push_back(name);
        } else if (isGenericFontFamily(name)) {
            // A generic name stays unresolved in the entry because its family depends on the
            // script, which is part of the request and not of the list.
            cache->families.push_back(name);
        }
    }
    return cache;
}

// Answers the name to open, or an empty name if the family is unreadable or lacks the character.
// In vertical text "Foo" becomes "@Foo" when that variant exists.
KwName RyFontManager::getFontNameSub(KwName name, int c, KwWritingMode writingMode, int weight,
    FS_FontStyle style, const KwValue& stretch)
{
    if (name.isEmpty() || unreadableFamilies_.count(withoutVerticalMark(name).toString()) != 0)
        return KwName();
    if (writingMode.isVerticalText() && !name.toString().startsWith(UnicodeString(u"@"))) {
        const KwName vertical = nameOf(UnicodeString(u"@") + name.toString());
        if (checkFontExists(vertical))
            name = vertical;
    }
    // Without a character no file is opened here, so a damaged one may first show itself when
    // selectFontEx creates the font.
    if (c == kNoChar)
        return name;
    RyFont* font = nullptr;
    try {
        font = createFont(name, weight, style, writingMode, stretch);
    } catch (const KwError&) {
        // A family that cannot be opened counts as one without the glyph, and the caller passes on
        // to the next.
        return KwName();
    }
    return font->getGlyphIDCash(c) != 0xFFFF ? name : KwName();
}

// Searches the document-level set for the exact script, then the manager's own set for that
// script, for Latin and for no script. With serif set for Latin alone, an Arabic request gets the
// Latin family. Hiragana and Katakana share one key and go from there to Japanese, whose own
// search ends with Latin and no script. Japanese is not a kana code, so the recursion is one call
// deep.
KwName RyFontManager::getFontNameSubGeneric(KwName generic, const RyScript& script)
{
    ScriptMap Script2Fonts::*member = getGenericFontFamilyMap(generic);
    if (!member)
        return KwName();
    int32_t code = script.getCode();
    const bool kana = code == USCRIPT_HIRAGANA || code == USCRIPT_KATAKANA || code == USCRIPT_KATAKANA_OR_HIRAGANA;
    if (kana)
        code = USCRIPT_KATAKANA_OR_HIRAGANA;
    auto lookUp = [](const ScriptMap& map, int32_t key) {
        auto found = map.find(RyScript::fromCode(key));
        return found != map.end() ? found->second : KwName();
    };
    if (appendedGenericFamilies_) {
        if (KwName n = lookUp((*appendedGenericFamilies_).*member, code); !n.isEmpty())
            return n;
    }
    const ScriptMap& map = genericFamilies_.*member;
    if (KwName n = lookUp(map, code); !n.isEmpty())
        return n;
    if (!kana && code != USCRIPT_INVALID_CODE) {
        if (code != USCRIPT_LATIN) {
            if (KwName n = lookUp(map, USCRIPT_LATIN); !n.isEmpty())
                return n;
        }
        if (KwName n = lookUp(map, USCRIPT_INVALID_CODE); !n.isEmpty())
            return n;
    }
    return kana ? getFontNameSubGeneric(generic, RyScript(USCRIPT_JAPANESE)) : KwName();
}

RyFont* RyFontManager::selectFont(const UnicodeString& families, KwWritingMode writingMode,
    const RyScript& script, const RyLang& lang, int weight, KwName style, const KwValue& stretch,
    KwName variant)
{
    return selectFontEx(families, writingMode, script, lang, kNoChar, 0, weight, style, stretch, variant);
}

RyFont* RyFontManager::selectFontEx(const UnicodeString& families, KwWritingMode writingMode,
    const RyScript& requestedScript, const RyLang& lang, int c, FallbackLevel level, int weight,
    KwName styleName, const KwValue& stretch, KwName)
{
    // An empty list selects nothing (its cache entry would name the first
    // Latin-1 family, which is what an empty default family stands for).
    if (families.isEmpty())
        return nullptr;
    // The renderer draws pages (and selects their fonts) while formatting
    // goes on: the selection caches are used by one thread at a time.
    KwCommonNS::KwMutex hold(selectLock_);
    // The selection cache knows the stretch by its ratio only.
    const float ratio = getFontStretchRatio(stretch);
    LastSelection& last = lastSelection_;
    if (last.valid && last.c == c && last.level == level && last.weight == weight
        && last.script == requestedScript.getCode() && last.writingMode == writingMode
        && last.style == styleName && last.ratio == ratio && last.families == families
        && last.lang == lang)
        return last.font;
    // The answer is kept as the last one when the selection cache gives it
    // (never on the paths that report errors).
    const int requestedChar = c;
    // Stores requestedChar and not c, which may have become a space by then: a repeated request
    // for a tab must compare equal.
    auto keep = [&](RyFont* font) {
        last.valid = true;
        last.families = families;
        last.writingMode = writingMode;
        last.script = requestedScript.getCode();
        last.lang = lang;
        last.c = requestedChar;
        last.level = level;
        last.weight = weight;
        last.style = styleName;
        last.ratio = ratio;
        last.font = font;
        return font;
    };
    FontFamilySelectCache* entry = cacheFontFamily(families);
    const bool familiesFound = !entry->families.empty();
    // A list without any usable family is replaced by the default family, then by the fallback
    // family. The loss is reported once per list: not at all at level 0, as information at 1, as a
    // warning above.
    if (entry->families.empty()) {
        if (missingFontLevel_ != 0 && reportedMissingFamilies_.insert(families).second)
            issueError(missingFontLevel_ <= 1 ? RYFONT_INFO_MISSING_FAMILY : RYFONT_WARN_MISSING_FAMILY, families);
        entry = cacheFontFamily(defaultFontFamily_);
        if (entry->families.empty())
            entry = cacheFontFamily(fallbackFontFamily_);
        if (entry->families.empty())
            issueError(RYFONT_ERR_SELECT_FONT, families);
    }

    const FS_FontStyle style = styleOf(styleName);
    const bool italicAsked = style == KwFontService_NS::FS_STYLE_ITALIC;
    // Tab, line feed, form feed and carriage return are looked up as a space, so that a font is
    // not rejected for lacking a glyph for them.
    if (c == 9 || c == 10 || c == 12 || c == 13)
        c = 32;

    UnicodeString key;
    // A character may exceed 16 bits and takes two units, low half first: U+1F600 gives 0xF600 and
    // 0x0001. The weight goes in by its class, so 390 and 400 share an entry.
    const char16_t head[2] = { static_cast<char16_t>(c & 0xFFFF), static_cast<char16_t>((c >> 16) & 0xFFFF) };
    key.append(head, 2);
    appendRequestUnits(key, getWeightClass(weight), style, writingMode, ratio);
    const char16_t tail[2] = { static_cast<char16_t>(requestedScript.getCode() & 0xFFFF),
        static_cast<char16_t>(level & 0xFFFF) };
    key.append(tail, 2);
    // The three-letter code is costly to make; runs of one language ask
    // for it again and again.
    if (!(lang == iso3Lang_)) {
        iso3Lang_ = lang;
        iso3Code_ = lang.toISO3String();
    }
    key.append(iso3Code_);
    auto cached = entry->selected.find(key);
    if (cached != entry->selected.end()) {
        if (!familiesFound)
            return cached->second;
        return keep(cached->second);
    }

    // The script the families are tested against.
    int32_t script = requestedScript.getCode();
    int32_t langScript = lang.toScript().getCode();
    if (script == KwCommonNS::KwScript::FROM_LANG)
        script = langScript;
    // The language decides which kind of Han is meant: if its script is USCRIPT_JAPANESE, a font
    // that covers Korean alone no longer passes.
    if (script == USCRIPT_HAN) {
        if (langScript == USCRIPT_HANGUL || langScript == USCRIPT_SIMPLIFIED_HAN
            || langScript == USCRIPT_TRADITIONAL_HAN || langScript == USCRIPT_JAPANESE)
            script = langScript;
        else
            langScript = KwCommonNS::KwLang::getDefaultLocale().toScript().getCode();
    }
    // coversScript has no case for USCRIPT_KOREAN and would let every family pass.
    if (script == USCRIPT_KOREAN)
        script = USCRIPT_HANGUL;

    // Shared by all levels, so a family named in several lists is tested once.
    std::set<KwName> tried;
    // Where the answer will be stored; null once the search has gone beyond the requested level.
    FontFamilySelectCache* target = entry;
    int highest = level;
    const bool autoFallback = autoFallbackFont_;
    // Second choices for when the walk selects nothing: a family that has the glyph though its
    // script test failed, the first family with a usable record, and, when no character was asked
    // for, the first that covers the script.
    KwName glyphCandidate;
    KwName firstExisting;
    KwName firstScriptMatch;
    KwName x;
    bool selected = false;

    // Level 0 is the requested list, 1 the fallback list of the script, 2 the default family and 3
    // the fallback family. Null means nothing to walk; with automatic fallback off, that is the
    // answer for every level above 0.
    auto levelFamilies = [&](int lv) -> const std::vector<KwName>* {
        if (lv == 0)
            return &entry->families;
        if (!autoFallback)
            return nullptr;
        if (lv == 1) {
            const KwName list = getFontNameSubGeneric(RyGenericNames::get().fallback, RyScript::fromCode(script));
            return list.isEmpty() ? nullptr : &cacheFontFamily(list.toString())->families;
        }
        if (lv == 2)
            return &cacheFontFamily(defaultFontFamily_)->families;
        return &cacheFontFamily(fallbackFontFamily_)->families;
    };
    // The coverage test, with the retry of a Latin, Cyrillic or Greek run
    // in a CJK language under the language's script.
    auto covers = [&](const FS_NewTextMetricEx& tm) {
        if (coversScript(tm, script))
            return true;
        if ((script == USCRIPT_LATIN || script == USCRIPT_CYRILLIC || script == USCRIPT_GREEK)
            && KwCommonNS::KwScript::fromCode(langScript).isCJK()) {
            // The change outlasts this family: later ones are tested, and generic names resolved,
            // under the language's script. A Latin run in Japanese switches to Japanese at the
            // first family that does not cover Latin.
            script = langScript;
            return coversScript(tm, script);
        }
        return false;
    };
    // One family of a list; true when it selects x.
    auto tryFamily = [&](KwName f) {
        x = f;
        if (!tried.insert(f).second)
            return false;
        if (const RyTextMetric* record = getFontMetric(f)) {
            KwName y;
            if (c != kNoChar) {
                // The metric's range is tested first because it needs no font file, while
                // getFontNameSub opens one.
                if (!record->textMetric.isInUnicodeRange(c))
                    return false;
                y = getFontNameSub(f, c, writingMode, weight, style, stretch);
            }
            if (glyphCandidate.isEmpty())
                glyphCandidate = withoutVerticalMark(y);
            if (firstExisting.isEmpty())
                firstExisting = withoutVerticalMark(f);
            // A symbol font is not put to the script test. It is selected if it has the character,
            // and otherwise remains a candidate.
            if (record->textMetric.symbolic) {
                if (glyphCandidate.isEmpty())
                    glyphCandidate = f;
                if (y.isEmpty())
                    return false;
                x = y;
                return true;
            }
            if (!covers(record->textMetric))
                return false;
            if (!y.isEmpty()) {
                x = y;
                return true;
            }
            if (c == kNoChar && firstScriptMatch.isEmpty())
                firstScriptMatch = f;
            x = getFontNameSub(f, c, writingMode, weight, style, stretch);
            return !x.isEmpty();
        }
        // A generic name takes the family set for the script, with no coverage test. If none is
        // set, the name is empty, getFontNameSub answers empty, and the walk goes on.
        if (isGenericFontFamily(f)) {
            f = getFontNameSubGeneric(f, RyScript::fromCode(script));
            if (glyphCandidate.isEmpty())
                glyphCandidate = f;
        }
        x = getFontNameSub(f, c, writingMode, weight, style, stretch);
        return !x.isEmpty();
    };

    int next = 0;
    // Runs twice at most. With level 0 the first pass walks level 0; if x is empty afterwards,
    // highest becomes 3 and the second pass walks 1 to 3.
    while (!selected) {
        for (int lv = next; lv <= highest && !selected; ++lv) {
            const std::vector<KwName>* list = levelFamilies(lv);
            if (!list)
                continue;
            for (size_t i = 0; i < list->size() && !selected; ++i)
                selected = tryFamily((*list)[i]);
        }
        if (selected)
            break;
        next = highest + 1;
        // A generic name met again in a later level is left in x by the
        // walk; it names no face, and opening it could only fail.
        if (isGenericFontFamily(x))
            x = KwName();
        if (!glyphCandidate.isEmpty()) {
            if (!firstScriptMatch.isEmpty())
                glyphCandidate = firstScriptMatch;
            // Asked without a character, so the glyph is not tested again; this settles the
            // vertical name and drops an unreadable family.
            x = getFontNameSub(glyphCandidate, kNoChar, writingMode, weight, style, stretch);
        }
        if (x.isEmpty()) {
            if (highest < 3) {
                highest = 3;
                target = nullptr;
                continue;
            }
            x = firstExisting;
            if (x.isEmpty())
                issueError(RYFONT_ERR_SELECT_FONT, families);
        }
        selected = true;
    }

    RyFont* font = nullptr;
    try {
        font = createFont(x, weight, style, writingMode, stretch);
    } catch (const KwError& e) {
        // A damaged file is a family that cannot be had: the selection is
        // made again without it, as for a missing family.
        if (e.getErrorCode() != RYFONT_ERR_CREATE_FONT || !forgetUnreadableFamily(x, e))
            throw;
        // forgetUnreadableFamily has emptied the cache, so entry and target no longer point to
        // anything and the search starts afresh from the original arguments. Each retry follows
        // the loss of one present family, so the recursion ends.
        return selectFontEx(families, writingMode, requestedScript, lang, requestedChar, level, weight, styleName,
            stretch, KwName());
    }
    // Some italic faces have no Arabic letters. U+0627, alef, serves as the sample: if the italic
    // face lacks it, the upright one of the same family is taken.
    if (italicAsked && script == USCRIPT_ARABIC) {
        bool italic = false;
        font->fontInfo()->getFontStyle(nullptr, &italic);
        if (italic && font->getGlyphIDCash(0x0627) == 0xFFFF)
            font = createFont(x, weight, KwFontService_NS::FS_STYLE_NORMAL, writingMode, stretch);
    }
    // lastSelection_ is left alone here; the next equal request finds this entry and is kept then.
    if (target)
        target->selected[key] = font;
    return font;
}

} // namespace RynFont
