// The source check: header, comment lines, cross-reference chain, catalog,
// page tree and outline tree, read once when a source is opened.

#include "SourceFile.h"

#include "LinearizerLimits.h"
#include "Outlines.h"
#include "PageTree.h"
#include "SourceTokens.h"

#include <array>
#include <istream>
#include <string_view>

namespace RynLinearizer {

namespace {

constexpr int kEndOfData = std::char_traits<char>::eof();
constexpr size_t kMaxWordBytes = 1024;

// One word of the header scan: blanks skipped, then up to 1024 bytes to the
// next blank, which is consumed; start gets the word's position. False at
// the end of the data.
bool readWord(std::istream& in, std::string& word, std::streamoff& start)
{
    word.clear();
    int c = in.get();
    while (c != kEndOfData && isTokenSpace(c))
        c = in.get();
    if (c == kEndOfData)
        return false;
    start = std::streamoff(in.tellg()) - 1;
    while (c != kEndOfData && !isTokenSpace(c) && word.size() < kMaxWordBytes) {
        word += char(c);
        c = in.get();
    }
    in.clear();
    return true;
}

// One line: blanks skipped, then the bytes to the next CR or LF (consumed).
// False at the end of the data.
bool readLine(std::istream& in, std::string& line)
{
    line.clear();
    int c = in.get();
    while (c != kEndOfData && isTokenSpace(c))
        c = in.get();
    if (c == kEndOfData)
        return false;
    while (c != kEndOfData && c != '\r' && c != '\n') {
        line += char(c);
        c = in.get();
    }
    in.clear();
    return true;
}

bool inUse(const CSourFile& file, const XrefKey& key)
{
    const auto it = file.fileInfo.entries.find(key);
    return it != file.fileInfo.entries.end() && it->second.type() != kXrefFree && it->second.marker[2] != 'f';
}

// The page tree, on an explicit stack; each node starts from the values of
// its own ancestors. False for a node of another type, a tree beyond the
// caps and a tree without pages.
bool walkPages(CSourFile& file)
{
    struct Pending {
        XrefKey node;
        int depth;
        PageRecord inherited;
    };
    std::vector<Pending> stack{{file.catalog.pagesRoot, 0, PageRecord()}};
    std::set<XrefKey, XrefKeyLess> nodesRead; // /Pages nodes: a loop ends
    int64_t nodes = 0;
    int32_t counter = 1;
    while (!stack.empty()) {
        const Pending pending = stack.back();
        stack.pop_back();
        if (++nodes > LinearizerLimits::kMaxPageTreeNodes || pending.depth > LinearizerLimits::kMaxPageTreeDepth)
            return false;
        CPages node(&file, pending.node.objNum, pending.node.genNum, 0, kBlockIndirect);
        const PageRecord& in = pending.inherited;
        std::copy(std::begin(in.mediaBox), std::end(in.mediaBox), node.mediaBox);
        std::copy(std::begin(in.cropBox), std::end(in.cropBox), node.cropBox);
        node.mediaBoxFound = in.mediaBoxFound;
        node.cropBoxFound = in.cropBoxFound;
        node.rotate = in.rotate;
        node.rotateFound = in.rotateFound;
        file.clear();
        node.load(file, false);
        PageRecord values;
        std::copy(std::begin(node.mediaBox), std::end(node.mediaBox), values.mediaBox);
        std::copy(std::begin(node.cropBox), std::end(node.cropBox), values.cropBox);
        values.mediaBoxFound = node.mediaBoxFound;
        values.cropBoxFound = node.cropBoxFound;
        values.rotate = node.rotate;
        values.rotateFound = node.rotateFound;
        if (node.nodeType == "/Pages") {
            if (!nodesRead.insert(pending.node).second)
                continue;
            for (auto kid = node.kids.rbegin(); kid != node.kids.rend(); ++kid)
                stack.push_back({XrefKey{kid->objNum, kid->genNum, 0}, pending.depth + 1, values});
        } else if (node.nodeType == "/Page") {
            file.pageList.push_back(pending.node);
            values.number = counter++;
            file.pageMap.emplace(pending.node, values);
        } else if (!node.nodeType.empty()) {
            return false;
        }
    }
    return !file.pageList.empty();
}

// The outline tree from the catalog's /Outlines: every item reached by
// /First, /Last, /Prev and /Next, once each, on an explicit stack in the
// order of a depth-first visit; reading each item lists the objects it
// reaches. False for a reference without an entry in
// use and for a tree beyond the cap.
bool walkOutlines(CSourFile& file)
{
    const XrefKey root = file.catalog.outlineRoot;
    if (root.objNum == 0)
        return true;
    if (!inUse(file, root))
        return false;
    file.outlineList.push_back(root);
    file.outlineSet.insert(root);
    file.outlineVisited.insert(root);
    COutlines top(&file, root.objNum, root.genNum);
    file.clear();
    top.load(file, false);
    std::vector<XrefKey> stack;
    for (const XrefKey* link : {&top.last, &top.first})
        if (link->objNum != 0)
            stack.push_back(XrefKey{link->objNum, link->genNum, 0});
    int64_t items = 0;
    while (!stack.empty()) {
        const XrefKey key = stack.back();
        stack.pop_back();
        if (file.outlineSet.count(key) != 0)
            continue;
        if (!inUse(file, key) || ++items > LinearizerLimits::kMaxOutlineItems)
            return false;
        // The item is listed once, before what its reading enters into the
        // outline list; an earlier item's reading may have listed it.
        if (file.outlineVisited.insert(key).second)
            file.outlineList.push_back(key);
        file.outlineSet.insert(key);
        COutline item(&file, key.objNum, key.genNum);
        file.clear();
        item.load(file, false);
        for (auto link = item.links.rbegin(); link != item.links.rend(); ++link)
            if (link->objNum != 0)
                stack.push_back(*link);
    }
    return true;
}

} // namespace

int32_t CSourFile::check()
{
    if (!good())
        return kCheckBadStream;

    // The header: the first of twelve words that holds "%PDF-".
    clear();
    seekg(0);
    std::string word;
    bool found = false;
    {
        SkipWhiteSpace noSkip(*this, false);
        for (int i = 0; i < 12 && !found; ++i) {
            std::streamoff start = 0;
            if (!readWord(*this, word, start))
                return i == 0 ? kCheckBadStream : kCheckUnreadable;
            const size_t at = word.find("%PDF-");
            if (at != std::string::npos) {
                found = true;
                headerOffset = uint64_t(start) + at;
            }
        }
    }
    if (!found)
        return kCheckUnreadable;
    static constexpr std::array<std::string_view, 8> kVersions = {
        "%PDF-1.0", "%PDF-1.1", "%PDF-1.2", "%PDF-1.3", "%PDF-1.4", "%PDF-1.5", "%PDF-1.6", "%PDF-1.7"};
    versionText.clear();
    for (std::string_view version : kVersions)
        if (versionText.empty() && word.find(version) != std::string::npos)
            versionText = version;
    if (versionText.empty())
        return kCheckBadVersion;

    // Comment lines after the header, the binary marker line dropped.
    {
        SkipWhiteSpace noSkip(*this, false);
        std::string line;
        for (;;) {
            if (!readLine(*this, line))
                return kCheckUnreadable;
            if (line.empty() || line[0] != '%')
                break;
            if (line != "%\xE2\xE3\xCF\xD3")
                headerComments += line + "\r\n";
        }
    }

    clear();
    setf(std::ios::skipws);
    fileInfo.parse(*this);
    if (fileInfo.encryptResult == kCheckEncryptUnusable)
        return kCheckEncryptUnusable;
    if ((fileInfo.encrypt.mode == 2 || fileInfo.encrypt.mode == 3) && !fileInfo.passwordAccepted)
        return kCheckPassword;
    clear();
    if (fileInfo.encrypt.objNum != 0
        && (fileInfo.securityResult == PW_NOT_CHECKED || fileInfo.securityResult == PW_REFUSED))
        return kCheckPassword;

    // Already linearized sources are read as plain ones until the reader of
    // linearization dictionaries and hint streams is there.
    stateCode = kCheckNotLinearized;

    catalog.objNum = fileInfo.root.objNum;
    catalog.genNum = fileInfo.root.genNum;
    clear();
    catalog.load(*this, false);
    if (!good())
        return kCheckUnreadable;
    if (!walkPages(*this))
        return kCheckUnreadable;
    pageCount = int32_t(pageList.size());

    // The catalog's settings for the getters.
    pageLayoutName = catalog.pageLayout;
    pageModeName = catalog.pageMode;
    openActionPos = catalog.openActionPos;
    viewPreference = catalog.viewPreference;
    viewPreferenceRanges = catalog.viewPreferenceRanges;
    viewPreference.printPageRanges = viewPreferenceRanges.empty() ? nullptr : viewPreferenceRanges.data();
    uriBase.assign(catalog.uriBase.base.begin(), catalog.uriBase.base.end());
    uriHexForm = catalog.uriBase.hexForm ? 1 : 0;

    if (!walkOutlines(*this))
        return kCheckOutlinesBroken;
    const auto page = pageMap.find(catalog.openActionPage);
    catalog.openActionPageNumber = page == pageMap.end() ? 0 : page->second.number;
    openActionPage = unsigned(catalog.openActionPageNumber);
    return stateCode;
}

} // namespace RynLinearizer
