#pragma once

#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <cstdint>

// Elements and properties that the engine reads but does not lay out or
// draw yet. A document that uses one is told so once per run, at the
// information level, so that no content vanishes without a word while the
// run goes on. The table lives in UnbuiltFeatures.cpp: an element or a
// property leaves it when its behaviour is built.

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

// The information message of a feature: the feature as the document names
// it (null: the element's name as written) and what the run does instead.
struct UnbuiltNote {
    const char16_t* feature = nullptr;
    const char16_t* outcome = nullptr;
    explicit operator bool() const { return outcome != nullptr; }
};

// The code of the message "Not yet supported: {0}; {1}." (information
// level: below every exit level).
inline constexpr int32_t UNBUILT_FEATURE_MESSAGE = 0x2BF3;

namespace UnbuiltFeatures {

// The note of an element of the XSL-FO namespace with a class of its own in
// the factory; none for an element that is laid out.
UnbuiltNote ofElement(KwName localName);
// The note of an element whose class is still a placeholder and that has
// no row of its own; none for the elements whose content is not content of
// the page where they stand (markers, wrappers).
UnbuiltNote ofPlaceholder(KwName localName);
// The note of a property attribute and its text; none when the value asks
// for nothing the engine lacks.
UnbuiltNote ofProperty(KwName property, const UnicodeString& text);
// The note of a graphic kind (RynGraphic::RyGraphicType) that has no loader
// yet; none for a kind that is loaded and drawn.
UnbuiltNote ofGraphicKind(int32_t kind);
// The note of a MathML element whose layout is not built: what a formula
// does with it instead.
UnbuiltNote ofMathMLElement();

} // namespace UnbuiltFeatures

} // namespace RynEngine
