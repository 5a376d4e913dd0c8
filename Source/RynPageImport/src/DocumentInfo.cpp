// The catalog, the mark information and the document information
// dictionary of a source.

#include "Catalog.h"
#include "DictionaryWalk.h"
#include "FileInfo.h"
#include "ObjectLocation.h"
#include "ObjectTokens.h"
#include "SourceFile.h"

namespace RynPageImportNS {

namespace {

// Leaves marked untouched when there is no /Marked key; a value other than "true" sets it to
// false.
bool readMarkDictionary(CSourFile& reader, bool& marked)
{
    return walkDictionary(reader, [&](const std::string& key) {
        if (key != "/Marked")
            return KeyResult::Skip;
        std::string token;
        readTokenSkippingComments(reader, token);
        marked = token == "true";
        return KeyResult::Consumed;
    });
}

// A value that is not a reference fails the whole walk, so a catalog with /Pages written inline
// does not parse; key is then unchanged.
KeyResult readRefInto(CSourFile& reader, ObjKey& key)
{
    CObjRef ref;
    if (!ref.parse(reader))
        return KeyResult::Fail;
    key.objNum = ref.refNum;
    key.genNum = ref.refGen;
    return KeyResult::Consumed;
}

} // namespace

bool CMarkInfo::parse(CSourFile& reader)
{
    CObjRef ref;
    if (ref.parse(reader))
        return followReference(reader, ref, [this](CSourFile& at) {
            return beginsCompound(at) && readMarkDictionary(at, marked);
        });
    const int64_t at = reader.tell();
    std::string token;
    readTokenSkippingComments(reader, token);
    if (token == "<<")
        return readMarkDictionary(reader, marked);
    // Not a dictionary (null, say): nothing is marked.
    reader.clear();
    // The first token may have opened an array, so the reader goes back for skipValue to pass the
    // whole value; otherwise "[1 2]" would leave its contents to the caller's walk.
    reader.seek(at);
    return skipValue(reader);
}

bool CCatalog::parse(CSourFile& reader)
{
    // Taken before the walk because namesPending is rewritten after it. When it was set on entry,
    // this pass only looks for /Names and leaves the references and mark information as they are.
    const bool onlyNames = namesPending;
    bool namesMet = false;
    const bool ok = enterObjectBody(reader) && walkDictionary(reader, [&](const std::string& key) {
        if (key == "/Names") {
            // The name dictionary is read where a page needs it.
            namesMet = true;
            return KeyResult::Skip;
        }
        if (onlyNames)
            return KeyResult::Skip;
        if (key == "/Pages")
            return readRefInto(reader, pagesRef);
        if (key == "/Metadata")
            return readRefInto(reader, metadataRef);
        if (key == "/MarkInfo")
            return markInfo.parse(reader) && reader.good() ? KeyResult::Consumed : KeyResult::Fail;
        // /AcroForm is read where a page keeps a field.
        return KeyResult::Skip;
    });
    // Set from this walk even when it failed, so it tells whether /Names was met before the end.
    namesPending = namesMet;
    parsed = ok;
    return ok;
}

bool CInfo::parse(CSourFile& reader)
{
    const bool ok = enterObjectBody(reader) && walkDictionary(reader, [&](const std::string& key) {
        static const char* const keys[] = {"/Title",   "/Author",   "/Subject",      "/Keywords", "/Creator",
                                           "/Producer", "/Trapped", "/CreationDate", "/ModDate"};
        for (const char* k : keys)
            if (key == k)
                return readInfoValue(reader, key, *this) && reader.good() ? KeyResult::Consumed
                                                                           : KeyResult::Fail;
        return KeyResult::Skip;
    });
    // Stays true once a parse has succeeded, even if a later one fails, unlike the catalog's
    // parsed, which follows the latest call.
    loaded = loaded || ok;
    return ok;
}

} // namespace RynPageImportNS
