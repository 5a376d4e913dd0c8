/*
 * Reaches the bodies of PDF objects and reads values that stand directly or behind a reference.
 * locateObject looks the object up in the table, then either moves the main reader to its offset
 * or has extractObject cut its text out of a decoded object stream and opens a temporary reader
 * over that text. followReference wraps this in a cycle guard and puts the positions back, and the
 * value readers call themselves through it until they meet a direct value. Decoded streams are
 * kept in the main reader's objectStreams cache.
 */
#include "ObjectLocation.h"

#include "ObjectTable.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "SourceFile.h"
#include "StreamType.h"
#include "StringType.h"

#include <charconv>

namespace RynPageImportNS {

namespace {

// Restores a reader's position (and clears its state) on every way out.
class PositionKeeper {
public:
    // The position is taken here, so a keeper has to be declared before the first seek it is meant
    // to undo.
    explicit PositionKeeper(CSourFile& reader) : reader_(reader), at_(reader.tell()) {}
    PositionKeeper(const PositionKeeper&) = delete;
    PositionKeeper& operator=(const PositionKeeper&) = delete;
    ~PositionKeeper()
    {
        reader_.clear();
        reader_.seek(at_);
    }

private:
    CSourFile& reader_;
    int64_t at_;
};

// Reads the object stream's dictionary and data at the main reader's
// position (after its "<<"), decodes the data and indexes its objects.
std::shared_ptr<DecodedObjectStream> readObjectStream(CSourFile& main, int32_t streamNumber)
{
    CStreamType stream(streamNumber, 0, 0);
    StreamKeys keys;
    if (!readStreamObject(main, stream, keys) || keys.type != "/ObjStm")
        return nullptr;
    const bool haveData = keys.haveData;
    const int32_t count = keys.count;
    const int32_t first = keys.first;
    // From here on, data that cannot be used gives an empty index rather than nullptr. The caller
    // caches that result, so later requests for the stream fail without decoding it again.
    auto decoded = std::make_shared<DecodedObjectStream>();
    if (!haveData || count < 0 || count > PageImportLimits::kMaxObjectsPerObjectStream || first < 0
        || static_cast<size_t>(first) > stream.data.size())
        return decoded;
    decoded->data = std::move(stream.data);
    const int64_t size = static_cast<int64_t>(decoded->data.size());
    // The pairs of (object number, offset from /First) come first; the
    // members whose pair cannot be read, or whose text would lie outside
    // the data, cannot be extracted.
    CSourFile header(decoded->data.substr(0, static_cast<size_t>(first)));
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t i = 0; i < count; ++i) {
        int32_t num = 0;
        int32_t offset = 0;
        // A header that ends early keeps the pairs read so far.
        if (!header.readInt(num) || !header.readInt(offset))
            break;
        pairs.emplace_back(num, offset);
    }
    decoded->members.reserve(pairs.size());
    // With first 10, pairs (5, 0) and (6, 20) and 50 bytes of data, object 5 spans 10 to 30 and
    // object 6 spans 30 to 50. If count says 3 but only these two pairs were read, the end of
    // object 6 is unknown and it is marked unusable.
    for (size_t i = 0; i < pairs.size(); ++i) {
        DecodedObjectStream::Member m;
        m.objNum = pairs[i].first;
        // The sum is made in 64 bits, since two int32_t values could overflow in 32.
        m.start = int64_t(first) + pairs[i].second;
        if (i + 1 < pairs.size())
            m.end = int64_t(first) + pairs[i + 1].second;
        else
            m.end = i + 1 == static_cast<size_t>(count) ? size : -1;
        // A bad member is marked with -1 but still stored, so that the positions in members keep
        // matching the index given by the object table. Offsets that run backwards, such as 20
        // then 5, spoil the earlier member, whose end falls before its start.
        if (pairs[i].second < 0 || m.start > size || m.end < m.start || m.end > size)
            m.start = m.end = -1;
        decoded->members.push_back(m);
    }
    return decoded;
}

std::shared_ptr<const DecodedObjectStream> decodedObjectStream(CSourFile& main, int32_t streamNumber)
{
    if (auto kept = main.objectStreams.find(streamNumber))
        return kept;
    // An object stream met again while it is being read (its /Length held
    // in itself, or a stream that names itself) is a cycle.
    const FollowGuard guard(main, streamNumber, -1);
    if (!guard.entered())
        return nullptr;
    // The stream's own entry must place it in the file.
    const XrefEntry entry = findObjectStreamEntry(main, streamNumber);
    // An absent stream number gives type 0 and a stream held in another object stream type 2; both
    // stop here.
    if (entry.type != 1)
        return nullptr;
    std::shared_ptr<DecodedObjectStream> decoded;
    {
        const PositionKeeper keep(main);
        main.seek(entry.offset);
        if (!CObj::readHeader(main) || !beginsCompound(main))
            return nullptr;
        decoded = readObjectStream(main, streamNumber);
    }
    // A nullptr result is not cached, so the next request tries to read the stream again.
    if (!decoded)
        return nullptr;
    return main.objectStreams.insert(streamNumber, std::move(decoded));
}

} // namespace

bool parseNumber(const std::string& token, float& value)
{
    if (token.empty())
        return false;
    const char* first = token.data();
    const char* last = first + token.size();
    if (*first == '+')
        ++first;
    double v = 0;
    // The whole token must be used up: "12.5" passes, while "1e5" stops at the "e" and fails.
    // from_chars takes no leading plus sign, which is why it was skipped above. On failure value
    // keeps what it had.
    const auto [end, error] = std::from_chars(first, last, v, std::chars_format::fixed);
    if (error != std::errc() || end != last)
        return false;
    value = static_cast<float>(v);
    return true;
}


bool followReference(CSourFile& reader, const CObjRef& ref,
                     const std::function<bool(CSourFile&)>& read)
{
    const FollowGuard guard(reader, ref.refNum, ref.refGen);
    if (!guard.entered())
        return false;
    // Both positions are taken before locateObject, which moves the main reader when the object
    // lies in the file. When reader is itself the main reader, the two are the same and the second
    // restore repeats the first.
    CSourFile& main = reader.mainReader();
    const int64_t mainAt = main.tell();
    const int64_t after = reader.tell();
    std::unique_ptr<CSourFile> temp;
    CSourFile* use = nullptr;
    // use is set only when locateObject succeeds, so read must come second in this test.
    bool ok = locateObject(reader, temp, use, ref.refNum, ref.refGen, nullptr) && read(*use);
    // Reading from a temporary reader can still use the main reader, so a failure left there also
    // counts. It has to be asked for before clear wipes it.
    ok = ok && main.good();
    main.clear();
    main.seek(mainAt);
    reader.clear();
    reader.seek(after);
    return ok;
}

bool readStreamObject(CSourFile& reader, CStreamType& stream, StreamKeys& keys)
{
    // Where the latest /DecodeParms key begins, or 0 while none has been met; readFilters receives
    // it along with the reader.
    int64_t decodeParmsAt = 0;
    std::string token;
    for (;;) {
        const int64_t tokenAt = reader.tell();
        readToken(reader, token);
        // Text that runs out before "endobj" or "stream" ends the loop here.
        if (token.empty() || reader.fail())
            return false;
        if (token == "endobj")
            return true;
        if (token == "/Type") {
            readToken(reader, keys.type);
        } else if (token == "/Length") {
            // The length may be given by reference. Going back to just after the key means its
            // value is passed over as plain tokens, which match none of the keys tested here.
            const int64_t after = reader.tell();
            if (!stream.readLength(reader))
                return false;
            reader.seek(after);
        } else if (token == "/DecodeParms") {
            decodeParmsAt = tokenAt;
        } else if (token == "/Filter") {
            if (!stream.readFilters(reader, decodeParmsAt))
                return false;
        } else if (token == "/First") {
            if (!readIntValue(reader, keys.first))
                return false;
        } else if (token == "/N") {
            if (!readIntValue(reader, keys.count))
                return false;
        } else if (token == "stream") {
            if (!stream.parse(reader) || stream.decodeStreamData(stream.data, stream.length) != 0)
                return false;
            keys.haveData = true;
            return true;
        }
    }
}

bool locateObject(CSourFile& reader, std::unique_ptr<CSourFile>& temp, CSourFile*& use,
                  int32_t num, int32_t gen, CObj* owner)
{
    CSourFile& main = reader.mainReader();
    const XrefEntry entry = findEntry(main, num, gen);
    if (entry.type == 2) {
        std::string text;
        // In a type 2 entry, offset holds the number of the object stream, not a file position.
        // Offset 40 with streamIndex 3 means the fourth member of object stream 40.
        if (!extractObject(main, text, entry.offset, entry.streamIndex, num, gen)) {
            main.clear();
            return false;
        }
        temp = std::make_unique<CSourFile>(std::move(text), &main);
        temp->objectStreamReader = true;
        temp->annotsEnable = main.annotsEnable;
        temp->acroFormsEnable = main.acroFormsEnable;
        if (owner) {
            owner->kindFlags |= OBJ_FROM_OBJSTM;
            owner->fileReader = &main;
        }
        // The extracted text starts with its own "num gen obj" line, so the header is read in the
        // same way as in the file.
        if (!CObj::readHeader(*temp)) {
            temp->clear();
            main.clear();
            return false;
        }
        use = temp.get();
        return true;
    }
    // An absent object has an all-zero entry and ends here.
    if (entry.offset < 1) {
        main.clear();
        return false;
    }
    main.clear();
    main.seek(entry.offset);
    if (!CObj::readHeader(main)) {
        main.clear();
        return false;
    }
    // Drops a reader left by an earlier call, so after success temp is set only when use points to
    // it.
    temp.reset();
    use = &main;
    return true;
}

bool extractObject(CSourFile& reader, std::string& out, int32_t streamNumber, int32_t index,
                   int32_t num, int32_t gen)
{
    CSourFile& main = reader.mainReader();
    // Holding the shared pointer keeps the data alive even if the cache drops this stream.
    const auto stream = decodedObjectStream(main, streamNumber);
    if (!stream || index < 0 || static_cast<size_t>(index) >= stream->members.size())
        return false;
    const DecodedObjectStream::Member& m = stream->members[static_cast<size_t>(index)];
    // The number stored in the stream's header must agree with the one asked for, and a start of
    // -1 marks a member whose range was rejected.
    if (m.objNum != num || m.start < 0)
        return false;
    out = std::to_string(num) + " " + std::to_string(gen) + " obj\n";
    out.append(stream->data, static_cast<size_t>(m.start), static_cast<size_t>(m.end - m.start));
    out += "\nendobj\r\n";
    return true;
}

bool readIntValue(CSourFile& reader, int32_t& value)
{
    // The reader must still stand at the value when parse finds no reference, because the direct
    // read follows from the same place.
    CObjRef ref;
    if (ref.parse(reader))
        return followReference(reader, ref,
                               [&value](CSourFile& at) { return readIntValue(at, value); });
    return reader.readInt(value);
}

bool readNumberArray(CSourFile& reader, std::vector<float>& values)
{
    CObjRef ref;
    if (ref.parse(reader))
        return followReference(reader, ref,
                               [&values](CSourFile& at) { return readNumberArray(at, values); });
    std::string token;
    readToken(reader, token);
    if (token != "[")
        return false;
    const int64_t inside = reader.tell();
    for (;;) {
        readToken(reader, token);
        if (token == "]")
            return true;
        float v = 0;
        if (!parseNumber(token, v)) {
            // On "[1 2 /X]" the reader goes back to just after "[", but 1 and 2 stay in values, so
            // a caller must not use values after false.
            reader.clear();
            reader.seek(inside);
            return false;
        }
        values.push_back(v);
    }
}

bool readRefArray(CSourFile& reader, std::vector<std::pair<int32_t, int32_t>>& refs)
{
    CObjRef ref;
    if (ref.parse(reader))
        return followReference(reader, ref,
                               [&refs](CSourFile& at) { return readRefArray(at, refs); });
    std::string token;
    readToken(reader, token);
    if (token != "[")
        return false;
    // The loop ends at the first element that is no reference. "[3 0 R 4 0 R]" gives (3, 0) and
    // (4, 0), while "[3 0 R 7]" returns false with (3, 0) already added.
    for (;;) {
        CObjRef element;
        if (!element.parse(reader))
            break;
        refs.emplace_back(element.refNum, element.refGen);
    }
    const int c = reader.getNonBlank();
    return c == ']';
}

bool readInfoValue(CSourFile& reader, const std::string& key, CInfo& info)
{
    CObjRef ref;
    if (ref.parse(reader))
        return followReference(reader, ref,
                               [&](CSourFile& at) { return readInfoValue(at, key, info); });
    std::string* field = nullptr;
    if (key == "/Title")
        field = &info.title;
    else if (key == "/Author")
        field = &info.author;
    else if (key == "/Subject")
        field = &info.subject;
    else if (key == "/Keywords")
        field = &info.keywords;
    else if (key == "/Creator")
        field = &info.creator;
    else if (key == "/Producer")
        field = &info.producer;
    else if (key == "/CreationDate")
        field = &info.creationDate;
    else if (key == "/ModDate")
        field = &info.modDate;
    std::string token;
    if (key == "/Trapped") {
        readToken(reader, info.trapped);
        return true;
    }
    // An unknown key is no failure; a directly written value is left unread for the caller.
    if (!field)
        return true;
    readToken(reader, token);
    // A value that is not a string leaves the field unchanged and still returns true.
    if (token == "(" || token == "<") {
        CStringType text(info.objNum, info.genNum, 0);
        text.isHex = token == "<";
        text.parse(reader);
        *field = text.bytes;
    }
    return true;
}

} // namespace RynPageImportNS
