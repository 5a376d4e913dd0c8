#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwWritingMode.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>

namespace RynCommon {
class RyLang;
class RyScript;
} // namespace RynCommon
namespace RynFont {
class RyFont;
class RyFontManager;
} // namespace RynFont

namespace RynEngine {

class FObject;

// The font choice of one formatting object: its font properties are read
// once, so that choosing a font for each character of a text (as text
// formatting does to find where a run's font changes) costs the font
// manager's look-up only. Answers what FObject::selectFont answers; valid
// while the object's properties do not change.
class RYNENGINE_API FontChooser {
public:
    explicit FontChooser(const FObject& object);
    ~FontChooser();
    FontChooser(const FontChooser&) = delete;
    FontChooser& operator=(const FontChooser&) = delete;

    // The font for a script, language and character (0xFFFF: none in
    // particular) at a fallback level; a script of code -1 and a null
    // language stand for the object's own.
    RynFont::RyFont* select(const RynCommon::RyScript& script, const RynCommon::RyLang& lang,
                            int32_t c, int32_t fallbackLevel) const;

private:
    const FObject& object_;
    RynFont::RyFontManager* manager_ = nullptr;
    icu::UnicodeString families_;
    KwCommonNS::KwWritingMode writingMode_;
    int weight_ = 400;
    KwCommonNS::KwName style_;
    KwCommonNS::KwValue stretch_;
    // The object's own script and language, read on first need.
    mutable std::unique_ptr<RynCommon::RyScript> ownScript_;
    mutable std::unique_ptr<RynCommon::RyLang> ownLang_;
};

} // namespace RynEngine
