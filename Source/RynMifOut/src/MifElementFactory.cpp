/*
 * Turns a statement name into an element of the class that writes that statement, allocated
 * through the document. appendMifElement goes through createMifElement, which guards makeElement
 * against a failed allocation. Some element constructors call appendMifElement themselves to build
 * fixed children, so one request can produce a small subtree.
 */
#include "MifElementFactory.h"

#include "MifDocument.h"
#include "MifElementMiffile.h"
#include "MifElementsTable.h"
#include "MifElementsText.h"

#include <new>

namespace RynMifOut {

using namespace KwCommonNS;

namespace {

template <class T>
KwPtr<MifElement> make(MifDocument* document, MifNameId name)
{
    return KwPtr<MifElement>(new (document) T(document, name));
}

KwPtr<MifElement> makeElement(MifDocument* document, MifNameId name)
{
    // A single range test stands for all container names, so it depends on the numbering of the
    // ids: only containers may lie between these two, and a container numbered outside them would
    // fall through to the default case.
    if (name >= MN_ContainerCell && name <= MN_ContainerTextRect)
        return make<MifElementContainer>(document, name);
    switch (name) {
    case MN_Cell: return make<MifElementCell>(document, name);
    case MN_FNote: return make<MifElementFNote>(document, name);
    case MN_Font: return make<MifElementFont>(document, name);
    case MN_ImportObject: return make<MifElementImportObject>(document, name);
    case MN_MIFFile: return make<MifElementMiffile>(document, name);
    case MN_Marker: return make<MifElementMarker>(document, name);
    case MN_Notes: return make<MifElementNotes>(document, name);
    case MN_Page: return make<MifElementPage>(document, name);
    case MN_Para: return make<MifElementPara>(document, name);
    case MN_ParaLine: return make<MifElementParaLine>(document, name);
    case MN_PolyLine: return make<MifElementPolyLine>(document, name);
    case MN_Rectangle: return make<MifElementRectangle>(document, name);
    case MN_RoundRect: return make<MifElementRoundRect>(document, name);
    case MN_Row: return make<MifElementRow>(document, name);
    case MN_String: return make<MifElementString>(document, name);
    case MN_Tbl: return make<MifElementTbl>(document, name);
    case MN_TblBody: return make<MifElementTblBody>(document, name);
    case MN_TblH: return make<MifElementTblH>(document, name);
    case MN_TblF: return make<MifElementTblF>(document, name);
    case MN_TblCatalog: return make<MifElementTblCatalog>(document, name);
    case MN_TblColumn: return make<MifElementTblColumn>(document, name);
    case MN_TblColumnBody: return make<MifElementTblColumnBody>(document, name);
    case MN_TblColumnH: return make<MifElementTblColumnH>(document, name);
    case MN_TblColumnF: return make<MifElementTblColumnF>(document, name);
    case MN_TblFormat: return make<MifElementTblFormat>(document, name);
    case MN_TblTitle: return make<MifElementTblTitle>(document, name);
    case MN_Tbls: return make<MifElementTbls>(document, name);
    case MN_TextFlow: return make<MifElementTextFlow>(document, name);
    case MN_TextRect: return make<MifElementTextRect>(document, name);
    // The requested name is dropped for 0, so findChildElement will not find the element under
    // that name. A statement that needs output of its own must have a case above.
    default: return make<MifElement>(document, 0);
    }
}

} // namespace

KwPtr<MifElement> createMifElement(MifDocument* document, MifNameId name)
{
    if (!document)
        return KwPtr<MifElement>();
    try {
        return makeElement(document, name);
    } catch (const std::bad_alloc&) {
        document->getErrors().add(3);
        return KwPtr<MifElement>();
    }
}

MifElement* appendMifElement(MifElement* parent, MifNameId name)
{
    // Null in gives null out, which lets calls be nested with the result of one append as the
    // parent of the next.
    if (!parent)
        return nullptr;
    KwPtr<MifElement> element = createMifElement(parent->getMifDocument(), name);
    if (element)
        parent->appendChild(element.get());
    // The local KwPtr lets go on return, so the caller relies on the tree to keep the element
    // alive.
    return element.get();
}

} // namespace RynMifOut
