/*
 * Reads one page-tree node into the fields of CPages, looking only at keys of the node's own
 * level. A value that is missing or unreadable leaves the box or rotation the caller preset, which
 * is how inherited values survive. Rectangles may lie behind references, which readRectangleAt
 * follows by calling itself on each object's body.
 */
#include "PageTree.h"

#include "LinearizerError.h"
#include "LinearizerLimits.h"
#include "SourceFile.h"
#include "SourceTokens.h"

#include <istream>

namespace RynLinearizer {

namespace {

bool readRectangleAt(float (&rect)[4], std::istream& in, CSourFile* owner, int depth)
{
    CObjRef reference(owner);
    if (reference.parse(in)) {
        // Depth starts at 0 and the cap is 8, so eight references are followed and a ninth is
        // refused; this also ends a chain that leads back to itself.
        if (depth >= LinearizerLimits::kMaxReferenceChain)
            return false;
        // The object is found in the file itself, also when the node is
        // read from an object stream's text.
        CObj holder(owner);
        return holder.readReferencedObject(holder.source(), reference.refObjNum, reference.refGenNum,
                                           [&](std::istream& body) { return readRectangleAt(rect, body, owner, depth + 1); });
    }
    in.clear();
    char c = 0;
    if (!readNonBlank(in, c) || c != '[')
        return false;
    SkipWhiteSpace skip(in, true);
    // Read into a local array first: if the third number is bad, rect still holds the inherited
    // box untouched.
    float values[4];
    for (float& v : values)
        if (!(in >> v))
            return false;
    // Consumes the character behind the fourth number, so that the node's scan goes on after the
    // array.
    readNonBlank(in, c);
    if (!in.good())
        return false;
    for (int i = 0; i < 4; ++i)
        rect[i] = values[i];
    return true;
}

} // namespace

bool readRectangle(float (&rect)[4], std::istream& in, CSourFile* owner)
{
    return readRectangleAt(rect, in, owner, 0);
}

bool CPages::parse(std::istream& in)
{
    source();
    CObjRef single(owner);
    // A body that starts with a reference is taken as a kid list with one entry, which "]" must
    // close.
    if (single.parse(in)) {
        kids.push_back(XrefKey{single.refObjNum, single.refGenNum, 0});
        char c = 0;
        if (!readNonBlank(in, c) || c != ']')
            return false;
        nodeType = "/Pages";
    }
    std::string token;
    // Keys of nested dictionaries (resources, annotations, a group's /Type)
    // are not the node's.
    int depth = 0;
    while (nextOwnKey(in, owner, token, depth)) {
        if (token == "/Type") {
            // Once the type is /Pages or /Page it stays; any other value is replaced by the next
            // /Type.
            if (nodeType.empty() || (nodeType != "/Pages" && nodeType != "/Page"))
                readToken(in, nodeType);
        } else if (token == "/MediaBox") {
            // The read stands left of || so that it runs even when a box was inherited; swapped,
            // the node's own box would be ignored. A failed read keeps the flag as it was.
            mediaBoxFound = readRectangle(mediaBox, in, owner) || mediaBoxFound;
        } else if (token == "/CropBox") {
            cropBoxFound = readRectangle(cropBox, in, owner) || cropBoxFound;
        } else if (token == "/Rotate") {
            SkipWhiteSpace skip(in, true);
            // A failed extraction writes 0 to its target, so rotate is set only after success.
            int32_t value = 0;
            if (in >> value) {
                rotate = value;
                rotateFound = true;
            }
            in.clear();
        } else if (token == "/Kids") {
            char c = 0;
            if (!readNonBlank(in, c))
                fail(LINERR_BAD_DATA);
            if (c == '[') {
                for (;;) {
                    CObjRef kid(owner);
                    // The failed parse at "]" is the normal end of the list; the stream is cleared
                    // before the bracket is checked.
                    if (!kid.parse(in))
                        break;
                    if (int(kids.size()) >= LinearizerLimits::kMaxKidsPerNode)
                        return false;
                    kids.push_back(XrefKey{kid.refObjNum, kid.refGenNum, kKindKid});
                }
                in.clear();
                if (!readNonBlank(in, c) || c != ']')
                    return false;
            } else {
                // For "/Kids 7 0 R" the 7 was already taken and goes back. Kind 0 sets this
                // reference apart from array entries, which carry kKindKid.
                in.unget();
                CObjRef kid(owner);
                if (!kid.parse(in))
                    return false;
                kids.push_back(XrefKey{kid.refObjNum, kid.refGenNum, 0});
            }
        } else if (token == "/Count") {
            if (!readSigned(in, count))
                return false;
        }
    }
    return true;
}

} // namespace RynLinearizer
