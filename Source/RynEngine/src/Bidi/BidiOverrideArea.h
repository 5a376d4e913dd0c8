/*
 * Keeps an override's direction and embedding level on an inline area, in fields that go into its
 * copies and to and from its attributes.
 */
#pragma once

// The inline area of a bidi override.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

class RYNENGINE_API BidiOverrideArea : public InlineArea {
    RY_AREA(BidiOverrideArea, InlineArea)
    KwName getBidiName() const { return bidi_; }
    void setBidiName(KwName name) { bidi_ = name; }
    uint32_t getBidiWord() const { return word_; }
    void setBidiWord(uint32_t word) { word_ = word; }
    void writeOwnClassAttributes() override;
    void loadOwnClassAttributes() override;

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    KwName bidi_;
    // Zero means that no level is recorded.
    uint32_t word_ = 0;
};

} // namespace RynEngine
