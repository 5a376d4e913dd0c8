#pragma once

// Readers of the catalog entries that become the interface's viewer
// settings: the viewer preferences, the open action's destination, the
// page mode and layout names given as objects, and the URI base. Each
// reads an indirect object through the map with parse, or a direct value
// in place with its reader.

#include "SourceObject.h"

#include <RynLinearizer/LinearizerTypes.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace RynLinearizer {

// The number a destination gives as "null": the viewer keeps its value.
inline constexpr float kKeepValue = 3.4028235e38f;

class CViewPrefer : public CObj {
public:
    CViewPrefer(CSourFile* owner, uint32_t objNum, uint32_t genNum, ViewPreference* record,
                std::vector<int32_t>* ranges)
        : CObj(owner, objNum, genNum, 0, kBlockIndirect)
        , record(record)
        , ranges(ranges)
    {
    }
    // The object through the map (only a plain entry in the file).
    bool parse(std::istream& in) override;
    // The dictionary at the current position, after its "<<", to its ">>".
    // False without a record; LINERR_BAD_DATA at "endobj" before ">>", at
    // the end of the data and for an unknown /NonFullScreenPageMode.
    bool readPreferences(std::istream& in);

    ViewPreference* record;        // not owned
    std::vector<int32_t>* ranges;  // holds the pairs record points to
};

class COpenAction : public CObj {
public:
    COpenAction(CSourFile* owner, uint32_t objNum, uint32_t genNum)
        : CObj(owner, objNum, genNum, 0, kBlockIndirect)
    {
    }
    bool parse(std::istream& in) override;
    // A destination array, or an action whose value holds one: the page,
    // the fit type and its numbers. A named destination (a string or a
    // name) leaves the destination as it was. LINERR_BAD_DATA at "endobj" before the
    // array, for a page that is neither a reference nor null, and at the
    // end of the data.
    bool readDestination(std::istream& in);

    DisplayPos position{2, {0, 0, 0, 0}};
    XrefKey page;
};

// A /PageMode or /PageLayout name held by an object of its own.
class CNameObject : public CObj {
public:
    CNameObject(CSourFile* owner, uint32_t objNum, uint32_t genNum, std::string name = "")
        : CObj(owner, objNum, genNum, 0, kBlockIndirect)
        , name(std::move(name))
    {
    }
    // The object's value, the first token of its body.
    bool parse(std::istream& in) override;

    std::string name;
};
using CPageMode = CNameObject;
using CPageLayout = CNameObject;

class CURIAction : public CObj {
public:
    using CObj::CObj;
    bool parse(std::istream& in) override;
    // The dictionary's /Base, to its ">>". LINERR_BAD_DATA at "endobj"
    // before ">>" and at the end of the data.
    bool readUri(std::istream& in);

    std::string base;
    bool hexForm = false;
};

} // namespace RynLinearizer
