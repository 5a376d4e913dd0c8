// Option setting files: the frame that recognises the root and the section
// elements, hands each section to its reader, and writes every section.

#include <RynEngine/Settings/RySettings.h>

#include <RynEngine/Formatter/Formatter.h>
#include "Settings/MathMLSettings.h"
#include <RynEngine/Settings/OutputSettings.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/SVGSettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include <RynFont/RyFontManager.h>

#include <RynCommon/RyOptionFile.h>

#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>
#include <KwCommon/KwXmlUtil.h>

#include <istream>
#include <ostream>

namespace RynEngine {

namespace OptionFile = RynCommon::OptionFile;
using OptionFile::Section;

namespace {

// Messages about what one load passed over; a file of thousands of
// misspelt keys tells about the first ones only.
constexpr int kMaxReportsPerLoad = 100;

constexpr int32_t MSG_UNKNOWN_KEY = 0x3B81;
constexpr int32_t MSG_REFUSED_VALUE = 0x3B82;
constexpr int32_t MSG_UNKNOWN_ELEMENT = 0x3B83;

// Queues information about one section's passed-over attributes and
// elements on the settings' error queue, with the file, line and column.
class SectionReport final : public RynCommon::RyOptionFileReport {
public:
    // The budget is held by reference, so the count goes down in the caller's variable, which must
    // outlive the report. The queue may be null, in which case nothing is reported.
    SectionReport(MathMLSettings* queue, const UnicodeString& path, int& budget)
        : queue_(queue)
        , path_(path)
        , budget_(budget)
    {
    }
    // Call before handing the report to a section's reader, or messages name the section read
    // before.
    void setSection(const UnicodeString& section) { section_ = section; }

    void unknownKey(const KwXmlParser& parser, int32_t index) override
    {
        attribute(MSG_UNKNOWN_KEY, parser, index);
    }
    void refusedValue(const KwXmlParser& parser, int32_t index) override
    {
        attribute(MSG_REFUSED_VALUE, parser, index);
    }
    void unknownElement(const KwXmlParser& parser) override
    {
        UnicodeString name = parser.getLocalName().toString();
        // Depth 1 is the root and 2 a section, so only elements inside a section get the prefix: b
        // inside section a is reported as a/b.
        if (!section_.isEmpty() && parser.getDepth() > 2)
            name = section_ + u"/" + name;
        push(MSG_UNKNOWN_ELEMENT, parser,
            Formatter::generateErrorMessage(MSG_UNKNOWN_ELEMENT, name));
    }

private:
    void attribute(int32_t code, const KwXmlParser& parser, int32_t index)
    {
        UnicodeString key;
        UnicodeString value;
        // An index outside the attribute list, such as -1, means the element itself: its name
        // becomes the key and the value stays empty.
        if (index >= 0 && index < parser.getAttributeCount()) {
            key = parser.getAttributeLocalName(index).toString();
            value = parser.getAttributeValue(index);
        } else {
            key = parser.getLocalName().toString();
        }
        push(code, parser, Formatter::generateErrorMessage(code, section_, key, value));
    }
    void push(int32_t code, const KwXmlParser& parser, const UnicodeString& message)
    {
        // Once the budget is used up, further messages are dropped without notice; the load itself
        // goes on.
        if (!queue_ || budget_ <= 0)
            return;
        --budget_;
        queue_->pushError(KwError(code, message, UnicodeString(), parser.getLineNumber(),
            parser.getColumnNumber(), path_));
    }

    MathMLSettings* queue_;
    UnicodeString path_;
    int& budget_;
    UnicodeString section_;
};

// Matches the whole name exactly. On false, section is left as it was, so the caller must not read
// it.
bool findSection(const UnicodeString& name, Section& section)
{
    for (const OptionFile::SectionName& row : OptionFile::kSections) {
        if (name == row.name) {
            section = row.section;
            return true;
        }
    }
    return false;
}

// Passes over the element the parser stands on, up to its end tag.
void skipElement(KwXmlParser* parser)
{
    // The parser must stand on the start tag. End tags of children lie deeper and are passed by:
    // for a section at depth 2, an end tag at 3 goes past and the one at 2 stops the loop. The
    // document's end stops it as well.
    const int32_t depth = parser->getDepth();
    for (;;) {
        const int32_t event = parser->next();
        if (event == KwXmlParser::END_DOCUMENT)
            return;
        if (event == KwXmlParser::END_ELEMENT && parser->getDepth() == depth)
            return;
    }
}

// Gives the object its own copy of an output section, made from the one it
// reads through the chain.
template <class T> void ownCopy(KwPtr<T>& own, T* nearest)
{
    // Copying first keeps loaded values out of the settings this object inherits from, and the
    // copy starts from the inherited values. A section already owned is kept, so a second load
    // works on the same copy.
    if (!own && nearest)
        own = KwPtr<T>(new T(*nearest));
}

} // namespace

void RySettings::loadSettings(const UnicodeString& path, bool reset)
{
    KwPtr<KwXmlParser> parser = KwXmlUtil::createXmlParser();
    parser->setInput(path, UnicodeString(), UnicodeString());
    doLoad(parser.get(), reset, path);
}

// A stream has no path, so messages about it carry an empty one.
void RySettings::loadSettings(std::istream& stream, bool reset)
{
    KwPtr<KwXmlParser> parser = KwXmlUtil::createXmlParser();
    parser->setInput(&stream, false, UnicodeString());
    doLoad(parser.get(), reset, UnicodeString());
}

void RySettings::saveSettings(const UnicodeString& path) const
{
    KwPtr<KwXmlSerializer> serializer = KwXmlUtil::createXmlSerializer();
    serializer->open(path);
    doSave(serializer.get());
    serializer->close();
}

void RySettings::saveSettings(std::ostream& stream) const
{
    KwPtr<KwXmlSerializer> serializer = KwXmlUtil::createXmlSerializer();
    serializer->setOutput(&stream);
    doSave(serializer.get());
    serializer->close();
}

void RySettings::doLoad(KwXmlParser* parser, bool reset, const UnicodeString& path)
{
    // A reset needs an object that holds these sections itself; one that only inherits them has
    // null pointers here. Without reset the file is read on top of the present values.
    if (reset) {
        init();
        pdfSettings_->init();
        textSettings_->init();
        xsltSettings_->init();
        tplSettings_->init();
        mathMLSettings_->init();
        svgSettings_->init();
        inxSettings_->init();
        mifSettings_->init();
        cgmSettings_->init();
        psSettings_->init();
        initFontManager();
    }
    int budget = kMaxReportsPerLoad;
    // Messages go to the queue kept in the MathML settings. The budget covers the whole load, not
    // one section.
    SectionReport report(getMathMLSettings(), path, budget);
    const KwName settingsNamespace(OptionFile::kSettingsNamespace);
    for (;;) {
        const int32_t event = parser->next();
        if (event == KwXmlParser::END_DOCUMENT)
            return;
        if (event != KwXmlParser::START_ELEMENT)
            continue;
        const int32_t depth = parser->getDepth();
        const KwName ns = parser->getNamespaceUri();
        const UnicodeString name = parser->getLocalName().toString();
        if (depth == 1) {
            // The root may have no namespace or the extension one, while sections may have none or
            // the settings one. Any other root ends the load with a fatal error before a section
            // is read.
            if (name != OptionFile::kRoot || !(ns.isEmpty() || ns == KwName(KN_ns_extension))) {
                KwError(0x3801, Formatter::generateErrorMessage(0x3801, path), UnicodeString(),
                    parser->getLineNumber(), parser->getColumnNumber(), UnicodeString())
                    .throwFatalError();
            }
            // Going on without skipping lets the loop reach the root's children.
            continue;
        }
        // Sections are the root's children; elements in other namespaces
        // belong to someone else.
        if (depth != 2 || !(ns.isEmpty() || ns == settingsNamespace)) {
            skipElement(parser);
            continue;
        }
        Section section;
        if (!findSection(name, section)) {
            report.setSection(UnicodeString());
            report.unknownElement(*parser);
            skipElement(parser);
            continue;
        }
        report.setSection(name);
        // A case ends in continue when the parser is already past the section's content, and in
        // break when it still stands on the start tag. The difference matters: skipElement()
        // called at the end tag of a section at depth 2 would run on to the next end tag at depth
        // 2 and swallow the following section.
        switch (section) {
        case Section::Formatter:
            // Formatter options are read only into a section held here; an object that inherits
            // its section passes the element over, leaving the shared one unchanged.
            if (formatterSettings_)
                formatterSettings_->load(parser, &report);
            else
                skipElement(parser);
            continue;
        case Section::Font:
            if (fontManager_)
                fontManager_->load(parser, &report);
            else
                skipElement(parser);
            continue;
        case Section::PDF:
            // The copy is made when the element turns up, so an object whose file has no such
            // section goes on sharing the inherited one.
            ownCopy(pdfSettings_, getPDFSettings());
            pdfSettings_->load(parser, &report);
            continue;
        case Section::PostScript:
            ownCopy(psSettings_, getPSSettings());
            psSettings_->load(parser, &report);
            break;
        case Section::SVG:
            ownCopy(svgSettings_, getSVGSettings());
            svgSettings_->load(parser, &report);
            continue;
        case Section::INX:
            ownCopy(inxSettings_, getINXSettings());
            inxSettings_->load(parser, &report);
            break;
        case Section::MIF:
            ownCopy(mifSettings_, getMIFSettings());
            mifSettings_->load(parser, &report);
            break;
        case Section::Text:
            ownCopy(textSettings_, getTEXTSettings());
            textSettings_->load(parser, &report);
            break;
        case Section::CGM:
            // No copy is made here, unlike the output sections above: without settings of its own
            // the object leaves the element unread.
            if (cgmSettings_)
                cgmSettings_->load(parser, &report);
            break;
        // Read only where held; the map reads up to the section's end.
        case Section::MathML:
            // This reader is not given the report, so it does not draw on the load's message
            // budget.
            if (mathMLSettings_)
                mathMLSettings_->load(parser);
            else
                skipElement(parser);
            continue;
        case Section::XSLT:
            if (xsltSettings_)
                xsltSettings_->load(parser, &report);
            else
                skipElement(parser);
            continue;
        case Section::TPL:
            if (tplSettings_)
                tplSettings_->load(parser, &report);
            break;
        }
        // The sections that read attributes only leave their children.
        skipElement(parser);
    }
}

// Writes through the getters rather than the members, so that an object with inherited sections
// still saves them with the values in effect.
void RySettings::doSave(KwXmlSerializer* serializer) const
{
    serializer->setGenerator(Formatter::getGenerator());
    serializer->startDocument(UnicodeString(), UnicodeString());
    serializer->characters(u"\n");
    // The root is written with no namespace, which doLoad() accepts.
    serializer->startElement(KwName(), KwName(), KwName(OptionFile::kRoot));
    serializer->characters(u"\n");
    getFormatterSettings()->save(serializer);
    getFontManager()->save(serializer);
    getPDFSettings()->save(serializer);
    getPSSettings()->save(serializer);
    getMathMLSettings()->save(serializer);
    getSVGSettings()->save(serializer);
    getINXSettings()->save(serializer);
    getMIFSettings()->save(serializer);
    getCgmSettings()->save(serializer);
    getTEXTSettings()->save(serializer);
    getXSLTSettings()->save(serializer);
    getTPLSettings()->save(serializer);
    serializer->endElement();
    serializer->characters(u"\n");
    serializer->endDocument();
}

} // namespace RynEngine
