#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

namespace RynFont {
class RyFontManager;
}

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

class CgmSettings;
class Formatter;
class FormatterSettings;
class INXSettings;
class MathMLSettings;
class MIFSettings;
class PDFSettings;
class PSSettings;
class SVGSettings;
class TEXTSettings;
class TPLSettings;
class XSLTSettings;

// Every option of a formatting run, in sections, with the services that
// exist once per run (font manager, graphic loader, hyphenation).
//
// Settings form a chain: a root (no parent) holds every section and the
// services; a child starts empty and holds a section only once an option
// file read into it carried that section. Every read goes to the nearest
// object of the chain that holds the section, so a child overlays its
// parent. The parent is a plain pointer: whoever makes a child keeps the
// parent alive at least as long.
//
// No lock: settings are filled before formatting and only read while a run
// formats.
class RYNENGINE_API RySettings : public KwRCObject {
    KW_DECLARE_TYPE(RySettings, KwRCObject, 0x75DEDE50u)

public:
    // A root (complete: every section and service) when parent is null;
    // otherwise an empty child of parent.
    explicit RySettings(RySettings* parent = nullptr);

    // Makes whatever is missing (font manager, sections) and puts every
    // formatter option back to its default.
    void init();

    RySettings* getParentSettings() const { return parent_; }

    // The section of the nearest holder, starting with this object.
    FormatterSettings* getFormatterSettings() const;
    PDFSettings* getPDFSettings() const;
    TEXTSettings* getTEXTSettings() const;
    XSLTSettings* getXSLTSettings() const;
    TPLSettings* getTPLSettings() const;
    MathMLSettings* getMathMLSettings() const;
    SVGSettings* getSVGSettings() const;
    INXSettings* getINXSettings() const;
    MIFSettings* getMIFSettings() const;
    CgmSettings* getCgmSettings() const;
    PSSettings* getPSSettings() const;

    // The font manager of the root, whatever a child holds.
    RynFont::RyFontManager* getFontManager() const;

    // Formatter options read by the formatter itself.
    KwName getAutoFormatterType() const;
    UnicodeString getHtmlDefaultCharset() const;

protected:
    ~RySettings() override;

private:
    friend class Formatter;

    RySettings(const RySettings&) = delete;
    RySettings& operator=(const RySettings&) = delete;

    const RySettings* root() const;
    // The nearest holder of the section the member points to.
    template <class T>
    T* nearest(KwPtr<T> RySettings::*section) const;
    // Each section the overlay holds replaces this object's.
    void takeSections(const RySettings& overlay);

    KwPtr<RynFont::RyFontManager> fontManager_;
    KwPtr<FormatterSettings> formatterSettings_;
    KwPtr<PDFSettings> pdfSettings_;
    KwPtr<TEXTSettings> textSettings_;
    KwPtr<XSLTSettings> xsltSettings_;
    KwPtr<TPLSettings> tplSettings_;
    KwPtr<MathMLSettings> mathMLSettings_;
    KwPtr<SVGSettings> svgSettings_;
    KwPtr<INXSettings> inxSettings_;
    KwPtr<MIFSettings> mifSettings_;
    KwPtr<CgmSettings> cgmSettings_;
    KwPtr<PSSettings> psSettings_;
    RySettings* parent_;
};

} // namespace RynEngine
