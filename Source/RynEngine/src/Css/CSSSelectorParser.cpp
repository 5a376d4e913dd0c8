/*
 * Parses selector text from tokens into a tree of Selector and Condition objects.
 * parseSelectorList splits at commas, parseSelector joins compounds by their combinators, and
 * parseCompoundSelector pairs a type name with the run from parseConditions, which :not() enters
 * again. A method often reads one token too far to find its end and pushes it back for the next.
 * Failure comes back as null or false, and a null selector empties the list. A null condition can
 * also mean a pseudo-element, so pseudoElement and failed tell the cases apart.
 */
#include "Css/CSSParser.h"

#include "Css/CSSStyleSheet.h"
#include "Css/Conditions.h"
#include "Css/CssLimits.h"
#include "Css/CssText.h"
#include "Css/SelectorList.h"

#include <RynEngine/Formatter/Formatter.h>

#include <unicode/locid.h>

#include <cmath>

namespace RynEngine {

namespace {

enum class Combinator { Descendant, Child, DirectAdjacent, Sibling };

// parseSelector passes the tree so far as left, so "a > b c" becomes Descendant(Child(a, b), c).
KwPtr<Selector> joinSelectors(Combinator c, Selector* left, Selector* right)
{
    switch (c) {
    case Combinator::Child:
        return makeKw<ChildSelector>(left, right);
    case Combinator::DirectAdjacent:
        return makeKw<DirectAdjacentSelector>(left, right);
    case Combinator::Sibling:
        return makeKw<SiblingSelector>(left, right);
    case Combinator::Descendant:
        break;
    }
    return makeKw<DescendantSelector>(left, right);
}

// A first condition stands alone and later ones nest to the left: ".a.b#c" gives And(And(.a, .b),
// #c).
KwPtr<Condition> joinConditions(KwPtr<Condition> run, Condition* next)
{
    if (!run)
        return KwPtr<Condition>(next);
    return makeKw<AndCondition>(run.get(), next);
}

// These four are pseudo-elements even after a single colon, where other plain names become
// pseudo-classes.
bool isPseudoElementName(const UnicodeString& name)
{
    return name == u"before" || name == u"after" || name == u"first-letter" || name == u"first-line";
}

// An escape in raw text from the backslash at i: the index after it.
int32_t skipEscape(const UnicodeString& s, int32_t i)
{
    ++i;
    if (i >= s.length())
        return i;
    int32_t digits = 0;
    while (i < s.length() && digits < CssLimits::MAX_ESCAPE_HEX_DIGITS && isCssHexDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (digits == 0)
        return i + 1;
    // As in consumeEscape, one space closes the digits and belongs to the escape.
    if (i < s.length() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r' || s[i] == u'\f'))
        ++i;
    return i;
}

bool isNameStartUnit(char16_t c)
{
    return isCssNameStart(c); // letters, _, \ (an escape), from 128 up
}

// The raw text of a HASH is an identifier: a name start (or "-" and one),
// then name characters.
bool isIdentifierText(const UnicodeString& s)
{
    int32_t i = 0;
    if (i < s.length() && s[i] == u'-')
        ++i;
    // The check needs the raw text: "1a" is refused while "\31 a" passes, though both unescape to
    // 1a.
    if (i >= s.length() || !isNameStartUnit(s[i]))
        return false;
    while (i < s.length()) {
        if (s[i] == u'\\')
            i = skipEscape(s, i);
        else if (isCssNameChar(s[i]))
            ++i;
        else
            return false;
    }
    return true;
}

// Converting an out-of-range double to int32_t is undefined in C++, so the limits are tested
// before the cast. NaN gives 0, and -2.9 gives -2.
int32_t clampToInt32(double v)
{
    const double t = std::trunc(v);
    if (!(t == t))
        return 0;
    if (t >= 2147483647.0)
        return INT32_MAX;
    if (t <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(t);
}

} // namespace

void CSSParser::report(int32_t code, const CSSToken* token, const UnicodeString& text1, const UnicodeString& text2)
{
    if (!formatter_ || code == 0)
        return;
    const UnicodeString message = Formatter::generateErrorMessage(
        code, token ? token->sourceText : UnicodeString(), text1, text2);
    int32_t line = token ? token->line : -1;
    int32_t column = token ? token->column : -1;
    if (line >= 0 && startLine_ > 0)
        line += startLine_ - 1;
    if (column >= 0 && startColumn_ > 0)
        column += startColumn_ - 1;
    formatter_->issueError(KwError(code, message, u"RynEngine::CSSParser", line, column, baseUri_.toString()));
}

// The kind must be that of the last token read, since pushing back makes nextToken return token_
// again. CSS_END needs no push: the scanner stays at the end and gives it once more.
void CSSParser::pushBackUnlessEnd(int32_t kind)
{
    if (kind != CSS_END)
        pushBack();
}

bool CSSParser::isNameToken(int32_t kind) const
{
    // A backslash at the very end reads as a name of no characters, which
    // no selector text could write back.
    return kind == CSS_IDENT && !token_->value.isEmpty();
}

void CSSParser::skipOneSpace()
{
    if (nextToken(SKIP_COMMENTS) != CSS_S)
        pushBack();
}

KwPtr<SelectorList> CSSParser::parseSelectorList(SelectorList* given)
{
    KwPtr<SelectorList> list(given);
    if (!list) {
        list = makeKw<SelectorList>();
        list->setStyleSheet(styleSheet_);
    }
    bool invalid = false;
    int32_t kind;
    do {
        KwPtr<Selector> selector = parseSelector();
        if (!selector) {
            // One bad selector voids the list, including what the caller had put in it, and the
            // flag keeps later ones out. In "a, , b" the b is still parsed, so its tokens are
            // consumed, but the list stays empty.
            invalid = true;
            list->clear();
        } else if (!invalid) {
            list->append(selector.get());
        }
        kind = nextToken(SKIP_SPACE);
    } while (kind == u',');
    pushBackUnlessEnd(kind);
    skipOneSpace();
    kind = nextToken(SKIP_COMMENTS);
    pushBackUnlessEnd(kind);
    // A list must be followed by "{" or the end of the text. If it is already empty, no further
    // message is given here; otherwise the offending token is consumed and the caller goes on
    // behind it.
    if (list->getLength() > 0 && kind != CSS_END && kind != u'{') {
        report(0x3202, token_.get());
        list->clear();
        nextToken(SKIP_SPACE);
    }
    return list;
}

KwPtr<Selector> CSSParser::parseSelector()
{
    Combinator pending = Combinator::Descendant;
    bool combinatorWritten = false;
    KwPtr<Selector> selector;
    KwPtr<Selector> heldPseudo;
    KwPtr<CSSToken> afterPseudo;
    UnicodeString pseudoName;
    KwPtr<Selector> compound = parseCompoundSelector(pseudoName);
    if (!compound)
        return nullptr;
    while (compound) {
        // A compound follows an attached pseudo-element, as in "p::before b" or "p::before.x". The
        // message uses afterPseudo because token_ has moved on by now.
        if (heldPseudo) {
            report(0x3203, afterPseudo.get());
            return nullptr;
        }
        if (compound->getSelectorType() == Selector::PSEUDO_ELEMENT && selector) {
            heldPseudo = compound;
            // In "div > ::after" the pseudo-element has no element of its own, so "*" takes that
            // place: the combinator joins div and "*", and the pseudo-element is attached to the
            // result.
            compound = makeKw<ElementSelector>(UnicodeString(), UnicodeString(u"*"));
        }
        selector = selector ? joinSelectors(pending, selector.get(), compound.get()) : compound;
        const bool named = !pseudoName.isEmpty();
        if (named && !heldPseudo)
            heldPseudo = makeKw<PseudoElementSelector>(pseudoName);
        if (heldPseudo) {
            // "p::before" becomes Child(p, ::before), while "p::first-line" becomes Descendant(p,
            // ::first-line).
            if (named && (pseudoName == u"before" || pseudoName == u"after"))
                selector = makeKw<ChildSelector>(selector.get(), heldPseudo.get());
            else
                selector = makeKw<DescendantSelector>(selector.get(), heldPseudo.get());
        }
        const int32_t kind = nextToken(SKIP_SPACE);
        // Holding the token makes freshToken allocate another for the next scan, so the text and
        // position kept here survive for the message.
        afterPseudo = token_;
        combinatorWritten = true;
        if (kind == u'+')
            pending = Combinator::DirectAdjacent;
        else if (kind == u'>')
            pending = Combinator::Child;
        else if (kind == u'~')
            pending = Combinator::Sibling;
        else {
            pending = Combinator::Descendant;
            combinatorWritten = false;
            pushBackUnlessEnd(kind);
        }
        pseudoName.remove();
        compound = parseCompoundSelector(pseudoName);
    }
    // A combinator with nothing on its right, as in "a >", makes the whole selector invalid.
    if (combinatorWritten)
        return nullptr;
    return selector;
}

KwPtr<Selector> CSSParser::parseCompoundSelector(UnicodeString& pseudoElement)
{
    int32_t kind;
    // Spaces before the compound are dropped here. From then on comments alone are skipped,
    // because a space ends the compound: "a.b" is one compound, "a .b" is two.
    while ((kind = nextToken(SKIP_COMMENTS)) == CSS_S) {
    }
    pushBackUnlessEnd(kind);
    KwPtr<Selector> type;
    UnicodeString prefix;
    UnicodeString local;
    if (readQualifiedName(prefix, local))
        type = makeKw<ElementSelector>(prefix, local);
    kind = nextToken(SKIP_COMMENTS);
    pushBackUnlessEnd(kind);
    if (kind != CSS_HASH && kind != u'.' && kind != u':' && kind != u'[')
        return type;
    KwPtr<Condition> conditions = parseConditions(pseudoElement);
    if (!conditions) {
        if (pseudoElement.isEmpty())
            return nullptr;
        // The name is cleared once it has become a selector, so that parseSelector does not attach
        // it a second time. With a type, as in "p::before", it stays set and parseSelector
        // attaches it.
        if (!type) {
            KwPtr<Selector> pseudo = makeKw<PseudoElementSelector>(pseudoElement);
            pseudoElement.remove();
            return pseudo;
        }
        return type;
    }
    // The type is null for a compound such as ".a", and pseudoElement may still be set, as after
    // "p.x::after".
    return makeKw<ConditionalSelector>(type.get(), conditions.get());
}

// Null has two meanings: with pseudoElement set, the run held just a pseudo-element; with it
// empty, the run failed. A run without conditions would look like a failure, so both callers check
// the first token before they call.
KwPtr<Condition> CSSParser::parseConditions(UnicodeString& pseudoElement)
{
    pseudoElement.remove();
    KwPtr<Condition> run;
    for (;;) {
        const int32_t kind = nextToken(SKIP_COMMENTS);
        KwPtr<Condition> next;
        bool failed = false;
        if (kind == u'.') {
            if (isNameToken(nextToken(SKIP_COMMENTS))) {
                next = makeKw<ClassCondition>(token_->value);
            } else {
                report(0x3205, token_.get());
                failed = true;
            }
        } else if (kind == CSS_HASH) {
            const UnicodeString raw = token_->sourceText.tempSubString(1);
            if (isIdentifierText(raw) && !token_->value.isEmpty()) {
                next = makeKw<IdCondition>(cssUnescape(raw));
            } else {
                report(0x3205, token_.get());
                failed = true;
            }
        } else if (kind == u'[') {
            next = parseAttributeCondition();
            failed = !next;
        } else if (kind == u':') {
            next = parsePseudoCondition(pseudoElement, failed);
        } else {
            pushBackUnlessEnd(kind);
            return run;
        }
        if (!next) {
            if (failed || pseudoElement.isEmpty())
                return nullptr;
            // A pseudo-element ends the run, and what is written after it is left unread.
            return run;
        }
        run = joinConditions(std::move(run), next.get());
    }
}

// There are three outcomes: a condition, null with pseudoElement set, or null with failed set.
KwPtr<Condition> CSSParser::parsePseudoCondition(UnicodeString& pseudoElement, bool& failed)
{
    const int32_t kind = nextToken(SKIP_COMMENTS);
    if (kind == u':') {
        if (isNameToken(nextToken(SKIP_COMMENTS))) {
            pseudoElement = token_->value;
            pseudoElement.toLower(icu::Locale::getRoot());
            return nullptr;
        }
        report(0x3203, token_.get());
        failed = true;
        return nullptr;
    }
    if (isNameToken(kind)) {
        UnicodeString name = token_->value;
        name.toLower(icu::Locale::getRoot());
        if (isPseudoElementName(name)) {
            pseudoElement = name;
            return nullptr;
        }
        // Step 0 with offset 1 is the first place; the two flags select counting from the end and
        // counting by type.
        if (name == u"first-child")
            return makeKw<PositionalCondition>(0, 1, false, false);
        if (name == u"first-of-type")
            return makeKw<PositionalCondition>(0, 1, false, true);
        if (name == u"last-child")
            return makeKw<PositionalCondition>(0, 1, true, false);
        if (name == u"last-of-type")
            return makeKw<PositionalCondition>(0, 1, true, true);
        return makeKw<PseudoClassCondition>(name);
    }
    if (kind == CSS_FUNCTION) {
        // :not() leads back here through parseConditions, so the limit bounds the recursion and
        // thus the stack. The counter measures depth: ":not(.a):not(.b)" reaches 1 twice, not 2.
        if (selectorNesting_ >= CssLimits::MAX_SELECTOR_NESTING) {
            report(0x3203, token_.get());
            failed = true;
            return nullptr;
        }
        ++selectorNesting_;
        KwPtr<Condition> c = parseFunctionCondition(failed);
        --selectorNesting_;
        return c;
    }
    report(0x3204, token_.get());
    failed = true;
    return nullptr;
}

KwPtr<Condition> CSSParser::parseFunctionCondition(bool& failed)
{
    // The name is copied first, since skipOneSpace reads on and token_ then holds another token.
    UnicodeString name = token_->value;
    name.toLower(icu::Locale::getRoot());
    skipOneSpace();
    KwPtr<Condition> result;
    if (name == u"lang") {
        const int32_t kind = nextToken(SKIP_SPACE);
        if (kind != CSS_STRING && !isNameToken(kind)) {
            report(0x320A, token_.get());
            failed = true;
            return nullptr;
        }
        result = makeKw<LangCondition>(token_->value);
    } else if (name == u"not") {
        UnicodeString prefix;
        UnicodeString local;
        // The argument is a type name or a run of conditions, not both: in ":not(a.b)" the name a
        // is read and the dot then fails the test for ")".
        if (readQualifiedName(prefix, local)) {
            result = makeKw<NegativeCondition>(makeKw<ElementCondition>(prefix, local).get());
        } else {
            UnicodeString innerPseudo;
            bool innerFailed = false;
            KwPtr<Condition> inner;
            // A nested run that failed has given its message; an empty
            // run (":not()") is none without one.
            const int32_t kind = nextToken(SKIP_COMMENTS);
            pushBackUnlessEnd(kind);
            if (kind == u'.' || kind == CSS_HASH || kind == u'[' || kind == u':') {
                inner = parseConditions(innerPseudo);
                // A lone pseudo-element also gives null but is not a failed run; it gets its
                // message below.
                innerFailed = !inner && innerPseudo.isEmpty();
            }
            if (innerFailed) {
                failed = true;
                return nullptr;
            }
            if (!innerPseudo.isEmpty() || (inner && inner->getConditionType() == Condition::NEGATIVE)) {
                report(0x3203, token_.get());
                failed = true;
                return nullptr;
            }
            // For ":not()" inner is null here, so the negation is built around no condition.
            result = makeKw<NegativeCondition>(inner.get());
        }
    } else {
        int32_t step = 0;
        int32_t offset = 0;
        // The arguments are read before the name is tested, so ":foo(bar)" fails in readNth, while
        // ":foo(2)" gets as far as the message for an unknown name.
        if (!readNth(step, offset)) {
            failed = true;
            return nullptr;
        }
        if (name == u"nth-child")
            result = makeKw<PositionalCondition>(step, offset, false, false);
        else if (name == u"nth-last-child")
            result = makeKw<PositionalCondition>(step, offset, true, false);
        else if (name == u"nth-last-of-type")
            result = makeKw<PositionalCondition>(step, offset, true, true);
        else if (name == u"nth-of-type")
            result = makeKw<PositionalCondition>(step, offset, false, true);
        else {
            report(0x320B, token_.get());
            failed = true;
            return nullptr;
        }
    }
    const int32_t kind = nextToken(SKIP_SPACE);
    if (kind != u')') {
        pushBackUnlessEnd(kind);
        report(0x3207, token_.get(), u")");
        failed = true;
        return nullptr;
    }
    return result;
}

bool CSSParser::readNth(int32_t& step, int32_t& offset)
{
    // skipOneSpace may already have scanned "2n" as one dimension and pushed it back. Seeking to
    // its start drops that token, and the new mode scans it again as 2 and n.
    seek(getOffset());
    setNumbersOnly(true);
    // The values are the step and the offset in the order written. "2n+1" yields 2, n and +1, so
    // step 2 and offset 1. In "2n - 1" the minus is a token of its own, and minusBefore turns the
    // 1 into -1.
    int32_t values[2] = { 0, 0 };
    int32_t count = 0; // beyond 2 only counts
    bool nSeen = false;
    bool minusBefore = false;
    auto add = [&](int32_t v) {
        if (count < 2)
            values[count] = v;
        ++count;
    };
    for (;;) {
        const int32_t kind = nextToken(SKIP_SPACE);
        if (kind == CSS_END)
            break;
        if (kind == u')' || kind == u';' || kind == u']' || kind == u'}') {
            pushBack();
            break;
        }
        if (kind == CSS_NUMBER) {
            const int32_t v = clampToInt32(token_->number);
            // Negating INT32_MIN would overflow, so it becomes INT32_MAX.
            add(minusBefore ? (v == INT32_MIN ? INT32_MAX : -v) : v);
        } else if (kind == CSS_IDENT) {
            UnicodeString id = token_->value;
            id.toLower(icu::Locale::getRoot());
            if (id == u"even") {
                add(2);
                nSeen = true;
            } else if (id == u"odd") {
                add(2);
                add(1);
                nSeen = true;
            } else if (id == u"n") {
                // A bare n means 1n; after a number the n belongs to that number and adds no
                // value. In the same way "-n+3" gives step -1 and offset 3.
                if (count == 0)
                    add(1);
                nSeen = true;
            } else if (id == u"-n") {
                if (count == 0)
                    add(-1);
                nSeen = true;
            } else {
                // An unknown word resets the count, so that both tests after the loop fail and the
                // message is given.
                count = 0;
                break;
            }
        }
        minusBefore = kind == u'-';
    }
    // The loop is left by break alone, so this line is reached in each case and later tokens are
    // scanned in the normal mode.
    setNumbersOnly(false);
    // With one value, n decides its place: "3n" is step 3 and offset 0, "5" is step 0 and offset
    // 5. No value, or more than two, is an error.
    if (count == 1) {
        step = nSeen ? values[0] : 0;
        offset = nSeen ? 0 : values[0];
        return true;
    }
    if (count == 2) {
        step = values[0];
        offset = values[1];
        return true;
    }
    report(0x3204, token_.get());
    return false;
}

KwPtr<Condition> CSSParser::parseAttributeCondition()
{
    skipOneSpace();
    UnicodeString prefix;
    UnicodeString local;
    if (!readQualifiedName(prefix, local)) {
        nextToken(SKIP_COMMENTS);
        report(0x3206, token_.get());
        return nullptr;
    }
    // The scanner reads "|=" as one token, so in "[lang|=en]" lang is not taken for a namespace
    // prefix.
    const int32_t op = nextToken(SKIP_SPACE);
    const bool hasValue = op == u'=' || op == CSS_INCLUDES || op == CSS_DASHMATCH || op == CSS_PREFIXMATCH
        || op == CSS_SUFFIXMATCH || op == CSS_SUBSTRINGMATCH;
    UnicodeString value;
    if (!hasValue) {
        pushBackUnlessEnd(op);
    } else {
        const int32_t kind = nextToken(SKIP_SPACE);
        if (kind == CSS_STRING || kind == CSS_IDENT) {
            value = token_->value;
        } else {
            pushBackUnlessEnd(kind);
            // A value that is neither string nor identifier is cut from the raw text, starting at
            // the token just pushed back. In "[a=(x)]" the parentheses raise and lower depth, the
            // "]" at depth 0 ends the loop, and the value is "(x)".
            const int32_t start = getOffset();
            int32_t depth = 0;
            for (;;) {
                const int32_t k = nextToken(READ_ALL);
                if (k == CSS_END || k == CSS_INVALID || k == CSS_CDO || k == CSS_CDC)
                    break;
                if (k == u'(' || k == u'[' || k == CSS_FUNCTION) {
                    if (depth >= CssLimits::MAX_SELECTOR_NESTING) {
                        report(0x3204, token_.get());
                        return nullptr;
                    }
                    ++depth;
                    continue;
                }
                if ((k == u')' || k == u']') && depth > 0) {
                    --depth;
                    continue;
                }
                if (k == u')' || k == u';' || k == u']' || k == u'{' || k == u'}')
                    break;
            }
            // Pushing the closing token back puts getOffset at its start, which keeps it out of
            // the value and leaves it for the "]" test below.
            pushBackUnlessEnd(token_->kind);
            value = UnicodeString(text_, start, getOffset() - start).trim();
        }
    }
    KwPtr<Condition> c;
    switch (op) {
    case CSS_INCLUDES:
        c = makeKw<OneOfAttributeCondition>(local, prefix, false, value);
        break;
    case CSS_DASHMATCH:
        c = makeKw<BeginHyphenAttributeCondition>(local, prefix, false, value);
        break;
    case CSS_PREFIXMATCH:
        c = makeKw<PrefixMatchAttributeCondition>(local, prefix, false, value);
        break;
    case CSS_SUFFIXMATCH:
        c = makeKw<SuffixMatchAttributeCondition>(local, prefix, false, value);
        break;
    case CSS_SUBSTRINGMATCH:
        c = makeKw<SubstringMatchAttributeCondition>(local, prefix, false, value);
        break;
    default:
        // The third argument is true for "[href]", which has no value to compare. An unexpected
        // token in place of an operator also lands here and then fails the "]" test.
        c = makeKw<AttributeCondition>(local, prefix, !hasValue, value);
        break;
    }
    const int32_t kind = nextToken(SKIP_SPACE);
    if (kind != u']') {
        pushBackUnlessEnd(kind);
        report(0x3207, token_.get(), u"]");
        return nullptr;
    }
    return c;
}

// The prefix tells the forms apart: empty for "a", bogus for "|a", and the written text for
// "svg|a" or "*|a".
bool CSSParser::readQualifiedName(UnicodeString& prefix, UnicodeString& localName)
{
    UnicodeString first;
    int32_t kind = nextToken(SKIP_COMMENTS);
    if (isNameToken(kind)) {
        first = token_->value;
    } else if (kind == u'*') {
        first = u"*";
    } else if (kind == u'|') {
        first.setToBogus();
        // The bar is pushed back so that the read below finds it just as it does after a written
        // prefix.
        pushBack();
    } else {
        pushBackUnlessEnd(kind);
        prefix.remove();
        localName.remove();
        return false;
    }
    kind = nextToken(SKIP_COMMENTS);
    if (kind == u'|') {
        kind = nextToken(SKIP_COMMENTS);
        if (isNameToken(kind))
            localName = token_->value;
        else if (kind == u'*')
            localName = u"*";
        else {
            pushBackUnlessEnd(kind);
            return false;
        }
        prefix = first;
        return true;
    }
    pushBackUnlessEnd(kind);
    prefix.remove();
    localName = first;
    return true;
}

} // namespace RynEngine
