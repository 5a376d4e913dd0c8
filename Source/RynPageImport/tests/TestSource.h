#pragma once

// Source files for the tests, assembled from object texts: each object is
// written as "<n> <g> obj" and its body, and listed in the object table at
// its offset, as a cross-reference table would list it.

#include "SourceFile.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace RynPageImportNS {

struct TestObject {
    int32_t num;
    int32_t gen;
    std::string body; // the text after "obj", "endobj" included where wanted
};

// An object held in an object stream: its number and its text.
struct TestMember {
    int32_t num;
    std::string text;
};

class TestSource {
public:
    // Appends an object; returns its offset.
    int32_t add(int32_t num, int32_t gen, const std::string& body)
    {
        const auto offset = static_cast<int32_t>(text_.size());
        text_ += std::to_string(num) + " " + std::to_string(gen) + " obj" + body + "\n";
        entries_.push_back({num, gen, offset, 0, 1});
        return offset;
    }
    // Appends an uncompressed object stream holding the members, and lists
    // each member as a type 2 entry.
    void addObjectStream(int32_t num, const std::vector<TestMember>& members,
                         const std::string& extraKeys = "")
    {
        std::string header;
        std::string objects;
        for (const TestMember& m : members) {
            header += std::to_string(m.num) + " " + std::to_string(objects.size()) + " ";
            objects += m.text + "\n";
        }
        const std::string data = header + objects;
        add(num, 0,
            "\n<< /Type /ObjStm /N " + std::to_string(members.size()) + " /First "
                + std::to_string(header.size()) + " /Length " + std::to_string(data.size())
                + extraKeys + " >>\nstream\n" + data + "\nendstream\nendobj");
        for (size_t i = 0; i < members.size(); ++i)
            entries_.push_back({members[i].num, 0, num, static_cast<int32_t>(i), 2});
    }
    // Appends bytes that are no object.
    void addText(const std::string& text) { text_ += text; }
    // Lists an entry by hand.
    void list(int32_t num, int32_t gen, int32_t offset, int32_t index, uint8_t type)
    {
        entries_.push_back({num, gen, offset, index, type});
    }

    // A main reader over the text with the object table filled.
    std::unique_ptr<CSourFile> reader() const
    {
        std::istringstream in(text_);
        auto source = std::make_unique<CSourFile>(in);
        for (const Entry& e : entries_) {
            XrefEntry x;
            x.objNum = e.num;
            x.genNum = e.gen;
            x.offset = e.offset;
            x.streamIndex = e.index;
            x.type = e.type;
            source->fileInfo.xrefEntries.insert(x);
            if (e.type == 1)
                source->fileInfo.knownPositions.insert(e.offset);
        }
        return source;
    }
    const std::string& text() const { return text_; }

private:
    struct Entry {
        int32_t num, gen, offset, index;
        uint8_t type;
    };
    std::string text_ = "%PDF-1.5\n";
    std::vector<Entry> entries_;
};

} // namespace RynPageImportNS
