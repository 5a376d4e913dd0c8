#pragma once

namespace RynEngine {

class FObject;

// The formatting steps of ruby elements, called from their begin, format
// and finish hooks: repairing the ruby structure, forcing the properties
// its parts must have, and opening and closing the ruby areas.
namespace RubySteps {

// Deepest nesting of rubies inside ruby bases that is laid out as ruby;
// deeper ones are laid out as their base text alone.
inline constexpr int kMaxRubyNesting = 8;

void initRuby(FObject* ruby);
void formatRuby(FObject* ruby);
void finishRuby(FObject* ruby);
void initRubyContainer(FObject* container);
void formatRubyContainer(FObject* container);
// Also the finish step of the ruby base.
void finishRubyContainer(FObject* part);
void formatRubyBase(FObject* base);
void initRubyText(FObject* text);
void formatRubyText(FObject* text);
void finishRubyText(FObject* text);

} // namespace RubySteps

} // namespace RynEngine
