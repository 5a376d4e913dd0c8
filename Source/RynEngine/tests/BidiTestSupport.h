#pragma once

// Mixed-direction documents formatted page by page through the pull, with
// the FO tree kept, so that a test can read the tree bidi resolution left
// behind and the line areas it reordered.
#include "FOTestSupport.h"

#include <LayoutFonts.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwError.h>

#include <sstream>
#include <string>
#include <vector>

struct BidiRun {
    KwCommonNS::KwPtr<RynEngine::Formatter> formatter;
    std::vector<std::string> messages;

    RynEngine::FObject* root() const { return formatter->getFOTree()->getRootFO(); }
    RynEngine::FObject* flow() const { return findFO(root(), "flow"); }
    // The flow's subtree as the FO tree saves it.
    std::string savedFlow() const
    {
        std::ostringstream out;
        formatter->getFOTree()->save(out, flow());
        return out.str();
    }
    // The line areas of every page, in order.
    std::vector<RynEngine::LineArea*> lines() const
    {
        std::vector<RynEngine::LineArea*> out;
        RynEngine::Area* top = formatter->getAreaTree()->getAreaRoot();
        for (KwCommonNS::KwNode* a = top; a; a = a->getNextInSubtree(top))
            if (auto* line = KwCommonNS::kw_cast<RynEngine::LineArea>(a))
                out.push_back(line);
        return out;
    }
};

// flowContent goes into the flow of an A4 page (body 170 mm wide) in DejaVu
// Sans 10pt; fixBidiOverride false is bidi-override-mode 4 or less.
inline BidiRun formatBidi(const std::string& flowContent, bool fixBidiOverride = true)
{
    using namespace RynEngine;
    LayoutFonts::use();
    BidiRun run;
    run.formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    run.formatter->setKeepDomTree(true);
    run.formatter->getSettings()->setBugfixBidiOverride(fixBidiOverride);
    run.formatter->getFOTree()->loadXml(foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"210mm\" "
        "page-height=\"297mm\" margin=\"20mm\"><fo:region-body/></fo:simple-page-master>"
        "</fo:layout-master-set><fo:page-sequence master-reference=\"m\"><fo:flow "
        "flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"10pt\">"
        + flowContent + "</fo:flow></fo:page-sequence>"));
    auto drain = [&] {
        while (run.formatter->hasError()) {
            std::string text;
            run.formatter->popError().getRawMessage().toUTF8String(text);
            run.messages.push_back(text);
        }
    };
    drain();
    run.formatter->startFormatting();
    for (int pages = 0; pages < 20;) {
        drain();
        if (run.formatter->nextPage())
            ++pages;
        else if (!run.formatter->hasError())
            break;
    }
    drain();
    return run;
}
