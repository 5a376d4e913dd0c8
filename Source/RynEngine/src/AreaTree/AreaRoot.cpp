/*
 * Keeps the document-wide state of an area tree for its root area. The state sits in one
 * AreaRootRecords struct, built with the root's holder and reached through records_ by the methods
 * below. Formatting registers colour profiles and punctuation rules and later queries them; a
 * language the document says nothing about is answered from the settings. Hyphenation dictionaries
 * are made at the first request and kept. Line numbering is a small counter that setters configure
 * and nextLineNumber advances, so calls to it must follow the order of the lines.
 */
#include <RynEngine/AreaTree/AreaClasses.h>

#include "AreaTraitNames.h"

#include "AreaTree/RootManager.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/FormatterSettings.h>
#include "Settings/RyHyphenation.h"
#include <RynEngine/Settings/RySettings.h>

#include <RynFont/RyFontManager.h>
#include <RynHyphen/RyHyphenationDic.h>

#include <KwCommon/KwChar.h>
#include <KwCommon/KwNamedValueMap.h>
#include <KwCommon/KwParser.h>

#include <climits>
#include <map>

namespace RynEngine {

RootManager::~RootManager() = default;

namespace {

// Orders names by numeric ID and not by their text, so listColorProfileNames gives the profiles
// neither alphabetically nor in the order they were added.
struct NameIdLess {
    bool operator()(KwName a, KwName b) const { return a.getID() < b.getID(); }
};

} // namespace

// The maps own their entries, and methods below hand out raw pointers into them. Adding entries to
// a std::map does not move the others, so such a pointer holds until its entry is erased or the
// records are destroyed.
struct AreaRootRecords {
    std::map<KwName, KwValue, NameIdLess> colorProfiles;
    std::map<RyLang, Ry_EUPunctuationSpaces, RyLangLess> euPunctuationSpaces;
    int32_t initialLineNumber = 1;
    int32_t nextLineNumber = 1;
    int32_t lineNumberStart = 1;
    // Must stay positive: nextLineNumber divides by it.
    int32_t lineNumberInterval = 1;
    KwName lineNumberReset{KN_none};
    // No dictionary type exists in the hyphenation library yet, so entries
    // are only ever looked up; shared_ptr keeps the incomplete type usable.
    std::map<RyLang, std::shared_ptr<RynHyphen::RyHyphenationDic>, RyLangLess> hyphenationDics;
    KwPtr<RootManager> rootManager;
    bool hasKanaScriptFonts = false;
};

AreaRootRecordsHolder::AreaRootRecordsHolder(AreaRoot* root)
    : records_(std::make_unique<AreaRootRecords>())
{
    // The root is queried while the holder is being built, so it must already be able to give its
    // generating object, formatter and settings.
    FObject* fo = root->getGeneratedBy();
    Formatter* formatter = root->getFormatter();
    // A tree read from a file: no page of an earlier run may survive.
    if (!fo && formatter)
        formatter->releaseCurrentPage();
    if (fo && fo->isCSS())
        records_->rootManager = KwPtr<RootManager>(new RootManager(root));
    RySettings* settings = root->getSettings();
    RynFont::RyFontManager* fonts = settings ? settings->getFontManager() : nullptr;
    // Just a starting value, taken from the fonts known now and false without settings or a font
    // manager; setKanaScriptFonts can replace it later.
    records_->hasKanaScriptFonts
        = fonts && fonts->checkScript2Fonts(RyScript(USCRIPT_KATAKANA_OR_HIRAGANA));
}

// Defaulted here, where AreaRootRecords is a complete type, because deleting through a
// std::unique_ptr needs the full definition.
AreaRootRecordsHolder::~AreaRootRecordsHolder() = default;

// --- Colour profiles ---------------------------------------------------------

bool AreaRoot::addColorProfile(KwName name, const KwValue& value)
{
    // The first profile of a name wins: emplace leaves an existing entry alone, and the early
    // return keeps the trait below in step with the map.
    if (!records_->colorProfiles.emplace(name, value).second)
        return false;
    // The trait is what the area-tree file writes, one attribute per item;
    // "#" cannot stand in an attribute name.
    UnicodeString itemName = name.toString();
    // The map keeps the name as it was given; just the trait's item name changes, for example
    // "#CMYK" to "_CMYK".
    itemName.findAndReplace(u"#", u"_");
    // Compound values are shared by their holders: build a new one rather
    // than change the stored trait in place.
    KwValue old = traitOf(this, KwName(KN_color_profile));
    // When the old trait has no named items, the copy loop is skipped and the new compound holds
    // this one profile.
    KwValue profiles = KwValue::makeCompound();
    if (const KwNamedValueMap* map = old.getNamedValueMap()) {
        for (int32_t i = 0; i < map->size(); ++i)
            profiles.setNamedItem(map->getName(i), map->getValue(i));
    }
    profiles.setNamedItem(KwName(itemName), value);
    setTraitOf(this, KwName(KN_color_profile), profiles);
    return true;
}

KwValue AreaRoot::findColorProfile(KwName name) const
{
    // An unknown name gives a null value, the same answer as for a profile that was registered
    // with a null value.
    auto it = records_->colorProfiles.find(name);
    return it == records_->colorProfiles.end() ? KwValue() : it->second;
}

int32_t AreaRoot::listColorProfileNames(std::vector<KwName>* names) const
{
    // Names are appended to what the vector already holds. A null pointer is allowed and makes
    // this a plain count.
    if (names) {
        for (const auto& entry : records_->colorProfiles)
            names->push_back(entry.first);
    }
    return static_cast<int32_t>(records_->colorProfiles.size());
}

namespace {

// One collection value text "{name: value; ...}"; reading stops at the
// first empty item. The item name "." stands for the empty name.
KwValue parseCollection(const UnicodeString& text)
{
    KwValue result = KwValue::makeCompound();
    // Strips the two braces, so the caller must have checked that they are there. "{a: 1; b: 2}"
    // leaves 10 characters: the first item ends at 4, the second starts at 5 and ends at 10, and
    // start becomes 11, which ends the loop.
    UnicodeString body(text, 1, text.length() - 2);
    int32_t start = 0;
    // With start equal to the length one more, empty item is read, and the test below ends the
    // loop there. That is how "{}" gives an empty compound and how a closing ";" is accepted.
    while (start <= body.length()) {
        int32_t end = body.indexOf(u';', start);
        if (end < 0)
            end = body.length();
        UnicodeString item(body, start, end - start);
        // A copy is trimmed, since trim changes the string in place and the item is still needed
        // for the split.
        if (UnicodeString(item).trim().isEmpty())
            break;
        // The first colon splits the item, so a value may contain further colons. Without a colon
        // the whole item is the name and the value text is empty.
        int32_t colon = item.indexOf(u':');
        UnicodeString name = colon < 0 ? item : UnicodeString(item, 0, colon);
        UnicodeString valueText = colon < 0 ? UnicodeString() : UnicodeString(item, colon + 1);
        name.trim();
        valueText.trim();
        KwName key = name == u"." ? KwName() : KwName(name);
        result.setNamedItem(key, KwParser::parse(valueText));
        start = end + 1;
    }
    return result;
}

} // namespace

void AreaRoot::setAttributeEx(KwName ns, KwName prefix, KwName localName,
                              const UnicodeString& text)
{
    const UnicodeString& local = localName.toString();
    int32_t dot = local.indexOf(u'.');
    // Just a local name made of the colour profile name, a dot and a profile name is handled here;
    // others go to the base class unchanged.
    if (dot < 0 || UnicodeString(local, 0, dot) != KwName(KN_color_profile).toString()) {
        Area::setAttributeEx(ns, prefix, localName, text);
        return;
    }
    UnicodeString profileName(local, dot + 1);
    // Undoes the replacement made by addColorProfile, so "_CMYK" after the dot is registered as
    // "#CMYK" again.
    profileName.findAndReplace(u"_", u"#");
    KwValue value;
    // The length test comes first so that a lone "{" is not taken for both braces; it goes to the
    // general parser instead.
    if (text.length() >= 2 && text.charAt(0) == u'{' && text.charAt(text.length() - 1) == u'}')
        value = parseCollection(text);
    else
        value = KwParser::parse(text);
    // The result is ignored: when a profile is given twice, the first value stays.
    addColorProfile(KwName(profileName), value);
}

// --- Punctuation spaces ------------------------------------------------------

namespace {

using SpaceMap = std::map<char16_t, KwValue> Ry_EUPunctuationSpaces::*;

// The four public setters differ just in the member pointer they pass, which selects one of the
// language's maps. The first rule for a character in that map stays, as emplace does not
// overwrite.
void recordSpace(AreaRootRecords& records, const RyLang& lang, char16_t c, const KwValue& v,
                 SpaceMap kind)
{
    // The language's entry is created before the whitespace test on purpose: its mere existence
    // stops lookupSpace from using the settings' own rules for that language.
    Ry_EUPunctuationSpaces& spaces = records.euPunctuationSpaces[lang];
    // A rule for a space character only claims the language.
    if (KwChar::isWhitespace(c))
        return;
    (spaces.*kind).emplace(c, v);
}

} // namespace

void AreaRoot::setSpaceBeforePunctuation(const RyLang& lang, char16_t c, const KwValue& v)
{
    recordSpace(*records_, lang, c, v, &Ry_EUPunctuationSpaces::before);
}

void AreaRoot::setSpaceAfterPunctuation(const RyLang& lang, char16_t c, const KwValue& v)
{
    recordSpace(*records_, lang, c, v, &Ry_EUPunctuationSpaces::after);
}

void AreaRoot::setSpaceBetweenPunctuationAndDigit(const RyLang& lang, char16_t c,
                                                  const KwValue& v)
{
    recordSpace(*records_, lang, c, v, &Ry_EUPunctuationSpaces::punctuationDigit);
}

void AreaRoot::setSpaceBetweenDigitAndPunctuation(const RyLang& lang, char16_t c,
                                                  const KwValue& v)
{
    recordSpace(*records_, lang, c, v, &Ry_EUPunctuationSpaces::digitPunctuation);
}

namespace {

// The document's rule when it has any for the language (the null value for
// a character without one), turned into a length by the settings; else
// the settings' own rule.
KwLength lookupSpace(const AreaRoot& root, const AreaRootRecords& records, const RyLang& lang,
                     char16_t c, const Area* textArea, SpaceMap kind,
                     KwLength (RySettings::*fallback)(const RyLang&, char16_t, const Area*) const)
{
    const RySettings* settings = root.getSettings();
    auto it = records.euPunctuationSpaces.find(lang);
    // The choice is made per language, not per character or kind. A document with one rule for the
    // space before ";" in a language also takes over the space after ";" there, which is then
    // looked up with a null value.
    if (it == records.euPunctuationSpaces.end())
        return settings ? (settings->*fallback)(lang, c, textArea) : KwLength(0);
    const std::map<char16_t, KwValue>& map = it->second.*kind;
    auto rule = map.find(c);
    KwValue value = rule == map.end() ? KwValue() : rule->second;
    // The settings do the conversion to a length, so without them the result is zero even where
    // the document has a rule.
    return settings ? settings->getEUSpace(value, textArea) : KwLength(0);
}

} // namespace

KwLength AreaRoot::getSpaceBeforePunctuation(const RyLang& lang, char16_t c,
                                             const Area* textArea) const
{
    return lookupSpace(*this, *records_, lang, c, textArea, &Ry_EUPunctuationSpaces::before,
                       &RySettings::getSpaceBeforePunctuation);
}

KwLength AreaRoot::getSpaceAfterPunctuation(const RyLang& lang, char16_t c,
                                            const Area* textArea) const
{
    return lookupSpace(*this, *records_, lang, c, textArea, &Ry_EUPunctuationSpaces::after,
                       &RySettings::getSpaceAfterPunctuation);
}

KwLength AreaRoot::getSpaceBetweenPunctuationAndDigit(const RyLang& lang, char16_t c,
                                                      const Area* textArea) const
{
    return lookupSpace(*this, *records_, lang, c, textArea,
                       &Ry_EUPunctuationSpaces::punctuationDigit,
                       &RySettings::getSpaceBetweenPunctuationAndDigit);
}

KwLength AreaRoot::getSpaceBetweenDigitAndPunctuation(const RyLang& lang, char16_t c,
                                                      const Area* textArea) const
{
    return lookupSpace(*this, *records_, lang, c, textArea,
                       &Ry_EUPunctuationSpaces::digitPunctuation,
                       &RySettings::getSpaceBetweenDigitAndPunctuation);
}

bool AreaRoot::findEUSpaceInfo(const RyLang& lang) const
{
    // A language claimed by a rule for a space character counts too, although its maps may be
    // empty.
    if (records_->euPunctuationSpaces.count(lang) != 0)
        return true;
    const RySettings* settings = getSettings();
    return settings && settings->hasEUSpaceInfo(lang);
}

const Ry_EUPunctuationSpaces* AreaRoot::getPunctuationSpaces(const RyLang& lang) const
{
    // Gives the document's own rules; null means that it set none, and the settings are not
    // consulted.
    auto it = records_->euPunctuationSpaces.find(lang);
    return it == records_->euPunctuationSpaces.end() ? nullptr : &it->second;
}

// --- Hyphenation dictionaries ------------------------------------------------

RynHyphen::RyHyphenationDic* AreaRoot::getHyphenationDic(const RyLang& lang)
{
    if (RynHyphen::RyHyphenationDic* dic = findHyphenationDic(lang))
        return dic;
    // A document dictionary is made over the settings' engine of the
    // language (the root settings' hyphenator, else their parent's); its
    // reports go to this document's formatter. Without a hyphenator
    // nothing is registered.
    RySettings* settings = getSettings();
    RyHyphenation* hyphenation = settings ? settings->getHyphenator() : nullptr;
    if (!hyphenation && settings && settings->getParentSettings())
        hyphenation = settings->getParentSettings()->getHyphenator();
    // The failure is not remembered, so a later call tries again and succeeds once the settings
    // have a hyphenator.
    if (!hyphenation)
        return nullptr;
    Formatter* formatter = getFormatter();
    auto dic = std::make_shared<RynHyphen::RyHyphenationDic>(hyphenation->getEngine(lang, formatter));
    dic->setErrorListener(hyphenation->getErrorCallback(), formatter);
    // The records own the dictionary and the caller gets a borrowed pointer. Later calls for the
    // language return the same object through the lookup at the top.
    return records_->hyphenationDics.emplace(lang, std::move(dic)).first->second.get();
}

RynHyphen::RyHyphenationDic* AreaRoot::findHyphenationDic(const RyLang& lang) const
{
    // Looks up without creating, so null just means that no dictionary has been made for the
    // language so far.
    auto it = records_->hyphenationDics.find(lang);
    return it == records_->hyphenationDics.end() ? nullptr : it->second.get();
}

// --- Line numbering ------------------------------------------------------------

int32_t AreaRoot::getInitialLineNumber() const
{
    return records_->initialLineNumber;
}

// The initial value sets the counter too; values that are not positive
// leave the fields as they were.
void AreaRoot::setInitialLineNumber(int32_t n)
{
    if (n <= 0)
        return;
    records_->initialLineNumber = n;
    records_->nextLineNumber = n;
}

int32_t AreaRoot::getNextLineNumberValue() const
{
    return records_->nextLineNumber;
}

void AreaRoot::setNextLineNumber(int32_t n)
{
    // Takes zero and negative values as well. nextLineNumber counts up from there and returns 0
    // until the counter reaches the start.
    records_->nextLineNumber = n;
}

int32_t AreaRoot::getLineNumberStart() const
{
    return records_->lineNumberStart;
}

void AreaRoot::setLineNumberStart(int32_t n)
{
    // A start of at least 1 keeps the numbers that nextLineNumber gives positive, so that its 0
    // can stand for "no number here".
    if (n > 0)
        records_->lineNumberStart = n;
}

int32_t AreaRoot::getLineNumberInterval() const
{
    return records_->lineNumberInterval;
}

void AreaRoot::setLineNumberInterval(int32_t n)
{
    if (n > 0)
        records_->lineNumberInterval = n;
}

KwName AreaRoot::getLineNumberReset() const
{
    return records_->lineNumberReset;
}

void AreaRoot::setLineNumberReset(KwName mode)
{
    // A name outside these five leaves the earlier mode in place.
    switch (mode.getID()) {
    case KN_none:
    case KN_page:
    case KN_column:
    case KN_odd_page:
    case KN_even_page:
        records_->lineNumberReset = mode;
        break;
    default:
        break;
    }
}

int32_t AreaRoot::nextLineNumber(const Area* line)
{
    (void)line;
    AreaRootRecords& r = *records_;
    int32_t n = r.nextLineNumber;
    // At the largest value the counter stays put, since signed overflow is undefined.
    if (n < INT32_MAX)
        r.nextLineNumber = n + 1;
    // Comparing with the start first also keeps the subtraction from overflowing when the counter
    // is far below zero.
    if (n >= r.lineNumberStart && (n - r.lineNumberStart) % r.lineNumberInterval == 0)
        return n;
    return 0;
}

bool AreaRoot::hasKanaScriptFonts() const
{
    return records_->hasKanaScriptFonts;
}

void AreaRoot::setKanaScriptFonts(bool on)
{
    records_->hasKanaScriptFonts = on;
}

RootManager* AreaRoot::getRootManager() const
{
    // Null unless the object that generated the root is a CSS one; the records keep ownership.
    return records_->rootManager.get();
}

} // namespace RynEngine
