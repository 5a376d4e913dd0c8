/*
 * Opens the inner state of the settings classes to the tests, which works only while those classes
 * grant these two class names access. RySettingsTestPeer replaces whole sections of a settings
 * object. FormatterSettingsTestPeer wraps one existing formatter section and reads or changes it
 * in place, so a change shows at once in each settings object that uses that section.
 */
#pragma once

#include <RynEngine/Settings/FormatterSettings.h>
#include "Settings/MathMLSettings.h"
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>

namespace RynEngine {

// What the option setting file will do to settings objects, for the tests:
// give a child a section of its own, read fields that have no getter yet,
// and call the section's private setters and init.
class RySettingsTestPeer {
public:
    // The new section starts as a copy of the one the getter returns, so the values in force carry
    // over and later changes stay apart from the source. The copy is complete before the pointer
    // is replaced.
    static void giveOwnFormatterSection(RySettings& s)
    {
        s.formatterSettings_ = makeKw<FormatterSettings>(*s.getFormatterSettings());
    }
    // Unlike the formatter section, this one copies no values from the section in force; it starts
    // as its constructor leaves it.
    static void giveOwnPDFSection(RySettings& s) { s.pdfSettings_ = makeKw<PDFSettings>(&s); }
    static void giveOwnMathMLSection(RySettings& s)
    {
        s.mathMLSettings_ = makeKw<MathMLSettings>();
    }
};

class FormatterSettingsTestPeer {
public:
    // Keeps a reference and owns nothing, so the section must outlive the peer. A peer made before
    // giveOwnFormatterSection goes on referring to the old section.
    explicit FormatterSettingsTestPeer(FormatterSettings& fs)
        : fs_(fs)
    {
    }

    void init() { fs_.init(); }
    void loadDefaultCSS() { fs_.loadDefaultCSS(); }
    FormatterSettings& operator*() { return fs_; }
    FormatterSettings* operator->() { return &fs_; }

    // Fields without a getter on the root.
    const KwLength& defaultFontSize() const { return fs_.defaultFontSize_; }
    float normalLineHeight() const { return fs_.normalLineHeight_; }
    const KwLength& borderThinWidth() const { return fs_.borderThinWidth_; }
    const KwLength& borderMediumWidth() const { return fs_.borderMediumWidth_; }
    const KwLength& borderThickWidth() const { return fs_.borderThickWidth_; }
    int tableAutoLayoutLimit() const { return fs_.tableAutoLayoutLimit_; }
    const KwValue& defaultPageMarginLeft() const { return fs_.defaultPageMarginLeft_; }
    const KwValue& defaultPageMarginTop() const { return fs_.defaultPageMarginTop_; }
    const RyLang& defaultLang() const { return fs_.defaultLang_; }
    const RyLang& defaultLang2() const { return fs_.defaultLang2_; }
    const RyLang& defaultCJK() const { return fs_.defaultCJK_; }
    const UnicodeString& barcodeTextFont() const { return fs_.barcodeTextFont_; }
    const UnicodeString& hyphenDicPath() const { return fs_.hyphenDicPath_; }
    const UnicodeString& appendNonStarterCharacters() const
    {
        return fs_.appendNonStarterCharacters_;
    }
    int abbreviationCharacterCount() const { return fs_.abbreviationCharacterCount_; }
    FormatterSettings::FIXEDWIDTHSPACETREATMENT fixedWidthSpaceTreatment() const
    {
        return fs_.fixedWidthSpaceTreatment_;
    }

    void setWindowsFontAPI(const UnicodeString& scripts) { fs_.setWindowsFontAPI(scripts); }
    void setWindowsFontAPI(const RyScript& script, bool on) { fs_.setWindowsFontAPI(script, on); }
    // The map's index operator is the whole effect: it inserts an empty entry for a new language
    // and leaves an existing one as it is.
    void addEUSpaces(const RyLang& lang) { fs_.euSpaces_[lang]; }
    // Adds an empty entry when the language has none, so even a lookup can change the map;
    // allEUSpaces reads without adding.
    Ry_EUPunctuationSpaces& euSpaces(const RyLang& lang) { return fs_.euSpaces_[lang]; }
    // Replaces the script when the character already has one.
    void addScriptCharacter(int c, const RyScript& s) { fs_.scriptCharacters_[c] = s; }
    size_t scriptCharacterCount() const { return fs_.scriptCharacters_.size(); }
    const std::map<RyLang, Ry_EUPunctuationSpaces, RyLangLess>& allEUSpaces() const { return fs_.euSpaces_; }
    const std::map<int, RyScript>& scriptCharacters() const { return fs_.scriptCharacters_; }
    const std::map<RyScript, RyLang, RyScriptLess>& cjkScriptLangs() const { return fs_.cjkScriptLangs_; }
    const std::vector<std::pair<UnicodeString, UnicodeString>>& aiEntries() const { return fs_.aiEntries_; }
    // Stores the text directly, with no check of the keyword.
    void setRubyAlign(const UnicodeString& a) { fs_.rubyAlign_ = a; }

private:
    FormatterSettings& fs_;
};

} // namespace RynEngine
