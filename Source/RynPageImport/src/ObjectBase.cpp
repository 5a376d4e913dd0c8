/*
 * Finds objects of a source file through its object table and either parses them or copies them as
 * text into an output. loadObject and copyObject look the entry up on the main reader, then work
 * on the file itself or, for an object held in an object stream, on a temporary reader over its
 * extracted text. copyObject checks the header and passes the body to copyBody, whose default
 * version runs copyBodyWith, the token loop that renumbers references and rewrites strings and
 * streams. Reader position and state are shared throughout, so a failed attempt clears the state
 * and, where text is read again, seeks back.
 */
#include "ObjectBase.h"

#include "DestFile.h"
#include "DictionaryWalk.h"
#include "ObjectLocation.h"
#include "ObjectTable.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "SourceFile.h"
#include "StreamType.h"
#include "StringType.h"
#include "rynpageimport_findingvalue/PageImportErrors.h"

#include <memory>
#include <vector>

namespace RynPageImportNS {

namespace {

// A reader over an object taken from an object stream, with the options
// of the main reader.
std::unique_ptr<CSourFile> objectStreamReader(CSourFile& main, std::string text)
{
    auto temp = std::make_unique<CSourFile>(std::move(text), &main);
    temp->objectStreamReader = true;
    temp->annotsEnable = main.annotsEnable;
    temp->acroFormsEnable = main.acroFormsEnable;
    return temp;
}

} // namespace

// The result of parse is dropped, so a caller has to learn of a failure from the reader's state or
// the object's own fields.
void CFileBlock::loadObject(CSourFile& reader)
{
    parse(reader);
}

bool CFileBlock::writeFromCurrentSource(CDestFile&)
{
    return false;
}

CFileBlock::~CFileBlock() = default;

CObj::~CObj() = default;

bool CObj::parse(CSourFile&)
{
    return true;
}

bool CObj::write(CDestFile&, CSourFile&)
{
    return false;
}

bool CObj::writeFromCurrentSource(CDestFile&)
{
    return false;
}

// The lookup goes through the main reader even when reader is a temporary one, because the entry's
// offset refers to the file and not to extracted text.
void CObj::loadObject(CSourFile& reader)
{
    if (!(kindFlags & OBJ_INDIRECT)) {
        parse(reader);
        return;
    }
    CSourFile& main = reader.mainReader();
    const XrefEntry entry = findEntry(main, objNum, genNum, originFlags);
    if (entry.type == 2) {
        kindFlags |= OBJ_FROM_OBJSTM;
        std::string text;
        // For a type 2 entry, offset is the number of the containing object stream and streamIndex
        // the place within it.
        if (!extractObject(main, text, entry.offset, entry.streamIndex, objNum, genNum)) {
            main.clear();
            return;
        }
        // The temporary reader is gone when this call returns, so the object keeps a pointer to
        // the main one.
        fileReader = &main;
        const auto temp = objectStreamReader(main, std::move(text));
        if (!parse(*temp))
            main.clear();
        return;
    }
    main.seek(entry.offset);
    // Both checks move the reader, so their order matters: header first, then the opening of the
    // compound. An object of another kind, such as a bare number, is not parsed.
    if (!readHeader(main) || !beginsCompound(main))
        return;
    parse(main);
}

bool CObj::copyObject(CDestFile& out, CSourFile& reader)
{
    CSourFile& main = reader.mainReader();
    const XrefEntry entry = findEntry(main, objNum, genNum, originFlags);
    // A failure left over from earlier reading must not make this copy fail.
    main.clear();
    if (entry.type == 2) {
        kindFlags |= OBJ_FROM_OBJSTM;
        std::string text;
        if (!extractObject(main, text, entry.offset, entry.streamIndex, objNum, genNum)) {
            main.clear();
            return false;
        }
        fileReader = &main;
        const auto temp = objectStreamReader(main, std::move(text));
        // A body copied from an object stream has to see the same page matrix and rotation as one
        // copied straight from the file.
        temp->pageMatrix = main.pageMatrix;
        temp->currentPageRotate = main.currentPageRotate;
        if (!readHeader(*temp))
            return false;
        return copyBody(out, *temp);
    }
    main.seek(entry.offset);
    if (readHeader(main))
        return copyBody(out, main);
    main.clear();
    main.seek(entry.offset);
    std::string token;
    readToken(main, token);
    return false;
}

bool CObj::readHeader(CSourFile& reader)
{
    int32_t num = 0;
    int32_t gen = 0;
    if (!reader.readInt(num) || !reader.readInt(gen))
        return false;
    std::string token;
    readToken(reader, token);
    if (token != "obj")
        return false;
    // The body copy starts where this leaves the reader, so comments between "obj" and the body do
    // not reach the output.
    skipComments(reader);
    return true;
}

bool CObj::skipTo(CSourFile& reader, const std::string& token)
{
    if (reader.fail())
        throw CFileError();
    std::string text;
    // The loop ends at a match or by throwing, so a returned value is true.
    for (;;) {
        readToken(reader, text);
        if (reader.fail())
            throw CFileError();
        if (text == token)
            return true;
    }
}

bool CObjRef::parse(CSourFile& reader)
{
    const int64_t at = reader.tell();
    int32_t num = 0;
    int32_t gen = 0;
    // The three parts must all match. In "[0 0 612 792]" the first two integers read well, but the
    // next character is 6 and not R, so the reader goes back and the caller sees the first 0
    // again.
    if (reader.readInt(num) && reader.readInt(gen) && reader.getNonBlank() == 'R') {
        refNum = num;
        refGen = gen;
        isRef = true;
        return true;
    }
    reader.clear();
    reader.seek(at);
    return false;
}

bool CObj::copyBody(CDestFile& out, CSourFile& reader)
{
    return copyBodyWith(out, reader, CopyRules{});
}

// Copies in runs: source text is passed on unchanged until a token needs other treatment, at which
// point the run is written out and a new one starts behind the replaced part.
bool CObj::copyBodyWith(CDestFile& out, CSourFile& reader, const CopyRules& rules)
{
    std::string& text = out.outputText();
    // Only an object stored in the file is bounded by the next object's
    // start; an extracted one ends at the "endobj" written after it.
    const bool bounded =
        !reader.objectStreamReader && entryType(reader, objNum, genNum, originFlags) == 1;
    int64_t limit = 0;
    if (bounded) {
        buildObjectStarts(reader);
        limit = nextObjectStart(reader, objNum, genNum, originFlags);
    }
    // Three source positions drive the copy. Text before flushed is dealt with; lastEnd is the end
    // of the newest token and prevEnd the end of the one before. The newest token is held back
    // because it may be a key that has to go with its value.
    int64_t flushed = reader.tell();
    int64_t lastEnd = flushed;
    int64_t prevEnd = flushed;
    std::string a; // the current token
    std::string b; // the token before it
    int64_t lengthPos = 0;
    int64_t lengthWidth = 0;
    CStreamType stream(objNum, genNum, originFlags);
    // The arrays and dictionaries open at the reader: '[' an array, 'A' the
    // array of /Annots or /Fields, '<' a dictionary.
    std::vector<char> open;

    const auto flushTo = [&](int64_t p) {
        // A position at or before flushed writes nothing, so no source text is written twice.
        if (p > flushed) {
            text += reader.bytes(flushed, p);
            flushed = p;
        }
    };
    // An object without "endobj" that runs into the next object keeps its
    // text up to that object's start.
    const auto endAtLimit = [&]() {
        flushTo(limit);
        text += '\n';
        out.currentObjectEnd = text.size();
        return true;
    };

    for (;;) {
        CObjRef ref;
        // With keepNumbers set no reference is recognized, and its number, generation and R pass
        // through as plain tokens.
        if (!out.keepNumbers)
            ref.loadObject(reader);
        if (ref.isRef) {
            const int64_t r = reader.tell();
            b = a;
            a.clear();
            // In "/Parent 3 0 R" this writes up to the end of the token before /Parent. The key is
            // still pending, and each branch below decides whether it follows.
            flushTo(prevEnd);
            const auto keepTokenBefore = [&]() {
                if (lastEnd > prevEnd)
                    text += reader.bytes(prevEnd, lastEnd);
            };
            const char inside = open.empty() ? 0 : open.back();
            if (b == "/Length") {
                keepTokenBefore();
                lengthPos = static_cast<int64_t>(text.size());
                // The reference is replaced by blanks of the same width as a place for the new
                // length: for "/Length 12 0 R" that is 7, the leading space included.
                lengthWidth = r - lastEnd;
                text.append(static_cast<size_t>(lengthWidth), ' ');
            } else if (const RenumberEntry* entry = out.newNumber(ref.refNum, ref.refGen)) {
                keepTokenBefore();
                text += ' ';
                text += std::to_string(entry->newNum);
                text += ' ';
                text += std::to_string(entry->newGen);
                text += " R";
            } else if (rules.nullForLost) {
                keepTokenBefore();
                text += " null ";
            } else if (inside == '[' || inside == 0) {
                // A reference to an object that is not copied: an element of
                // an array (or a whole value) becomes null, so that the
                // array keeps its length and its brackets.
                keepTokenBefore();
                // A reference just before this one has set prevEnd equal to lastEnd, so nothing is
                // pending; for the first element the pending token is the "[", which must not be
                // lost.
                text += " null";
            } else if (inside == 'A' || b == "<<") {
                // In /Annots and /Fields the reference alone goes.
                keepTokenBefore();
            }
            // In a dictionary the key goes with its value.
            reader.seek(r);
            // Moving flushed past the reference also drops a pending token that no branch has
            // written; this is how a key disappears together with its lost value.
            flushed = lastEnd = prevEnd = r;
            if (bounded && r > limit)
                return endAtLimit();
            continue;
        }

        b = a;
        readToken(reader, a);
        if (a.empty() || reader.fail())
            return false; // the data ended (or a token was too long) before "endobj"

        if (a == "/Length") {
            const int64_t noted = reader.tell();
            // readLength takes in the value, so the reader returns to the end of the key
            // afterwards and the loop meets the value again as ordinary text.
            if (!stream.readLength(reader))
                return false;
            reader.clear();
            reader.seek(noted);
        } else if (b == "/Length") {
            // a is the direct value: the place of its text is kept for the
            // length written with the data.
            const int64_t s = reader.tell();
            flushTo(lastEnd);
            lengthPos = static_cast<int64_t>(text.size());
            lengthWidth = s - lastEnd;
            const int64_t valueStart = lastEnd;
            lastEnd = s;
            // The value is read a second time as a plain token. By then b is no longer "/Length",
            // so this branch is not entered again, and the original digits are copied at
            // lengthPos.
            reader.seek(valueStart);
            continue;
        } else if (a == "endobj" || a == "stream" || a == "(" || a == "<") {
            flushTo(reader.tell());
            if (a == "stream") {
                // The data goes through the stream object and not the token loop, since its bytes
                // could look like tokens. Copying resumes behind it and runs on to "endobj".
                if (!stream.parse(reader) || !stream.writeData(out, reader, lengthPos, lengthWidth))
                    return false;
                flushed = lastEnd = prevEnd = reader.tell();
                continue;
            }
            if (a == "(" || a == "<") {
                CStringType string(objNum, genNum, originFlags);
                // True while copying the very object that is the output's security dictionary; a
                // number of 0 means the output has none.
                string.inOutputEncrypt = rules.outputSecurityStrings && out.outputSecurity.objNum > 0
                    && out.outputSecurity.objNum == objNum && out.outputSecurity.genNum == genNum;
                readStringOfCopy(string, reader, a == "<");
                string.write(out, reader);
                flushed = lastEnd = prevEnd = reader.tell();
                continue;
            }
            text += '\n';
            out.currentObjectEnd = text.size();
            // One of the two ways a copy succeeds; the other is endAtLimit. Both record where the
            // object's text ends in currentObjectEnd.
            return true;
        } else if (rules.dropPageEntries && open.size() == 1
                   && (a == "/Annots" || a == "/Contents" || a == "/MediaBox" || a == "/CropBox")) {
            // The key and its whole value go; the text before the key stays.
            flushTo(lastEnd);
            // With open.size() at 1 the key belongs to the outer dictionary, so a /MediaBox inside
            // a nested one is kept.
            if (!skipValue(reader, PageImportLimits::kMaxNestingDepth))
                return false;
            // The blank keeps the tokens on both sides of the gap apart.
            text += ' ';
            a.clear();
            flushed = lastEnd = prevEnd = reader.tell();
            continue;
        } else if (rules.annotsArrays && (a == "/Fields" || a == "/Annots")) {
            const int c = reader.getNonBlank();
            if (c == '[') {
                // Taking in the "[" here puts the key and its bracket before prevEnd, so both are
                // written even if every reference inside is lost: "/Annots [3 0 R]" becomes
                // "/Annots []". A value that is not an array is put back and handled as usual.
                lastEnd = reader.tell();
                open.push_back('A');
            } else if (c >= 0) {
                reader.unget();
            }
        } else if (a == "[") {
            open.push_back('[');
        } else if (a == "<<") {
            open.push_back('<');
        } else if ((a == "]" || a == ">>") && !open.empty()) {
            open.pop_back();
        }
        if (static_cast<int>(open.size()) > PageImportLimits::kMaxNestingDepth)
            return false;

        // The older token is now certain to be kept, and the one just read becomes the pending
        // one.
        prevEnd = lastEnd;
        lastEnd = reader.tell();
        // With limit 900 and a token ending at 905, the token has run into the next object, so the
        // text is cut at 900.
        if (bounded && reader.tell() > limit)
            return endAtLimit();
    }
}

} // namespace RynPageImportNS
