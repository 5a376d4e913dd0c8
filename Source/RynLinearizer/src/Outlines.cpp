/*
 * Lists, in the source's outlineList, the objects an outline item leads to. COutline::parse reads
 * one item and queues what it refers to; walkOutlineObjects then takes keys from the front while
 * collectReferences scans each object and adds new finds at the back. Both mark finds in
 * outlineVisited, which belongs to the source file, so links that run in a circle, such as /Next
 * and /Prev, do not keep the walk going. The walk moves the file's read position and clears its
 * state, so a caller must not count on either afterwards.
 */
#include "Outlines.h"

#include "LinearizerError.h"
#include "LinearizerLimits.h"
#include "SourceFile.h"
#include "SourceTokens.h"
#include "StreamObject.h"

#include <istream>
#include <sstream>

namespace RynLinearizer {

namespace {

// An entry that holds an object: in use, at a position or in an object
// stream.
bool holdsObject(const CObj& object, const XrefKey& key)
{
    // A first field of 0, a free type or an 'f' marker each rule the entry out.
    const XrefEntry entry = object.locateEntry(key.objNum, key.genNum);
    return entry.first != 0 && entry.type() != kXrefFree && entry.marker[2] != 'f';
}

bool isPage(const CSourFile& file, const XrefKey& key)
{
    // Needs pageMap filled before the outlines are read: with an empty map the walk would follow a
    // destination into its page and on to all that the page refers to.
    return file.pageMap.count(key) != 0;
}

// A scan that takes references first. Each step gives a reference when
// one stands here; otherwise the next token, with a string passed over
// whole and, when skipStreams, a stream's data passed over to "endstream".
// "endobj" and "endstream" (and "stream" when not skipStreams) end the
// scan. key keeps the last name read, the key of the value that follows.
struct ReferenceScan {
    ReferenceScan(std::istream& in, CSourFile* owner, bool skipStreams)
        : in(in)
        , owner(owner)
        , skipStreams(skipStreams)
        , reference(owner)
    {
    }
    std::istream& in;
    CSourFile* owner;
    bool skipStreams;
    CObjRef reference;
    std::string token;
    std::string key;
    bool isReference = false;

    // False at the end of the object.
    bool next()
    {
        reference = CObjRef(owner);
        isReference = reference.parse(in);
        if (isReference)
            return true;
        // The failed try for a reference can leave the stream in a failed state, in which the
        // token could not be read.
        in.clear();
        readToken(in, token);
        if (token == "endobj" || token == "endstream" || (token == "stream" && !skipStreams))
            return false;
        // Text inside a string can look like "5 0 R" or "/Next"; passing over it keeps it from
        // being taken for a reference or a key.
        if (token == "(" || token == "<") {
            skipStringValue(in, owner, token);
        } else if (token == "stream") {
            do
                readToken(in, token);
            while (token != "endstream");
        } else if (!token.empty() && token[0] == '/') {
            // The key stays until the next name, so in "/Kids [4 0 R 5 0 R]" both references are
            // reported under /Kids.
            key = token;
        }
        return true;
    }
    XrefKey found(uint32_t kind) const { return XrefKey{reference.refObjNum, reference.refGenNum, kind}; }
};

} // namespace

bool COutlines::parse(std::istream& in)
{
    source();
    ReferenceScan scan(in, owner, true);
    std::string& token = scan.token;
    const std::string& key = scan.key;
    while (scan.next()) {
        if (scan.isReference) {
            // For "/First 12 0 R" one step reads the name into key, and the next gives reference
            // 12 0 while key is still /First.
            const XrefKey found = scan.found(kKindOutline);
            if (key == "/First")
                first = found;
            else if (key == "/Last")
                last = found;
        } else if (token == "/Type") {
            readToken(in, token);
            if (token != "/Outlines")
                return false;
        } else if (token == "/Count") {
            if (!readSigned(in, count))
                return false;
        }
    }
    if (!in)
        fail(LINERR_BAD_DATA);
    return true;
}

bool CAction::parse(std::istream& in)
{
    // Nothing is read here: arriving with a good stream already shows that load found the object.
    if (!in.good())
        fail(LINERR_BAD_DATA);
    return true;
}

bool CAcroForm::parse(std::istream& in)
{
    source();
    ReferenceScan scan(in, owner, true);
    std::string& token = scan.token;
    while (scan.next()) {
        if (scan.isReference)
            continue;
        if (token == "/Fields") {
            char c = 0;
            // An array is left to the scan, which skips its references. For a lone reference the
            // first character goes back, so that CObjRef sees the whole number.
            if (readNonBlank(in, c) && c != '[') {
                in.unget();
                CObjRef field(owner);
                field.parse(in);
                in.clear();
            }
        } else if (token == "/Font") {
            // In "/Font 12 0 R" the 12 is taken as a token here, so the 0 and the R have to be
            // consumed as well.
            readToken(in, token);
            if (isAllDigits(token)) {
                uint32_t generation = 0;
                char r = 0;
                readUnsigned(in, generation);
                readNonBlank(in, r);
            }
        }
    }
    if (!in)
        fail(LINERR_BAD_DATA);
    return true;
}

bool COutline::parse(std::istream& in)
{
    CSourFile& file = source();
    kind |= kKindOutline;
    const XrefKey self{objNum, genNum, kKindOutline};
    std::deque<XrefKey> work;
    file.outlineVisited.insert(self);
    ReferenceScan scan(in, owner, true);
    std::string& token = scan.token;
    const std::string& key = scan.key;
    while (scan.next()) {
        if (scan.isReference) {
            const XrefKey found = scan.found(0);
            // links takes the reference before its entry is checked, so it can name a free object;
            // next, prev, first and last below take only references that hold one.
            XrefKey* link = key == "/First" ? &links[0] : key == "/Last" ? &links[1] : key == "/Prev" ? &links[2]
                : key == "/Next" ? &links[3] : nullptr;
            if (link != nullptr)
                *link = found;
            if (holdsObject(*this, found)) {
                if (key == "/Next")
                    next = found;
                else if (key == "/Prev")
                    prev = found;
                else if (key == "/First")
                    first = found;
                else if (key == "/Last")
                    last = found;
                // A structure element reached through /SE is marked, not
                // walked.
                if (!isPage(file, found) && file.outlineVisited.insert(found).second && key != "/SE")
                    work.push_back(found);
            }
        } else if (token == "/Dest" || token == "/A") {
            // An indirect target is consumed here, so the scan does not report it and it must be
            // queued here. A direct array or dictionary is left to the scan, which meets the
            // references inside it.
            CObjRef target(owner);
            if (target.parse(in)) {
                // kKindAction makes the walk keep the object's text when it lies in an object
                // stream.
                const XrefKey found{target.refObjNum, target.refGenNum, kKindAction};
                // A target two items share is listed once.
                if (!isPage(file, found) && file.outlineVisited.insert(found).second)
                    work.push_back(found);
                // The target is read from the file itself, also when this
                // item is read from an object stream's text.
                CAction action(owner, found.objNum, found.genNum, token == "/Dest");
                // in may be the file itself, and load moves its position; without the seek back
                // the scan would go on inside the target.
                const std::streampos back = file.tellg();
                file.clear();
                action.load(file, false);
                if (!file)
                    return false;
                file.seekg(back);
            } else {
                in.clear();
            }
        }
    }
    if (!in)
        fail(LINERR_BAD_DATA);
    return walkOutlineObjects(file, work);
}

void collectReferences(CSourFile& file, std::istream& in, std::deque<XrefKey>& work)
{
    CObj lookup(&file);
    // Stops at "stream", so binary data is not searched for references.
    ReferenceScan scan(in, &file, false);
    const std::string& key = scan.key;
    while (scan.next()) {
        if (scan.isReference) {
            const XrefKey found = scan.found(0);
            // The order of these tests matters. A page is turned away before it can be marked, and
            // insert runs before the /SE test, so a /SE target is marked without being queued; a
            // later reference to it under another key does not queue it either.
            if (holdsObject(lookup, found) && !isPage(file, found) && file.outlineVisited.insert(found).second
                && key != "/SE")
                work.push_back(found);
        } else if (scan.token == "obj") {
            // A second "obj" means that the scan has run past its own object into the next one.
            fail(LINERR_BAD_DATA);
        }
    }
}

bool walkOutlineObjects(CSourFile& file, std::deque<XrefKey>& work)
{
    CObj lookup(&file);
    while (!work.empty()) {
        // A copy, because the scan below adds to the deque while the key is still in use.
        const XrefKey key = work.front();
        // outlineList grows over all walks of this file, so the cap of 1 << 20 holds for the whole
        // list and not for one item.
        if (int64_t(file.outlineList.size()) >= LinearizerLimits::kMaxOutlineItems)
            return false;
        file.outlineList.push_back(key);
        const XrefEntry entry = lookup.locateEntry(key.objNum, key.genNum);
        if (entry.type() == kXrefInObjectStream) {
            CObj object(&file, key.objNum, key.genNum, key.kind);
            std::string text;
            if (!object.objectStreamText(file, entry, text))
                return false;
            // The object is written out again with its header, so that it can be read in the same
            // way as one that stands in the file.
            std::stringstream memory;
            object.writeObjectText(memory, text);
            if (!object.readObjectHeader(memory))
                return false;
            collectReferences(file, memory, work);
            // Keys that collectReferences queues have kind 0: they are listed and scanned, but
            // their text is not kept.
            if (key.kind & (kKindOutline | kKindAction))
                file.objectTexts[key.objNum] = memory.str();
        } else {
            if (entry.first == 0 || entry.type() == kXrefFree) {
                // Takes back the key listed just above, as there is no object behind it.
                file.outlineList.pop_back();
                return false;
            }
            // A seek on a stream in a failed state does nothing, so the state is cleared first.
            file.clear();
            file.seekg(entry.first);
            CObj object(&file, key.objNum, key.genNum);
            if (!object.readObjectHeader(file))
                return false;
            collectReferences(file, file, work);
        }
        work.pop_front();
    }
    return true;
}

} // namespace RynLinearizer
