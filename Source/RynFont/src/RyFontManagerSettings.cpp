// The font section of option setting files: its reading into the manager
// and its writing.

#include <RynFont/RyFontManager.h>

#include "RyGenericNames.h"

#include <RynCommon/RyOptionFile.h>

#include <KwCommon/KwParser.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

#include <algorithm>
#include <array>
#include <vector>

namespace RynFont {

using KwCommonNS::KwNameTable;
using KwCommonNS::KwParser;
using KwCommonNS::KwXmlParser;
using KwCommonNS::KwXmlSerializer;
using RynCommon::RyOptionFileReport;
namespace OptionFile = RynCommon::OptionFile;

namespace {

KwName nameOf(const UnicodeString& text)
{
    return KwNameTable::getSharedNameEnum(text);
}

// The six generic names of a script-font element, in the order they are
// read and written.
std::array<KwName, 6> genericNamesInOrder()
{
    // loadScriptFont uses positions in this array for its kept values too, and putScriptFont lists
    // its keys and maps in the same order.
    const RyGenericNames& n = RyGenericNames::get();
    return { n.serif, n.sansSerif, n.monospace, n.cursive, n.fantasy, n.fallback };
}

// A yes/no keyword: 1 for true or yes, 0 for false or no, -1 otherwise.
int readYesNo(const KwValue& v)
{
    const UnicodeString text = v.getStringValue();
    if (text == u"true" || text == u"yes")
        return 1;
    if (text == u"false" || text == u"no")
        return 0;
    return -1;
}

// A level: true or yes 2, false or no 0, else the integer (negative read
// as 0). Answers whether the value was one of those forms.
bool readLevel(const KwValue& v, int& level)
{
    switch (readYesNo(v)) {
    case 1:
        level = 2;
        return true;
    case 0:
        level = 0;
        return true;
    default:
        break;
    }
    // "5" gives 5 and "-3" gives 0, both accepted. The level is overwritten even when the answer
    // is false, so a refused value does not leave the old level in place.
    level = std::max(v.getIntegerValue(), 0);
    return v.isNumeric();
}

UnicodeString boolText(bool on)
{
    return UnicodeString(on ? u"true" : u"false");
}

UnicodeString intText(int32_t n)
{
    return KwValue(n).toString();
}

void attribute(KwXmlSerializer* s, const char16_t* key, const UnicodeString& value)
{
    s->attribute(KwName(), KwName(UnicodeString(key)), value);
}

} // namespace

// Expects the parser on the start tag of the section, whose attributes must be read before next()
// moves on, and leaves it on the matching end tag or at the end of the document. An attribute that
// is absent leaves its setting alone, and elements add to what is already there, so several files
// can be loaded one after another. The report may be null.
void RyFontManager::load(KwXmlParser* parser, RyOptionFileReport* report)
{
    for (int32_t i = 0; i < parser->getAttributeCount(); ++i) {
        // Attributes in a namespace are skipped without a report.
        if (!parser->getAttributeNamespace(i).isEmpty())
            continue;
        const UnicodeString key = parser->getAttributeLocalName(i).toString();
        const KwValue v = KwParser::parse(parser->getAttributeValue(i), 0);
        bool accepted = true;
        if (key == u"default-font-family") {
            const UnicodeString family = v.getStringValue();
            // setDefaultFontFamily gives no answer when it ignores a name, so the same test is
            // made here to have the refusal reported.
            accepted = isGenericFontFamily(nameOf(family));
            setDefaultFontFamily(family);
        } else if (key == u"use-windows-api") {
            // No value leaves the setting as it is.
            if (!v.getStringValue().isEmpty()) {
                // An unknown word reads as -1, which turns the setting off and is reported as
                // refused.
                const int yes = readYesNo(v);
                useWindowsAPI_ = yes == 1;
                accepted = yes >= 0;
            }
        } else if (key == u"missing-font") {
            accepted = readLevel(v, missingFontLevel_);
        } else if (key == u"missing-glyph") {
            accepted = readLevel(v, missingGlyphLevel_);
        } else if (key == u"fallback-glyph") {
            accepted = readLevel(v, fallbackGlyphLevel_);
        } else if (key == u"missing-glyph-all" || key == u"auto-fallback-font") {
            const int yes = readYesNo(v);
            (key == u"missing-glyph-all" ? missingGlyphAll_ : autoFallbackFont_) = yes == 1;
            accepted = yes >= 0;
        } else if (key == OptionFile::kCharacterByCharacter) {
            const UnicodeString text = v.getStringValue();
            // Any text other than the keyword for on switches this off, but only "auto" does so
            // without a report.
            alwaysCharacterByCharacter_ = text == OptionFile::kCharacterByCharacterOn;
            accepted = alwaysCharacterByCharacter_ || text == u"auto";
        } else {
            if (report)
                report->unknownKey(*parser, i);
            continue;
        }
        if (!accepted && report)
            report->refusedValue(*parser, i);
    }

    // The depth of the section marks its end: at depth 2, children start at 3 and the end tag seen
    // at 2 finishes the loop. Elements nested deeper are passed over. loadScriptFont does not
    // advance the parser, so the end tags of the children come by here and are ignored.
    const int32_t depth = parser->getDepth();
    for (;;) {
        const int32_t event = parser->next();
        if (event == KwXmlParser::END_DOCUMENT)
            return;
        if (event == KwXmlParser::START_ELEMENT && parser->getDepth() == depth + 1
            && parser->getNamespaceUri().isEmpty()) {
            const UnicodeString name = parser->getLocalName().toString();
            if (name == u"script-font") {
                loadScriptFont(parser, report);
            } else if (name == u"font-alias") {
                const UnicodeString src
                    = parser->getAttributeValue(KwName(), KwName(UnicodeString(u"src")));
                const UnicodeString dst
                    = parser->getAttributeValue(KwName(), KwName(UnicodeString(u"dst")));
                if (!src.isEmpty() && !dst.isEmpty())
                    setFontAlias(src, dst);
            } else if (report) {
                report->unknownElement(*parser);
            }
        }
        if (event == KwXmlParser::END_ELEMENT && parser->getDepth() == depth)
            return;
    }
}

// Applies one script-font element to the entries of its script, or to those without a script if it
// names none. Each of the six entries is saved and removed, the attributes are applied, and
// whatever was not set successfully is put back. An element that names only serif therefore leaves
// monospace as it was.
void RyFontManager::loadScriptFont(KwXmlParser* parser, RyOptionFileReport* report)
{
    RyScript script;
    const UnicodeString scriptText
        = parser->getAttributeValue(KwName(), KwName(UnicodeString(u"script")));
    if (!scriptText.isEmpty()) {
        script = RyScript(scriptText);
        // An unknown script: the element changes nothing.
        if (script.getCode() == USCRIPT_INVALID_CODE) {
            if (report)
                report->refusedValue(*parser, OptionFile::attributeIndex(*parser, u"script"));
            // Leaves before anything has been removed, which is what keeps the old entries.
            return;
        }
    }
    const std::array<KwName, 6> generics = genericNamesInOrder();
    // Each generic name's value before the element: a generic name the
    // element does not set successfully gets it back.
    std::array<UnicodeString, 6> kept;
    for (size_t g = 0; g < generics.size(); ++g) {
        kept[g] = getGenericFontFamilyEx(generics[g], script, RyLang());
        // An empty family name removes the entry.
        setGenericFontFamilyEx(generics[g], KwName(), script, RyLang(), false);
    }
    for (int32_t i = 0; i < parser->getAttributeCount(); ++i) {
        if (!parser->getAttributeNamespace(i).isEmpty())
            continue;
        const KwName key = parser->getAttributeLocalName(i);
        // If g reaches the array's size the attribute is no generic name. "script" ends up there
        // as well, but was read above and is not reported.
        size_t g = 0;
        while (g < generics.size() && generics[g] != key)
            ++g;
        if (g == generics.size()) {
            if (report && key.toString() != u"script")
                report->unknownKey(*parser, i);
            continue;
        }
        const UnicodeString& value = parser->getAttributeValue(i);
        if (setGenericFontFamilyEx(generics[g], nameOf(value), script, RyLang(), false)) {
            // Emptied to mark success: the loop at the end restores only what is still filled.
            kept[g].remove();
        } else {
            // The message shows the attribute as it stood in the file, for example serif="NoSuch".
            issueError(RYFONT_INFO_SCRIPT_FONT, key.toString() + u"=\"" + value + u"\"");
        }
    }
    for (size_t g = 0; g < generics.size(); ++g) {
        // A kept fallback value is a quoted list. It is split and checked against the catalog
        // again, so the entry is rebuilt rather than copied back.
        if (!kept[g].isEmpty())
            setGenericFontFamilyEx(generics[g], nameOf(kept[g]), script, RyLang(), false);
    }
}

// Writes the keys and elements that load reads. The script fonts come from the manager's own set;
// document-level settings are not written.
void RyFontManager::save(KwXmlSerializer* serializer) const
{
    serializer->startElement(KwName(), KwName(),
        KwName(UnicodeString(OptionFile::sectionName(OptionFile::Section::Font))));
    attribute(serializer, u"default-font-family", defaultFontFamily_);
    attribute(serializer, u"use-windows-api", boolText(useWindowsAPI_));
    // Levels are written as numbers: a "yes" that was read as 2 is saved as 2, which load reads
    // back as the same level.
    attribute(serializer, u"missing-font", intText(missingFontLevel_));
    attribute(serializer, u"missing-glyph", intText(missingGlyphLevel_));
    attribute(serializer, u"missing-glyph-all", boolText(missingGlyphAll_));
    attribute(serializer, u"auto-fallback-font", boolText(autoFallbackFont_));
    attribute(serializer, u"fallback-glyph", intText(fallbackGlyphLevel_));
    attribute(serializer, OptionFile::kCharacterByCharacter,
        alwaysCharacterByCharacter_ ? UnicodeString(OptionFile::kCharacterByCharacterOn)
                                    : UnicodeString(u"auto"));

    // The first call counts and the second fills, so the maps must not change in between. The
    // count is at least 1, so data() is not null, which would turn the second call into another
    // count.
    std::vector<UScriptCode> scripts(static_cast<size_t>(collectScriptFontScripts(nullptr, true)));
    collectScriptFontScripts(scripts.data(), true);
    // The codes come from an ordered set, and USCRIPT_INVALID_CODE is -1, so the element without a
    // script is written first.
    for (UScriptCode code : scripts)
        putScriptFont(serializer, RyScript(code));

    // The aliases in the order of their source names' texts, so that a file
    // does not depend on the order in which names were interned.
    std::map<UnicodeString, UnicodeString> aliases;
    for (const auto& [source, target] : fontAliases_)
        aliases.emplace(source.toString(), target.toString());
    for (const auto& [source, target] : aliases) {
        serializer->characters(u"\n");
        serializer->startElement(KwName(), KwName(), KwName(UnicodeString(u"font-alias")));
        attribute(serializer, u"src", source);
        attribute(serializer, u"dst", target);
        serializer->endElement();
    }
    serializer->endElement();
    serializer->characters(u"\n");
}

// Collects the values before writing anything, because a start tag once written cannot be taken
// back. A script without values gets no element; this happens for the entry without a script,
// which collectScriptFontScripts always lists.
void RyFontManager::putScriptFont(KwXmlSerializer* serializer, const RyScript& script) const
{
    // Must stay parallel to the maps below: a swapped pair would save one generic name's families
    // under another's key.
    static constexpr const char16_t* kKeys[6]
        = { u"serif", u"sans-serif", u"monospace", u"cursive", u"fantasy", u"fallback" };
    const ScriptMap* maps[6]
        = { &genericFamilies_.serif, &genericFamilies_.sansSerif, &genericFamilies_.monospace,
              &genericFamilies_.cursive, &genericFamilies_.fantasy, &genericFamilies_.fallback };
    UnicodeString values[6];
    bool any = false;
    for (int g = 0; g < 6; ++g) {
        auto found = maps[g]->find(script);
        if (found != maps[g]->end() && !found->second.isEmpty()) {
            values[g] = found->second.toString();
            any = true;
        }
    }
    if (!any)
        return;
    serializer->characters(u"\n");
    serializer->startElement(KwName(), KwName(), KwName(UnicodeString(u"script-font")));
    // Leaving the attribute out is how loadScriptFont recognizes the entry without a script.
    if (script.getCode() != USCRIPT_INVALID_CODE)
        attribute(serializer, u"script", script.toString());
    for (int g = 0; g < 6; ++g) {
        if (!values[g].isEmpty())
            attribute(serializer, kKeys[g], values[g]);
    }
    serializer->endElement();
}

} // namespace RynFont
