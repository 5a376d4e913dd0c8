#pragma once

#include <RynEngine/AreaTree/Area.h>

#include <cstdint>
#include <vector>

namespace RynEngine {

class TextArea;

// Placing ruby texts over or under their bases: measuring each container,
// aligning and spacing the text against the base, letting a wide text
// overhang the characters before the ruby, and sizing the container and
// its line room.
namespace RubyLayout {

// Alignment flags: the low four bits the position, the high four the
// distribution.
inline constexpr uint32_t kAlignCenter = 0;
inline constexpr uint32_t kAlignStart = 1;
inline constexpr uint32_t kAlignEnd = 2;
inline constexpr uint32_t kAlignPositionMask = 0x0F;
inline constexpr uint32_t kDistributeLetter = 0x10;
inline constexpr uint32_t kDistributeSpace = 0x20;
inline constexpr uint32_t kDistributeLineEdge = 0x30;
inline constexpr uint32_t kDistributionMask = 0xF0;
inline constexpr uint32_t kDefaultAlignment = kDistributeSpace;

// Overhang flags: the sides, and the neighbours that are not overhung.
inline constexpr uint32_t kOverhangStart = 1;
inline constexpr uint32_t kOverhangEnd = 2;
inline constexpr uint32_t kNoOverhangKanji = 0x10;
inline constexpr uint32_t kNoOverhangKatakana = 0x20;
inline constexpr uint32_t kNoOverhangOpening = 0x40;
inline constexpr uint32_t kNoOverhangClosing = 0x80;

// An alignment value (one keyword or a list) applied to a default; "auto"
// and an empty value keep the default.
RYNENGINE_API uint32_t alignmentFlags(const UnicodeString& value, uint32_t deflt, bool vertical);
// An overhang value; a value without a side gets both.
RYNENGINE_API uint32_t overhangFlags(const UnicodeString& value);

struct Distribution {
    float lead = 0;
    float trail = 0;
    float gap = 0;
};
// Free space over a run of characters: where the run starts (lead), what
// is left after it (trail) and the space between its characters (gap).
// edgeLimit is the largest lead and trail of a distributed run; NaN for
// none.
RYNENGINE_API Distribution distribute(float free, int32_t characters, uint32_t flags, float edgeLimit);

// Neighbour classes of the overhang examination.
enum class NeighbourClass : int32_t {
    NotExamined = 0,
    Ruby = 1,
    Kanji = 2,
    Katakana = 3,
    Opening = 4,
    Closing = 5,
    OtherFullWidth = 6,
    None = 7,
};
// The class of the character next to a ruby (sameSize: set in the ruby's
// own font size) and whether the flags let the ruby overhang it on that
// side (start: the character precedes the ruby).
RYNENGINE_API NeighbourClass classifyNeighbour(int32_t c, bool sameSize);
RYNENGINE_API bool mayOverhang(NeighbourClass kind, uint32_t flags, bool start);

// Where a ruby text stands against its base and how far it may be spaced
// and overhung.
struct RubyTextMetrics {
    bool after = false; // under the base (after it) rather than over it
    KwLength offset = KwLength(0); // between base and text
    KwLength shift = KwLength(0); // of the text's baseline against the base line
    KwLength extentBefore = KwLength(0); // room the text takes before the base line
    KwLength extentAfter = KwLength(0); // and after it
    KwLength advance = KwLength(0); // font size times stretch ratio
    KwLength edgeSpaceLimit = KwLength::getAuto(); // auto: unlimited
    KwLength overhangLimit = KwLength(0);
};
// The metrics of a ruby text area (a RubyTextArea after its base).
RYNENGINE_API RubyTextMetrics rubyTextMetrics(const Area* textArea);

// Steps called by the formatting steps while the areas are current.
void closeRubyText(Area* textArea);
void measureContainer(Area* container);
void layOutRuby(Area* ruby);
// A text area just opened in a line: when it follows a ruby directly, the
// ruby's last text may reach over it and it moves back by that much.
RYNENGINE_API void afterContent(TextArea* text);
// How far the last reading of a ruby that ends just before the area (past
// the ends of inline areas and texts of whitespace only) reaches past the
// ruby's end, over the area; 0 when no ruby ends there. Should the line
// break before the area, the ruby widens again by that much.
RYNENGINE_API float readingReachBefore(const Area* area);
// Emphasis marks of a ruby base on the side of its reading are set beyond
// the reading instead of at their own offset: for the base before the
// ruby text area, and for a base text area whose marks were just made.
void moveEmphasisPastReading(Area* textArea);
void moveEmphasisOfBase(TextArea* text);

// A line whose content is settled (broken or ended): a ruby at its start
// or end no longer reaches over content that is not beside it in this
// line; its container widens so that the reading stays within the line.
void settleLineEdges(Area* line);
// How far the reading of a ruby that begins the line reaches before the
// line's start (over what the line before ends with); the line's room is
// that much less, as the ruby widens at its start when the line settles.
RYNENGINE_API float readingReachAtLineStart(Area* line);

// Justified lines with ruby justification on: before the line's space is
// distributed, each ruby container whose reading can stretch further than
// the container is wide may widen that far (its fixed width is released
// and the line's content range grows by the extra stretch); the rubies of
// such containers are collected. A container released once stays so.
void releaseRubyContainers(Area* line, RyLengthRange& content, std::vector<Area*>& rubies);
// After the distribution: the bases are spread over their containers' new
// widths and the reading of a one-container ruby is placed again.
RYNENGINE_API void justify(Area* ruby);

} // namespace RubyLayout

} // namespace RynEngine
