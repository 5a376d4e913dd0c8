/*
 * Decides when each finished page document is written and where it goes. startPage and endPage
 * collect the views that links may point to; documentFinished then saves the document at once or
 * queues it in pending_, and finish resolves and writes what is queued. endPage has to run before
 * documentFinished, because a page's own views count as destinations only after it.
 */
#include "SVGDocumentOutput.h"

#include "SVGOutputFiles.h"

#include <RynSvgOut/SVGConfig.h>
#include <RynSvgOut/SVGPageUri.h>
#include <RynSvgOut/SVGReferenceId.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>

namespace RynSvgOutNS {

SVGDocumentOutput::SVGDocumentOutput(SVGConfig* config, SVGPageUri* pageUri)
    : config_(config), pageUri_(pageUri)
{
}

SVGDocumentOutput::~SVGDocumentOutput() = default;

void SVGDocumentOutput::startPage(int32_t pageNumber)
{
    currentPage_ = pageNumber;
    // Tested before the count goes up, so a run of pages 3 and 4 ends with first page 3 and count
    // 2.
    if (pageCount_ == 0)
        firstPage_ = pageNumber;
    ++pageCount_;
    // Drops views left over from a page that did not reach endPage.
    pageViewIds_.clear();
    pageFiles_.emplace(pageNumber, pageUri_->getPageFile(pageNumber));
}

void SVGDocumentOutput::endPage()
{
    for (const UnicodeString& id : pageViewIds_) {
        destinationPages_.emplace(id, currentPage_);
        unresolvedIds_.erase(id);
    }
    pageViewIds_.clear();
}

void SVGDocumentOutput::fillResolver(SVGReferenceId& resolver, bool singleFile) const
{
    resolver.setRefernceIdInfo(singleFile, unresolvedIds_, destinationPages_, pageFiles_);
}

void SVGDocumentOutput::documentFinished(const KwCommonNS::KwPtr<KwCommonNS::KwDocument>& document)
{
    if (!document)
        return;
    if (outputModeOf(*config_) == SVGOutputMode::PerPage) {
        SVGReferenceId resolver;
        fillResolver(resolver, false);
        KwCommonNS::KwElement* root = document->getDocumentElement();
        if (resolver.isSolvedReferenceId(currentPage_, root)) {
            resolver.solveReferenceId(currentPage_, root);
            savePageDocument(*config_, *pageUri_, currentPage_, *document);
            return;
        }
    }
    // Reached in the stream and single file modes, and for a page whose links cannot be resolved
    // yet. The page number is stored because currentPage_ may have moved on by finish.
    pending_.emplace_back(currentPage_, document);
}

void SVGDocumentOutput::finish()
{
    if (finished_)
        return;
    // Set before the work starts, so if a save throws, a later call returns at once and does not
    // retry.
    finished_ = true;
    const SVGOutputMode mode = outputModeOf(*config_);
    // Stream output holds every page in one document, as the single file
    // does: its links stay inside it.
    SVGReferenceId resolver;
    fillResolver(resolver, mode != SVGOutputMode::PerPage);
    for (const auto& [page, document] : pending_)
        resolver.solveReferenceId(page, document->getDocumentElement());

    // Emptied before saving, so getPendingCount gives 0 even when a save throws.
    auto written = std::move(pending_);
    pending_.clear();
    switch (mode) {
    case SVGOutputMode::Stream:
        if (!written.empty() && outputStream_)
            saveDocument(*config_, *written.front().second, *outputStream_, UnicodeString());
        break;
    case SVGOutputMode::SingleFile:
        if (!written.empty())
            saveDocumentFile(*config_, *written.front().second, outputPath_);
        break;
    case SVGOutputMode::PerPage:
        for (const auto& [page, document] : written)
            savePageDocument(*config_, *pageUri_, page, *document);
        // Runs even when nothing was waiting, since the only page may already have been written by
        // documentFinished.
        renameSinglePageFile(*config_, *pageUri_, pageCount_, firstPage_);
        break;
    }
}

} // namespace RynSvgOutNS
