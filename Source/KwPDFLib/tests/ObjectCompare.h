/*
 * Checks the parser against qpdf, object by object, and reports each difference as a test failure.
 * compareWithQpdf drives it: qpdf's cross-reference listing gives the offsets, the Python oracle
 * gives the expected values, and the parser reads each object at its offset. leaves flattens the
 * parsed object into a map from path to value, and matches compares a value with the oracle's
 * tokens. Stream data, when asked for, comes from a second oracle run through qpdfStreams. The
 * work done is added up in Compared.
 */
#pragma once

// The objects of a PDF file, read by the parser at the offsets qpdf's
// --show-xref gives, against qpdf's values (object_values.py): every
// uncompressed object's values, and for streams their data as stored
// (decrypted, still filtered) and, where qpdf decodes them, decoded.

#include "document/KwPDFImpl.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFObjectImpl.h"
#include "object/KwPDFParser.h"
#include "object/KwPDFTextCodec.h"

#include <KwPDFLib/KwPDFTextString.h>

#include "PdfTestSupport.h"
#include "corpus/PdfCorpus.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace KwPDFTest {

using namespace KwPDFNS;

// Decides how leaves treats an array: with a dictionary at any depth, as in [1 [<< >>]], it is
// split by index; otherwise the whole array is one value.
inline bool holdsDictionary(const KwPDFObjectImpl* object)
{
    if (!object)
        return false;
    if (object->hasDictionary())
        return true;
    if (auto* array = KwCommonNS::kw_cast<KwPDFObjectArray>(object))
        for (int i = 0; i < array->size(); ++i)
            if (holdsDictionary(array->getElement(i).get()))
                return true;
    return false;
}

// The leaf values of an object by path, as object_values.py walks them.
inline void leaves(const std::string& path, const KwPDFObjectImpl* object, std::map<std::string, const KwPDFObjectImpl*>& out)
{
    if (auto* stream = KwCommonNS::kw_cast<KwPDFObjectStream>(object)) {
        // Only the stream's dictionary goes into the map; compareWithQpdf checks the data
        // separately.
        leaves(path + "/d", stream->getDictionary().get(), out);
    } else if (auto* dictionary = KwCommonNS::kw_cast<KwPDFObjectDictionary>(object)) {
        // Keys go into the path in hex, so a slash or tab in a name cannot break the path or the
        // oracle's line format. Type under object 5 0 becomes "5 0/k54797065". An empty dictionary
        // adds no path.
        for (const auto& [key, value] : dictionary->entries())
            leaves(path + "/k" + toHex(key.toUTF8()), value.get(), out);
    } else if (holdsDictionary(object)) {
        auto* array = KwCommonNS::kw_cast<KwPDFObjectArray>(object);
        for (int i = 0; i < array->size(); ++i)
            leaves(path + "/i" + std::to_string(i), array->getElement(i).get(), out);
    } else {
        out[path] = object;
    }
}

// Whether the object matches the value in prefix form; the tokens are
// consumed.
inline bool matches(std::istringstream& tokens, const KwPDFObjectImpl* object)
{
    std::string token;
    if (!(tokens >> token) || !object)
        return false;
    // The first character of a token gives the type and the rest is its payload. Extraction by >>
    // never yields an empty token, so both accesses are valid.
    std::string rest = token.substr(1);
    switch (token[0]) {
    case 'z':
        return object->isNull();
    case 't':
    case 'f':
        return object->isBoolean() && object->isTrue() == (token[0] == 't');
    case 'i': {
        long long value = std::stoll(rest);
        // A value above INT32_MAX that still fits 32 unsigned bits also matches the same bits read
        // as signed: 4294967292 matches -4.
        if (object->isInteger())
            return object->getInteger() == value
                || (value > INT32_MAX && value <= UINT32_MAX && static_cast<uint32_t>(object->getInteger()) == value);
        // An integer the parser holds as a real is compared at float precision, so 16777217
        // matches 16777216.0.
        return object->isNumber() && object->getNumber() == static_cast<float>(value);
    }
    case 'r': {
        float value = 0;
        // Parsed straight to float, whatever the locale, so the exact comparison below sets two
        // floats against each other. Text that cannot be converted leaves 0.
        std::from_chars(rest.data(), rest.data() + rest.size(), value);
        return object->isNumber() && object->getNumber() == value;
    }
    case 's':
        return object->isString() && object->getString() == fromHex(rest);
    case 'u': {
        if (!object->isString())
            return false;
        // The payload is the text in UTF-8, so the string is decoded before comparing. The second
        // attempt below applies just to strings that begin with the bytes FE FF, and decodes what
        // follows them.
        KwPDFTextString text;
        std::string bytes = object->getString();
        text.setData(bytes);
        std::string wanted = fromHex(rest);
        if (utf8(text.getConnectedString()) == wanted)
            return true;
        // qpdf reads the letters of a language mark as UTF-16 units.
        return bytes.rfind("\xFE\xFF", 0) == 0 && utf8(utf16beToUnicode(bytes.substr(2))) == wanted;
    }
    case 'n':
        return object->isName() && object->getString() == fromHex(rest);
    case 'R': {
        auto* reference = KwCommonNS::kw_cast<KwPDFObjectIndirect>(object);
        // Number and generation are joined by a dot, as in "R12.0", because a blank would split
        // the token.
        return reference && rest == std::to_string(reference->getTarget().getObjectNumber()) + "." + std::to_string(reference->getTarget().getGeneration());
    }
    case 'a': {
        auto* array = KwCommonNS::kw_cast<KwPDFObjectArray>(object);
        // The count is followed by that many values in the same stream, nested arrays included: [1
        // [2 3]] is "a2 i1 a2 i2 i3". Each recursive call consumes its own tokens, so the elements
        // must be visited in order.
        int count = std::stoi(rest);
        if (!array || array->size() != count)
            return false;
        for (int i = 0; i < count; ++i)
            if (!matches(tokens, array->getElement(i).get()))
                return false;
        return true;
    }
    default:
        return false;
    }
}

// What a comparison went through.
struct Compared {
    size_t objects = 0;
    // Counts the values expected by the oracle, including those found missing or different.
    size_t values = 0;
    size_t streams = 0;
    size_t decodedStreams = 0;
};

// The stream data qpdf gives by object ("N G"): as stored, decrypted; and
// decoded, or "-" where qpdf does not decode.
inline std::map<std::string, std::pair<std::string, std::string>> qpdfStreams(const CorpusFile& file,
    const std::string& password)
{
    std::map<std::string, std::pair<std::string, std::string>> streams;
    CommandRun run = runCommand(shellQuoted(python3()) + " " + shellQuoted(std::string(OYL_PDF_ORACLE_DIR) + "/object_values.py")
        + " streams " + shellQuoted(file.path) + " " + shellQuoted(password) + " 2>/dev/null");
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        // Carries npos over from the first search, so the one test of tab2 below covers both tabs.
        const size_t tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        if (line.rfind("S ", 0) != 0 || tab2 == std::string::npos)
            continue;
        const std::string decoded = line.substr(tab2 + 1);
        // For "S 7 0", a tab, the stored hex, a tab and the decoded hex, the key is "7 0". A lone
        // "-" cannot be hex for bytes, so it is kept as the mark for not decoded.
        streams[line.substr(2, tab - 2)] = { fromHex(line.substr(tab + 1, tab2 - tab - 1)),
            decoded == "-" ? decoded : fromHex(decoded) };
    }
    return streams;
}

// A null buffer and an empty one both give an empty string.
inline std::string bufferText(const KwPDFBuffer* buffer)
{
    return buffer && buffer->size() > 0
        ? std::string(reinterpret_cast<const char*>(buffer->getBuffer()), static_cast<size_t>(buffer->size()))
        : std::string();
}

// Compares every uncompressed object of the file, read through the
// document (whose security handler has been opened for an encrypted
// file), with qpdf's values opened with the password. With streams, the
// data of each stream too, and what decode answers where qpdf decodes.
// The object plainId ("N G", the encryption dictionary) is read as it is
// stored.
inline void compareWithQpdf(const CorpusFile& file, KwPDFImpl& document, const std::string& password, bool streams,
    Compared& compared, const std::string& plainId = std::string())
{
    std::string line;
    CommandRun xref = runCommand("qpdf --show-xref --password=" + shellQuoted(password) + " " + shellQuoted(file.path)
        + " 2>/dev/null");
    CommandRun dump = runCommand(shellQuoted(python3()) + " "
        + shellQuoted(std::string(OYL_PDF_ORACLE_DIR) + "/object_values.py") + " dump "
        + shellQuoted(file.path) + " " + shellQuoted(password) + " 2>/dev/null");
    // When the oracle fails, nothing is compared and no failure is reported; the unchanged counts
    // in compared are the only sign.
    if (dump.exitCode != 0)
        return;
    // qpdf's values by object ("N G") and path.
    std::map<std::string, std::map<std::string, std::string>> expected;
    std::istringstream lines(dump.output);
    while (std::getline(lines, line)) {
        size_t tab = line.find('\t');
        if (line.rfind("V ", 0) != 0 || tab == std::string::npos)
            continue;
        std::string path = line.substr(2, tab - 2);
        // The object id is the path up to the first slash, or the whole path when the object is
        // itself a single value.
        expected[path.substr(0, path.find('/'))][path] = line.substr(tab + 1);
    }
    const auto qpdfData = streams ? qpdfStreams(file, password) : std::map<std::string, std::pair<std::string, std::string>>();
    std::ifstream in(file.path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KwPDFLexer lexer(data);
    KwPDFParser parser(&document, lexer);
    std::istringstream entries(xref.output);
    while (std::getline(entries, line)) {
        unsigned number = 0, generation = 0;
        long long offset = 0;
        // Entries of any other form, such as objects inside object streams, do not match and are
        // passed over.
        if (std::sscanf(line.c_str(), "%u/%u: uncompressed; offset = %lld", &number, &generation, &offset) != 3)
            continue;
        std::string id = std::to_string(number) + " " + std::to_string(generation);
        auto wanted = expected.find(id);
        if (wanted == expected.end())
            continue; // an object qpdf's JSON leaves out (free or unreadable)
        std::string where = file.name + " object " + id + ": ";
        KwPDFObjectPtr object;
        const uint32_t flags = document.flags();
        if (id == plainId)
            document.setFlags(flags & ~uint32_t(KwPDFImpl::FlagEncrypted));
        // Puts the flags back however the iteration ends, by continue or after an exception, so
        // the next object is read with the document's own flags.
        struct RestoreFlags {
            KwPDFImpl& document;
            uint32_t flags;
            ~RestoreFlags() { document.setFlags(flags); }
        } restore { document, flags };
        try {
            lexer.seek(offset);
            // One parser serves all objects, so operands left from the previous one must go before
            // this header is read.
            parser.clearOperands();
            int64_t position = 0;
            // An object opens with "12 0 obj": the first two reads give the numbers, which are
            // pushed as operands, and the third gives the object.
            for (int i = 0; i < 3 && !object; ++i) {
                KwPDFObjectPtr read = parser.readObject(position);
                if (read && read->getObjectType() == KwPDFObjectTypeObj)
                    object = read;
                else
                    parser.pushOperand(read);
            }
        } catch (const KwPDFError& error) {
            ADD_FAILURE() << where << utf8(error.message);
            continue;
        }
        if (!object) {
            ADD_FAILURE() << where << "no object at offset " << offset;
            continue;
        }
        ++compared.objects;
        // Holds plain pointers into object, which must stay alive while the map is used.
        std::map<std::string, const KwPDFObjectImpl*> got;
        leaves(id, KwCommonNS::kw_cast<KwPDFObjectObj>(object.get())->getObject().get(), got);
        for (const auto& [path, value] : wanted->second) {
            ++compared.values;
            auto it = got.find(path);
            std::istringstream tokens(value);
            if (it == got.end())
                ADD_FAILURE() << where << path << " is missing (qpdf: " << value.substr(0, 80) << ")";
            else if (!matches(tokens, it->second))
                ADD_FAILURE() << where << path << ": " << it->second->serialize().substr(0, 80) << ", qpdf "
                              << value.substr(0, 80);
        }
        // The reverse pass finds values the parser produced that the oracle does not have.
        for (const auto& [path, value] : got)
            if (!wanted->second.count(path))
                ADD_FAILURE() << where << path << " is not in qpdf's values: " << value->serialize().substr(0, 80);
        auto* stream = KwCommonNS::kw_cast<KwPDFObjectStream>(KwCommonNS::kw_cast<KwPDFObjectObj>(object.get())->getObject().get());
        if (!streams || !stream)
            continue;
        auto data = qpdfData.find(id);
        if (data == qpdfData.end()) {
            ADD_FAILURE() << where << "a stream qpdf does not list";
            continue;
        }
        ++compared.streams;
        // Compared in hex so that a failure prints binary data legibly.
        EXPECT_EQ(toHex(bufferText(stream->getData().get())), toHex(data->second.first)) << where << "stored data";
        if (data->second.second == "-")
            continue;
        ++compared.decodedStreams;
        EXPECT_EQ(toHex(bufferText(stream->decode(document, nullptr).get())), toHex(data->second.second))
            << where << "decoded data";
    }
}

} // namespace KwPDFTest
