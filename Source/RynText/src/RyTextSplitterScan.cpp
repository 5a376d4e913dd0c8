/*
 * Cuts a text into consecutive pieces and settles the script of a piece and, for CJK text, its
 * language. A call of splitText moves splitPoint_ past the previous piece and hands over to
 * finishPiece, which runs scanPiece once or several times and then settles script, language and
 * length from what the scan noted. The results live in members of the splitter that scanPiece
 * changes as it goes, so finishPiece resets them before a new pass. lastScript_ carries over from
 * piece to piece as the base for text without a script of its own, so the pieces have to be taken
 * in text order. In plain Latin text takeQuickRun replaces the full scan for characters below
 * U+0100 and has to leave the same state behind.
 */
#include <RynText/RyTextSplitter.h>

#include "RyTextSplitterScripts.h"

#include <KwCommon/KwChar.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace RynText {

using namespace SplitterScripts;
using KwCommonNS::KwChar;

namespace {

constexpr int kUndetermined = RyTextSplitter::SCRIPT_UNDETERMINED;

// How a scan ended. END_NONE must stay zero, because scanPiece tests the result of standAlone as a
// condition. After END_PLAIN the piece may still give back an ASCII tail in givePlainTail; after
// END_FIRM it does not.
enum End { END_NONE, END_PLAIN, END_FIRM };
// A cut is a possible end noted while the script is still undetermined. With a length, finishPiece
// shortens the piece to it; without one, finishPiece scans again with the script already known.
enum Cut { CUT_NONE, CUT_WITH_LENGTH, CUT_WITHOUT_LENGTH };

bool isPunctOrSymbol(int category)
{
    switch (category) {
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
        return true;
    default:
        return false;
    }
}

// The general category and the east Asian width of a character as the
// scan uses it (an ambiguous bullet or Latin-1 character counts as
// neutral); kept for the first 256 code points, which most text is made of.
struct UnitFacts {
    int8_t category = 0;
    int8_t width = 0;
};

UnitFacts factsOf(int32_t c)
{
    UnitFacts f;
    f.category = static_cast<int8_t>(u_charType(c));
    int32_t width = KwChar::getEastAsianWidth(c);
    // Counting as neutral keeps such a character from being treated as wide, so it is not drawn
    // into a Han piece. U+00B1, for example, is ambiguous in Unicode but comes out neutral here
    // and keeps its own script.
    if (width == U_EA_AMBIGUOUS && (KwChar::isBullet(c) || (c >= 0x80 && c <= 0xFF)))
        width = U_EA_NEUTRAL;
    f.width = static_cast<int8_t>(width);
    return f;
}

constexpr int32_t kTabledFacts = 0x100;

UnitFacts unitFacts(int32_t c)
{
    static const std::array<UnitFacts, kTabledFacts> table = [] {
        std::array<UnitFacts, kTabledFacts> t;
        for (int32_t i = 0; i < kTabledFacts; ++i)
            t[static_cast<size_t>(i)] = factsOf(i);
        return t;
    }();
    // The lower bound matters as much as the upper one: a negative value must not become an index.
    if (c >= 0 && c < kTabledFacts)
        return table[static_cast<size_t>(c)];
    return factsOf(c);
}

bool isOpening(int category)
{
    return category == U_START_PUNCTUATION || category == U_INITIAL_PUNCTUATION;
}

bool isToneLetter(int32_t c)
{
    return c >= 0x02E5 && c <= 0x02E9;
}

bool isDirectionMark(int32_t c)
{
    return c == 0x200E || c == 0x200F;
}

bool isHardBreak(int32_t c)
{
    // U+000D is absent on purpose of the test: it does not end a piece here. When normalizeSpace_
    // is set, tab and line feed have already become U+0020 before this is asked, so they do not
    // end one either.
    return c == 0x0009 || c == 0x000A || c == 0x000C || c == 0x2028 || c == 0x2029;
}

bool isSpace(int32_t c)
{
    return c == 0x0020 || c == 0x00A0;
}

// The code point that starts at p, reading forwards only: a trail
// surrogate at p (a piece may start there after splitBack) is taken alone.
UChar32 codePointAt(const UnicodeString& text, int p)
{
    const char16_t u = text.charAt(p);
    if (U16_IS_LEAD(u) && p + 1 < text.length() && U16_IS_TRAIL(text.charAt(p + 1)))
        return U16_GET_SUPPLEMENTARY(u, text.charAt(p + 1));
    return u;
}

// The start of the code point that ends at p, not before floor.
int previousStart(const UnicodeString& text, int p, int floor)
{
    // With floor 4 and p 5 the result is 4 even if units 3 and 4 form a surrogate pair, so a walk
    // backwards cannot step out of the piece.
    if (p - 2 >= floor && U16_IS_TRAIL(text.charAt(p - 1)) && U16_IS_LEAD(text.charAt(p - 2)))
        return p - 2;
    return p - 1;
}

// How a code point below U+0100 may be taken by the quick run of the
// scan (RyTextSplitter::takeQuickRun): as a Latin letter, as a character
// of the common script, and whether it is punctuation (or a symbol) or the
// space. Characters the scan treats specially (hard breaks, the spaces a
// normalisation turns into U+0020, NBSP, ambiguous or wide ones, those
// that pair as inseparable, other scripts) are not quick.
enum QuickKind : uint8_t {
    // The values are bits: a kind holds one of the two script bits, plus whichever of the others
    // apply. takeQuickRun masks them against the kinds the settings allow.
    QUICK_NO = 0,
    QUICK_LATIN = 1,
    QUICK_COMMON = 2,
    QUICK_PUNCT = 4,
    QUICK_SPACE = 8,
    QUICK_ASCII = 16,
};

using QuickTable = std::array<uint8_t, kTabledFacts>;

// Built through the same unitFacts and script lookup as the full scan, so that the two agree. The
// script lookup takes zerizev, hence one table for either value.
QuickTable makeQuickTable(bool zerizev)
{
    QuickTable t {};
    for (int32_t c = 0; c < kTabledFacts; ++c) {
        if (c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0xA0 || KwChar::isInseparableChar(c, c))
            continue;
        const UnitFacts facts = unitFacts(c);
        if (facts.width == U_EA_AMBIGUOUS || facts.width == U_EA_FULLWIDTH || facts.width == U_EA_WIDE)
            continue;
        const int raw = RynCommon::RyScript::getScript(c, zerizev).getCode();
        uint8_t kind = raw == USCRIPT_LATIN ? QUICK_LATIN : raw == USCRIPT_COMMON ? QUICK_COMMON : QUICK_NO;
        // Leaving the entry at zero makes the quick run stop there and hands the character to the
        // full scan.
        if (kind == QUICK_NO)
            continue;
        if (isPunctOrSymbol(facts.category))
            kind |= QUICK_PUNCT;
        if (c == 0x20)
            kind |= QUICK_SPACE;
        if (c < 0x7F)
            kind |= QUICK_ASCII;
        t[static_cast<size_t>(c)] = kind;
    }
    return t;
}

const QuickTable& quickTable(bool zerizev)
{
    // Both tables are built at the first call, whichever one is wanted, and shared by all
    // splitters after that.
    static const QuickTable plain = makeQuickTable(false);
    static const QuickTable withZerizev = makeQuickTable(true);
    return zerizev ? withZerizev : plain;
}

} // namespace

// What the scan knows of the piece it is building.
struct RyTextSplitter::Scan {
    // Fixed for the whole call.
    const RyLang* callLang = nullptr; // the piece language when the call began
    int callLangScript = kUndetermined;
    // A text position, not a length. A limit at or before splitPoint_ means that there is none.
    int limit = 0;
    // Set for a repeated scan in which ASCII characters and U+200B count as Latin, so that they no
    // longer join a CJK piece.
    bool retry = false;

    // Reset at every pass over the piece.
    bool langFixed = false;
    // The script the text had before this piece; used when the piece itself turns out to have
    // none.
    int base = kUndetermined;
    // Script of the previous character after the adjustments of the scan, while prevRaw is the
    // script as looked up. A wide symbol can be common in prevRaw and Han here.
    int prevResolved = USCRIPT_COMMON;
    int prevRaw = -1;
    int32_t prevChar = -1;
    // Lets a space be judged by the character before the whole run of spaces, not by the space
    // next to it.
    int32_t prevNonSpace = -1;
    bool prevPrivateUse = false;
    int count = 0; // code points in the piece
    bool startedArabic = false;
    bool latinSeen = false;
    bool firstLower = false;
    bool firstUpper = false;
    bool startsInseparable = false;
    Cut cut = CUT_NONE;
    // Code units from splitPoint_. It can be 0 when the first character noted the cut; finishPiece
    // raises it to the length of that character.
    int cutLength = 0;
    bool hasAsciiOrZwsp = false;
    // Tells finishPiece to leave the end where the limit put it, without giving back a tail or
    // moving punctuation.
    bool stoppedAtLimit = false;
    // Position of the first character after a run of spaces, kept so that
    // a long run is looked ahead once.
    int nextNonSpaceFrom = -1;
    // Equals the text length when the spaces run to the end.
    int nextNonSpaceAt = -1;
};

// The facts of the character at the scan position.
struct RyTextSplitter::CharFacts {
    int32_t c = 0; // normalised
    int length = 1; // code units
    int category = 0;
    int raw = USCRIPT_COMMON;
    int width = 0;
    bool privateUse = false;
    bool wide = false;
    bool treatedWide = false;
    bool ascii = false;
    bool zwsp = false;
};

// Moves on to the next piece and returns false when the text is used up. A negative splitPoint_
// marks the first call.
bool RyTextSplitter::splitText(int limit)
{
    const int len = text_.length();
    if (len == 0)
        return false;
    if (splitPoint_ < 0) {
        splitPoint_ = 0;
        splitLength_ = 0;
        // Leading spaces become a piece of their own when a script is already known from before,
        // and currentScript_ is left as it was. A text of nothing but spaces goes through the
        // normal scan instead.
        if (text_.charAt(0) == 0x0020 && lastScript_ != kUndetermined) {
            int n = 0;
            while (n < len && text_.charAt(n) == 0x0020)
                ++n;
            if (n < len) {
                splitLength_ = n;
                return true;
            }
        }
    } else {
        splitPoint_ = std::min(len, splitPoint_ + std::max(0, splitLength_));
        splitLength_ = 0;
    }
    if (splitPoint_ >= len) {
        splitLength_ = 0;
        return false;
    }

    // A copy, since the scan overwrites pieceLang_ and each pass has to start from the language
    // the call began with.
    const RyLang callLang = pieceLang_;
    Scan scan;
    scan.callLang = &callLang;
    scan.callLangScript = pieceLangScript_;
    scan.limit = limit;
    // Has to be read before currentScript_ is cleared on the next line, as that may be the only
    // script known.
    int base = lastScript_ != kUndetermined ? lastScript_ : currentScript_;
    currentScript_ = kUndetermined;
    finishPiece(scan, base);
    return splitLength_ > 0;
}

// Runs the passes over one piece and turns the notes of the last one into its final script,
// language and length. The piece is never left empty, which is what lets a caller loop on
// splitText.
void RyTextSplitter::finishPiece(Scan& scan, int base)
{
    const int len = text_.length();
    const CJKLangs& cjk = CJKLangs::get();
    bool keepScript = false;
    int end = END_PLAIN;
    // A piece is scanned at most three times: once, once more in retry
    // mode, and once more for a cut without a length.
    for (int pass = 0; pass < 4; ++pass) {
        splitLength_ = 0;
        pieceHasCJKLang_ = false;
        if (!(pieceLang_ == *scan.callLang))
            pieceLang_ = *scan.callLang;
        // A former pass may have moved the language to Japanese, Korean or Chinese; without this
        // reset the next pass would take that as given.
        pieceLangScript_ = scan.callLangScript;
        if (!keepScript)
            currentScript_ = kUndetermined;
        Scan fresh;
        fresh.callLang = scan.callLang;
        fresh.callLangScript = scan.callLangScript;
        fresh.limit = scan.limit;
        fresh.retry = scan.retry;
        fresh.base = base;
        // The character before the piece gives an ambiguous first character something to follow.
        // At the start of the text the script is common, which makes scanPiece look at the next
        // character instead.
        if (splitPoint_ > 0) {
            int32_t before = text_.char32At(text_.moveIndex32(splitPoint_, -1));
            fresh.prevRaw = getCharScript(before);
        } else {
            fresh.prevRaw = USCRIPT_COMMON;
        }
        fresh.prevResolved = fresh.prevRaw;
        int second = splitPoint_ + U16_LENGTH(codePointAt(text_, splitPoint_));
        if (second < len)
            fresh.startsInseparable = KwChar::isInseparableChar(codePointAt(text_, splitPoint_), codePointAt(text_, second));
        // Replaces all notes of the former pass, its cut included; the fields fixed for the call
        // and the retry flag were copied over above.
        scan = fresh;

        end = scanPiece(scan, scan.limit);
        if (splitLength_ == 0) {
            // Never an empty piece before the end of the text.
            splitLength_ = U16_LENGTH(codePointAt(text_, splitPoint_));
            end = END_FIRM;
        }

        int& s = currentScript_;
        if (scan.startedArabic) {
            s = USCRIPT_ARABIC;
            scan.langFixed = true;
        }
        // Nothing in the piece had a script, as with digits or punctuation alone, so it goes with
        // the text before it. Independent scripts are not passed on this way; Latin stands in for
        // them.
        if (s == kUndetermined) {
            s = isIndependent(scan.base) ? USCRIPT_LATIN : scan.base;
            pieceHasCJKLang_ = isCJK(s);
            scan.langFixed = true;
        }
        // Han characters alone do not tell the language. If no kana, Hangul or Bopomofo fixed it,
        // the explicit language decides when it is CJK, else the default one.
        if (pieceHasCJKLang_) {
            if (!scan.langFixed) {
                if (isCJK(explicitLangScript_)) {
                    setPieceLang(explicitLang_);
                    s = explicitLangScript_;
                } else {
                    setPieceLang(defaultCJKLang_);
                    s = defaultCJKScript_;
                }
            }
            // Plain Chinese leaves simplified or traditional open. The language at the start of
            // the call is asked first, then the default; if neither is a Chinese one, plain
            // Chinese stays.
            if (pieceLang_ == cjk.chinese.lang) {
                auto isSCorTC = [](int script) {
                    return script == USCRIPT_SIMPLIFIED_HAN || script == USCRIPT_TRADITIONAL_HAN
                        || script == USCRIPT_HAN_WITH_BOPOMOFO;
                };
                if (isSCorTC(scan.callLangScript))
                    setPieceLang(*scan.callLang);
                else if (isSCorTC(defaultCJKScript_))
                    setPieceLang(defaultCJKLang_);
                s = pieceLangScript_;
            }
            // The language is known only after a full pass, so the ASCII characters were taken
            // into the piece before it could be told that they should be split off. The retry flag
            // also stops this from repeating.
            if (scan.hasAsciiOrZwsp && !scan.retry) {
                // The language part is Japanese, Chinese or Korean (the
                // ISO 639-2 codes jpn, zho and kor).
                const char* language = pieceLang_.getLocale().getLanguage();
                if (std::strcmp(language, "ja") == 0 || std::strcmp(language, "zh") == 0
                    || std::strcmp(language, "ko") == 0) {
                    scan.retry = true;
                    keepScript = false;
                    continue;
                }
            }
        }
        // Keeps the script just found, so that the next pass can decide at the character itself
        // what this one had to leave open.
        if (scan.cut == CUT_WITHOUT_LENGTH && pass < 3) {
            keepScript = true;
            continue;
        }
        if (scan.cut == CUT_WITH_LENGTH) {
            int first = U16_LENGTH(codePointAt(text_, splitPoint_));
            splitLength_ = std::max(scan.cutLength, first);
            end = END_FIRM;
        }
        break;
    }

    if (end == END_FIRM)
        extendFirmEnd();
    else if (!scan.stoppedAtLimit)
        givePlainTail();
    if (!scan.stoppedAtLimit && splitPoint_ + splitLength_ < len && explicitGiven_
        && (explicitScript_ == kUndetermined || currentScript_ != explicitScript_))
        moveTrailingPunctuation(currentScript_);
    // Operators leave lastScript_ alone, so text after a formula still builds on the script that
    // came before the formula.
    if (currentScript_ != KwCommonNS::KwScript::MATH_OPERATORS)
        lastScript_ = currentScript_;
}

// Takes characters until one must not belong to the piece, growing splitLength_ as it goes. A
// return without a call of take leaves the current character for the next piece. The checks run in
// a fixed order: script rules first, as they set S, and the settings that split at single
// characters after them, as they ask whether S is known.
int RyTextSplitter::scanPiece(Scan& sc, int limit)
{
    const int len = text_.length();
    int& S = currentScript_;
    const CJKLangs& cjk = CJKLangs::get();
    const uint8_t quickMask = quickKinds();

    for (;;) {
        // The first character always goes through the full scan, which sets up the state the quick
        // run relies on.
        if (quickMask != 0 && splitLength_ > 0)
            takeQuickRun(sc, limit > splitPoint_ ? std::min(limit, len) : len, quickMask);
        const int pos = splitPoint_ + splitLength_;
        if (pos >= len)
            return END_PLAIN;
        if (limit > splitPoint_ && pos >= limit) {
            sc.stoppedAtLimit = true;
            return END_PLAIN;
        }
        const bool empty = splitLength_ == 0;

        // The facts of the character.
        CharFacts f;
        int32_t original = codePointAt(text_, pos);
        f.length = U16_LENGTH(original);
        f.c = original;
        // The length was taken from the original character before this, but it stays right: the
        // replaced characters and U+0020 are one code unit each.
        if (normalizeSpace_ && (original == 0x09 || original == 0x0A || original == 0x0D || isSpace(original)))
            f.c = 0x0020;
        const int32_t c = f.c;
        f.privateUse = c >= 0xE000 && c <= 0xF8FF;
        const UnitFacts facts = unitFacts(c);
        f.category = facts.category;
        f.raw = getCharScript(c);
        f.ascii = isAsciiNoHardBreak(c, f.raw);
        f.zwsp = c == 0x200B;
        f.width = facts.width;
        f.wide = f.width == U_EA_FULLWIDTH || f.width == U_EA_WIDE;
        if (f.wide) {
            f.treatedWide = true;
        } else if (f.width == U_EA_AMBIGUOUS) {
            // An undetermined script counts as CJK context, so an ambiguous character at the start
            // of a piece may be treated as wide and its script settled further down.
            bool cjkContext = S == kUndetermined || isCJK(S) || isCJK(explicitScript_) || isCJK(explicitLangScript_);
            f.treatedWide = cjkContext && (f.raw == USCRIPT_COMMON || KwChar::isSymbolJIS(c));
        }
        const bool arabicBlock = c >= 0x0600 && c <= 0x06FF;

        auto take = [&](int resolved) {
            sc.prevResolved = resolved;
            sc.prevRaw = f.raw;
            sc.prevChar = c;
            if (c != 0x0020)
                sc.prevNonSpace = c;
            sc.prevPrivateUse = f.privateUse;
            splitLength_ += f.length;
            ++sc.count;
        };

        // Private use never shares a piece with other characters.
        if (!empty && f.privateUse != sc.prevPrivateUse)
            return END_PLAIN;

        int r = f.raw;
        if (empty) {
            // Characters of the block U+0600 to U+06FF count as Arabic whatever their own script.
            // One that follows other text gets the Arabic script and then meets the rules for
            // simple scripts: it ends a piece of another script but joins one that has only common
            // characters so far.
            sc.startedArabic = arabicBlock;
        } else if (arabicBlock != sc.startedArabic) {
            if (sc.startedArabic)
                S = USCRIPT_ARABIC;
            else
                r = USCRIPT_ARABIC;
        }

        // A break at the start is taken, so that the scan gets past it; anywhere else the scan
        // stops in front of it.
        if (isHardBreak(c)) {
            if (empty)
                take(r);
            return END_FIRM;
        }

        // Script adjustments.
        if (sc.retry && (f.ascii || f.zwsp)) {
            r = USCRIPT_LATIN;
        } else if (f.wide && !isCJK(r)) {
            // Wide characters without a CJK script, such as full-width Latin letters, are kept
            // with the Han text.
            r = USCRIPT_HAN;
        } else if (f.treatedWide && !f.wide && (f.raw == USCRIPT_COMMON || KwChar::isSymbolJIS(c))) {
            // An ambiguous character follows what is known, in this order: the language of the
            // piece, the explicit language, the character before, the character after. If all are
            // silent, its own script stays.
            if (pieceHasCJKLang_) {
                if (isCJK(pieceLangScript_))
                    r = USCRIPT_HAN;
            } else if (explicitGiven_) {
                if (isCJK(explicitLangScript_))
                    r = USCRIPT_HAN;
            } else if (sc.prevRaw != USCRIPT_COMMON && sc.prevRaw != -1) {
                r = sc.prevResolved;
            } else {
                int next = pos + f.length < len ? getCharScript(codePointAt(text_, pos + f.length)) : -1;
                if (next != USCRIPT_COMMON && next != -1)
                    r = next;
                else if (isCJK(explicitLangScript_))
                    r = USCRIPT_HAN;
            }
        }

        // Script rules.
        if (isSimple(r)) {
            if (!empty && sc.prevResolved != r && (isIndependent(sc.prevResolved) || isIndependent(r))) {
                // The boundary is right here; a cut noted earlier would otherwise make finishPiece
                // shorten the piece to it.
                sc.cut = CUT_NONE;
                return END_FIRM;
            }
            // An undetermined S passes this test, so leading punctuation joins the first script
            // that follows it.
            if (!empty && (pieceHasCJKLang_ || (S != kUndetermined && S != r)))
                return END_PLAIN;
            S = r;
            pieceHasCJKLang_ = false;
        } else if (r == USCRIPT_BOPOMOFO || r == USCRIPT_HANGUL) {
            const LangAndScript& lang = r == USCRIPT_BOPOMOFO ? cjk.chinese : cjk.korean;
            // The language is still open after Han alone, so Hangul may follow Han in one piece.
            // After kana it is fixed to Japanese and Hangul ends the piece. The settings hani_ and
            // kana_ forbid the mix even where the language would allow it.
            if (!empty
                && ((S != kUndetermined && !pieceHasCJKLang_) || (sc.langFixed && !(pieceLang_ == lang.lang))
                    || (hani_ && sc.prevRaw == USCRIPT_HAN) || (kana_ && isKana(sc.prevRaw))))
                return END_PLAIN;
            if (!(pieceLang_ == lang.lang)) {
                pieceLang_ = lang.lang;
                pieceLangScript_ = lang.script;
            }
            sc.langFixed = true;
            S = r == USCRIPT_BOPOMOFO ? USCRIPT_BOPOMOFO : USCRIPT_KOREAN;
            pieceHasCJKLang_ = true;
        } else if (r == USCRIPT_HAN || r == USCRIPT_SIMPLIFIED_HAN || r == USCRIPT_TRADITIONAL_HAN) {
            if (!empty
                && ((S != kUndetermined && !pieceHasCJKLang_)
                    || (hani_ && ((f.raw == USCRIPT_HAN) != (sc.prevRaw == USCRIPT_HAN)))
                    || (kana_ && isKana(sc.prevRaw))))
                return END_PLAIN;
            // Han does not set langFixed: kana further on may still make the piece Japanese, and
            // otherwise finishPiece picks the language.
            pieceHasCJKLang_ = true;
            if (!isCJK(S)) {
                if (!isCJK(sc.base))
                    S = USCRIPT_HAN;
                else if (kana_ && isKana(sc.base))
                    S = USCRIPT_JAPANESE;
                else
                    S = sc.base;
            }
        } else if (isKana(r) || r == USCRIPT_JAPANESE) {
            if (!empty) {
                bool afterHan = hani_ && sc.prevRaw == USCRIPT_HAN;
                bool end = S != kUndetermined && !pieceHasCJKLang_;
                // Kana after Han in an open piece turns the whole piece Japanese, unless hani_ is
                // set, which ends it between the two. Once the language is fixed, kana may go on
                // only in a Japanese piece.
                if (!sc.langFixed)
                    end = end || afterHan;
                else
                    end = end || !(pieceLang_ == cjk.japanese.lang && !afterHan);
                if (end)
                    return END_PLAIN;
                if (kana_ && isKana(f.raw) != isKana(sc.prevRaw)) {
                    if (S != kUndetermined)
                        S = USCRIPT_JAPANESE;
                    sc.langFixed = true;
                    return END_PLAIN;
                }
            }
            if (!(pieceLang_ == cjk.japanese.lang)) {
                pieceLang_ = cjk.japanese.lang;
                pieceLangScript_ = cjk.japanese.script;
            }
            sc.langFixed = true;
            pieceHasCJKLang_ = true;
            S = kana_ && isKana(f.raw) ? f.raw : USCRIPT_JAPANESE;
        } else if (r == USCRIPT_LATIN) {
            if (!empty && (pieceHasCJKLang_ || (S != kUndetermined && S != USCRIPT_LATIN)))
                return END_PLAIN;
            S = sc.retry && f.zwsp && lastScript_ != kUndetermined ? lastScript_ : USCRIPT_LATIN;
            pieceHasCJKLang_ = false;
            if (lowerCase_ || upperCase_) {
                bool lower = u_isULowercase(c);
                bool upper = u_isUUppercase(c);
                // The first Latin character sets the case for the piece. With lowerCase_ set and
                // the text abC, a and b are both lower case and the scan stops before C.
                if (!sc.latinSeen) {
                    sc.latinSeen = true;
                    sc.firstLower = lower;
                    sc.firstUpper = upper;
                } else if ((lowerCase_ && lower != sc.firstLower) || (upperCase_ && upper != sc.firstUpper)) {
                    return END_FIRM;
                }
            }
        } else {
            if (sc.base == kUndetermined)
                sc.base = USCRIPT_COMMON;
            // A joiner takes on the script of the text around it. Otherwise the Devanagari letter
            // after it would see a change of script and the word could be broken at the joiner.
            if ((c == 0x200C || c == 0x200D) && S == USCRIPT_DEVANAGARI)
                r = USCRIPT_DEVANAGARI;
            else if (!empty && isIndependent(S))
                return END_FIRM;
        }

        if (!empty && isToneLetter(c) != isToneLetter(sc.prevChar))
            return END_PLAIN;

        // One character has been taken with a cut noted at it, and the current one has just
        // settled the script. The end lies between the two, so the cut has done its work and must
        // not cause a further pass.
        if (sc.cut != CUT_NONE && sc.count == 1 && S != kUndetermined) {
            sc.cut = CUT_NONE;
            return END_FIRM;
        }

        sc.hasAsciiOrZwsp = sc.hasAsciiOrZwsp || f.ascii || f.zwsp;

        if (!sc.startsInseparable) {
            // Stand alone: end here when the script is known, else note a
            // cut at the current length.
            auto standAlone = [&]() -> int {
                if (S != kUndetermined) {
                    if (empty)
                        take(r);
                    return END_FIRM;
                }
                // The first cut wins. The scan runs on past it merely to find the script, and
                // finishPiece then shortens the piece to the noted length.
                if (sc.cut == CUT_NONE) {
                    sc.cut = CUT_WITH_LENGTH;
                    sc.cutLength = splitLength_;
                }
                return END_NONE;
            };
            if (alphabetic_ || (emphasis_ && isEmphasisScript(RyScript(KwCommonNS::KwScript::fromCode(S))))) {
                if (int e = standAlone())
                    return e;
            }
            bool splittingSpace = false;
            // A space next to punctuation may have to stay with it. After an opening mark it does
            // not split; after a closing mark or a quotation mark the first character behind the
            // spaces decides. This holds for U+0020 alone: a no-break space that was not
            // normalised splits regardless.
            if (isSpace(c)
                && (wordspace_ || justifyDistribute_ || KwCommonNS::KwScript::fromCode(explicitScript_).isCJKJustify(false))) {
                splittingSpace = true;
                if (c == 0x0020 && sc.prevNonSpace >= 0) {
                    int before = KwChar::getLineBreak(sc.prevNonSpace);
                    if (before == U_LB_OPEN_PUNCTUATION) {
                        splittingSpace = false;
                    } else if (before == U_LB_CLOSE_PUNCTUATION || before == U_LB_QUOTATION) {
                        // For spaces at 10 to 14 the search from 10 notes 15, and positions 11 to
                        // 14 reuse that. Without it every space would walk the rest of the run
                        // again.
                        if (sc.nextNonSpaceFrom < 0 || pos < sc.nextNonSpaceFrom || pos >= sc.nextNonSpaceAt) {
                            int p = pos;
                            while (p < len && isSpace(text_.charAt(p)))
                                ++p;
                            sc.nextNonSpaceFrom = pos;
                            sc.nextNonSpaceAt = p;
                        }
                        if (sc.nextNonSpaceAt < len) {
                            int after = KwChar::getLineBreak(codePointAt(text_, sc.nextNonSpaceAt));
                            if ((before == U_LB_CLOSE_PUNCTUATION && after == U_LB_NONSTARTER)
                                || (before == U_LB_QUOTATION && after == U_LB_OPEN_PUNCTUATION))
                                splittingSpace = false;
                        }
                    }
                }
            }
            bool fixedWidthSpace = fixedWidthSpace_ && ((c >= 0x2000 && c <= 0x200A) || c == 0x205F);
            if (splittingSpace || fixedWidthSpace) {
                if (int e = standAlone())
                    return e;
            }

            bool toTest = false;
            bool forced = false;
            // In CJK text the character must be treated as wide to be tested. With hankakuPunct_,
            // punctuation outside CJK is forced, so that it splits in spite of being narrow.
            if (isPunctOrSymbol(f.category)) {
                if (isCJK(r)) {
                    toTest = zenkakuPunct_ && f.treatedWide;
                } else if (hankakuPunct_) {
                    toTest = true;
                    forced = true;
                }
            }
            if (!toTest) {
                // When this setting is on, the hanging characters are not asked about; quickKinds
                // relies on the same precedence.
                if (zenkakuMidDot_) {
                    toTest = c == 0x30FB || c == 0xFF1A || c == 0xFF1B;
                } else {
                    RyScript script(KwCommonNS::KwScript::fromCode(S));
                    toTest = (hangingStart_ && explicitLang_.isHangingStartChar(c, script))
                        || (hangingLast_ && explicitLang_.isHangingLastChar(c, script));
                }
            }
            if (toTest) {
                if (S != kUndetermined) {
                    if (f.treatedWide || forced) {
                        if (empty)
                            take(r);
                        return END_FIRM;
                    }
                } else if (sc.cut == CUT_NONE) {
                    if (empty && sc.base != kUndetermined && isOpening(f.category)) {
                        take(r);
                        return END_PLAIN;
                    }
                    if (f.treatedWide) {
                        sc.cut = CUT_WITH_LENGTH;
                        sc.cutLength = splitLength_;
                    } else {
                        // For a narrow character the answer depends on the script, which is not
                        // known yet, so the position is left open and the piece scanned again.
                        sc.cut = CUT_WITHOUT_LENGTH;
                    }
                }
            }

            // Digits, spaces and punctuation also end a run of the wanted case: with lowerCase_
            // alone, ab1 stops before 1, while AB1 goes on because its first letter is not lower
            // case.
            if (r != USCRIPT_LATIN && sc.latinSeen
                && ((lowerCase_ && sc.firstLower) || (upperCase_ && sc.firstUpper)))
                return END_FIRM;
        }

        // Tested on both sides, so a direction mark is scanned as a piece by itself.
        if (!empty && (isDirectionMark(c) || isDirectionMark(sc.prevChar)))
            return END_PLAIN;

        // A pair must not be torn apart. For a, b, X, X, where X X is such a pair, the length is 3
        // at the second X and goes back to 2, so that the pair opens the next piece. A piece that
        // began with a pair ends at the first character that does not continue it.
        if (!empty && sc.cut == CUT_NONE && KwChar::isInseparableChar(sc.prevChar, c) != sc.startsInseparable) {
            if (!sc.startsInseparable && sc.count > 1) {
                splitLength_ -= U16_LENGTH(sc.prevChar);
                --sc.count;
            }
            if (S != kUndetermined)
                return END_FIRM;
            sc.cut = CUT_WITH_LENGTH;
            sc.cutLength = splitLength_;
        }

        take(r);
    }
}

// The kinds of quick characters (see QuickKind) this splitter's settings
// let the quick run take, or 0 when it may take none.
uint8_t RyTextSplitter::quickKinds() const
{
    // These settings can treat any Latin letter or common character specially, so each character
    // has to go through scanPiece. A new setting that does so belongs in this test too.
    if (scriptChars_ || lowerCase_ || upperCase_ || alphabetic_ || (!zenkakuMidDot_ && (hangingStart_ || hangingLast_))
        || (emphasis_ && isEmphasisScript(RyScript(KwCommonNS::KwScript::fromCode(USCRIPT_LATIN)))))
        return 0;
    uint8_t kinds = QUICK_LATIN | QUICK_COMMON;
    if (!hankakuPunct_)
        kinds |= QUICK_PUNCT;
    // The same condition under which scanPiece lets spaces split, apart from the punctuation
    // around them; the two must be changed together.
    if (!(wordspace_ || justifyDistribute_ || KwCommonNS::KwScript::fromCode(explicitScript_).isCJKJustify(false)))
        kinds |= QUICK_SPACE;
    return kinds;
}

// Takes the run of quick characters that follows a Latin piece's start,
// exactly as the full scan would take them one by one, where nothing in
// the piece so far makes a difference: the piece is Latin, not Arabic, not
// private use, has no cut and does not start with an inseparable pair, and
// the last character is neither a tone letter nor a direction mark.
void RyTextSplitter::takeQuickRun(Scan& sc, int end, uint8_t kinds)
{
    // Tested once is enough, since nothing the run takes can change these conditions.
    if (currentScript_ != USCRIPT_LATIN || pieceHasCJKLang_ || sc.retry || sc.cut != CUT_NONE || sc.startedArabic
        || sc.prevPrivateUse || sc.startsInseparable || isToneLetter(sc.prevChar) || isDirectionMark(sc.prevChar))
        return;
    const QuickTable& table = quickTable(zerizev_);
    const char16_t* buffer = text_.getBuffer();
    const int start = splitPoint_ + splitLength_;
    int p = start;
    for (; p < end; ++p) {
        const char16_t c = buffer[p];
        if (c >= kTabledFacts)
            break;
        const uint8_t kind = table[c];
        // Stops unless the script bit is allowed, and also when the character is punctuation or
        // the space and the settings do not allow that.
        if ((kind & (QUICK_LATIN | QUICK_COMMON) & kinds) == 0 || (kind & (QUICK_PUNCT | QUICK_SPACE) & ~kinds) != 0)
            break;
        if (kind & QUICK_LATIN) {
            sc.prevResolved = USCRIPT_LATIN;
            sc.prevRaw = USCRIPT_LATIN;
        } else {
            // Does what the common branch of scanPiece does, so that finishPiece finds the same
            // base either way.
            if (sc.base == kUndetermined)
                sc.base = USCRIPT_COMMON;
            sc.prevResolved = USCRIPT_COMMON;
            sc.prevRaw = USCRIPT_COMMON;
        }
        sc.prevChar = c;
        if (c != 0x0020)
            sc.prevNonSpace = c;
        if (kind & QUICK_ASCII)
            sc.hasAsciiOrZwsp = true;
    }
    splitLength_ += p - start;
    sc.count += p - start;
}

void RyTextSplitter::extendFirmEnd()
{
    const int len = text_.length();
    int p = splitPoint_ + splitLength_;
    while (p < len) {
        int32_t c = codePointAt(text_, p);
        if (c == 0x200C || c == 0x200D || c == 0x000A || c == 0x000C || c == 0x2028 || c == 0x2029
            || KwChar::isGraphemeCluster(c))
            break;
        p += U16_LENGTH(c);
    }
    splitLength_ = p - splitPoint_;
}

// Shortens a plainly ended piece when ASCII text follows and its last character is of the common
// script, so that the ASCII characters at its end go with the text behind them.
void RyTextSplitter::givePlainTail()
{
    const int end = splitPoint_ + splitLength_;
    if (end >= text_.length() || !isAsciiNoHardBreak(codePointAt(text_, end)))
        return;
    int lastStart = previousStart(text_, end, splitPoint_);
    if (getCharScript(codePointAt(text_, lastStart)) != USCRIPT_COMMON)
        return;
    // The first character always stays. For a letter X, a comma and a space, all one unit long and
    // the last two passing isAsciiNoHardBreak, the length goes from 3 to 2 to 1 and stops.
    const int first = U16_LENGTH(codePointAt(text_, splitPoint_));
    while (splitLength_ > first) {
        int last = previousStart(text_, splitPoint_ + splitLength_, splitPoint_);
        int32_t c = codePointAt(text_, last);
        if (!isAsciiNoHardBreak(c) || isOpening(u_charType(c)))
            break;
        splitLength_ = last - splitPoint_;
    }
}

void RyTextSplitter::moveTrailingPunctuation(int script)
{
    int length = splitLength_;
    int fallback = splitLength_;
    int p = splitPoint_ + splitLength_;
    while (p > splitPoint_) {
        int start = previousStart(text_, p, splitPoint_);
        int32_t c = codePointAt(text_, start);
        // Only the common characters at the end of the piece are looked at; the first one with a
        // script of its own ends the walk.
        if (getCharScript(c) != USCRIPT_COMMON)
            break;
        // In a Latin piece ASCII punctuation belongs to the text, so the walk goes no further back
        // than the non-ASCII marks after it.
        if (script == USCRIPT_LATIN && isAsciiNoHardBreak(c))
            break;
        int category = u_charType(c);
        if (isOpening(category)) {
            length = p - splitPoint_;
            fallback = length;
        } else if (category == U_END_PUNCTUATION || category == U_FINAL_PUNCTUATION) {
            length = start > splitPoint_ ? start - splitPoint_ : fallback;
        }
        p = start;
    }
    splitLength_ = length;
}

} // namespace RynText
