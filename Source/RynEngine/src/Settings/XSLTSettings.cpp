// The XSLT and template-command sections: their options, and their elements
// of option setting files (the XSLT section's parameters and style sheets
// by namespace as children).

#include <RynEngine/Settings/XSLTSettings.h>

#include "Settings/SectionFile.h"

#include <RynCommon/RyOptionFile.h>

#include <KwCommon/KwParser.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

namespace RynEngine {

using RynCommon::RyOptionFileReport;
namespace OptionFile = RynCommon::OptionFile;

namespace {

// The command that asks for MSXML although a command is given.
constexpr char16_t kMSXMLCommand[] = u"@MSXML";

// MSXML versions as files write them, by choice (3 to 6 for choices 1 to 4).
constexpr int32_t kFirstVersion = 3;
// Numbers outside 3 to 6 select MSXML_ANY when read.
constexpr int32_t kLastVersion = 6;
// Written by save when the choice is neither MSXML_ANY nor one of MSXML_3 to MSXML_6.
constexpr int32_t kFallbackVersion = 4;

// The value of the current element's attribute in no namespace.
UnicodeString attributeText(const KwXmlParser& parser, const char16_t* key)
{
    return parser.getAttributeValue(KwName(), KwName(key));
}

// Reports every attribute in no namespace but the known ones.
void reportOtherKeys(const KwXmlParser& parser, RyOptionFileReport* report,
    std::initializer_list<const char16_t*> known)
{
    // The scan has no effect but the report, so without one there is nothing to do.
    if (!report)
        return;
    for (int32_t i = 0; i < parser.getAttributeCount(); ++i) {
        if (!parser.getAttributeNamespace(i).isEmpty())
            continue;
        const UnicodeString key = parser.getAttributeLocalName(i).toString();
        bool found = false;
        for (const char16_t* k : known)
            found = found || key == k;
        if (!found)
            report->unknownKey(parser, i);
    }
}

} // namespace

// Starts at the first parameter. The iterator points into the settings' own map, so the settings
// have to outlive it, and init, which clears that map, invalidates it.
XSLTSettings::XSLTParamPairIterator::XSLTParamPairIterator(const XSLTSettings& settings)
    : map_(&settings.params_)
    , it_(settings.params_.begin())
{
}

XSLTSettings::XSLTSettings() = default;
XSLTSettings::~XSLTSettings() = default;

void XSLTSettings::init()
{
    useMSXML_ = true;
    msxml_ = MSXML_ANY;
    command_.remove();
    paramOption_.remove();
    params_.clear();
    // The style sheets by namespace stay: associations read from earlier
    // files hold for the life of the settings.
}

// A name set again takes the new value, so of two parameters with the same name in a file the
// later one holds.
void XSLTSettings::setParam(const UnicodeString& name, const UnicodeString& value)
{
    params_.insert_or_assign(name, value);
}

// An empty result means either that the parameter is not set or that its value is empty; callers
// cannot tell which.
UnicodeString XSLTSettings::getParam(const UnicodeString& name) const
{
    const auto it = params_.find(name);
    return it == params_.end() ? UnicodeString() : it->second;
}

// Namespaces are compared as exact text. As with getParam, an empty result also covers an entry
// whose style sheet is empty.
UnicodeString XSLTSettings::findStylesheet(const UnicodeString& ns) const
{
    const auto it = stylesheets_.find(ns);
    return it == stylesheets_.end() ? UnicodeString() : it->second;
}

// Adds to the current state without calling init, so absent attributes and parameters keep earlier
// values. The attributes have to be read before the child loop, which moves the parser off the
// start tag.
void XSLTSettings::load(KwXmlParser* parser, RyOptionFileReport* report)
{
    SectionFile::readAttributes(parser, report, [this](const UnicodeString& key, const UnicodeString& text, bool& accepted) {
        const KwValue v = KwParser::parse(text, 0);
        if (key == u"msxml") {
            // Text that is no boolean turns the option off and is reported as refused.
            useMSXML_ = v.isTrue();
            accepted = v.isTrue() || v.isFalse();
        } else if (key == u"command") {
            command_ = v.toString();
            // This only ever switches MSXML on; any other command leaves the flag as it was.
            // Attributes apply in document order, so an empty command after msxml="false" turns it
            // on again.
            if (command_.isEmpty() || command_ == kMSXMLCommand)
                useMSXML_ = true;
        } else if (key == u"param-option") {
            paramOption_ = v.toString();
        } else if (key == u"msxmlver") {
            const int32_t n = v.getIntegerValue();
            // The versions map to consecutive enumerators: 5 gives 5 - 3 + MSXML_3, two past
            // MSXML_3. Numbers such as 2 or 7 give MSXML_ANY and are not refused.
            msxml_ = n >= kFirstVersion && n <= kLastVersion
                ? static_cast<MSXMLTYPE>(n - kFirstVersion + MSXML_3)
                : MSXML_ANY;
        } else {
            return false;
        }
        return true;
    });

    // Taken on the section's start tag, before the first next(), as the reference for telling
    // direct children and the section's own end tag from deeper ones.
    const int32_t depth = parser->getDepth();
    for (;;) {
        const int32_t event = parser->next();
        if (event == KwXmlParser::END_DOCUMENT)
            return;
        if (event == KwXmlParser::END_ELEMENT && parser->getDepth() == depth)
            return;
        // Text, nested elements and elements in a namespace are skipped without a report.
        if (event != KwXmlParser::START_ELEMENT || parser->getDepth() != depth + 1
            || !parser->getNamespaceUri().isEmpty())
            continue;
        const UnicodeString name = parser->getLocalName().toString();
        if (name == OptionFile::kXsltParam) {
            reportOtherKeys(*parser, report, { OptionFile::kXsltParamName, OptionFile::kXsltParamValue });
            // A parameter without a name is dropped, though its unknown attributes have been
            // reported by then.
            const UnicodeString param = attributeText(*parser, OptionFile::kXsltParamName);
            if (!param.isEmpty())
                setParam(param, attributeText(*parser, OptionFile::kXsltParamValue));
        } else if (name == OptionFile::kXsltStylesheet) {
            reportOtherKeys(
                *parser, report, { OptionFile::kXsltStylesheetNs, OptionFile::kXsltStylesheetHref });
            const UnicodeString ns = attributeText(*parser, OptionFile::kXsltStylesheetNs);
            // An empty namespace is never stored from a file. A namespace that occurs again
            // replaces its earlier style sheet, also one from a previously loaded file.
            if (!ns.isEmpty())
                stylesheets_.insert_or_assign(ns, attributeText(*parser, OptionFile::kXsltStylesheetHref));
        } else if (report) {
            report->unknownElement(*parser);
        }
    }
}

void XSLTSettings::save(KwXmlSerializer* serializer) const
{
    SectionFile::startSection(serializer, OptionFile::Section::XSLT);
    SectionFile::Writer w(serializer);
    // Attributes have to be written before the children below. This flag goes ahead of the
    // command, so load sees the command last.
    w.flag(u"msxml", useMSXML_);
    if (!command_.isEmpty())
        w.text(u"command", command_);
    if (!paramOption_.isEmpty())
        w.text(u"param-option", paramOption_);
    // No attribute stands for MSXML_ANY, the choice init sets.
    if (msxml_ != MSXML_ANY) {
        // Reading makes only the choices of versions 3 to 6.
        const int32_t version = msxml_ >= MSXML_3 && msxml_ <= MSXML_6
            ? msxml_ - MSXML_3 + kFirstVersion
            : kFallbackVersion;
        // The reverse of the mapping in load: MSXML_3 writes 3 and MSXML_6 writes 6.
        w.number(u"msxmlver", version);
    }
    for (const auto& [name, value] : params_)
        w.child(OptionFile::kXsltParam,
            { { OptionFile::kXsltParamName, &name }, { OptionFile::kXsltParamValue, &value } });
    for (const auto& [ns, href] : stylesheets_) {
        // Entries for the empty namespace are left out, matching load, which would ignore them.
        if (!ns.isEmpty())
            w.child(OptionFile::kXsltStylesheet,
                { { OptionFile::kXsltStylesheetNs, &ns }, { OptionFile::kXsltStylesheetHref, &href } });
    }
    SectionFile::endSection(serializer);
}

TPLSettings::TPLSettings() = default;
TPLSettings::~TPLSettings() = default;

// The command is the only key known here, and its value is never refused. Children are not read,
// so the parser stays on the section's start tag.
void TPLSettings::load(KwXmlParser* parser, RyOptionFileReport* report)
{
    SectionFile::readAttributes(parser, report, [this](const UnicodeString& key, const UnicodeString& text, bool&) {
        if (key != u"command")
            return false;
        command_ = KwParser::parse(text, 0).toString();
        return true;
    });
}

void TPLSettings::save(KwXmlSerializer* serializer) const
{
    SectionFile::startSection(serializer, OptionFile::Section::TPL);
    // A temporary writer is enough, as it only holds the serializer pointer and passes the
    // attribute on at once. An empty command leaves the element without attributes.
    if (!command_.isEmpty())
        SectionFile::Writer(serializer).text(u"command", command_);
    SectionFile::endSection(serializer);
}

} // namespace RynEngine
