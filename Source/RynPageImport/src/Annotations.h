#pragma once

#include "ObjectBase.h"

#include <cstdint>
#include <string>

namespace RynPageImportNS {

class CDestFile;
class CSourFile;
struct DestRecord;

// An annotation array and the objects of annotations. Its parse reads the
// page's /Annots array (the reader standing after its "["), keeps or drops
// each annotation by the two copy options and collects, with their origin
// bits, every object the kept ones reach. Its copy writes an annotation
// object for the output: references renumbered or dropped, /P removed,
// destinations replaced by their reserved objects, geometry moved by the
// placement matrix and the page rotation.
class CAnnot : public CObj {
public:
    using CObj::CObj;
    // False when an object the walk must read cannot be read (what was
    // collected stays). Throws the integer 1000 when the array names a
    // page of the document.
    bool parse(CSourFile& reader) override;
    // False when a geometry value or a /Length cannot be read.
    bool copyBody(CDestFile& out, CSourFile& reader) override;
    // The copy of the elements of an /Annots array written in the page
    // (the reader after its "["), up to its "]", which is not written.
    bool copyArrayElements(CDestFile& out, CSourFile& reader);

    // The array is written in the page dictionary.
    bool directArray = false;

private:
    bool copyLoop(CDestFile& out, CSourFile& reader, bool untilBracket);
};

// The annotation option's bit of a /Subtype, 0 for a subtype without one.
int32_t annotationSubtypeBit(const std::string& subtype);
// Adds ORIGIN_ANNOT_SELECTED to bits when the option keeps the subtype.
void selectAnnotation(const std::string& subtype, int32_t option, int32_t& bits);

// Field kinds: 0 push button, 1 radio button, 2 check box, 3 list box,
// 4 combo box, 5 text, 6 signature, 8 other.
int32_t classifyFieldKind(int32_t flags, const std::string& type);
// Adds both selection bits when the form-field option keeps the field.
void selectField(int32_t flags, const std::string& type, int32_t option, int32_t& bits);

// Reads a destination value at the reader (an array, a dictionary with
// /D, a string or a name, or a reference to one of them) into record.
// Never fails; the reader stands after the value.
void readDestination(CSourFile& reader, DestRecord& record);
// Reads the action dictionary whose "<<" the reader has just read (or, after
// a reference, the action object it names). A GoTo action's destination
// goes into the page's destinations under (element, num, gen, flags).
// False when the source failed while its destination was read.
bool readAction(CSourFile& reader, int32_t element, int32_t num, int32_t gen, int32_t flags);

} // namespace RynPageImportNS
