#pragma once

#include <RynText/RynTextExport.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace RynText {

using icu::UnicodeString;

class RyBidiManager;

// The bidi classes and levels of one text node: the node's own text, then
// optionally a short context of the text that follows it in the paragraph,
// which serves only to resolve the end of the own text. The levels are
// made by the phases of a RyBidiManager, which carries the state of the
// paragraph from node to node. Owned by its user; not copied.
class RYNTEXT_API RyBidiInfo {
public:
    // Classes (ICU's UCharDirection) of the text. The level arrays are
    // made only when the text holds a right-to-left or explicit
    // directional character or continued is true.
    RyBidiInfo(const UnicodeString& text, bool continued);
    RyBidiInfo(const RyBidiInfo&) = delete;
    RyBidiInfo& operator=(const RyBidiInfo&) = delete;
    ~RyBidiInfo();

    bool needResolving() const { return resolving_; }
    // Own text plus appended context.
    int length() const { return length_; }
    int ownLength() const { return ownLength_; }
    // The level of code unit i: the paragraph's base level for a node
    // that needs no resolving and outside the text.
    int getLevel(int i) const;
    bool isOverride(int i) const;
    // The class of code unit i (the last one when i is negative) is CS, B,
    // S, WS or ON; false for an empty info or outside the text.
    bool isNeutral(int i) const;
    // Appends the classes of the context after the text; the own length
    // stays.
    void appendText(const UnicodeString& text);
    int getBaseLevel() const { return baseLevel_; }

    void dumpLevels(int) const { }
    void dumpTypes(int) const { }

private:
    friend class RyBidiManager;

    void appendClasses(const UnicodeString& text);
    void ensureArrays();

    int ownLength_ = 0;
    int length_ = 0;
    int baseLevel_ = 0;
    bool resolving_ = false;
    std::vector<uint8_t> classes_;
    std::vector<uint8_t> levels_;
    std::vector<uint8_t> overrides_;
};

} // namespace RynText
