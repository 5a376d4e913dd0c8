#pragma once

#include "FileInfo.h"
#include "SecurityRecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace RynPageImportNS {

// A text with appending operators, each formatting its argument as a
// default-configured string stream would; each returns the text so that
// calls chain.
class Facade_stringstream : public std::string {
public:
    Facade_stringstream& appendText(const char* text);
    Facade_stringstream& appendInt(int32_t value);
    // Six significant digits, fixed or exponent form as a stream chooses.
    Facade_stringstream& appendDouble(double value);
};

// Appends value with at most five decimals, trailing zeros and point
// removed ("0" within 0.00001 of zero), then one space.
void appendNumber(std::string& text, float value);

// A key of the renumbering tables: (document index, number, generation).
struct RenumberKey {
    int32_t docIndex = 0;
    int32_t objNum = 0;
    int32_t genNum = 0;
    bool operator<(const RenumberKey& o) const
    {
        return std::tie(docIndex, objNum, genNum) < std::tie(o.docIndex, o.objNum, o.genNum);
    }
};

struct RenumberEntry {
    int32_t originFlags = 0; // carried, never compared
    int32_t newNum = 0;
    int32_t newGen = 0;
};

// The output collector: the text of the objects being copied, with what a
// copy needs to rewrite them. Lives for one operation.
class CDestFile : public Facade_stringstream {
public:
    CDestFile() = default;
    CDestFile(const CDestFile&) = delete;
    CDestFile& operator=(const CDestFile&) = delete;
    virtual ~CDestFile();

    std::string& outputText() { return *this; }
    const std::string& outputText() const { return *this; }
    // The new number of a source object, or null when it has none.
    const RenumberEntry* newNumber(int32_t num, int32_t gen) const;

    // False: references are rewritten through renumberTable; true: copied
    // as they stand.
    bool keepNumbers = false;
    int32_t docIndex = 0;
    std::map<RenumberKey, RenumberEntry> renumberTable;
    // The holders of destination records.
    std::map<RenumberKey, RenumberEntry> destRenumberTable;
    OutputSecurity outputSecurity;
    // The object being copied: strings and streams are encrypted for it.
    ObjKey currentObject;
    // The length of outputText where the last copied object ended.
    size_t currentObjectEnd = 0;
};

} // namespace RynPageImportNS
