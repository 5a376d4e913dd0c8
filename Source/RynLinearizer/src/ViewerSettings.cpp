/*
 * Reads viewer preferences, the destination shown on opening, a name object and the base of URIs.
 * Each parse looks up its object by its own number through readOwnObject, which passes the body to
 * a lambda that does the reading. The dictionary readers take one token after another and pass
 * over those they do not know, so an absent key leaves its field as it was. Preferences go into a
 * record and a range list held by pointer, and without the record nothing is read.
 */
#include "ViewerSettings.h"

#include "LinearizerError.h"
#include "SourceFile.h"
#include "SourceTokens.h"

#include <array>
#include <istream>
#include <string_view>

namespace RynLinearizer {

namespace {

// The object's body through the map, in the file or in an object stream;
// false when it has no entry in use.
bool readOwnObject(CObj& object, std::istream& in, bool fileOnly, const std::function<bool(std::istream&)>& read)
{
    const XrefEntry entry = object.locateEntry(object.objNum, object.genNum);
    // A first value of 0 counts as no entry, whatever the entry's type.
    if (entry.type() == kXrefFree || entry.first == 0)
        return false;
    // With fileOnly set, an object kept in an object stream is refused too; the viewer preferences
    // ask for this.
    if (fileOnly && entry.type() != kXrefInUse)
        return false;
    return object.readReferencedObject(in, object.objNum, object.genNum, read);
}

// The next token of a dictionary: false at its ">>"; LINERR_BAD_DATA at
// "endobj" and at the end of the data.
bool nextEntry(std::istream& in, std::string& token)
{
    readToken(in, token);
    if (token == "endobj")
        fail(LINERR_BAD_DATA);
    return token != ">>";
}

// The code is the place in the table, so "/TrimBox" gives 3. An unknown name gives 0, the same as
// "/CropBox".
int32_t boxCode(const std::string& name)
{
    static constexpr std::array<std::string_view, 5> kBoxes = {"/CropBox", "/MediaBox", "/ArtBox", "/TrimBox",
                                                               "/BleedBox"};
    for (size_t i = 0; i < kBoxes.size(); ++i)
        if (kBoxes[i] == name)
            return int32_t(i);
    return 0;
}

// A number of a destination: "null" keeps the viewer's value.
float destinationNumber(std::istream& in)
{
    std::string token;
    readToken(in, token);
    if (token == "null")
        return kKeepValue;
    try {
        size_t used = 0;
        const float value = std::stof(token, &used);
        // The whole token must be a number: for "12abc" stof uses 2 of 5 characters and the value
        // is refused. Text without a number, or one out of range, makes stof throw and ends at the
        // same error.
        if (used == token.size())
            return value;
    } catch (const std::exception&) {
    }
    fail(LINERR_BAD_DATA);
}

} // namespace

// ------------------------------------------------------ Viewer preferences

bool CViewPrefer::parse(std::istream& in)
{
    return readOwnObject(*this, in, true, [this](std::istream& body) { return readPreferences(body); });
}

bool CViewPrefer::readPreferences(std::istream& in)
{
    if (record == nullptr)
        return false;
    ViewPreference& r = *record;
    std::string token;
    std::string value;
    while (nextEntry(in, token)) {
        bool* flag = token == "/HideToolbar" ? &r.hideToolbar
            : token == "/HideMenubar"        ? &r.hideMenubar
            : token == "/HideWindowUI"       ? &r.hideWindowUI
            : token == "/FitWindow"          ? &r.fitWindow
            : token == "/CenterWindow"       ? &r.centerWindow
            : token == "/DisplayDocTitle"    ? &r.displayDocTitle
                                             : nullptr;
        int32_t* area = token == "/ViewArea" ? &r.viewArea
            : token == "/ViewClip"           ? &r.viewClip
            : token == "/PrintArea"          ? &r.printArea
            : token == "/PrintClip"          ? &r.printClip
                                             : nullptr;
        if (flag != nullptr) {
            readToken(in, value);
            *flag = value == "true";
        } else if (area != nullptr) {
            readToken(in, value);
            *area = boxCode(value);
        } else if (token == "/Direction") {
            readToken(in, value);
            r.rightToLeft = value == "/R2L";
        } else if (token == "/PrintScaling") {
            readToken(in, value);
            r.printScaling = value == "/None" ? 1 : 0;
        } else if (token == "/Duplex") {
            readToken(in, value);
            r.duplex = value == "/none" ? 0 : value == "/Simplex" ? 1 : value == "/DuplexFlipShortEdge" ? 2 : 3;
        } else if (token == "/PickTrayByPDFSize") {
            readToken(in, value);
            // Three states keep a stated false (1) apart from a value that is neither word (0).
            r.pickTrayByPDFSize = value == "false" ? 1 : value == "true" ? 2 : 0;
        } else if (token == "/NumCopies") {
            readToken(in, value);
            // At most nine digits are taken, so the largest value, 999999999, fits an int and stoi
            // cannot overflow. Any other value leaves the number of copies unchanged.
            if (!value.empty() && value.size() < 10 && isAllDigits(value))
                r.numCopies = std::stoi(value);
        } else if (token == "/NonFullScreenPageMode") {
            readToken(in, value);
            static constexpr std::array<std::string_view, 5> kModes = {"/UseNone", "/UseOutlines", "/UseThumbs",
                                                                        "/UseOC", "/UseAttachments"};
            size_t i = 0;
            while (i < kModes.size() && kModes[i] != value)
                ++i;
            // Unlike an unknown box name, an unknown mode has no fallback and ends the reading
            // with an error.
            if (i == kModes.size())
                fail(LINERR_BAD_DATA);
            r.nonFullScreenPageMode = int32_t(i);
        } else if (token == "/PrintPageRange") {
            std::vector<int32_t> numbers;
            // The loop runs until the opening bracket is closed, or for a single token when there
            // is no bracket. [1 3 5 6] gives four numbers, which make two ranges.
            int depth = 0;
            do {
                readToken(in, value);
                if (value == "[")
                    ++depth;
                else if (value == "]")
                    --depth;
                else if (!value.empty() && value.size() < 10 && isAllDigits(value))
                    numbers.push_back(std::stoi(value));
                else
                    break;
            } while (depth > 0);
            // An odd count cannot form pairs, so the list is dropped and the record keeps its
            // earlier ranges.
            if (numbers.size() % 2 == 0 && ranges != nullptr) {
                *ranges = std::move(numbers);
                r.printPageRangeCount = int32_t(ranges->size() / 2);
                // The record points into the storage of ranges, so the pointer is taken after the
                // move, and it holds only while that list lives and is not changed.
                r.printPageRanges = ranges->empty() ? nullptr : ranges->data();
            }
            // The token that broke the loop may be the dictionary's own end. It is already
            // consumed, so going on would read past the dictionary.
            if (value == ">>")
                return true;
        }
    }
    return true;
}

// ---------------------------------------------------------- Open action

bool COpenAction::parse(std::istream& in)
{
    return readOwnObject(*this, in, false, [this](std::istream& body) { return readDestination(body); });
}

// Finds the first array, either bare or inside an action. For "<< /S /GoTo /D [" the "<<" raises
// depth to 1, the names are passed over and "[" ends the search. When there is no array it mostly
// returns true with page and position untouched, so true does not mean that a destination was
// found.
bool COpenAction::readDestination(std::istream& in)
{
    std::string token;
    int depth = 0; // dictionaries of an action around the array
    for (bool first = true;; first = false) {
        readToken(in, token);
        if (token == "[")
            break;
        if (token == "endobj")
            fail(LINERR_BAD_DATA);
        if (token == "(" || token == "<") {
            // A named destination: no array to read. Its text is passed
            // over, so that a ">>" in it does not end anything.
            skipStringValue(in, owner, token);
            if (depth == 0)
                return true;
        } else if (first && token != "<<") {
            return true; // a name or another value that is no destination
        } else if (token == "<<") {
            ++depth;
        } else if (token == ">>") {
            if (--depth <= 0)
                return true;
        } else if (token == "]") {
            return true;
        }
    }
    CObjRef reference(owner);
    if (reference.parse(in)) {
        page = XrefKey{reference.refObjNum, reference.refGenNum, 0};
    } else {
        // The page is a reference or null; a plain page number is refused as bad data. This relies
        // on CObjRef::parse giving back what it read when there is no reference.
        readToken(in, token);
        if (token != "null")
            fail(LINERR_BAD_DATA);
        page = XrefKey{};
    }
    readToken(in, token);
    static constexpr std::array<std::string_view, 7> kFits = {"/XYZ", "/Fit", "/FitH", "/FitV", "", "/FitB", "/FitBH"};
    int32_t fit = 5;
    // The code is the place in the table plus one, so "/XYZ" is 1 and "/FitB" is 6. A name that
    // matches nothing keeps 5, the form with four numbers.
    for (size_t i = 0; i < kFits.size(); ++i)
        if (!kFits[i].empty() && kFits[i] == token)
            fit = int32_t(i) + 1;
    if (token == "/FitBV")
        fit = 8;
    position.kind = fit;
    // Kind 1 takes three numbers, 5 takes four, 2 and 6 none, and 3, 4, 7 and 8 one. "/XYZ 0 792
    // null" gives kind 1 with 0, 792 and kKeepValue.
    const int count = fit == 1 ? 3 : fit == 5 ? 4 : fit == 2 || fit == 6 ? 0 : 1;
    for (int i = 0; i < count; ++i)
        position.values[i] = destinationNumber(in);
    // The rest of an action dictionary is read to its end; a plain array
    // ends at its bracket, so that the keys after it stay for the caller.
    if (depth == 0) {
        do
            readToken(in, token);
        while (token != "]");
        return true;
    }
    while (depth > 0) {
        readToken(in, token);
        // The destination is complete by now, so an early "endobj" is accepted here, while in the
        // search above it is an error.
        if (token == "endobj")
            return true;
        if (token == "<<") {
            ++depth;
        } else if (token == ">>") {
            --depth;
        } else if (token == "(" || token == "<") {
            // The text of a string is skipped as a whole, or a ">>" in it would lower the depth
            // too early.
            skipStringValue(in, owner, token);
        }
    }
    return true;
}

// ---------------------------------------------------------------- Names

bool CNameObject::parse(std::istream& in)
{
    return readOwnObject(*this, in, false, [this](std::istream& body) {
        // An object without a value yields "endobj" as its first token, which must not be taken
        // for a name.
        readToken(body, name);
        return !name.empty() && name != "endobj";
    });
}

// ------------------------------------------------------------------ URI

bool CURIAction::parse(std::istream& in)
{
    return readOwnObject(*this, in, false, [this](std::istream& body) { return readUri(body); });
}

bool CURIAction::readUri(std::istream& in)
{
    std::string token;
    while (nextEntry(in, token)) {
        if (token == "/Base") {
            readToken(in, token);
            if (token != "(" && token != "<")
                continue;
            CStringType value(owner, objNum, genNum, 0);
            // The opening mark is already consumed, so the kind of string must be set before parse
            // reads on from there.
            value.isHex = token == "<";
            value.parse(in);
            base = value.bytes;
            hexForm = value.isHex;
        }
    }
    // A dictionary without /Base is accepted as well, and base then keeps its earlier value.
    return true;
}

} // namespace RynLinearizer
