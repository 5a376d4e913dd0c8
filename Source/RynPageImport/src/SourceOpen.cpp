// Opening a source: the header, the cross-reference data, the catalog and
// the list of leaf pages.

#include "ObjectTable.h"
#include "PageImportLimits.h"
#include "PageTreeNode.h"
#include "SourceFile.h"

#include <set>
#include <string_view>

namespace RynPageImportNS {

namespace {

constexpr int kHeaderLines = 12;
constexpr int64_t kHeaderLineBytes = 1023;

// Finds the header in the first lines: its version text, and the header
// offset. False when no line has "%PDF-" or the version is not 1.0 to 1.7.
bool readHeaderLine(CSourFile& reader)
{
    const std::string_view text = reader.text();
    const int64_t size = reader.size();
    int64_t start = 0;
    for (int line = 0; line < kHeaderLines && start < size; ++line) {
        int64_t end = start;
        while (end < size && text[static_cast<size_t>(end)] != '\n' && text[static_cast<size_t>(end)] != '\r')
            ++end;
        // A line longer than the limit is read up to it, and ends the search.
        const bool tooLong = end - start > kHeaderLineBytes;
        const std::string_view content
            = text.substr(static_cast<size_t>(start),
                          static_cast<size_t>(tooLong ? kHeaderLineBytes : end - start));
        const size_t at = content.find("%PDF-");
        if (at != std::string_view::npos) {
            reader.headerOffset = static_cast<int32_t>(start + static_cast<int64_t>(at));
            for (char minor = '0'; minor <= '7'; ++minor) {
                const std::string version = std::string("%PDF-1.") + minor;
                if (content.find(version) != std::string_view::npos) {
                    reader.pdfVersion = version;
                    return true;
                }
            }
            return false;
        }
        if (tooLong)
            return false;
        // CR, LF and CR LF end a line.
        if (end < size && text[static_cast<size_t>(end)] == '\r' && end + 1 < size
            && text[static_cast<size_t>(end + 1)] == '\n')
            ++end;
        start = end + 1;
    }
    return false;
}

} // namespace

int CSourFile::openSource()
{
    const int result = readSource();
    if (result != 0)
        pageList.clear();
    return result;
}

int CSourFile::readSource()
{
    clear();
    seek(0);
    setSkipWhiteSpace(false);
    if (!readHeaderLine(*this))
        return 1000;
    setSkipWhiteSpace(true);
    clear();
    fileInfo.loadObject(*this);
    if (fail())
        return 1001;

    const ObjKey root = fileInfo.rootRef;
    const uint8_t rootType = entryType(*this, root.objNum, root.genNum);
    if (root.objNum <= 0 || (rootType != 1 && rootType != 2))
        return 1000;
    catalog.objNum = root.objNum;
    catalog.genNum = root.genNum;
    catalog.kindFlags |= OBJ_INDIRECT;
    catalog.parsed = false;
    catalog.loadObject(*this);
    if (fail() || !catalog.parsed)
        return 1000;

    // The leaves of the page tree, depth first and left to right. A node
    // met twice (a cycle, or a page listed twice) makes the tree unreadable.
    pageList.clear();
    pageRecords.clear();
    // Each node hands its attributes on to its own descendants only.
    struct Pending {
        ObjKey key;
        int depth;
        InheritedAttributes inherited;
    };
    std::vector<Pending> work{{catalog.pagesRef, 0, {}}};
    std::set<std::pair<int32_t, int32_t>> seen;
    while (!work.empty()) {
        const Pending node = work.back();
        work.pop_back();
        if (!seen.emplace(node.key.objNum, node.key.genNum).second
            || static_cast<int>(seen.size()) > PageImportLimits::kMaxPageTreeNodes
            || node.depth > PageImportLimits::kMaxPageTreeDepth)
            return 1000;
        CPages pages(node.key.objNum, node.key.genNum, node.key.flags);
        pages.kindFlags |= OBJ_INDIRECT;
        pages.loadObject(*this);
        clear();
        if (pages.type == "/Pages") {
            const InheritedAttributes below = pages.handOn(node.inherited);
            for (auto kid = pages.kids.rbegin(); kid != pages.kids.rend(); ++kid)
                work.push_back({ObjKey{kid->first, kid->second, 0}, node.depth + 1, below});
        } else if (pages.type == "/Page") {
            pageList.push_back(node.key);
            pageRecords.emplace(std::make_pair(node.key.objNum, node.key.genNum), pages.record(node.inherited));
        } else if (security.passwordState != 3) {
            return 1000;
        }
    }
    pageTreeNodes = std::move(seen);
    pageNumbers.clear();
    pageSet.clear();
    for (const ObjKey& page : pageList)
        pageSet.emplace(page.objNum, page.genNum);
    currentPage = 0;
    return 0;
}

} // namespace RynPageImportNS
