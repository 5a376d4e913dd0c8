#pragma once

// qpdf as the oracle of the source readers: its cross-reference listing
// fills the map, its JSON gives each object's value and each stream's data
// (filtered, or raw and decrypted), and a file of objects that the readers
// took out is read back by qpdf, so that both sides are compared in qpdf's
// own notation. Tests skip when qpdf is not installed.

#include "SourceFixture.h"
#include "SourceTokens.h"
#include "StreamObject.h"

#include "ScratchDir.h"
#include "SharedData.h"
#include "ToolRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace LinearizerTest {

using ObjectKey = std::pair<uint32_t, uint32_t>;

inline std::string passwordArgument(const std::string& password)
{
    return password.empty() ? std::string() : "--password=" + shellQuoted(password) + " ";
}

inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::string base64Decoded(const std::string& text)
{
    std::string out;
    int bits = 0;
    uint32_t value = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+' ? 62 : c == '/' ? 63 : -1;
        if (v < 0)
            continue;
        value = value << 6 | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((value >> bits) & 0xFF);
        }
    }
    return out;
}

inline std::string hexOf(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes)
        out += {digits[b >> 4], digits[b & 15]};
    return out;
}

// One object of qpdf's JSON.
struct QpdfObject {
    std::string block;    // the object's lines, for comparing values
    bool stream = false;
    bool filtered = false; // the data is decoded (qpdf dropped /Filter)
    std::string data;
};

// The objects of qpdf's JSON of a file, by reference; empty when qpdf
// cannot read it. decodeLevel "none" gives raw (decrypted) stream data.
inline std::map<ObjectKey, QpdfObject> qpdfObjects(const std::string& path, const std::string& password,
                                                   const char* decodeLevel = "specialized")
{
    std::map<ObjectKey, QpdfObject> objects;
    const ToolRun run = runTool("qpdf", "--json --json-key=qpdf --json-stream-data=inline --no-warn --decode-level="
                                            + std::string(decodeLevel) + " " + passwordArgument(password)
                                            + shellQuoted(path));
    if (!run.available || (run.exitCode != 0 && run.exitCode != 3))
        return objects;
    std::istringstream lines(run.output);
    std::string line;
    QpdfObject* current = nullptr;
    bool hadFilter = false;
    while (std::getline(lines, line)) {
        unsigned number = 0, generation = 0;
        if (line.rfind("      \"obj:", 0) == 0 && std::sscanf(line.c_str() + 11, "%u %u", &number, &generation) == 2) {
            current = &objects[{number, generation}];
            hadFilter = false;
            continue;
        }
        if (line.rfind("      \"trailer\"", 0) == 0 || line.rfind("    }", 0) == 0) {
            current = nullptr;
            continue;
        }
        if (current == nullptr)
            continue;
        if (line.rfind("        \"stream\"", 0) == 0)
            current->stream = true;
        if (line.rfind("          \"data\": \"", 0) == 0)
            current->data = base64Decoded(line.substr(19));
        if (line.rfind("            \"/Filter\"", 0) == 0)
            hadFilter = true;
        current->filtered = current->stream && !hadFilter;
        if (!line.empty() && line.back() == ',' && line.rfind("      }", 0) == 0)
            line.pop_back();
        current->block += line + "\n";
    }
    return objects;
}

// The map from qpdf's cross-reference listing.
inline bool fillMapFromQpdf(Source& source, const std::string& path, const std::string& password)
{
    const ToolRun run = runTool("qpdf", "--show-xref --no-warn " + passwordArgument(password) + shellQuoted(path));
    if (!run.available || (run.exitCode != 0 && run.exitCode != 3))
        return false;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned number = 0, generation = 0;
        long first = 0, second = 0;
        if (std::sscanf(line.c_str(), "%u/%u: uncompressed; offset = %ld", &number, &generation, &first) == 3)
            source.inUse(number, generation, int32_t(first));
        else if (std::sscanf(line.c_str(), "%u/%u: compressed; stream = %ld, index = %ld", &number, &generation,
                             &first, &second) == 4)
            source.inObjectStream(number, uint32_t(first), int32_t(second));
    }
    return !source.file.fileInfo.entries.empty();
}

// A stream object as the readers see its dictionary and data.
struct ScannedObject {
    bool stream = false;
    bool filtersKnown = true; // /Filter read (or absent)
    bool dataRead = false;
    std::string type;         // /Type
    std::unique_ptr<CStreamType> object;
};

// Reads the object at offset: its dictionary's /Type, /Length, /Filter and
// /DecodeParms, and the data when it is a stream (decrypted when the
// source decrypts and decrypt says so).
inline ScannedObject scanObject(Source& s, uint32_t number, uint32_t generation, int32_t offset,
                                bool (*decrypt)(const std::string& type) = nullptr)
{
    ScannedObject scanned;
    scanned.object = std::make_unique<CStreamType>(&s.file, number, generation, 0);
    CStreamType& stream = *scanned.object;
    try {
        std::istream& in = s.at(offset);
        if (!stream.readObjectHeader(in))
            return scanned;
        std::string token;
        readToken(in, token);
        if (token != "<<")
            return scanned;
        int depth = 1;
        while (depth > 0) {
            readToken(in, token);
            if (token == "<<") {
                ++depth;
            } else if (token == ">>") {
                --depth;
            } else if (token == "(" || token == "<") {
                CStringType skipped(&s.file);
                skipped.isHex = token == "<";
                skipped.parse(in);
            } else if (depth == 1 && token == "/Length") {
                stream.readLength(in);
            } else if (depth == 1 && token == "/Filter") {
                scanned.filtersKnown = stream.readFilters(in);
            } else if (depth == 1 && token == "/DecodeParms") {
                scanned.filtersKnown = stream.readDecodeParms(in) && scanned.filtersKnown;
            } else if (depth == 1 && token == "/Type") {
                readToken(in, scanned.type);
            }
        }
        readToken(in, token);
        if (token != "stream")
            return scanned;
        scanned.stream = true;
        if (decrypt != nullptr)
            stream.decrypt = decrypt(scanned.type);
        scanned.dataRead = stream.parse(in) || stream.length == int32_t(stream.data.size());
    } catch (PDFLinearizeErr) {
    }
    return scanned;
}

// The object's text with every string written as a hexadecimal string of
// its (decrypted) bytes; empty for a stream or an object that cannot be
// read.
inline std::string objectTextWithPlainStrings(Source& s, uint32_t number, uint32_t generation, int32_t offset)
{
    std::string out;
    try {
        std::istream& in = s.at(offset);
        CObj header(&s.file);
        if (!header.readObjectHeader(in))
            return "";
        std::string token;
        for (readToken(in, token); token != "endobj"; readToken(in, token)) {
            if (token == "stream")
                return "";
            if (token == "(" || token == "<") {
                CStringType value(&s.file, number, generation, 0);
                value.isHex = token == "<";
                value.parse(in);
                out += "<" + hexOf(value.bytes) + "> ";
            } else {
                out += token + " ";
            }
        }
    } catch (PDFLinearizeErr) {
        return "";
    }
    return out;
}

// qpdf's JSON of a file holding the given objects (qpdf rebuilds its
// cross-reference table).
inline std::map<ObjectKey, QpdfObject> qpdfObjectsOfTexts(const std::map<ObjectKey, std::string>& texts)
{
    ScratchDir dir;
    std::string file = "%PDF-1.7\n";
    uint32_t last = 0;
    for (const auto& [key, text] : texts) {
        file += std::to_string(key.first) + " " + std::to_string(key.second) + " obj\n" + text + "\nendobj\n";
        last = std::max(last, key.first);
    }
    // References to objects not in the file would read as null: each such
    // object stands in as a number.
    std::set<ObjectKey> referenced;
    for (const auto& [key, text] : texts) {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        for (size_t i = 2; i < words.size(); ++i)
            if (words[i] == "R" && isAllDigits(words[i - 1]) && isAllDigits(words[i - 2]) && !words[i - 2].empty()
                && words[i - 2].size() < 10 && words[i - 1].size() < 6)
                referenced.insert({uint32_t(std::stoul(words[i - 2])), uint32_t(std::stoul(words[i - 1]))});
    }
    for (const ObjectKey& key : referenced)
        if (!texts.count(key)) {
            file += std::to_string(key.first) + " " + std::to_string(key.second) + " obj\n0\nendobj\n";
            last = std::max(last, key.first);
        }
    // qpdf needs a catalog to open the file.
    const std::string root = std::to_string(last + 1);
    file += root + " 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Size " + std::to_string(last + 2) + " /Root " + root
        + " 0 R >>\n";
    std::ofstream(dir / "objects.pdf", std::ios::binary) << file;
    return qpdfObjects(dir / "objects.pdf", "");
}

// What qpdf's trailer of a file names: the encryption dictionary and the
// first element of the identifier.
struct QpdfTrailer {
    uint32_t encryptNumber = 0; // 0: not encrypted
    uint32_t encryptGeneration = 0;
    std::string firstId;
};

inline QpdfTrailer qpdfTrailer(const std::string& path, const std::string& password)
{
    QpdfTrailer trailer;
    const ToolRun run = runTool("qpdf", "--show-object=trailer --no-warn " + passwordArgument(password) + shellQuoted(path));
    const size_t at = run.output.find("/Encrypt ");
    if (at == std::string::npos
        || std::sscanf(run.output.c_str() + at + 9, "%u %u", &trailer.encryptNumber, &trailer.encryptGeneration) != 2)
        trailer.encryptNumber = trailer.encryptGeneration = 0;
    const size_t id = run.output.find("/ID [");
    if (id != std::string::npos) {
        Source idText(run.output.substr(id + 5));
        std::string token;
        readToken(idText.at(0), token);
        CStringType value(&idText.file);
        value.isHex = token == "<";
        value.parse(idText.file);
        trailer.firstId = value.bytes;
    }
    return trailer;
}

// The files of a corpus list of the shared data folder: name, user and
// owner password.
struct CorpusFile {
    std::string path;
    std::string userPassword;
    std::string ownerPassword;
    std::string qpdfCheck; // clean, warnings, errors or crash
};

// The files of one corpus folder of the shared data folder that are there.
inline std::vector<CorpusFile> corpusFiles(const char* folder)
{
    std::vector<CorpusFile> files;
    for (const OylTest::CorpusEntry& e : OylTest::corpusEntries(folder))
        files.push_back({e.path.string(), e.column("user_password"), e.column("owner_password"),
            e.column("qpdf_check")});
    return files;
}

} // namespace LinearizerTest
