/*
 * Turns a sequence's force-page-count into a rule of the form "counter mod modulus equals
 * remainder" and measures page counts against it. evaluateForcePageCount picks the rule from a
 * keyword, from the following sequence's initial page number, or from a token list. At the end of
 * a sequence finishPage reads counter(), asks isMetBy, and uses pagesToAdd to size the run of
 * blank pages. The mode decides which running count applies, so a value tested must derive from
 * the same requirement's counter.
 */
#include "Pagination/PageCountRequirement.h"

#include "Formatter/PaginationLimits.h"

#include <RynEngine/Formatter/FContext.h>
#include "FOTree/FOPageSequence.h"

#include <KwCommon/KwNameEnum.h>

#include <cmath>
#include <vector>

namespace RynEngine {

namespace {

// Folds a negative C++ remainder into 0..modulus-1: residue(-6, 4) is -2 at first, then 2. The
// modulus must be positive; zero would divide by zero.
int32_t residue(int32_t value, int32_t modulus)
{
    const int64_t r = static_cast<int64_t>(value) % modulus;
    return static_cast<int32_t>(r < 0 ? r + modulus : r);
}

// Serves moduli other than 2 as well. The unmet flag stays false here; page finishing sets it.
PageCountRequirement parity(int32_t mode, int32_t modulus, int32_t remainder)
{
    PageCountRequirement r;
    r.mode = mode;
    r.modulus = modulus;
    r.remainder = remainder;
    return r;
}

// Accepts null, so findNextPageSequence can pass a missing parent.
bool isWrapper(const KwNode* n)
{
    return n && n->isFO() && static_cast<const FObject*>(n)->getFOName() == KN_page_sequence_wrapper;
}

bool isSequence(const KwNode* n)
{
    return kw_cast<FOPageSequence>(const_cast<KwNode*>(n)) != nullptr;
}

// The first page sequence at or after the node among its siblings,
// entering wrappers on the way; null when the siblings run out.
FOPageSequence* firstSequenceFrom(KwNode* n)
{
    for (; n; n = n->getNextSibling()) {
        if (isSequence(n))
            return kw_cast<FOPageSequence>(n);
        if (isWrapper(n)) {
            // An empty wrapper yields null and the scan goes on with its next sibling.
            if (FOPageSequence* inside = firstSequenceFrom(n->getFirstChild()))
                return inside;
        }
    }
    return nullptr;
}

// The words of a token list value.
std::vector<KwValue> tokensOf(const KwValue& value)
{
    std::vector<KwValue> tokens;
    if (value.isArray()) {
        for (int32_t i = 0; i < value.getItemCount(); ++i)
            tokens.push_back(value.getItem(i));
        return tokens;
    }
    if (value.isString()) {
        const UnicodeString text = value.getStringValue();
        int32_t start = -1;
        // Runs one step past the last character so that a word at the very end is closed too; the
        // length test comes first, so charAt is not asked for that position.
        for (int32_t i = 0; i <= text.length(); ++i) {
            const bool space = i == text.length() || (text.charAt(i) == u' ' || text.charAt(i) == u'\t' || text.charAt(i) == u'\n' || text.charAt(i) == u'\r');
            if (space && start >= 0) {
                UnicodeString word(text, start, i - start);
                // A word of digits is a number, any other a keyword.
                bool ok = word.length() > 0 && word.length() < 10;
                // At most nine digits pass, so the sum below cannot overflow 32 bits. Longer runs
                // and signed words such as "-4" become names, which the caller then rejects as
                // numbers.
                for (int32_t j = 0; ok && j < word.length(); ++j)
                    ok = word.charAt(j) >= u'0' && word.charAt(j) <= u'9';
                if (ok) {
                    int32_t v = 0;
                    for (int32_t j = 0; j < word.length(); ++j)
                        v = v * 10 + (word.charAt(j) - u'0');
                    tokens.emplace_back(v);
                } else {
                    tokens.emplace_back(KwName(word));
                }
                start = -1;
            } else if (!space && start < 0) {
                start = i;
            }
        }
        return tokens;
    }
    if (!value.isNull())
        tokens.push_back(value);
    return tokens;
}

// A whole number within the 32-bit range.
bool isWholeNumber(const KwValue& v)
{
    if (!v.isNumeric())
        return false;
    const double f = v.getRealValue();
    // NaN fails the comparisons and is refused.
    return f >= INT32_MIN && f <= INT32_MAX && f == std::floor(f);
}

} // namespace

int32_t PageCountRequirement::counter(const FContext* context) const
{
    switch (mode) {
    case 1:
        return context->getSequencePageIndex();
    case 2:
        return context->getCurrentPageNumber();
    case 3:
        return context->getDocumentPageCount();
    default:
        return 0;
    }
}

bool PageCountRequirement::isMetBy(int32_t value) const
{
    return mode == 0 || residue(remainder - value, modulus) == 0;
}

int32_t PageCountRequirement::pagesToAdd(int32_t value) const
{
    // With modulus 4 and remainder 0, a counter of 6 gives 2 and a counter of 8 gives 4. Zero is
    // not returned because finishPage makes at least one page once the requirement is unmet; a
    // whole modulus keeps the residue intact.
    const int32_t n = mode == 0 ? 0 : residue(remainder - value, modulus);
    return n == 0 ? modulus : n;
}

FOPageSequence* findNextPageSequence(const FObject* sequence)
{
    for (const KwNode* n = sequence; n; n = n->getParentNode()) {
        if (FOPageSequence* next = firstSequenceFrom(n->getNextSibling()))
            return next;
        // Climbs only out of wrappers: past any other parent, siblings no longer continue the run
        // of sequences.
        if (!isWrapper(n->getParentNode()))
            return nullptr;
    }
    return nullptr;
}

PageCountRequirement evaluateForcePageCount(FOPageSequence* sequence, int32_t firstPageNumber)
{
    const FPName property(KN_force_page_count);
    const KwValue value = sequence->getComputedProperty(property);
    const bool firstEven = firstPageNumber % 2 == 0;
    if (value.isName()) {
        switch (static_cast<int32_t>(value.getNameValue().getID())) {
        // The last page takes the parity opposite to the next sequence's first page: a next start
        // at 6 asks for an odd last page. Without an explicit initial number there, nothing is
        // required.
        case KN_auto: {
            FOPageSequence* next = findNextPageSequence(sequence);
            const FPName initial(KN_initial_page_number);
            if (!next || !next->hasExplicitProperty(initial))
                return {};
            next->setCheckedPropertyValue(initial);
            const KwValue number = next->getComputedProperty(initial);
            if (number.isNumeric())
                return parity(2, 2, number.getIntegerValue() % 2 == 0 ? 1 : 0);
            if (number.isName() && number.getNameValue() == KN_auto_odd)
                return parity(2, 2, 0);
            if (number.isName() && number.getNameValue() == KN_auto_even)
                return parity(2, 2, 1);
            return {};
        }
        case KN_even:
            // An even count starting on page 4 ends on an odd page (4 to 7), one starting on page
            // 1 on an even page.
            return parity(2, 2, firstEven ? 1 : 0);
        case KN_odd:
            return parity(2, 2, firstEven ? 0 : 1);
        case KN_end_on_even:
            return parity(2, 2, 0);
        case KN_end_on_odd:
            return parity(2, 2, 1);
        case KN_end_on_doubly_even:
            return parity(2, 4, 0);
        case KN_doubly_even:
            return parity(1, 4, 0);
        case KN_doubly_even_document:
            return parity(3, 4, 0);
        case KN_no_force:
            return {};
        default:
            break;
        }
    }

    // A token list: [document | end-on] N [R].
    const std::vector<KwValue> tokens = tokensOf(value);
    size_t i = 0;
    int32_t mode = 1;
    // Mode 0 here marks an unknown leading word and leads to the error below, unlike the mode 0 of
    // an empty requirement. "document 4 1" gives mode 3, modulus 4, remainder 1; a bare "4" keeps
    // mode 1.
    if (!tokens.empty() && tokens[0].isName()) {
        const KwName first = tokens[0].getNameValue();
        if (first == KN_document)
            mode = 3;
        else if (first == KN_end_on)
            mode = 2;
        else
            mode = 0;
        i = 1;
    }
    const size_t left = tokens.size() - std::min(i, tokens.size());
    bool ok = mode != 0 && (left == 1 || left == 2);
    int32_t modulus = 0;
    int32_t remainder = 0;
    if (ok) {
        // The check on the number of tokens left guarantees that this index, and the next one when
        // two are left, exists.
        ok = isWholeNumber(tokens[i]) && tokens[i].getIntegerValue() >= 1;
        if (ok)
            modulus = tokens[i].getIntegerValue();
        if (ok && left == 2) {
            ok = isWholeNumber(tokens[i + 1]);
            remainder = ok ? tokens[i + 1].getIntegerValue() : 0;
        }
        // A modulus beyond the limit would have the sequence end in a
        // practically endless run of blank pages.
        ok = ok && remainder >= 0 && remainder < modulus
            && modulus <= PaginationLimits::MAX_PAGE_COUNT_MODULUS;
    }
    if (!ok) {
        sequence->reportError(0x2A09, property.getQName().toString(), value.toString());
        return {};
    }
    return parity(mode, modulus, remainder);
}

} // namespace RynEngine
