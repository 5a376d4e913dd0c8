/*
 * Reads one page tree node's dictionary into a CPages and works out which box and rotation values
 * hold at that node. The parse fills the members, and handOn and record only read them, so the
 * node has to be loaded first. Going down the tree, handOn lays the node's values over its
 * ancestors' for the nodes below, and record does the same for a leaf, then fills in the boxes
 * still absent.
 */
#include "PageTreeNode.h"

#include "DictionaryWalk.h"
#include "ObjectLocation.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "SourceFile.h"

namespace RynPageImportNS {

namespace {

// The position here is the index into boxes and hasBox, which handOn and record address by number,
// so the order must not change.
constexpr const char* kBoxKeys[5] = {"/MediaBox", "/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"};

} // namespace

bool CPages::parse(CSourFile& reader)
{
    bool ok = true;
    const bool walked = enterObjectBody(reader) && walkDictionary(reader, [&](const std::string& key) {
        if (key == "/Type") {
            if (type == "/Pages" || type == "/Page")
                return KeyResult::Skip;
            readTokenSkippingComments(reader, type);
            return KeyResult::Consumed;
        }
        if (key == "/Parent") {
            CObjRef ref;
            if (!ref.parse(reader))
                return KeyResult::Skip;
            parentRef = {ref.refNum, ref.refGen, ref.refFlags};
            // The emplace keeps the first parent noted for this object, whereas parentRef takes
            // the last one read.
            reader.mainReader().parentOf.emplace(std::make_pair(objNum, genNum),
                                                 ObjKey{ref.refNum, ref.refGen, ref.refFlags});
            return KeyResult::Consumed;
        }
        if (key == "/Resources") {
            CObjRef ref;
            if (ref.parse(reader)) {
                resourcesRef = {ref.refNum, ref.refGen, ref.refFlags};
                return KeyResult::Consumed;
            }
            // The references inside a dictionary written in place.
            return skipValue(reader, PageImportLimits::kMaxNestingDepth, &inlineResourceRefs)
                ? KeyResult::Consumed
                : KeyResult::Fail;
        }
        for (int i = 0; i < 5; ++i) {
            if (key != kBoxKeys[i])
                continue;
            const int64_t at = reader.tell();
            std::vector<float> numbers;
            // Fewer than four numbers leave hasBox false, so the box counts as absent; numbers
            // after the fourth are ignored.
            if (readNumberArray(reader, numbers) && numbers.size() >= 4) {
                boxes[static_cast<size_t>(i)] = {numbers[0], numbers[1], numbers[2], numbers[3]};
                hasBox[static_cast<size_t>(i)] = true;
            }
            // The value is passed over whole, read or not.
            reader.clear();
            reader.seek(at);
            return KeyResult::Skip;
        }
        if (key == "/Rotate") {
            const int64_t at = reader.tell();
            int32_t value = 0;
            if (readIntValue(reader, value)) {
                // 450 stays 450, while 45 becomes 0 and still sets hasRotate, so it overrides an
                // ancestor's 90.
                rotate = value % 90 == 0 ? value : 0;
                hasRotate = true;
            }
            reader.clear();
            reader.seek(at);
            return KeyResult::Skip;
        }
        if (key == "/Kids") {
            kids.clear();
            if (readRefArray(reader, kids))
                return KeyResult::Consumed;
            // Failing the walk is not enough, because the final return accepts a broken-off walk
            // while the reader is good.
            ok = false;
            return KeyResult::Fail;
        }
        if (key == "/Count") {
            if (readIntValue(reader, nodeCount))
                return KeyResult::Consumed;
            ok = false;
            return KeyResult::Fail;
        }
        return KeyResult::Skip;
    });
    return ok && (walked || reader.good());
}

InheritedAttributes CPages::handOn(const InheritedAttributes& fromAncestors) const
{
    InheritedAttributes out = fromAncestors;
    if (hasBox[0]) {
        out.mediaBox = boxes[0];
        out.hasMediaBox = true;
    }
    if (hasBox[1]) {
        out.cropBox = boxes[1];
        out.hasCropBox = true;
    }
    // The flag is tested, not the value, so a node's own 0 replaces an inherited 90.
    if (hasRotate) {
        out.rotate = rotate;
        out.hasRotate = true;
    }
    return out;
}

PageRecord CPages::record(const InheritedAttributes& fromAncestors) const
{
    const InheritedAttributes own = handOn(fromAncestors);
    PageRecord r;
    r.mediaBox = own.hasMediaBox ? own.mediaBox : PageBox{};
    // Each fallback reads a box set just before it: with only an inherited media box of 0 0 600
    // 800, the crop box takes it and the other three take the crop box.
    r.cropBox = own.hasCropBox ? own.cropBox : r.mediaBox;
    r.bleedBox = hasBox[2] ? boxes[2] : r.cropBox;
    r.trimBox = hasBox[3] ? boxes[3] : r.cropBox;
    r.artBox = hasBox[4] ? boxes[4] : r.cropBox;
    r.rotate = own.rotate;
    return r;
}

} // namespace RynPageImportNS
