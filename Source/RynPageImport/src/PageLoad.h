#pragma once

#include "ObjectBase.h"

#include <cstdint>

namespace RynPageImportNS {

// Where the page load met an object: the entry of the page dictionary it
// stood in.
enum PageOrigin : int32_t {
    ORIGIN_OTHER = 0,
    ORIGIN_ANNOT = 2,
    ORIGIN_THUMB = 8,
    ORIGIN_CONTENTS = 16,
    ORIGIN_RESOURCES = 32,
    ORIGIN_PARENT = 1024,
    ORIGIN_ANNOTS_ARRAY = 4096,
    ORIGIN_ILLUSTRATOR = 8192,
    // Set by the annotation walk.
    ORIGIN_FIELD_PARENT = 0x20000,   // reached through /Parent
    ORIGIN_FIELD_KID = 0x40000,      // reached through a field's /Kids
    ORIGIN_ANNOT_SELECTED = 0x80000, // kept by the annotation option, or reached from such
    ORIGIN_FIELD_SELECTED = 0x100000, // a widget kept by the form-field option, or reached from one
    ORIGIN_LINK_ACTION = 0x200000,   // the action of a link
};

// Both selection bits.
constexpr int32_t ORIGIN_SELECTED = ORIGIN_ANNOT_SELECTED | ORIGIN_FIELD_SELECTED;
// Whether an object of the page belongs to an annotation (and is copied by
// the annotation copy), and whether it is an annotation that neither option
// keeps.
constexpr bool isAnnotationObject(int32_t origin)
{
    return (origin & (ORIGIN_ANNOT | ORIGIN_ANNOTS_ARRAY)) != 0;
}
constexpr bool isUnselectedAnnotation(int32_t origin)
{
    return (origin & ORIGIN_ANNOTS_ARRAY) && !(origin & ORIGIN_SELECTED);
}

// A page object. Its parse is the page load: it fills the source reader's
// page collections (content streams, resource references, every object the
// page's resources reach) and follows references from object to object;
// with a copy option on, its annotations are walked (CAnnot) and, when it
// keeps a field, the form dictionary's own objects collected; what the
// name dictionary holds is collected too. Other entries of the page
// (parent, thumbnail, beads, group, metadata) and other pages are not
// followed: the writer's form takes the content and the resources only.
class CPage : public CObj {
public:
    using CObj::CObj;
    // The reader stands inside the page dictionary (an object of an
    // object stream: at its header). Throws the integer 1000 when the page
    // refers to another page of the document other than through /Parent.
    // False when an object the page reaches cannot be read (the others are
    // still collected).
    bool parse(CSourFile& reader) override;
    // The copy of every object the page load collected, and of the page
    // object itself: a reference without a new number becomes null with its
    // key kept, and /Annots and /Fields arrays are arrays like any other;
    // strings are never taken for the output's security dictionary. A page
    // object loses /Annots, /Contents, /MediaBox and /CropBox, which the
    // writer gives its form itself or leaves out.
    bool copyBody(CDestFile& out, CSourFile& reader) override;
};

} // namespace RynPageImportNS
