#pragma once

// Formatting small documents of fixed-height block-containers to the end
// and reading back where each one landed.

#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Columns/ColumnReferenceAreas.h"

#include <KwCommon/KwError.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace flow_breaking_test {

using namespace KwCommonNS;
using namespace RynEngine;

// A document of one page sequence whose body is `height` points high (the
// page 200pt wide), with the flow's content and attributes of the
// region-body.
inline std::string pageDocument(int height, const std::string& flow,
                                const std::string& body = "")
{
    return foDocument("<fo:layout-master-set><fo:simple-page-master master-name=\"p\" "
                      "page-width=\"200pt\" page-height=\""
                      + std::to_string(height) + "pt\"><fo:region-body " + body
                      + "/></fo:simple-page-master></fo:layout-master-set>"
                        "<fo:page-sequence master-reference=\"p\"><fo:flow "
                        "flow-name=\"xsl-region-body\">"
                      + flow + "</fo:flow></fo:page-sequence>");
}

// A block-container of the height with the id and further attributes.
inline std::string box(const char* id, int height, const std::string& attributes = "")
{
    return std::string("<fo:block-container id=\"") + id + "\" block-progression-dimension=\""
        + std::to_string(height) + "pt\" " + attributes + "/>";
}

struct Formatted {
    bool ended = false; // the document ended within the page budget
    int pages = 0;
    std::vector<std::string> messages; // "code text"
    KwPtr<Formatter> formatter;
};

// Formats the document to its end, at most maxPages pages; keepTree keeps
// the formatting objects for questions asked after the run.
// setUp, when given, adjusts the formatter (its settings) before loading.
inline Formatted formatDocument(const std::string& markup, int maxPages = 200,
                                bool keepTree = false,
                                const std::function<void(Formatter&)>& setUp = {})
{
    Formatted out;
    out.formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    out.formatter->setKeepDomTree(keepTree);
    if (setUp)
        setUp(*out.formatter);
    out.formatter->getFOTree()->loadXml(markup);
    auto drain = [&] {
        while (out.formatter->hasError()) {
            const KwError e = out.formatter->popError();
            char code[16];
            std::snprintf(code, sizeof code, "0x%04X", unsigned(e.getErrorCode()));
            std::string text;
            e.getRawMessage().toUTF8String(text);
            out.messages.push_back(std::string(code) + " " + text);
        }
    };
    drain();
    out.formatter->startFormatting();
    for (int steps = 0; steps < maxPages * 4; ++steps) {
        drain();
        if (out.formatter->nextPage()) {
            if (++out.pages > maxPages)
                break;
        } else if (!out.formatter->hasError()) {
            out.ended = true;
            break;
        }
    }
    drain();
    return out;
}

// The page number of the area, with "/column" added when its page has
// several columns.
inline std::string pageAndColumnOf(const Area* area)
{
    const Area* page = area->getContainingPage();
    std::string where = std::to_string(page ? page->getPageNumber() : 0);
    for (Area* a = area->getParentArea(); a; a = a->getParentArea())
        if (kw_cast<ColumnReferenceArea>(a)) {
            if (a->getColumnCount() > 1)
                where += "/" + std::to_string(a->getColumnNumber());
            break;
        }
    return where;
}

// Where the first part of every block-container with an id of the
// document lies, in document order:
// "id:page" with "/column" added when the page has several columns.
inline std::string placements(const Formatted& f)
{
    std::string out;
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* v = kw_cast<BlockViewportArea>(n);
        if (!v || !v->isFirst() || v->getID().isEmpty())
            continue;
        std::string id;
        v->getID().toString().toUTF8String(id);
        if (id.rfind("kwid-", 0) == 0) // ids the formatter made up
            continue;
        out += (out.empty() ? "" : " ") + id + ":" + pageAndColumnOf(v);
    }
    return out;
}

} // namespace flow_breaking_test
