#pragma once

// Tables formatted on their grid: a document of one page sequence is
// formatted through the page pull, keeping the FO tree so that the tables'
// records can be read.
#include "FOTestSupport.h"

#include <LayoutFonts.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include "Tables/FOTableElements.h"

#include <KwCommon/KwError.h>

#include <cstdio>
#include <string>
#include <vector>

struct TableRun {
    KwCommonNS::KwPtr<RynEngine::Formatter> formatter;
    // "0xCODE text" per message, the lines on features not built left out.
    std::vector<std::string> messages;

    RynEngine::FObject* root() const { return formatter->getFOTree()->getRootFO(); }
    RynEngine::FOTable* table(int skip = 0) const
    {
        return KwCommonNS::kw_cast<RynEngine::FOTable>(findFO(root(), "table", skip));
    }
    // The areas of an element name in document order.
    std::vector<RynEngine::Area*> areas(const char* name) const
    {
        std::vector<RynEngine::Area*> out;
        RynEngine::Area* top = formatter->getAreaTree()->getAreaRoot();
        const KwCommonNS::KwName n(name);
        for (KwCommonNS::KwNode* a = top; a; a = a->getNextInSubtree(top))
            if (a->isArea() && static_cast<RynEngine::Area*>(a)->getAreaLocalName() == n)
                out.push_back(static_cast<RynEngine::Area*>(a));
        return out;
    }
};

// rootContent (the layout-master-set and the page sequences) is formatted
// as a whole document.
inline TableRun formatTableDocument(const std::string& rootContent)
{
    using namespace RynEngine;
    LayoutFonts::use();
    TableRun run;
    run.formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    run.formatter->setKeepDomTree(true);
    run.formatter->getFOTree()->loadXml(foDocument(rootContent));
    auto drain = [&] {
        while (run.formatter->hasError()) {
            const KwCommonNS::KwError e = run.formatter->popError();
            char code[16];
            std::snprintf(code, sizeof code, "0x%04X ", unsigned(e.getErrorCode()));
            std::string text;
            e.getRawMessage().toUTF8String(text);
            if (text.rfind("Not yet supported", 0) == 0)
                continue;
            run.messages.push_back(code + text);
        }
    };
    drain();
    run.formatter->startFormatting();
    for (int pages = 0; pages < 50;) {
        drain();
        if (run.formatter->nextPage())
            ++pages;
        else if (!run.formatter->hasError())
            break;
    }
    drain();
    return run;
}

// flowContent goes into the flow of an A4-wide page (body 170mm wide) in
// DejaVu Sans 10pt; bodyAttributes go to the region-body.
inline TableRun formatTables(const std::string& flowContent,
                             const std::string& pageWidth = "210mm",
                             const std::string& bodyAttributes = "")
{
    return formatTableDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"" + pageWidth
        + "\" page-height=\"297mm\" margin=\"20mm\"><fo:region-body " + bodyAttributes
        + "/></fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference=\"m\"><fo:flow "
          "flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"10pt\">"
        + flowContent + "</fo:flow></fo:page-sequence>");
}

inline constexpr float kMm = 72.0f / 25.4f;
// Lengths compared within 0.001 mm.
inline constexpr float kLengthTolerance = 0.001f * kMm;
