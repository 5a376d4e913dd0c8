#pragma once

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwObject.h>

#include <unordered_map>
#include <vector>

namespace KwCommonNS {

class KwXmlParser;

// Builds a document's tree from its parser, one parser event per step, so
// that the tree can grow on demand. Holds the chain of elements whose end
// tags have not been read yet; each of them is marked loading.
class KwDocumentLoader {
public:
    KwDocumentLoader(KwDocument* document, KwXmlParser* parser, KwNode* parent);
    ~KwDocumentLoader();

    // Reads one event; false once loading has ended.
    bool step();
    bool isDone() const { return done_; }
    // True while a step runs (factory hooks may navigate the tree then; such
    // navigation must not start another step).
    bool isBusy() const { return busy_; }
    // Ends loading: every open node (and the document) is marked done.
    void finish();

private:
    void mark(KwNode* node, bool open);
    // The qualified name of prefix and local name, made once per pair.
    KwName qualifiedName(KwName prefix, KwName local);
    void readStartTag(KwNode* parent);
    // The body of step.
    bool read();
    // Reads the rest of the input after the document element: comments and
    // processing instructions; anything else throws as the parser reports.
    void readEpilogue();

    KwDocument* document_;
    KwPtr<KwXmlParser> parser_;
    // Where the top-level nodes go: the document, or the node given to load
    // (the caller keeps it alive). Not counted: the document owns the loader.
    KwNode* target_;
    // Elements whose end tags are still to come, outermost first.
    std::vector<KwPtr<KwNode>> open_;
    // Depth of a subtree being skipped because the factory made no element.
    int32_t skip_ = 0;
    std::unordered_map<uint64_t, KwName> qnames_;
    bool done_ = false;
    bool busy_ = false;
};

} // namespace KwCommonNS
