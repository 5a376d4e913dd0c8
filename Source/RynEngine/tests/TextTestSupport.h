#pragma once

// A formatting context set up by hand for text tests: an area root, a flow
// reference area and an open line, over an FO document whose first fo:block
// holds the text. Fonts are the layout tests' copies.

#include "FOTestSupport.h"
#include "LayoutFonts.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include <KwCommon/KwNameEnum.h>

#include <string>
#include <vector>

namespace TextTest {

using namespace KwCommonNS;
using namespace RynEngine;

inline std::string fontsFolder()
{
    return LayoutFonts::fontsFolder();
}

// The document: a page sequence whose flow holds one block with the given
// attributes and content.
inline std::string blockDocument(const std::string& blockAttributes, const std::string& content)
{
    return foDocument("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                      "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                      "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
                      "<fo:block font-size='10pt' "
                      + (blockAttributes.find("font-family") == std::string::npos
                             ? std::string("font-family='DejaVu Sans' ")
                             : std::string())
                      + blockAttributes + ">" + content + "</fo:block></fo:flow></fo:page-sequence>");
}

struct Context {
    FOLoaded doc;
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<FContext> ctx = makeKw<FContext>();
    FObject* block = findFO(doc.root(), "block");
    KwPtr<Area> root;
    KwPtr<Area> flow;
    KwPtr<Area> line;

    explicit Context(const std::string& markup)
        : doc((LayoutFonts::use(), markup))
    {
        RynFont::RyFontManager::initFont();
        doc.formatter->setContext(ctx.get());
        ctx->initialize(doc.root());
        root = tree->createArea(KwName(KN_AreaRoot), doc.root());
        tree->appendChild(root.get());
        flow = tree->createArea(KwName(KN_FlowReferenceArea), findFO(doc.root(), "flow"));
        root->appendChild(flow.get());
        ctx->pushArea(root.get());
        ctx->pushArea(flow.get());
        line = tree->createArea(KwName(KN_LineArea), block);
        flow->appendChild(line.get());
        ctx->pushArea(line.get());
    }

    // The tests change settings and font-manager options that formatters
    // share; they are put back.
    ~Context()
    {
        settings()->setFixedWidthSpaceTreatment(saved.treatment);
        fonts()->setMissingGlyphLevel(saved.missing);
        fonts()->setFallbackGlyphLevel(saved.fallback);
        fonts()->setAutoFallbackFont(saved.autoFallback);
        fonts()->setFallbackFontFamily(saved.fallbackFamily);
    }
    struct Saved {
        FormatterSettings::FIXEDWIDTHSPACETREATMENT treatment;
        int missing;
        int fallback;
        bool autoFallback;
        UnicodeString fallbackFamily;
    } saved { settings()->getFixedWidthSpaceTreatment(), fonts()->getMissingGlyphLevel(),
              fonts()->getFallbackGlyphLevel(), fonts()->isAutoFallbackFont(),
              fonts()->getFallbackFontFamily() };

    // The block's first text node.
    FObject* text(int skip = 0) const
    {
        for (KwNode* n = block; n; n = n->getNextInSubtree(block))
            if (n->isText() && skip-- == 0)
                return static_cast<FObject*>(n);
        return nullptr;
    }
    RySettings* settings() const { return doc.formatter->getSettings(); }
    RynFont::RyFontManager* fonts() const { return settings()->getFontManager(); }
    RynFont::RyFont* font(const char* family, int c = 'A') const
    {
        return fonts()->selectFontEx(UnicodeString(family), KwWritingMode(),
                                     RynCommon::RyScript(USCRIPT_LATIN), RynCommon::RyLang(), c,
                                     RynFont::RyFontManager::FallbackLevel(0), 400,
                                     KwName(KN_normal), KwValue(KwName(KN_normal)),
                                     KwName(KN_normal));
    }
    // A text area of the block under the line, set to the text in the
    // font at the size (measured).
    KwPtr<TextArea> area(const UnicodeString& text, RynFont::RyFont* f, float size,
                         const KwScript& script = KwScript(KwName("Latn")))
    {
        KwPtr<Area> a = block->createArea(KwName(KN_TextArea), line.get());
        KwPtr<TextArea> t(kw_cast<TextArea>(a.get()));
        t->setTextRun(text, f, KwLength::fromPoints(size), 0, script);
        return t;
    }
    // The text areas below the line, in order.
    std::vector<TextArea*> textAreas() const
    {
        std::vector<TextArea*> out;
        for (KwNode* n = line.get(); n; n = n->getNextInSubtree(line.get()))
            if (auto* t = kw_cast<TextArea>(n))
                out.push_back(t);
        return out;
    }
    std::vector<KwError> messages()
    {
        doc.drain();
        return doc.errors;
    }
};

// The glyph areas of a text area, in order.
inline std::vector<GlyphArea*> glyphsOf(Area* text)
{
    std::vector<GlyphArea*> out;
    for (Area* a = text->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (auto* g = kw_cast<GlyphArea>(a))
            out.push_back(g);
    return out;
}

inline std::string utf8(const UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

} // namespace TextTest
