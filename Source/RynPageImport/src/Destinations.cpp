// Destinations of the page's links: read where the page load meets them,
// resolved by name through the source's name tree or its /Dests
// dictionary, and handed to the writer with the numbers reserved for them.

#include "Annotations.h"

#include "CatalogValue.h"
#include "DictionaryWalk.h"
#include "ObjectLocation.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "SourceFile.h"
#include "StringType.h"

#include <RynPageImport/PageImport.h>

#include <deque>
#include <memory>
#include <set>

namespace RynPageImportNS {

namespace {

using Key = std::pair<int32_t, int32_t>;

// One row for each fit name: the code stored in the record's fitType and how many parameters are
// read after the name.
struct FitType {
    const char* name;
    int32_t type;
    int32_t params;
};

constexpr FitType kFitTypes[] = {
    {"/XYZ", 1, 3}, {"/Fit", 2, 0}, {"/FitH", 3, 1}, {"/FitV", 4, 1},
    {"/FitR", 5, 4}, {"/FitB", 6, 0}, {"/FitBH", 7, 1}, {"/FitBV", 8, 1},
};

// A string value after its "(" or "<", decrypted for the object (num,
// gen) that holds it.
std::string readStringValue(CSourFile& reader, bool hex, int32_t num, int32_t gen)
{
    CStringType string(num, gen, 0);
    string.isHex = hex;
    string.loadObject(reader);
    return string.bytes;
}

// The parameters of a fit type, each a number; "null" leaves 0, or the
// null marker in /XYZ.
void readFitParameters(CSourFile& reader, const FitType& fit, DestRecord& record)
{
    std::string token;
    // For "/XYZ 10 ]" the first pass stores 10 in param[0]; the second meets "]", puts it back and
    // returns, so the remaining parameters keep what the record held. The "]" has to be left
    // unread because readDestinationArray counts it to find the end of the array.
    for (int i = 0; i < fit.params; ++i) {
        const int64_t at = reader.tell();
        readTokenSkippingComments(reader, token);
        float v = 0;
        if (parseNumber(token, v)) {
            record.param[i] = v;
        } else if (token == "null") {
            record.param[i] = fit.type == 1 ? kDestNull : 0;
        } else {
            reader.clear();
            reader.seek(at);
            return;
        }
    }
}

// An explicit destination after its "[": the page, the fit type and its
// numbers, up to the closing "]".
void readDestinationArray(CSourFile& reader, DestRecord& record)
{
    // Page numbers are asked of the main reader, since the array may be read through another one.
    CSourFile& main = reader.mainReader();
    std::string token;
    bool first = true;
    int depth = 1;
    while (depth > 0) {
        CObjRef ref;
        // A reference is tried before a plain token; otherwise "12 0 R" would come as three tokens
        // and the page would be missed.
        if (ref.parse(reader)) {
            // Only a reference that is the very first element of the outer array names the page;
            // later or nested ones are passed over.
            if (first && depth == 1)
                record.pageNo = main.pageNumberOf(ref.refNum, ref.refGen);
            first = false;
            continue;
        }
        readTokenSkippingComments(reader, token);
        // A cut-off array is not an error here: the record keeps whatever was read before the end.
        if (token.empty() || reader.fail() || token == "endobj")
            return;
        if (token == "(" || token == "<") {
            // Strings are passed over whole so that a bracket inside one does not change depth.
            if (!(token == "(" ? skipLiteralString(reader) : skipHexString(reader)))
                return;
        } else if (token == "[" || token == "<<") {
            ++depth;
        } else if (token == "]" || token == ">>") {
            --depth;
        } else if (depth == 1) {
            if (first && token == "null")
                record.pageNo = 0;
            for (const FitType& fit : kFitTypes)
                if (token == fit.name) {
                    record.fitType = fit.type;
                    // Reads the numbers that follow the name; the outer loop then goes on to the
                    // closing bracket, so that the reader ends after the array.
                    readFitParameters(reader, fit, record);
                    break;
                }
        }
        first = false;
        if (depth > PageImportLimits::kMaxNestingDepth)
            return;
    }
}

void readDestinationAt(CSourFile& reader, DestRecord& record, int32_t num, int32_t gen, int level);

// A destination dictionary after its "<<": the value of its /D.
void readDestinationDictionary(CSourFile& reader, DestRecord& record, int32_t num, int32_t gen, int level)
{
    walkDictionary(reader, [&](const std::string& key) {
        if (key != "/D")
            return KeyResult::Skip;
        readDestinationAt(reader, record, num, gen, level + 1);
        return KeyResult::Consumed;
    });
}

// Follows whatever form the destination takes until it reaches an array, a string or a name. The
// pair num, gen is the object that holds the value and changes when a reference is followed,
// because a string is decrypted for its holder. An unknown token leaves the record as it was.
void readDestinationAt(CSourFile& reader, DestRecord& record, int32_t num, int32_t gen, int level)
{
    // Bounds chains and cycles. If object 7 is a dictionary whose /D refers to 7 again, the
    // reference is level 0, the dictionary 1, its /D 2, the dictionary 3, its /D 4, and level 5
    // returns with the record unchanged.
    if (level > 4)
        return;
    CObjRef ref;
    if (ref.parse(reader)) {
        followReference(reader, ref, [&](CSourFile& at) {
            readDestinationAt(at, record, ref.refNum, ref.refGen, level + 1);
            return true;
        });
        return;
    }
    std::string token;
    readTokenSkippingComments(reader, token);
    if (token == "[")
        readDestinationArray(reader, record);
    else if (token == "<<")
        readDestinationDictionary(reader, record, num, gen, level);
    else if (token == "(" || token == "<")
        record.destName = readStringValue(reader, token == "<", num, gen);
    else if (token.size() > 1 && token[0] == '/') {
        // The name form of PDF 1.1, looked up in the catalog's /Dests.
        record.destName = token;
        // The name keeps its slash, and this flag tells getDestVector to search the /Dests
        // dictionary instead of the name tree.
        record.nameObject = true;
    }
}

// A name tree node after its "<<": the destination of wanted when the node
// holds it (found), else its kids, unless its /Limits leave wanted out.
void readNameTreeNode(CSourFile& reader, int32_t num, int32_t gen, const std::string& wanted, std::vector<Key>& kids,
                      DestRecord& result, bool& found)
{
    // The node's kids are gathered apart from the caller's list, because a /Limits entry may
    // follow /Kids and still rule the whole node out.
    std::vector<Key> ownKids;
    bool excluded = false;
    walkDictionary(reader, [&](const std::string& key) {
        if (key == "/Kids") {
            ownKids.clear();
            if (!readRefArray(reader, ownKids))
                return KeyResult::Fail;
            return KeyResult::Consumed;
        }
        if (key == "/Limits") {
            std::string token;
            readTokenSkippingComments(reader, token);
            if (token != "[")
                return KeyResult::Fail;
            std::string limits[2];
            for (std::string& limit : limits) {
                readTokenSkippingComments(reader, token);
                if (token != "(" && token != "<")
                    return KeyResult::Fail;
                limit = readStringValue(reader, token == "<", num, gen);
            }
            // Both limits are inclusive and compared byte by byte. With limits (a) and (f), wanted
            // "k" gives "f" < "k", so the node is excluded and its walk stops; wanted "f" stays
            // in.
            excluded = wanted < limits[0] || limits[1] < wanted;
            if (excluded)
                return KeyResult::Stop;
            // The rest of the array, up to its "]".
            do
                readTokenSkippingComments(reader, token);
            while (!token.empty() && token != "]" && !reader.fail());
            return token == "]" ? KeyResult::Consumed : KeyResult::Fail;
        }
        if (key != "/Names")
            return KeyResult::Skip;
        std::string token;
        readTokenSkippingComments(reader, token);
        if (token != "[")
            return KeyResult::Fail;
        // The array alternates names and values. It is scanned from the start and does not depend
        // on the names being sorted.
        for (;;) {
            readTokenSkippingComments(reader, token);
            if (token == "]")
                return KeyResult::Consumed;
            if (token != "(" && token != "<")
                return KeyResult::Fail;
            const std::string name = readStringValue(reader, token == "<", num, gen);
            if (reader.fail())
                return KeyResult::Fail;
            if (name == wanted) {
                // The value: a reference to the destination, or the
                // destination itself.
                readDestinationAt(reader, result, num, gen, 0);
                // Set even when the value yielded no usable destination: the name was met, so the
                // search ends with the result as it stands.
                found = true;
                return KeyResult::Stop;
            }
            // Passes over the value of a name that does not match, so that the next token is a
            // name again.
            if (!skipValue(reader))
                return KeyResult::Fail;
        }
    });
    // A walk that failed part way still hands on the kids it had read, so damage late in a node
    // does not hide its subtree.
    if (!excluded && !found)
        kids.insert(kids.end(), ownKids.begin(), ownKids.end());
}

// The name tree whose root stands at the reader (before its "<<"),
// searched breadth first with its nodes and depth bounded.
bool lookupNameTree(CSourFile& reader, int32_t num, int32_t gen, const std::string& wanted, DestRecord& result)
{
    CSourFile& main = reader.mainReader();
    bool found = false;
    std::vector<Key> kids;
    if (!beginsCompound(reader))
        return false;
    readNameTreeNode(reader, num, gen, wanted, kids, result, found);
    // The root is entered as seen, so a kid that points back to it is dropped. When the root is
    // written inside another object, the pair is that object's number.
    std::set<Key> seen{{num, gen}};
    std::deque<std::pair<Key, int>> queue;
    for (const Key& k : kids)
        queue.emplace_back(k, 1);
    int nodes = 1;
    while (!found && !queue.empty()) {
        // This is a copy, not a reference into the queue, so node and depth stay valid after
        // pop_front.
        const auto [node, depth] = queue.front();
        queue.pop_front();
        // A node already visited or too deep is dropped without ending the search or counting
        // towards the node limit. The root is node 1 at depth 0 and its kids have depth 1.
        if (!seen.insert(node).second || depth > PageImportLimits::kMaxNameTreeDepth)
            continue;
        if (++nodes > PageImportLimits::kMaxNameTreeNodes)
            return false;
        std::unique_ptr<CSourFile> temp;
        CSourFile* use = nullptr;
        // A node that cannot be located, or does not open a dictionary or array, ends the whole
        // search as not found; its siblings are not tried.
        if (!locateObject(main, temp, use, node.first, node.second, nullptr))
            return false;
        if (!beginsCompound(*use)) {
            main.clear();
            return false;
        }
        kids.clear();
        readNameTreeNode(*use, node.first, node.second, wanted, kids, result, found);
        // Clears a failure that reading this node may have left, so that the next node is located
        // with a usable reader.
        main.clear();
        for (const Key& k : kids)
            queue.emplace_back(k, depth + 1);
    }
    return found;
}

// A name of the catalog's /Dests dictionary (reader before its "<<").
bool lookupDestsDictionary(CSourFile& reader, int32_t num, int32_t gen, const std::string& wanted,
                           DestRecord& result)
{
    if (!beginsCompound(reader))
        return false;
    bool found = false;
    walkDictionary(reader, [&](const std::string& key) {
        // Both sides carry the slash: walkDictionary hands over keys as written, and wanted was
        // stored from a name token.
        if (key != wanted)
            return KeyResult::Skip;
        readDestinationAt(reader, result, num, gen, 0);
        found = true;
        return KeyResult::Stop;
    });
    return found;
}

} // namespace

// Returns no status. A destination that cannot be read leaves the record with what was gathered,
// and the failure is cleared so that the caller can read on. A named destination is only noted
// here; getDestVector resolves it.
void readDestination(CSourFile& reader, DestRecord& record)
{
    readDestinationAt(reader, record, 0, 0, 0);
    reader.clear();
}

namespace {

// The action dictionary after its "<<" of the object (num, gen).
bool readActionDictionary(CSourFile& reader, DestRecord& record, std::string& kind, int32_t num, int32_t gen)
{
    std::string token;
    // The token before the current one, used to spot the value of /S. For "/S /GoTo", the pass
    // that reads /GoTo finds "/S" here and stores "/GoTo" as the kind. A reference empties it, so
    // the token after one is not taken for that value.
    std::string prev;
    int depth = 1;
    while (depth > 0) {
        CObjRef ref;
        if (ref.parse(reader)) {
            prev.clear();
            continue;
        }
        readTokenSkippingComments(reader, token);
        // A dictionary that ends early at endobj still counts as read; only a failed reader makes
        // the result false.
        if (token.empty() || reader.fail() || token == "endobj")
            return !reader.fail();
        if (token == "(" || token == "<") {
            if (!(token == "(" ? skipLiteralString(reader) : skipHexString(reader)))
                return false;
        } else if (token == "<<") {
            if (++depth > PageImportLimits::kMaxNestingDepth)
                return false;
        } else if (token == ">>") {
            --depth;
        } else if (token == "/D") {
            // The last /D and /S met win, those of a /Next action written
            // inside included.
            record = DestRecord();
            // The record was reset just before, so fields of an earlier /D cannot mix with this
            // one. The destination is read here in full, which keeps its tokens out of this loop's
            // depth count.
            readDestinationAt(reader, record, num, gen, 0);
            if (reader.fail())
                return false;
        } else if (prev == "/S") {
            kind = token;
        }
        prev = token;
    }
    return true;
}

} // namespace

// Reads a link's action and files its destination in the main reader's pageDests when the kind is
// /GoTo. Other kinds are read through and dropped. The result tells whether reading may go on, not
// whether a destination was found.
bool readAction(CSourFile& reader, int32_t element, int32_t num, int32_t gen, int32_t flags)
{
    CSourFile& main = reader.mainReader();
    DestRecord record;
    std::string kind;
    DestKey holder{element, num, gen, flags};
    bool ok = true;
    CObjRef ref;
    if (ref.parse(reader)) {
        // An action in its own object is filed under that object's number with element 0, so the
        // key no longer depends on which element refers to it.
        holder = DestKey{0, ref.refNum, ref.refGen, flags | 0};
        // A target that cannot be read is tolerated as long as the reader itself is still good
        // afterwards.
        ok = followReference(reader, ref, [&](CSourFile& at) {
            return beginsCompound(at) && readActionDictionary(at, record, kind, ref.refNum, ref.refGen);
        }) || reader.good();
    } else {
        std::string token;
        readTokenSkippingComments(reader, token);
        if (token != "<<")
            return true; // not an action
        ok = readActionDictionary(reader, record, kind, num, gen);
    }
    if (kind == "/GoTo")
        main.pageDests.emplace(holder, record);
    return ok;
}

// Gives one entry for each record in pageDests, in the order of that container. A name that cannot
// be resolved still gives its entry, with the default page and fit, so its reserved number is not
// lost.
std::vector<DestTD> CRynPageImport::getDestVector() const
{
    std::vector<DestTD> out;
    if (!sourceFile)
        return out;
    CSourFile& main = *sourceFile;
    // The lookups move the main reader, so its position is kept here and put back before
    // returning.
    const int64_t at = main.tell();
    for (const auto& entry : main.pageDests) {
        const DestRecord& record = entry.second;
        DestRecord resolved = record;
        if (!record.destName.empty()) {
            // Resolved now, through the name tree (a string) or the
            // catalog's /Dests dictionary (a name).
            resolved = DestRecord();
            if (record.nameObject)
                withCatalogValue(main, "/Dests", [&](CSourFile& r, int32_t num, int32_t gen) {
                    return lookupDestsDictionary(r, num, gen, record.destName, resolved);
                });
            else
                withCatalogValue(main, "/Names", [&](CSourFile& r, int32_t num, int32_t gen) {
                    if (!beginsCompound(r))
                        return false;
                    walkDictionary(r, [&](const std::string& k) {
                        if (k != "/Dests")
                            return KeyResult::Skip;
                        CObjRef ref;
                        // The tree's root is either an object of its own or written inside the
                        // name dictionary; in the second case its strings belong to the object
                        // num, gen that holds that dictionary.
                        if (ref.parse(r))
                            followReference(r, ref, [&](CSourFile& root) {
                                return lookupNameTree(root, ref.refNum, ref.refGen, record.destName, resolved);
                            });
                        else
                            lookupNameTree(r, num, gen, record.destName, resolved);
                        return KeyResult::Stop;
                    });
                    return true;
                });
            // Each lookup may leave the reader failed, which must not carry over to the next
            // record.
            main.clear();
        }
        DestTD d{};
        d.pageNo = static_cast<uint32_t>(resolved.pageNo);
        // The reserved number comes from record, not resolved, because resolved was replaced by a
        // fresh record if the destination was named.
        d.objNo = static_cast<uint32_t>(record.reservedNum);
        d.genNo = static_cast<uint32_t>(record.reservedGen);
        d.fitType = static_cast<uint32_t>(resolved.fitType);
        for (int i = 0; i < 4; ++i)
            d.param[i] = resolved.param[i];
        out.push_back(d);
    }
    main.clear();
    main.seek(at);
    return out;
}

} // namespace RynPageImportNS
