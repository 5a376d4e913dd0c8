// The copy of annotation objects: the source text verbatim except where an
// entry must change for the output page.

#include "Annotations.h"

#include "AnnotationGeometry.h"
#include "AnnotationPrescan.h"
#include "DestFile.h"
#include "DictionaryWalk.h"
#include "ObjectLocation.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "PageLoad.h"
#include "SourceFile.h"
#include "StreamType.h"
#include "StringType.h"

#include <string>
#include <vector>

namespace RynPageImportNS {

namespace {

// The keys whose values are lengths or coordinates on the page. /L counts here as the two end
// points of a line; copyLoop makes the exception for /L inside a /3DA dictionary.
bool isGeometryKey(const std::string& key)
{
    return key == "/Rect" || key == "/L" || key == "/RD" || key == "/Matrix" || key == "/QuadPoints"
        || key == "/Vertices" || key == "/CL" || key == "/InkList";
}

// The leading blank is needed: the text before it ends right after a key or another token, so /AP
// followed by object 12 becomes "/AP 12 0 R".
void appendReference(std::string& text, int32_t num, int32_t gen)
{
    text += ' ';
    text += std::to_string(num);
    text += ' ';
    text += std::to_string(gen);
    text += " R";
}

// No blank goes before the "[", since the bracket itself ends the key in front of it.
void appendNumbers(std::string& text, const float* v, size_t count)
{
    text += '[';
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        appendGeneral(text, v[i]);
    }
    text += ']';
}

// A point list: an even count of numbers, moved by the whole matrix.
bool writePoints(std::string& text, CSourFile& reader, const Matrix6& m)
{
    // An odd count would leave an x without its y, so the list is refused and the copy of the
    // whole object fails with it.
    std::vector<float> v;
    if (!readNumberArray(reader, v) || v.size() % 2 != 0)
        return false;
    transformPoints(v, m);
    appendNumbers(text, v.data(), v.size());
    return true;
}

// The value of a geometry key, read at the reader and written moved.
bool writeGeometry(std::string& text, CSourFile& reader, const std::string& key, const Matrix6& m, int rotation,
                   int32_t annotFlags)
{
    if (key == "/QuadPoints" || key == "/Vertices" || key == "/CL")
        return writePoints(text, reader, m);
    if (key == "/InkList") {
        // The outer "[" stays as written; each inner array is moved.
        if (reader.getNonBlank() != '[')
            return false;
        text += '[';
        for (int arrays = 0;; ++arrays) {
            // A negative value is the end of the data. Together with the limit on arrays it ends
            // the loop on a list that is never closed.
            const int c = reader.getNonBlank();
            if (c < 0 || arrays > PageImportLimits::kMaxAnnotElements)
                return false;
            if (c == ']') {
                text += ']';
                return true;
            }
            // The character goes back because writePoints reads a complete array, its "["
            // included.
            reader.unget();
            if (arrays > 0)
                text += ' ';
            if (!writePoints(text, reader, m))
                return false;
        }
    }
    std::vector<float> v;
    if (!readNumberArray(reader, v))
        return false;
    if (key == "/Matrix") {
        if (v.size() < 6)
            return false;
        // The placement's scale and turn go into the annotation's own matrix, whose last two
        // numbers stay as they were.
        const Matrix6 product = multiplyLinear(m, {v[0], v[1], v[2], v[3], v[4], v[5]});
        appendNumbers(text, product.data(), 6);
        return true;
    }
    if (v.size() < 4)
        return false;
    Rect4 r{v[0], v[1], v[2], v[3]};
    if (key == "/RD") {
        // These are distances and not points, so the offsets e and f of the matrix do not apply to
        // them.
        const float rd[4] = {m[0] * r[0], m[3] * r[1], m[0] * r[2], m[3] * r[3]};
        appendNumbers(text, rd, 4);
        return true;
    }
    // Flag 0x10 exempts the annotation from the page's rotation. The rectangle is turned in source
    // coordinates first, since transformRect afterwards works on the result.
    if (key == "/Rect" && (annotFlags & 0x10) && (rotation / 90) % 4 != 0)
        r = rotateForNoRotate(r, rotation);
    // Only /Rect has its corners put in order. For /L the order tells the start of the line from
    // its end, so swapping could turn the line round.
    r = transformRect(r, m, key == "/Rect");
    appendNumbers(text, r.data(), 4);
    return true;
}

int normalizedAngle(int degrees)
{
    // The remainder of a negative number is negative in C++, hence the second step: -90 gives -90,
    // then 270.
    return ((degrees % 360) + 360) % 360;
}

// Whether an element keeps its place in an annotation array: a dictionary
// written in the array is kept by its own subtype.
bool elementKept(const ElementInfo& info, const CSourFile& reader)
{
    // The options are kept by the main reader, while the reader passed in may be a temporary one
    // for an object stream.
    const CSourFile& main = const_cast<CSourFile&>(reader).mainReader();
    int32_t bits = 0;
    if (info.subtype == "/Widget")
        selectField(info.fieldFlags, info.fieldType, main.acroFormsEnable, bits);
    else
        selectAnnotation(info.subtype, main.annotsEnable, bits);
    return (bits & ORIGIN_SELECTED) != 0;
}

} // namespace

// An annotation that was not selected, or a copy with both options off, counts as success with
// nothing written. Callers cannot tell this from a written object by the result alone.
bool CAnnot::copyBody(CDestFile& out, CSourFile& reader)
{
    const CSourFile& main = reader.mainReader();
    if (isUnselectedAnnotation(originFlags) || (main.annotsEnable == 0 && main.acroFormsEnable == 0))
        return true;
    return copyLoop(out, reader, false);
}

// For an array written in the page dictionary itself. The reader must stand after its "[", and the
// loop ends at the matching "]" instead of at "endobj".
bool CAnnot::copyArrayElements(CDestFile& out, CSourFile& reader)
{
    directArray = true;
    return copyLoop(out, reader, true);
}

// Text is copied late. The variable copied is the source offset up to which the output is
// complete, and tokenEnd is the end of the last token dealt with. A token that stays as it is only
// moves tokenEnd. A token that changes first flushes what stands before it, then writes its
// replacement and sets both offsets past the old value. In "/Rect [0 0 10 10] /F 4" the key is
// flushed, the moved array written, and both offsets stand before " /F". If copied stayed behind,
// the old array would follow the new one.
bool CAnnot::copyLoop(CDestFile& out, CSourFile& reader, bool untilBracket)
{
    std::string& text = out.outputText();
    const Matrix6 m = reader.pageMatrix;
    const int rotation = reader.currentPageRotate;
    const bool rotated = (rotation / 90) % 4 != 0;
    const int64_t start = reader.tell();
    skipComments(reader);
    // An array (the holder, or the page's own array) holds annotations
    // written in it, each kept or dropped by its subtype.
    const bool arrayBody = untilBracket || reader.peek() == '[';
    // Comments passed over while looking for "[" belong to the copied text, so reading starts
    // again in front of them.
    reader.seek(start);
    ElementInfo info = prescanElement(reader, 0);
    // An object without /Type is treated as an annotation, which matters below when /P is judged.
    const std::string objectType = info.type.empty() ? "/Annot" : info.type;

    int64_t copied = start;
    int64_t tokenEnd = start;
    std::string key;
    std::string prev;
    int depth = 0;
    int element = 0;
    bool dropNextValue = false; // the key of a reference to drop was left out
    bool inAction = false;
    int actionDepth = 0;
    bool inMK = false;
    int mkDepth = 0;
    bool mkR = false;
    bool in3DA = false;
    bool in3DV = false;
    int depth3D = 0;
    int64_t lengthPos = 0;
    int64_t lengthWidth = 0;
    CStreamType stream(objNum, genNum, originFlags);
    const bool linkAction = (originFlags & ORIGIN_LINK_ACTION) != 0;
    // The arrays ('[', 'K' for a field's /Kids) and dictionaries ('<') open.
    std::vector<char> open;

    const auto flush = [&](int64_t p) {
        if (p > copied) {
            text += reader.bytes(copied, p);
            copied = p;
        }
    };
    // Destinations are found by the holder's object number and the position of the dictionary
    // within it. That position is 0 for an annotation that is an object of its own, as in the walk
    // that recorded them.
    const auto destination = [&]() -> const RenumberEntry* {
        const auto it = out.destRenumberTable.find(RenumberKey{element, objNum, genNum});
        return it == out.destRenumberTable.end() ? nullptr : &it->second;
    };
    const auto writeDestination = [&]() {
        if (const RenumberEntry* d = destination())
            appendReference(text, d->newNum, d->newGen);
        else
            text += " null";
    };

    for (;;) {
        CObjRef ref;
        // References are tried before single tokens; otherwise "12 0 R" would be read as three
        // tokens and keep its source number.
        if (ref.parse(reader)) {
            const int64_t r = reader.tell();
            flush(tokenEnd);
            if (inMK && mkDepth == 0)
                inMK = false;
            if (key == "/Length") {
                // The final length is not known yet, so blanks as wide as the reference hold its
                // place: " 12 0 R" leaves seven.
                lengthPos = static_cast<int64_t>(text.size());
                lengthWidth = r - tokenEnd;
                text.append(static_cast<size_t>(lengthWidth), ' ');
            } else if (dropNextValue) {
                // /Annots or the page back-reference: key and value go.
            } else if (key == "/Dest") {
                writeDestination();
            } else if (key == "/D" && (inAction || linkAction) && destination()) {
                writeDestination();
            } else if (const RenumberEntry* entry = out.newNumber(ref.refNum, ref.refGen)) {
                appendReference(text, entry->newNum, entry->newGen);
            } else if (open.empty() ? untilBracket : open.back() == 'K') {
                // In the annotation array, or a field's kids, a reference
                // to what is not copied goes; elsewhere it becomes null.
            } else {
                text += " null ";
            }
            dropNextValue = false;
            copied = tokenEnd = r;
            // This value becomes prev on the next pass, so that the following token is not taken
            // for the value of the old key.
            key = "R"; // the value is dealt with
            continue;
        }
        prev = key;
        readToken(reader, key);
        if (key.empty() || reader.fail())
            return false;
        const int64_t after = reader.tell();
        // The token is the source text itself, so its length gives its start, without the blanks
        // or comments before it.
        const int64_t tokenStart = after - static_cast<int64_t>(key.size());
        dropNextValue = false;

        // A direct destination: the reserved object in its place.
        if (prev == "/Dest" || (prev == "/D" && (inAction || linkAction) && destination())) {
            // The first token of the value has been read already. The reader goes back to the end
            // of the key so that skipValue passes the value as a whole, be it an array, a name or
            // a string.
            flush(tokenEnd);
            writeDestination();
            reader.seek(tokenEnd);
            if (!skipValue(reader, PageImportLimits::kMaxNestingDepth))
                return false;
            copied = tokenEnd = reader.tell();
            key = "]";
            continue;
        }
        if (untilBracket && open.empty() && key == "]") {
            // The closing bracket is not written, but the reader is left behind it.
            flush(tokenStart);
            reader.seek(after);
            return true;
        }

        // Nesting.
        if (key == "[") {
            // The annotation array itself, or a field's kids: an element
            // that is not copied goes.
            open.push_back(prev == "/Kids" || (arrayBody && open.empty() && depth == 0) ? 'K' : '[');
            if (static_cast<int>(open.size()) > PageImportLimits::kMaxNestingDepth)
                return false;
        } else if (key == "]") {
            if (!open.empty())
                open.pop_back();
        } else if (key == "<<") {
            open.push_back('<');
            if (depth == 0 && arrayBody) {
                // An annotation written in the array: kept by its subtype.
                info = prescanElement(reader, 1);
                if (!elementKept(info, reader)) {
                    flush(tokenStart);
                    if (!walkDictionary(reader, [](const std::string&) { return KeyResult::Skip; }))
                        return false;
                    copied = tokenEnd = reader.tell();
                    ++element;
                    continue;
                }
            }
            if (++depth > PageImportLimits::kMaxNestingDepth)
                return false;
            // Only an action written in place gets here. Its "<<" raises actionDepth to 1, and /D
            // counts as a destination until the matching ">>".
            if (prev == "/A") {
                inAction = true;
                actionDepth = 0;
            }
            if (inAction)
                ++actionDepth;
        } else if (key == ">>") {
            if (!open.empty())
                open.pop_back();
            --depth;
            if (inAction)
                --actionDepth;
            // The number moves on when a dictionary of the outermost level closes, so nested
            // dictionaries do not disturb the lookup of destinations.
            if (depth == 0)
                ++element;
        } else if (inAction && actionDepth <= 0) {
            inAction = false;
        }

        if (key == "/Length") {
            // The stream needs the length now, but the value must also pass through the loop. The
            // reader therefore returns to it, and the next pass handles it as a reference or as a
            // number.
            const int64_t noted = reader.tell();
            if (!stream.readLength(reader))
                return false;
            reader.clear();
            reader.seek(noted);
            tokenEnd = after;
            continue;
        }
        if (prev == "/Length") {
            // A direct length: its place is kept for the length written.
            flush(tokenEnd);
            lengthPos = static_cast<int64_t>(text.size());
            flush(after);
            // The width takes in the blank before the digits: for "/Length 120" it is 4.
            lengthWidth = after - tokenEnd;
            tokenEnd = after;
            continue;
        }
        // After /H or /Subtype, /P is a value and not the key of the page reference, so it must
        // stay.
        if (key == "/Annots" || (key == "/P" && prev != "/H" && prev != "/Subtype" && depth == 1
                                 && (info.type.empty() ? objectType : info.type) == "/Annot")) {
            // The key goes, with the value after it (a reference, or an
            // array of them), unless the /P is no reference.
            CObjRef value;
            const bool isRef = value.parse(reader);
            // The look ahead is undone in both cases. A reference is then read again by the next
            // pass, which drops it.
            reader.seek(after);
            if (key == "/Annots" || isRef) {
                flush(tokenEnd);
                copied = tokenEnd = after;
                dropNextValue = true;
                if (key == "/Annots" && !isRef) {
                    if (!skipValue(reader, PageImportLimits::kMaxNestingDepth))
                        return false;
                    copied = tokenEnd = reader.tell();
                    dropNextValue = false;
                }
                continue;
            }
        }
        if (key == "endobj" || key == "stream" || key == "(" || key == "<") {
            // The token itself goes out as well; what follows it is written by the string, the
            // stream or the end of the object.
            flush(after);
            if (key == "stream") {
                if (!stream.parse(reader) || !stream.writeData(out, reader, lengthPos, lengthWidth))
                    return false;
                copied = tokenEnd = reader.tell();
                continue;
            }
            if (key == "(" || key == "<") {
                CStringType string(objNum, genNum, originFlags);
                readStringOfCopy(string, reader, key == "<");
                // The font size in the default appearance has to follow the scale of the page. The
                // byte count is set again because the new number may have more or fewer digits.
                if (prev == "/DA") {
                    scaleFontSize(string.bytes, m);
                    string.byteCount = static_cast<int32_t>(string.bytes.size());
                }
                string.write(out, reader);
                copied = tokenEnd = reader.tell();
                key = "()";
                continue;
            }
            text += '\n';
            // Marks the end of the object's text before success is reported.
            out.currentObjectEnd = text.size();
            return true;
        }

        // On a turned page /MK needs an /R that makes up for the turn. Nothing in it reaches the
        // geometry step below.
        if (inMK && rotated) {
            if (key == "<<") {
                ++mkDepth;
            } else if (key == ">>") {
                if (--mkDepth <= 0) {
                    inMK = false;
                    // Without an /R the old angle was 0, so on a page turned by 90 the entry "/R
                    // 270" is added. The flush stops before ">>", which follows with the next one.
                    if (!mkR) {
                        flush(tokenStart);
                        text += "/R " + std::to_string(normalizedAngle(360 - rotation));
                    }
                }
            } else if (key == "/R" && mkDepth == 1) {
                flush(after);
                int32_t r = 0;
                if (!readIntValue(reader, r))
                    return false;
                text += ' ';
                // The page's turn is taken off the angle: 180 on a page turned by 90 becomes 90.
                text += std::to_string(normalizedAngle(r - rotation + 360));
                mkR = true;
                copied = tokenEnd = reader.tell();
                continue;
            } else if (mkDepth == 0) {
                inMK = false; // /MK given by reference
            }
            tokenEnd = after;
            continue;
        }

        if (in3DA || in3DV) {
            if (key == "<<")
                ++depth3D;
            else if (key == ">>" && --depth3D <= 0) {
                if (in3DV)
                    in3DV = false;
                else
                    in3DA = false;
            }
        }
        if (key == "/MK") {
            inMK = true;
            mkDepth = 0;
            mkR = false;
        } else if (key == "/3DA") {
            in3DA = true;
            depth3D = 0;
        } else if (key == "/3DV") {
            in3DV = true;
            depth3D = 0;
        } else if (isGeometryKey(key) && !(key == "/L" && in3DA)) {
            // The key goes out unchanged, and writeGeometry reads the whole value, so the numbers
            // never pass through the loop as tokens.
            flush(after);
            if (!writeGeometry(text, reader, key, m, rotation, info.annotFlags))
                return false;
            copied = tokenEnd = reader.tell();
            key = "]";
            continue;
        }
        // Nothing to change: the token waits and goes out with the next flush.
        tokenEnd = after;
    }
}

} // namespace RynPageImportNS
