#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>

namespace KwCommonNS {
class KwXmlParser;
class KwXmlSerializer;
} // namespace KwCommonNS
namespace RynCommon {
class RyOptionFileReport;
} // namespace RynCommon

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

// The XSLT processor of the transformation before formatting (the
// platform's MSXML, in an optional version, or an external command line),
// the format of one style-sheet parameter on that command line, the
// style-sheet parameters, and the style sheet to use for a document of a
// namespace. The XSLT filter reads them; the section only stores them and
// reads and writes its element of option setting files.
//
// No lock: options are set before a run and only read while it runs.
class RYNENGINE_API XSLTSettings : public KwRCObject {
    KW_DECLARE_TYPE(XSLTSettings, KwRCObject, 0x3285026Bu)

public:
    // The MSXML version asked for (the filter's kinds carry the same numbers).
    enum MSXMLTYPE : int32_t { MSXML_ANY = 0, MSXML_3 = 1, MSXML_4 = 2, MSXML_5 = 3, MSXML_6 = 4 };
    // Both maps keep one entry per key, in code-unit order of the keys.
    using TextMap = std::map<UnicodeString, UnicodeString>;

    // Walks the parameters in ascending name order. Holds a reference to
    // the section's map: valid while the section lives and its parameters
    // do not change.
    class RYNENGINE_API XSLTParamPairIterator {
    public:
        explicit XSLTParamPairIterator(const XSLTSettings& settings);
        // On the first parameter; also true for an empty map.
        bool isBegin() const { return it_ == map_->begin(); }
        bool isEnd() const { return it_ == map_->end(); }
        // Only when not at the end.
        UnicodeString getName() const { return it_->first; }
        UnicodeString getValue() const { return it_->second; }
        void operator++() { ++it_; }
        void operator++(int) { ++it_; }

    private:
        const TextMap* map_;
        TextMap::const_iterator it_;
    };

    XSLTSettings();

    // Empties the command, the parameter option and the parameters, selects
    // MSXML of any version; the style sheets by namespace stay.
    void init();

    void setUseMSXML(bool on) { useMSXML_ = on; }
    bool isUseMSXML() const { return useMSXML_; }
    // The external processor's command line: "%1" the document, "%2" the
    // style sheet, "%3" the output, "%param" the parameters.
    void setCommand(const UnicodeString& command) { command_ = command; }
    UnicodeString getCommand() const { return command_; }
    // One parameter on that command line: "%p" its name, "%v" its value.
    void setParamOption(const UnicodeString& option) { paramOption_ = option; }
    UnicodeString getParamOption() const { return paramOption_; }
    // Set only by option setting files.
    MSXMLTYPE getMSXML() const { return msxml_; }

    // A parameter of that name gets the new value.
    void setParam(const UnicodeString& name, const UnicodeString& value);
    // The empty text for a name without a parameter.
    UnicodeString getParam(const UnicodeString& name) const;
    void clearParam() { params_.clear(); }
    // The style sheet for documents of a namespace, or the empty text.
    UnicodeString findStylesheet(const UnicodeString& ns) const;

    // The section of option setting files, the parser on its start tag:
    // the options as attributes, parameters and style sheets as children.
    // Unknown keys and children go to the report.
    void load(KwXmlParser* parser, RynCommon::RyOptionFileReport* report = nullptr);
    void save(KwXmlSerializer* serializer) const;

protected:
    ~XSLTSettings() override;

private:
    bool useMSXML_ = true;
    MSXMLTYPE msxml_ = MSXML_ANY;
    UnicodeString command_;
    TextMap params_;
    UnicodeString paramOption_;
    TextMap stylesheets_;
};

// The command line of the external template tool, which the XSLT filter
// runs instead of an XSLT processor for a document without a style sheet.
class RYNENGINE_API TPLSettings : public KwRCObject {
    KW_DECLARE_TYPE(TPLSettings, KwRCObject, 0xD976DFBCu)

public:
    TPLSettings();

    void init() { command_.remove(); }
    void setCommand(const UnicodeString& command) { command_ = command; }
    UnicodeString getCommand() const { return command_; }

    // The section of option setting files: its "command" attribute.
    void load(KwXmlParser* parser, RynCommon::RyOptionFileReport* report = nullptr);
    void save(KwXmlSerializer* serializer) const;

protected:
    ~TPLSettings() override;

private:
    UnicodeString command_;
};

} // namespace RynEngine
