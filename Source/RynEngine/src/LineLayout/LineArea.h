#pragma once

// The area of one line of a block.

#include <RynEngine/AreaTree/AreaClasses.h>

#include <memory>

namespace RynEngine {

class TextArea;
struct LineOpening;

class RYNENGINE_API LineArea : public BlockArea {
    RY_AREA(LineArea, BlockArea)
    bool isLineArea() const override { return true; }
    RY_AREA_BOX_PARTS(false, false, false, false)
    KwLength getAllocContentOffset(RySide side) const override;
    KwLength getBaselineAfter() const override { return baselineAfter_; }
    void setBaselineAfter(KwLength length) override { baselineAfter_ = length; }
    KwLength getContentAlignOffset() const override { return contentAlignOffset_; }
    RyLengthRange getContentAmount() const override { return contentAmount_; }
    KwName getResolvedTextAlign() const override;
    void begin() override;
    void finish() override;
    void refinish() override;

    void setContentAlignOffset(KwLength length) { contentAlignOffset_ = length; }
    void setContentAmount(const RyLengthRange& range) { contentAmount_ = range; }
    // Breaks off one line of an overfull line and answers the new line that
    // holds the rest; null when no break is needed. final: the line is
    // being closed (no more content will come).
    LineArea* breakLine(bool final);
    // The inline area that will start the next line, or null when no break
    // is needed or none can be made. ruby (may be null) is set when the
    // chosen boundary follows a ruby area; trial suppresses the wait for
    // more content.
    Area* findBreakPosition(bool final, bool* ruby, bool trial);
    // Moves the break area and what follows it into a new continuation
    // line, repairs both lines and answers the new one.
    LineArea* splitAtBreak(Area* breakArea);
    void closeBrokenLine();
    void restackContinuation();
    // Measures again the texts whose widths were taken from a longer text's
    // less what went before them (TextArea::getWidthRounding) when their
    // rounding could decide whether the line fits in room, and places the
    // line's areas again with the widths measured; true when it did.
    bool measureRoundedTexts(KwLength room);
    // Places the areas of a finished line again after one of them changed
    // its width (a number known only later) and aligns them anew; the line
    // stays finished.
    void restackInPlace();
    // Places the content along the line: alignment, end hanging, leaders
    // and the justification of the free space by one common deviation.
    void alignContent();
    // Overflow handling of a line that does not fit.
    void condenseToFit();
    // Replaces the content by the replacement text of its first text (as
    // often as it fits the line, at least once); false, unchanged, without
    // a text.
    bool replaceOverflowContent();
    // A hyphen may not end this line (ladder count or hyphenation-keep).
    bool isHyphenationBlocked() const;
    // The content would still need a break at the line's whole width.
    bool overflowsAtFullWidth() const;

    // Booking of the inline areas placed in the line against its content
    // amount.
    void openInlineArea(Area* area);
    void closeInlineArea(Area* area);
    // Takes back what opening an inline area booked, for one taken out of
    // the line while it is open: its space and its border and padding at
    // the start, and a text's width.
    void unbookInlineArea(Area* area);
    void advanceByArea(Area* child);

    // The line's block extent and baseline from its inline content.
    void computeLineBox();
    // The line-height trait as the line read it when it opened; false when
    // that reading no longer holds (the caller reads the trait).
    bool openingLineHeight(KwValue& out) const;
    KwLength getFontSize() const override;
    const KwValue* keptTrait(FPName name) const override;
    // The space before a line at the position that puts it on a grid of the
    // pitch (zero for no pitch).
    static KwLength gridSpaceBefore(KwLength position, KwLength pitch);

    // Start position used instead of the start indent for lines marked to
    // keep a stored start (set by the layout that anchors them).
    KwLength getStoredStartOffset() const { return storedStartOffset_; }
    void setStoredStartOffset(KwLength offset) { storedStartOffset_ = offset; }
    bool hasStoredStart() const { return (lineFlags_ & STORED_START) != 0; }
    void setStoredStart(bool on) { setLineFlag(STORED_START, on); }
    // An inline area on the line set the line-start anchor.
    bool isAnchored() const { return (lineFlags_ & ANCHORED) != 0; }
    void setLineStartAnchor(KwLength anchor);
    KwLength getLineStartAnchor() const { return lineStartAnchor_; }
    bool isBidiDone() const override { return (lineFlags_ & BIDI_DONE) != 0; }
    void setBidiDone(bool on) { setLineFlag(BIDI_DONE, on); }
    // Punctuation hangs past the end edge at the chosen break.
    bool isHangingEnd() const { return (lineFlags_ & HANGING_END) != 0; }
    void setHangingEnd(bool on) { setLineFlag(HANGING_END, on); }
    // The content does not fit even at its minimum width.
    bool isOverflowed() const { return (lineFlags_ & OVERFLOWED) != 0; }
    void setOverflowed(bool on) { setLineFlag(OVERFLOWED, on); }

    // Line-building queries over lines and their blocks.
    static bool isFirstLineOfBlock(const Area* line);
    static KwName resolveTextAlign(const LineArea* line, KwName textAlign);
    static int32_t hyphenatedLinesBefore(const Area* line);
    static int32_t checkHyphenationLadder(const Area* line, int32_t limit);
    static bool isHyphenationKept(const LineArea* line);
    static bool isNonEndOfLineWord(const Area* line, const Area* text, int32_t start,
                                   int32_t end);

    // Where inside the text area (on this line) the line may end so that
    // what stays fits in available: answers a break code (1 inside, 2 inside
    // after dropped spaces, 3 hyphenated, 4 Thai with a hyphen, 0 at the
    // text's start, -1 none, -2 after the text, -3 the text moves as a
    // whole, -4 the text fits but no break was found) and, for a break
    // inside, the texts that stay and that start the next line. Flags are
    // the TextBreakFlag bits (LineLayout/TextBreakSearch.h). A long after
    // is a read-only view of the area's text (the rest of a paragraph is
    // not copied at every line): use it before the area's text changes.
    int32_t findTextBreak(TextArea* text, KwLength available, UnicodeString& before,
                          UnicodeString& after, int32_t flags);

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    enum : uint8_t {
        STORED_START = 0x1,
        ANCHORED = 0x2,
        BIDI_DONE = 0x4,
        HANGING_END = 0x8,
        OVERFLOWED = 0x10,
    };
    void setLineFlag(uint8_t flag, bool on)
    {
        lineFlags_ = on ? uint8_t(lineFlags_ | flag) : uint8_t(lineFlags_ & ~flag);
    }
    // The values opening the line reads from its object (shared with the
    // line it continues when they still hold).
    const LineOpening& readOpening();
    // The reading when it still holds for the line, else null.
    const LineOpening* validOpening() const;

    KwLength contentAlignOffset_{0};
    RyLengthRange contentAmount_{KwLength(0)};
    KwLength baselineAfter_{0};
    KwLength storedStartOffset_ = KwLength::getAuto();
    KwLength lineStartAnchor_ = KwLength::getAuto();
    uint8_t lineFlags_ = 0;
    // The reading of the object the line opened with; its continuations
    // share it (LineLayout/LineOpening.h).
    std::shared_ptr<const LineOpening> opening_;
};

} // namespace RynEngine
