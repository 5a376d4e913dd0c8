#pragma once

#include <RynEngine/LineLayout/LineBreakRules.h>
#include <RynEngine/RynEngineExport.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>

#include <unicode/unistr.h>

#include <memory>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace RynEngine {

// The word-break property.
enum class WordBreakMode : uint8_t { Normal, BreakAll, KeepAll };

// What decides the break opportunities of one search.
struct BreakOpportunitySettings {
    RynCommon::RyLang lang;
    // The script of the text; a sample letter of it stands in for an object
    // before a closing or non-starting character.
    RynCommon::RyScript script;
    // CJK rules: the text, or the stop before or after it, is CJK.
    bool cjk = false;
    // line-break normal (else strict).
    bool lineBreakNormal = false;
    // The text holds Zerizev codes.
    bool externalCodes = false;
    WordBreakMode wordBreak = WordBreakMode::Normal;
    LineBreakCharacterSets sets;
    // Break anywhere with the character iterator (made for this search);
    // otherwise lineIterator, which must then be given. The test sets its
    // own text into the line iterator, and again whenever another test on
    // the same thread has set its text there since; an iterator is not to
    // be shared between threads.
    bool characterIterator = false;
    icu::BreakIterator* lineIterator = nullptr;
};

// Decides, boundary by boundary, where a line may end inside the combined
// text (preceding context + text + following context): the engine's own
// pair rules and character sets, keep-all and break-all, then the line break
// iterator over the test text, in which quotation marks (or, for CJK text,
// kana, punctuation and ambiguous characters) are replaced so that the
// iterator's rules give the engine's behaviour.
//
// The test text is made and handed to the iterator in a window that ends a
// little past the furthest boundary asked so far, widened (doubled) only
// when a later boundary is asked, so that asking about the first boundaries
// of a long text costs what those boundaries cost.
class RYNENGINE_API BreakOpportunityTest {
public:
    // Throws a fatal KwError when the character iterator cannot be made or
    // no line iterator is given. Without contexts the test reads text where
    // it stands: text must then outlive the test unchanged.
    BreakOpportunityTest(const UnicodeString& preceding, const UnicodeString& text,
                         const UnicodeString& following, const BreakOpportunitySettings& settings,
                         int32_t expectedEnd = -1);
    ~BreakOpportunityTest();
    BreakOpportunityTest(const BreakOpportunityTest&) = delete;
    BreakOpportunityTest& operator=(const BreakOpportunityTest&) = delete;

    struct Verdict {
        // A line may end at the boundary.
        bool open = false;
        // The iterator refused a break after a hyphen (for the word-hyphen
        // rule of the search).
        bool refusedAfterHyphen = false;
    };
    // The verdict for the code-point boundary f of the combined text,
    // 0 < f < its length.
    Verdict test(int32_t f);
    bool isOpportunity(int32_t f) { return test(f).open; }

    // The combined text, with the preceding context possibly replaced by a
    // sample letter (object replacement).
    const UnicodeString& getCombinedText() const { return combined_; }
    // The test text as far as it has been made: its first getPreparedEnd()
    // units.
    const UnicodeString& getTestText() const { return test_; }
    int32_t getPreparedEnd() const { return prepared_; }
    int32_t getPrecedingLength() const { return precedingLength_; }
    int32_t getTextLength() const { return textLength_; }
    // Makes the test text up to end (the whole of it with a negative end).
    void prepare(int32_t end);

private:
    void widenTo(int32_t f);

    BreakOpportunitySettings settings_;
    UnicodeString combined_;
    UnicodeString test_;
    UnicodeString window_;
    const LineBreakQuoteTables::Convention* convention_ = nullptr;
    std::unique_ptr<icu::BreakIterator> characterIterator_;
    icu::BreakIterator* iterator_ = nullptr;
    int32_t precedingLength_ = 0;
    int32_t textLength_ = 0;
    // The test text is made on [0, prepared_); boundaries up to limit_ are
    // decided by the iterator's window.
    int32_t prepared_ = 0;
    int32_t limit_ = 0;
    // The iterator's first boundary after boundaryFrom_ (-1: none known), so
    // that a scan asks the iterator once per boundary, not at every unit.
    int32_t boundaryFrom_ = -1;
    int32_t boundaryNext_ = 0;
    bool isIteratorBoundary(int32_t f);
};

} // namespace RynEngine
