#pragma once

#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace KwCommonNS {
class KwDocument;
}

namespace RynSvgOutNS {

using icu::UnicodeString;

class SVGConfig;
class SVGPageUri;
class SVGReferenceId;

// The pages of a run, the views they define and the finished root
// documents, and where the documents are written: to the caller's stream,
// to one file, or to a file per page. A page document is written when it is
// finished if its links can be resolved then; otherwise it waits for finish,
// which resolves every waiting document and writes it.
//
// The options and the page naming are the caller's and outlive this.
class SVGDocumentOutput {
public:
    SVGDocumentOutput(SVGConfig* config, SVGPageUri* pageUri);
    ~SVGDocumentOutput();
    SVGDocumentOutput(const SVGDocumentOutput&) = delete;
    SVGDocumentOutput& operator=(const SVGDocumentOutput&) = delete;

    // The target of the single file, or the caller's stream.
    void setOutputPath(const UnicodeString& path) { outputPath_ = path; }
    void setOutputStream(std::ostream* stream) { outputStream_ = stream; }

    // Records the page and its file name (the first entry of a number stays).
    void startPage(int32_t pageNumber);
    // A named view of the current page.
    void addPageView(const UnicodeString& id) { pageViewIds_.insert(id); }
    // The page's views become link destinations (the first page that
    // defines an id keeps it).
    void endPage();

    // Takes the finished document of the current page: with a file per page
    // it is written now when its links can be resolved, else it waits; in
    // the other modes it waits for finish. 16414 when its file cannot be
    // written.
    void documentFinished(const KwCommonNS::KwPtr<KwCommonNS::KwDocument>& document);
    // Resolves the links of the waiting documents and writes them: the first
    // to the stream or the single file, or each to its page file, and the
    // file of a run of one page moved to the output name. Runs once: a
    // later call writes nothing again.
    void finish();

    int32_t getCurrentPage() const { return currentPage_; }
    int32_t getFirstPage() const { return firstPage_; }
    int32_t getPageCount() const { return pageCount_; }
    size_t getPendingCount() const { return pending_.size(); }
    const std::map<UnicodeString, int32_t>& getDestinationPages() const { return destinationPages_; }
    const std::map<int32_t, UnicodeString>& getPageFiles() const { return pageFiles_; }

private:
    void fillResolver(SVGReferenceId& resolver, bool singleFile) const;

    SVGConfig* config_;
    SVGPageUri* pageUri_;
    UnicodeString outputPath_;
    std::ostream* outputStream_ = nullptr;
    int32_t currentPage_ = 0;
    int32_t firstPage_ = 0;
    int32_t pageCount_ = 0;
    std::set<UnicodeString> pageViewIds_;
    std::set<UnicodeString> unresolvedIds_;
    std::map<UnicodeString, int32_t> destinationPages_;
    std::map<int32_t, UnicodeString> pageFiles_;
    std::vector<std::pair<int32_t, KwCommonNS::KwPtr<KwCommonNS::KwDocument>>> pending_;
    bool finished_ = false;
};

} // namespace RynSvgOutNS
