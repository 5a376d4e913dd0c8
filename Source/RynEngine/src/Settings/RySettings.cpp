/*
 * Keeps formatter settings as a chain of objects linked by parent_. A root creates a full set of
 * sections when it is constructed, while a child starts without them and holds only what it is
 * later given. Section getters walk towards the root and return the first one found, so a child
 * overrides its parent one section at a time. The font manager and graphic loader are instead read
 * from the root, and replacing the manager also updates the loader. Errors are gathered from the
 * MathML sections along the same chain.
 */
#include <RynEngine/Settings/RySettings.h>

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/FormatterSettings.h>
#include "Settings/MathMLSettings.h"
#include <RynEngine/Settings/OutputSettings.h>
#include <RynEngine/Settings/PDFSettings.h>
#include "Settings/RyHyphenation.h"
#include <RynEngine/Settings/SVGSettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include <RynGraphic/RyGraphicLoader.h>

#include <RynFont/RyFontManager.h>

#include <cstdlib>

namespace RynEngine {

namespace {

// Every graphic kind the loader offers.
constexpr uint32_t kAllGraphicKinds = 0xFFFFFFFFu;

// The hyphenation library's errors go to the formatter that asked, when
// there is one.
bool hyphenationError(const KwError& error, void* formatter)
{
    // The cast from void* is only valid for a pointer that was passed in as a Formatter*, so
    // errorData given to RyHyphenation must be one or null.
    if (formatter)
        static_cast<Formatter*>(formatter)->issueError(error);
    return false;
}

} // namespace

RySettings::RySettings(RySettings* parent)
    : parent_(parent)
{
    // Only a root fills itself. A child with default sections of its own would hide those of its
    // parent from every getter.
    if (!parent) {
        setCodeTablePath();
        init();
    }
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
    hyphenation_ = nullptr;
    // The loader was given the font manager, so it is let go first.
    graphicLoader_ = nullptr;
    fontManager_ = nullptr;
}

// Can run again on a filled object: existing sections are kept and only missing ones are made, but
// the formatter section is initialised and its default CSS loaded each time. The font manager has
// to come before the graphic loader, which receives its pointer.
void RySettings::init()
{
    // Each new object is stored only once it is complete.
    if (!fontManager_) {
        KwPtr<RynFont::RyFontManager> fm(new RynFont::RyFontManager(nullptr));
        fm->setGenericFontFamilyDefaults(false);
        fm->collectFontServiceError();
        fm->setZerizevEnabled(true);
        fontManager_ = std::move(fm);
    }
    if (!formatterSettings_)
        formatterSettings_ = makeKw<FormatterSettings>();
    formatterSettings_->init();
    formatterSettings_->loadDefaultCSS();
    if (!graphicLoader_)
        graphicLoader_ = makeKw<RynGraphic::RyGraphicLoader>(fontManager_.get(), kAllGraphicKinds);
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

const RySettings* RySettings::root() const
{
    const RySettings* s = this;
    while (s->parent_)
        s = s->parent_;
    return s;
}

RySettings* RySettings::root()
{
    RySettings* s = this;
    while (s->parent_)
        s = s->parent_;
    return s;
}

// Takes a pointer to member so that one walk serves every section type. If a child holds only a
// PDF section, its PDF lookup stops at the child, while its SVG lookup goes on to the parent. The
// result is null when no object on the chain has the section.
template <class T> T* RySettings::nearest(KwPtr<T> RySettings::*section) const
{
    for (const RySettings* s = this; s; s = s->parent_) {
        if (T* p = (s->*section).get())
            return p;
    }
    return nullptr;
}

FormatterSettings& RySettings::fs() const
{
    // A root always holds the section, so every chain finds one.
    return *nearest(&RySettings::formatterSettings_);
}

// Lays the overlay's own sections over this object's. A section the overlay lacks leaves the
// present one in place, and sections the overlay merely inherits are not taken, because its
// members are read directly and not through the getters. Hyphenation, font manager and graphic
// loader are not part of this.
void RySettings::takeSections(const RySettings& overlay)
{
    // The parameter is auto because each section has its own pointer-to-member type.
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

FormatterSettings* RySettings::getFormatterSettings() const
{
    return nearest(&RySettings::formatterSettings_);
}
PDFSettings* RySettings::getPDFSettings() const
{
    return nearest(&RySettings::pdfSettings_);
}
TEXTSettings* RySettings::getTEXTSettings() const
{
    return nearest(&RySettings::textSettings_);
}
XSLTSettings* RySettings::getXSLTSettings() const
{
    return nearest(&RySettings::xsltSettings_);
}
TPLSettings* RySettings::getTPLSettings() const
{
    return nearest(&RySettings::tplSettings_);
}
MathMLSettings* RySettings::getMathMLSettings() const
{
    return nearest(&RySettings::mathMLSettings_);
}
SVGSettings* RySettings::getSVGSettings() const
{
    return nearest(&RySettings::svgSettings_);
}
INXSettings* RySettings::getINXSettings() const
{
    return nearest(&RySettings::inxSettings_);
}
MIFSettings* RySettings::getMIFSettings() const
{
    return nearest(&RySettings::mifSettings_);
}
CgmSettings* RySettings::getCgmSettings() const
{
    return nearest(&RySettings::cgmSettings_);
}
PSSettings* RySettings::getPSSettings() const
{
    return nearest(&RySettings::psSettings_);
}
// Null until loadHyphenation has run on this object or on one of its ancestors.
RyHyphenation* RySettings::getHyphenator() const
{
    return nearest(&RySettings::hyphenation_);
}

// Goes straight to the root, so all settings on one chain see the same manager.
RynFont::RyFontManager* RySettings::getFontManager() const
{
    return root()->fontManager_.get();
}

RynGraphic::RyGraphicLoader* RySettings::getGraphicLoader() const
{
    return root()->graphicLoader_.get();
}

// Replaces the root's manager, whichever object on the chain is called. Null asks for a new
// manager built from the current one, which is still held while the new one is constructed.
void RySettings::setFontManager(RynFont::RyFontManager* fontManager)
{
    RySettings* r = root();
    if (fontManager)
        r->fontManager_ = KwPtr<RynFont::RyFontManager>(fontManager);
    else
        r->fontManager_
            = KwPtr<RynFont::RyFontManager>(new RynFont::RyFontManager(r->fontManager_.get()));
    // Without this the loader would go on with the manager that was just replaced.
    if (r->graphicLoader_)
        r->graphicLoader_->setFontManager(r->fontManager_.get());
}

void RySettings::setGraphicLoader(RynGraphic::RyGraphicLoader* loader)
{
    RySettings* r = root();
    if (loader)
        r->graphicLoader_ = KwPtr<RynGraphic::RyGraphicLoader>(loader);
    else
        r->graphicLoader_
            = makeKw<RynGraphic::RyGraphicLoader>(r->fontManager_.get(), kAllGraphicKinds);
    // A loader passed in by the caller may have been set up with another manager, so it is tied to
    // the root's here.
    r->graphicLoader_->setFontManager(r->fontManager_.get());
}

// Builds a new manager from the present one. It works on this object's own members, whereas
// setFontManager goes to the root. The generic family defaults are switched off again, so
// initFontSettings must be called afterwards for them to be on.
void RySettings::initFontManager()
{
    KwPtr<RynFont::RyFontManager> fm(new RynFont::RyFontManager(fontManager_.get()));
    fm->setGenericFontFamilyDefaults(false);
    fontManager_ = std::move(fm);
    if (graphicLoader_)
        graphicLoader_->setFontManager(fontManager_.get());
}

void RySettings::initFontSettings()
{
    if (fontManager_)
        fontManager_->setGenericFontFamilyDefaults(true);
}

// Runs once per object: the option and the dictionary path are read at that moment, and later
// changes to them do not reach a hyphenator that already exists. The callback is set before the
// object is stored, so nobody can obtain it without error routing.
void RySettings::loadHyphenation()
{
    if (hyphenation_)
        return;
    KwPtr<RyHyphenation> h(new RyHyphenation(isHyphenationOption(), getHyphenDicPath()));
    h->setErrorCallback(&hyphenationError);
    hyphenation_ = std::move(h);
}

bool RySettings::isEnableDigSignature() const
{
    // The signing module is not available.
    return false;
}

// The getter already looks upwards, so an inherited section can be asked more than once on the
// way; the answer stays the same.
bool RySettings::hasError() const
{
    for (const RySettings* s = this; s; s = s->parent_) {
        if (MathMLSettings* m = s->getMathMLSettings(); m && m->hasError())
            return true;
    }
    return false;
}

// The nearest error wins. If this object's section reports code 0 and the parent's reports 5, the
// parent's error is returned; at the root the section's answer is returned even when its code is
// 0.
KwError RySettings::getError() const
{
    if (MathMLSettings* m = getMathMLSettings()) {
        KwError e = m->getError();
        if (e.getErrorCode() != 0 || !parent_)
            return e;
    }
    return parent_ ? parent_->getError() : KwError();
}

// Follows the same path as getError but stops at the first popped error with a nonzero code, so
// errors further up wait for later calls.
KwError RySettings::popError()
{
    if (MathMLSettings* m = getMathMLSettings()) {
        KwError e = m->popError();
        if (e.getErrorCode() != 0 || !parent_)
            return e;
    }
    return parent_ ? parent_->popError() : KwError();
}

// Clears the ancestors' sections as well, which other settings under the same parent also see.
// Stopping at this object would let hasError still find an error higher up.
void RySettings::clearError()
{
    for (RySettings* s = this; s; s = s->parent_) {
        if (MathMLSettings* m = s->getMathMLSettings())
            m->clearError();
    }
}

} // namespace RynEngine
