#pragma once

// A source file over bytes that a test writes, with a cross-reference map
// that the test fills itself (the chain reader is not what these tests
// look at).

#include "SourceFile.h"
#include "XrefMap.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace LinearizerTest {

using namespace RynLinearizer;

struct Source {
    std::istringstream input;
    CSourFile file;

    explicit Source(std::string bytes)
        : input(std::move(bytes))
        , file(input)
    {
    }

    void inUse(uint32_t number, uint32_t generation, int32_t offset)
    {
        XrefEntry entry;
        entry.first = offset;
        entry.marker[1] = kXrefInUse;
        entry.marker[2] = 'n';
        file.fileInfo.entries.emplace(XrefKey{number, generation, 0}, entry);
    }

    void inObjectStream(uint32_t number, uint32_t stream, int32_t index)
    {
        XrefEntry entry;
        entry.first = int32_t(stream);
        entry.second = index;
        entry.marker[1] = kXrefInObjectStream;
        file.fileInfo.entries.emplace(XrefKey{number, 0, 0}, entry);
    }

    // Every "N G obj" that starts a line becomes an entry in use.
    void mapObjects()
    {
        const std::string& text = input.str();
        for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
            unsigned number = 0, generation = 0;
            char keyword[4] = {};
            if (std::sscanf(text.c_str() + at, "%u %u %3s", &number, &generation, keyword) == 3
                && std::string(keyword) == "obj")
                inUse(number, generation, int32_t(at));
            if (text.find('\n', at) == std::string::npos)
                break;
        }
    }

    // The stream positioned at offset.
    std::istream& at(std::streamoff offset)
    {
        file.clear();
        file.seekg(offset);
        return file;
    }
};

// Objects in a file, one a line ("N 0 obj" ... "endobj"), numbered from 1.
inline std::string objects(const std::vector<std::string>& bodies)
{
    std::string out = "%PDF-1.5\n";
    for (size_t i = 0; i < bodies.size(); ++i)
        out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    return out + "trailer\n";
}

// An object stream's data: the index pairs, then the texts.
inline std::string objectStreamData(const std::vector<std::pair<uint32_t, std::string>>& members,
                                    size_t& first)
{
    std::string index;
    std::string texts;
    for (const auto& [number, text] : members) {
        index += std::to_string(number) + " " + std::to_string(texts.size()) + " ";
        texts += text + "\n";
    }
    first = index.size();
    return index + texts;
}

} // namespace LinearizerTest
