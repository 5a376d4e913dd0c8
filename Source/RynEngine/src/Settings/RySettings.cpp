#include <RynEngine/Settings/RySettings.h>

#include <RynEngine/Settings/FormatterSettings.h>
#include <RynEngine/Settings/MathMLSettings.h>
#include <RynEngine/Settings/OutputSettings.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/SVGSettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include <RynFont/RyFontManager.h>

namespace RynEngine {

RySettings::RySettings(RySettings* parent)
    : parent_(parent)
{
    if (!parent)
        init();
}

// Sections go in reverse order of creation, the services after them.
RySettings::~RySettings()
{
    psSettings_ = nullptr;
    cgmSettings_ = nullptr;
    mifSettings_ = nullptr;
    inxSettings_ = nullptr;
    svgSettings_ = nullptr;
    mathMLSettings_ = nullptr;
    tplSettings_ = nullptr;
    xsltSettings_ = nullptr;
    textSettings_ = nullptr;
    pdfSettings_ = nullptr;
    formatterSettings_ = nullptr;
    fontManager_ = nullptr;
}

void RySettings::init()
{
    if (!fontManager_) {
        auto fm = KwPtr<RynFont::RyFontManager>(new RynFont::RyFontManager(nullptr));
        fm->setGenericFontFamilyDefaults(false);
        fm->collectFontServiceError();
        fm->setZerizevEnabled(true);
        fontManager_ = std::move(fm);
    }
    if (!formatterSettings_)
        formatterSettings_ = makeKw<FormatterSettings>();
    formatterSettings_->init();
    if (!pdfSettings_)
        pdfSettings_ = makeKw<PDFSettings>(this);
    if (!textSettings_)
        textSettings_ = makeKw<TEXTSettings>();
    if (!xsltSettings_)
        xsltSettings_ = makeKw<XSLTSettings>();
    if (!tplSettings_)
        tplSettings_ = makeKw<TPLSettings>();
    if (!mathMLSettings_)
        mathMLSettings_ = makeKw<MathMLSettings>();
    if (!svgSettings_)
        svgSettings_ = makeKw<SVGSettings>();
    if (!inxSettings_)
        inxSettings_ = makeKw<INXSettings>();
    if (!mifSettings_)
        mifSettings_ = makeKw<MIFSettings>();
    if (!cgmSettings_)
        cgmSettings_ = makeKw<CgmSettings>();
    if (!psSettings_)
        psSettings_ = makeKw<PSSettings>();
}

template <class T>
T* RySettings::nearest(KwPtr<T> RySettings::*section) const
{
    for (const RySettings* s = this; s; s = s->parent_) {
        if (T* p = (s->*section).get())
            return p;
    }
    return nullptr;
}

void RySettings::takeSections(const RySettings& overlay)
{
    auto take = [this, &overlay](auto member) {
        if (overlay.*member)
            this->*member = overlay.*member;
    };
    take(&RySettings::formatterSettings_);
    take(&RySettings::pdfSettings_);
    take(&RySettings::textSettings_);
    take(&RySettings::xsltSettings_);
    take(&RySettings::tplSettings_);
    take(&RySettings::mathMLSettings_);
    take(&RySettings::svgSettings_);
    take(&RySettings::inxSettings_);
    take(&RySettings::mifSettings_);
    take(&RySettings::cgmSettings_);
    take(&RySettings::psSettings_);
}

const RySettings* RySettings::root() const
{
    const RySettings* s = this;
    while (s->parent_)
        s = s->parent_;
    return s;
}

FormatterSettings* RySettings::getFormatterSettings() const
{
    return nearest(&RySettings::formatterSettings_);
}
PDFSettings* RySettings::getPDFSettings() const { return nearest(&RySettings::pdfSettings_); }
TEXTSettings* RySettings::getTEXTSettings() const { return nearest(&RySettings::textSettings_); }
XSLTSettings* RySettings::getXSLTSettings() const { return nearest(&RySettings::xsltSettings_); }
TPLSettings* RySettings::getTPLSettings() const { return nearest(&RySettings::tplSettings_); }
MathMLSettings* RySettings::getMathMLSettings() const
{
    return nearest(&RySettings::mathMLSettings_);
}
SVGSettings* RySettings::getSVGSettings() const { return nearest(&RySettings::svgSettings_); }
INXSettings* RySettings::getINXSettings() const { return nearest(&RySettings::inxSettings_); }
MIFSettings* RySettings::getMIFSettings() const { return nearest(&RySettings::mifSettings_); }
CgmSettings* RySettings::getCgmSettings() const { return nearest(&RySettings::cgmSettings_); }
PSSettings* RySettings::getPSSettings() const { return nearest(&RySettings::psSettings_); }

RynFont::RyFontManager* RySettings::getFontManager() const { return root()->fontManager_.get(); }

KwName RySettings::getAutoFormatterType() const
{
    return getFormatterSettings()->autoFormatterType_;
}

UnicodeString RySettings::getHtmlDefaultCharset() const
{
    return getFormatterSettings()->htmlDefaultCharset_;
}

} // namespace RynEngine
