#pragma once

// The readers of the outline tree and the interactive form: the outline
// root, one outline item with the objects reached from it through its
// destinations and actions (pages excepted), and the reference walk they
// share.

#include "SourceObject.h"

#include <array>
#include <cstdint>
#include <deque>
#include <iosfwd>

namespace RynLinearizer {

// The outline root: /Count, /First and /Last.
class COutlines : public CObj {
public:
    COutlines(CSourFile* owner, uint32_t objNum, uint32_t genNum)
        : CObj(owner, objNum, genNum, kKindOutline, kBlockIndirect)
    {
    }
    // False when /Type is not /Outlines; LINERR_BAD_DATA when the data
    // ends inside the dictionary.
    bool parse(std::istream& in) override;

    int32_t count = 0;
    XrefKey first;
    XrefKey last;
};

// One outline item. Reading it enters, into the source's outline list, the
// objects reached from it: its siblings and children, its /Dest and /A
// targets and what they refer to, never a page.
class COutline : public CObj {
public:
    COutline(CSourFile* owner, uint32_t objNum, uint32_t genNum)
        : CObj(owner, objNum, genNum, kKindOutline, kBlockIndirect)
    {
    }
    // True when the walk of the reached objects succeeded.
    bool parse(std::istream& in) override;

    XrefKey prev, next, first, last;
    // /First, /Last, /Prev and /Next as written, whatever their entries,
    // for the source check's visit of the tree.
    std::array<XrefKey, 4> links{};
};

// A destination or action: its load confirms that the object is there.
class CAction : public CObj {
public:
    CAction(CSourFile* owner, uint32_t objNum, uint32_t genNum, bool viaDest)
        : CObj(owner, objNum, genNum, kKindAction, kBlockIndirect)
        , viaDest(viaDest)
    {
    }
    bool parse(std::istream& in) override;
    bool viaDest;
};

// The interactive form dictionary, read through without keeping values.
class CAcroForm : public CObj {
public:
    CAcroForm(CSourFile* owner, uint32_t objNum, uint32_t genNum)
        : CObj(owner, objNum, genNum, 0, kBlockIndirect)
    {
    }
    bool parse(std::istream& in) override;
};

// Scans one object's tokens (from after its header to "endobj" or
// "stream") and queues the objects it refers to that the outline reader
// has not entered and that are no pages; one reached only through /SE is
// marked entered but not queued. LINERR_BAD_DATA for a second "obj" and at
// the end of the data.
void collectReferences(CSourFile& file, std::istream& in, std::deque<XrefKey>& work);
// Lists and scans every queued object in turn, breadth first, until the
// work list is empty. False for an object without an entry in use.
bool walkOutlineObjects(CSourFile& file, std::deque<XrefKey>& work);

} // namespace RynLinearizer
