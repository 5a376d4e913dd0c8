// Indirect objects: numbering, objects begun inside other objects, object
// streams and the header line of each object.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"

#include <cstdio>

namespace {

// The largest object number a cross-reference section may list.
constexpr size_t kMaxObjects = 0x7FFFFF;
// Offsets a cross-reference table can hold: ten digits.
constexpr int64_t kMaxTableOffset = 9999999999LL;
// Members of one object stream; a batch one larger is still one stream.
constexpr size_t kObjStmMembers = 200;
// The object-stream group of objects written directly.
constexpr int32_t kDirectGroup = 9;
// Object kind of object streams.
constexpr int32_t kObjStmKind = 1100;

bool collected(int32_t group)
{
    return group >= 2 && group != kDirectGroup;
}

// The header text of an object stream and its body: " number offset" per
// member, then CR; /First is the header's length.
void buildObjStm(std::vector<PdfPendingObject>& members, std::string& header, std::string& body)
{
    for (PdfPendingObject& m : members) {
        size_t skip = 0;
        while (skip < m.text.size()
            && (m.text[skip] == '\0' || m.text[skip] == '\t' || m.text[skip] == '\n'
                || m.text[skip] == '\f' || m.text[skip] == '\r' || m.text[skip] == ' '))
            ++skip;
        char entry[40];
        const int n = std::snprintf(entry, sizeof entry, " %u %i",
            static_cast<unsigned>(m.number), static_cast<int>(body.size()));
        header.append(entry, static_cast<size_t>(n));
        body.append(m.text, skip, std::string::npos);
    }
    header += '\r';
}

} // namespace

void C_Pdf::reserveObjectNumbers(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        newObjectNumber();
}

int32_t C_Pdf::objectNumberFor(int32_t key)
{
    auto it = objectKeys.find(key);
    if (it != objectKeys.end())
        return it->second;
    const int32_t number = newObjectNumber();
    objectKeys.emplace(key, number);
    return number;
}

PL_ERROR C_Pdf::beginObject(int32_t kind, int32_t number, PdfWriterState& save)
{
    fileStructure().writer.savedFlags = flags;
    save = fileStructure().writer;
    fileStructure().writer.parentObjectNumber = fileStructure().writer.objectNumber;
    fileStructure().writer.parentGeneration = fileStructure().writer.generation;
    fileStructure().writer.objectStreamGroup = 0;
    fileStructure().writer.savedFlags = 0;
    fileStructure().writer.lineLength = 0;
    fileStructure().writer.objectNumber = number;
    fileStructure().writer.generation = 0;
    if (kind > 1000 && options.objectStreams)
        fileStructure().writer.objectStreamGroup = (kind - 1000) / 100;
    queueObject();
    return PL_OK;
}

void C_Pdf::queueObject()
{
    flags &= ~static_cast<uint32_t>(kPdfFlagObjectStream);
    PdfPendingObject record;
    record.number = fileStructure().writer.objectNumber;
    if (!collected(fileStructure().writer.objectStreamGroup)) {
        fileStructure().pendingObjects.push_back(std::move(record));
    } else {
        fileStructure().objectStreams[fileStructure().writer.objectStreamGroup].push_back(std::move(record));
        flags |= kPdfFlagObjectStream;
    }
}

PL_ERROR C_Pdf::endObject(const PdfWriterState& save)
{
    PL_ERROR result = PL_OK;
    if (!((flags & kPdfFlagObjectStream) && fileStructure().writer.objectStreamGroup != kDirectGroup))
        result = flushObject();
    fileStructure().writer = save;
    flags = fileStructure().writer.savedFlags;
    return result;
}

int32_t C_Pdf::xrefCount() const
{
    return static_cast<int32_t>(fileStructure().objects.xref.size());
}

PL_ERROR C_Pdf::writeObjectHeader(int32_t number)
{
    if (fileStructure().objects.xref.size() > kMaxObjects)
        return raise(PL_ERR_TOO_MANY_OBJECTS);
    if (number < 0 || static_cast<size_t>(number) >= fileStructure().objects.xref.size())
        return raise(PL_ERR_TOO_MANY_OBJECTS);
    PdfXrefEntry& entry = fileStructure().objects.xref[static_cast<size_t>(number)];
    if (entry.type != 0 || entry.offset != 0)
        return -1;
    const int64_t offset = bytesWritten;
    if (!outputStream || !*outputStream) {
        if (fileStream)
            return raiseFileWrite();
        return raise(PL_ERR_STREAM_WRITE);
    }
    if (offset > kMaxTableOffset)
        return raise(PL_ERR_FILE_TOO_LARGE);
    entry.type = 1;
    entry.offset = offset;
    entry.generation = fileStructure().writer.generation;
    fileStructure().writer.lineLength = 0;
    if (PL_ERROR e = writeInt(number))
        return e;
    if (PL_ERROR e = writeInt(0))
        return e;
    return writeToken("obj", 'r');
}

PL_ERROR C_Pdf::flushObject()
{
    if (fileStructure().pendingObjects.empty())
        return PL_OK;
    // Take the body out; the record stays on the stack, empty, and collects
    // the header and the whole object.
    std::string body;
    body.swap(fileStructure().pendingObjects.back().text);
    const int32_t number = fileStructure().pendingObjects.back().number;
    PL_ERROR e = writeObjectHeader(number);
    if (e == -1) {
        fileStructure().pendingObjects.pop_back();
        return PL_OK;
    }
    if (e) {
        fileStructure().pendingObjects.back().text = std::move(body);
        return e;
    }
    fileStructure().pendingObjects.back().text.append(body);
    // "endobj" on a line of its own, also after a body that does not end
    // its last line (a token run into "endobj" would corrupt the object).
    fileStructure().writer.lineLength = 0;
    if (!body.empty() && body.back() != '\n' && body.back() != '\r' && (e = writeLineFeed()))
        return e;
    if ((e = writeToken("endobj", 'r')))
        return e;
    std::string text;
    text.swap(fileStructure().pendingObjects.back().text);
    fileStructure().pendingObjects.pop_back();
    // Straight to the output in one write, also when an enclosing object is
    // still open: inner objects land before the objects they were begun in.
    return writeBytes(text);
}

PL_ERROR C_Pdf::flushObjectStreams(bool final)
{
    std::vector<PdfPendingObject> batch;
    // Groups taken into the batch not yet written, with their sizes.
    std::vector<std::pair<int32_t, size_t>> taken;
    auto writeBatch = [&](std::vector<PdfPendingObject>& members) -> PL_ERROR {
        std::string header, body;
        buildObjStm(members, header, body);
        const int32_t number = newObjectNumber();
        PdfWriterState save;
        beginObject(kObjStmKind, number, save);
        PL_ERROR e;
        if ((e = writeToken("<<", 'c')) || (e = writeName("Type")) || (e = writeName("ObjStm"))
            || (e = writeLineFeed()) || (e = writeName("N"))
            || (e = writeUInt(static_cast<uint32_t>(members.size()))) || (e = writeLineFeed())
            || (e = writeName("First")) || (e = writeInt(static_cast<int32_t>(header.size())))
            || (e = writeLineFeed()))
            return e;
        const std::vector<int32_t> filters = documentFilters();
        if ((e = writeStream(header + body, &filters)))
            return e;
        // The members are listed in the stream before its header lands.
        for (size_t i = 0; i < members.size(); ++i) {
            PdfXrefEntry& m = fileStructure().objects.xref[static_cast<size_t>(members[i].number)];
            m.type = 2;
            m.offset = number;
            m.generation = static_cast<int32_t>(i);
        }
        return endObject(save);
    };
    auto writeOut = [&]() -> PL_ERROR {
        size_t start = 0;
        while (batch.size() - start > kObjStmMembers + 1) {
            std::vector<PdfPendingObject> part(std::make_move_iterator(batch.begin() + start),
                std::make_move_iterator(batch.begin() + start + kObjStmMembers));
            if (PL_ERROR e = writeBatch(part))
                return e;
            start += kObjStmMembers;
        }
        std::vector<PdfPendingObject> rest(
            std::make_move_iterator(batch.begin() + start), std::make_move_iterator(batch.end()));
        batch.clear();
        taken.clear();
        return writeBatch(rest);
    };

    if (fileStructure().objectStreams.empty())
        return PL_OK;
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = fileStructure().objectStreams.begin(); it != fileStructure().objectStreams.end();) {
            const size_t count = it->second.size();
            if (count == 0 || (pass == 0 && count < 3)) {
                ++it;
                continue;
            }
            taken.emplace_back(it->first, count);
            for (PdfPendingObject& m : it->second)
                batch.push_back(std::move(m));
            it = fileStructure().objectStreams.erase(it);
            if (batch.size() >= 3) {
                if (PL_ERROR e = writeOut())
                    return e;
            }
        }
    }
    if (!batch.empty()) {
        if (final)
            return writeOut();
        // Too few for a stream of their own: they wait for the next flush.
        size_t next = 0;
        for (const auto& [group, count] : taken) {
            auto& list = fileStructure().objectStreams[group];
            for (size_t i = 0; i < count; ++i)
                list.push_back(std::move(batch[next++]));
        }
    }
    return PL_OK;
}
