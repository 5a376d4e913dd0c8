#pragma once

#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/RynEngineExport.h>

#include <cstdint>

namespace RynEngine {

// A space specifier: a length range with precedence and conditionality.
class RYNENGINE_API RySpace {
public:
    // The kind of space; init gives each its precedence and conditionality.
    // 0 a space property, 1 half-leading, 2 and 3 spaces of the text
    // formatter, 4, 6 and 7 spaces around trimmed CJK punctuation, 9 forcing
    // spaces made by layout; 5, 8, 10 and 11 further kinds.
    enum SSType : uint8_t {
        SS_PROPERTY = 0,
        SS_HALF_LEADING = 1,
        SS_TEXT = 2,
        SS_TEXT2 = 3,
        SS_PUNCTUATION = 4,
        SS_TYPE5 = 5,
        SS_PUNCTUATION2 = 6,
        SS_PUNCTUATION3 = 7,
        SS_TYPE8 = 8,
        SS_FORCING = 9,
        SS_DISCARD_AUTO = 10,
        SS_DISCARD_AT_BREAK = 11,
    };
    static constexpr int32_t FORCE = 2147483647;
    static constexpr int32_t SEMI_FORCE = 2147483646;

    RySpace() = default;
    RySpace(const KwLength& length, SSType type);
    RySpace(const RyLengthRange& range, SSType type);
    // The range of the value, then precedence and conditionality from its
    // .precedence and .conditionality components.
    RySpace(const KwValue& value, SSType type);
    RySpace(const RySpace&) = default;
    // Copies everything; when the source's maximum was unspecified, the
    // copied maximum is raised by this space's previous stretch.
    RySpace& operator=(const RySpace& o);
    // Adds the lengths and takes the other's flags, type and precedence.
    RySpace& operator+=(const RySpace& o);

    void init(SSType type);

    // Each is zero while the space is suppressed.
    KwLength getMinimum() const;
    KwLength getOptimum() const;
    KwLength getMaximum() const;
    KwLength getLength() const;
    operator KwLength() const { return getLength(); }
    RyLengthRange getLengthRange() const;
    int32_t getPrecedence() const { return precedence_; }
    SSType getType() const { return type_; }
    const KwLength& getSavedOptimum() const { return savedOptimum_; }

    bool isConditional() const { return conditional_; }
    bool isDiscardOnlyAtBreak() const { return discardOnlyAtBreak_; }
    bool isDiscardAuto() const { return discardAuto_; }
    bool isSuppressed() const { return suppressed_; }
    bool isMaximumUnspecified() const { return maximumUnspecified_; }
    bool isForcing() const { return precedence_ == FORCE; }
    bool isSemiForcing() const { return precedence_ == SEMI_FORCE; }
    bool isForcingEx() const { return isForcing() || isSemiForcing(); }
    bool isZero() const { return suppressed_ || range_.isZero(); }

    // The range as stored, also while suppressed.
    const RyLengthRange& getStoredRange() const { return range_; }
    void setStoredRange(const RyLengthRange& range) { range_ = range; }
    void setSuppressed(bool on) { suppressed_ = on; }
    // Suppressed exactly when the space is conditional and at a break.
    void resolveConditionality(bool atBreak) { suppressed_ = conditional_ && atBreak; }
    void saveOptimum() { savedOptimum_ = range_.getOptimum(); }
    void setPrecedence(int32_t precedence) { precedence_ = precedence; }
    // The range as given (not normalised).
    void setRange(const RyLengthRange& range) { range_ = range; }
    const RyLengthRange& getRange() const { return range_; }
    // For a space of type 0 and a non-zero length: becomes a space of the
    // type made from the length, keeping the former maximum on top of the
    // new one (positive length) or the former minimum when smaller
    // (negative length).
    void setTrimmingSpace(const KwLength& length, SSType type);

    KwValue toRyValue() const;

private:
    // Precedence, type and the condition flags of another space.
    void takeFlags(const RySpace& o);

    RyLengthRange range_;
    int32_t precedence_ = 0;
    SSType type_ = SS_PROPERTY;
    bool conditional_ = true;
    bool suppressed_ = false;
    bool maximumUnspecified_ = true;
    bool discardOnlyAtBreak_ = false;
    bool discardAuto_ = false;
    KwLength savedOptimum_;
};

} // namespace RynEngine
