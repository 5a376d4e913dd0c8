#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwWritingMode.h>

#include <unicode/unistr.h>

#include <array>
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

// The font properties a selection asks with, besides script, language,
// character and level.
struct RYNENGINE_API FontRequest {
    RynFont::RyFontManager* manager = nullptr;
    icu::UnicodeString families;
    KwCommonNS::KwWritingMode writingMode;
    int weight = 400;
    KwCommonNS::KwName style;
    KwCommonNS::KwValue stretch;

    bool operator==(const FontRequest& other) const;
};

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
    friend class FontChoiceMemo;

    // The script and language a request stands for: the object's own for
    // a script of code -1 and a null language.
    const RynCommon::RyScript& effectiveScript(const RynCommon::RyScript& script) const;
    const RynCommon::RyLang& effectiveLang(const RynCommon::RyLang& lang) const;

    const FObject& object_;
    FontRequest request_;
    // The object's own script and language, read on first need.
    mutable std::unique_ptr<RynCommon::RyScript> ownScript_;
    mutable std::unique_ptr<RynCommon::RyLang> ownLang_;
};

// Font choices at fallback level 0 by character, kept from one text to
// the next: the texts of a document mostly share their font properties,
// script and language (or take turns between a few sets of them, as body
// text, emphasis and headings do), and each asks for the same few
// characters. Choices are kept for the last few sets of properties,
// script and language; the oldest set gives way to a new one.
class RYNENGINE_API FontChoiceMemo {
public:
    FontChoiceMemo();
    ~FontChoiceMemo();
    FontChoiceMemo(const FontChoiceMemo&) = delete;
    FontChoiceMemo& operator=(const FontChoiceMemo&) = delete;

    // Makes later selects answer for the chooser, script and language
    // (which must outlive those selects), keeping the choices when these
    // are the ones they were made for.
    void bind(const FontChooser& chooser, const RynCommon::RyScript& script,
              const RynCommon::RyLang& lang);
    // What chooser.select(script, lang, c, 0) answers for the bound ones.
    RynFont::RyFont* select(int32_t c);

private:
    struct Slot {
        int32_t c = -1;
        RynFont::RyFont* font = nullptr;
    };
    // The choices made for one set of properties, script and language.
    struct Entry {
        bool keyed = false;
        FontRequest request;
        std::unique_ptr<RynCommon::RyScript> script;
        std::unique_ptr<RynCommon::RyLang> lang;
        std::array<Slot, 128> slots;

        bool matches(const FontChooser& chooser, const RynCommon::RyScript& script,
                     const RynCommon::RyLang& lang) const;
    };
    const FontChooser* chooser_ = nullptr;
    Entry* current_ = nullptr;
    std::array<Entry, 4> entries_;
    size_t nextEntry_ = 0;
};

} // namespace RynEngine
