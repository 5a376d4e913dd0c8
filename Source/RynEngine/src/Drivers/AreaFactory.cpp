// The area factory: the table that makes an area from its element name and
// the constructors of the area classes, both driven by AreaClasses.def. It
// must see every area class, so it stands above the features that declare
// them.
#include <RynEngine/AreaTree/AreaTree.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/Forms/FormAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/LeaderArea.h"
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include "Bidi/BidiOverrideArea.h"
#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"
#include "Graphics/GraphicArea.h"
#include "Lists/ListAreas.h"
#include "RevisionBars/RevisionBarArea.h"
#include "Ruby/RubyAreas.h"

namespace RynEngine {

#define AREA_CLASS(Class, Base, Id, AreaClassName, Made)                                      \
    Class::Class(KwDocument* owner, FObject* generatedBy, KwName elementName)                 \
        : Base(owner, generatedBy, elementName)                                               \
    {                                                                                         \
        areaConstructed<Class>(this);                                                         \
    }                                                                                         \
    Class::~Class() = default;
#include <RynEngine/AreaTree/AreaClasses.def>
#undef AREA_CLASS

namespace {

using MakeArea = Area* (*)(AreaTree*, FObject*);

template <class T>
Area* makeArea(AreaTree* tree, FObject* generatedBy)
{
    return new (tree) T(tree, generatedBy);
}

// The factory entry of an element-name id, or null.
MakeArea findMaker(int32_t nameId)
{
    switch (nameId) {
#define AREA_CLASS_MADE_1(Class)                                                              \
    case KN_##Class:                                                                          \
        return &makeArea<Class>;
#define AREA_CLASS_MADE_0(Class)
#define AREA_CLASS(Class, Base, Id, AreaClassName, Made) AREA_CLASS_MADE_##Made(Class)
#include <RynEngine/AreaTree/AreaClasses.def>
#undef AREA_CLASS
#undef AREA_CLASS_MADE_0
#undef AREA_CLASS_MADE_1
    default:
        return nullptr;
    }
}

} // namespace

KwPtr<Area> AreaTree::createArea(KwName elementName, FObject* generatedBy)
{
    if (MakeArea make = findMaker(elementName.getID()))
        return KwPtr<Area>(make(this, generatedBy));
    return KwPtr<Area>(new (this) UnknownArea(this, generatedBy, elementName));
}

} // namespace RynEngine
