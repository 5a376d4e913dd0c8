#pragma once

#include <KwCommon/KwObject.h>

#include <cstdint>

namespace KwPDFNS {

// The type identity of the library's counted classes. Each class has one
// 32-bit id, and the table below lists, with each id, the ids of the
// library classes it derives from, nearest first. A class states its
// identity with KWPDF_DECLARE_TYPE(Class, Base), which checks at compile
// time that Base is the nearest base the table names (KwRCObject for a
// class without a library base). isA answers true for the class's own id,
// for every base's id and for what KwRCObject accepts; a kind test is a call
// of isA with the wanted id, never a cast on trust.
namespace TypeId {
inline constexpr uint32_t KwPDF = 0xbfe6d9e8u;
inline constexpr uint32_t KwPDFAction = 0x1bb60902u;
inline constexpr uint32_t KwPDFActionGoTo = 0xd5a3df53u;
inline constexpr uint32_t KwPDFAppearanceCharacteristics = 0xce3df89du;
inline constexpr uint32_t KwPDFBuffer = 0x1596d3f2u;
inline constexpr uint32_t KwPDFCIDFont = 0x99878289u;
inline constexpr uint32_t KwPDFCIDFontType0 = 0x0b6f9c89u;
inline constexpr uint32_t KwPDFCIDFontType2 = 0x427c0b00u;
inline constexpr uint32_t KwPDFColor = 0x885f144cu;
inline constexpr uint32_t KwPDFColorCIEBased = 0x0917fdaeu;
inline constexpr uint32_t KwPDFColorDeviceN = 0xe0beff6cu;
inline constexpr uint32_t KwPDFColorICCBased = 0x11b0ad5cu;
inline constexpr uint32_t KwPDFColorPattern = 0xd3d6da40u;
inline constexpr uint32_t KwPDFColorSeparation = 0x28b1514eu;
inline constexpr uint32_t KwPDFColorSpaceParam = 0x56ce261cu;
inline constexpr uint32_t KwPDFContent = 0x5c034bfau;
inline constexpr uint32_t KwPDFDestination = 0x5721069bu;
inline constexpr uint32_t KwPDFDocumentInfo = 0xe50099ceu;
inline constexpr uint32_t KwPDFDocumentOutline = 0xe9ecf3f4u;
inline constexpr uint32_t KwPDFEmbeddedFont = 0x2777e952u;
inline constexpr uint32_t KwPDFExplicitDestination = 0x1938358cu;
inline constexpr uint32_t KwPDFFont = 0xe33fef36u;
inline constexpr uint32_t KwPDFFontDescriptor = 0x33a57ef7u;
inline constexpr uint32_t KwPDFFontDescriptorCID = 0x4827f2f7u;
inline constexpr uint32_t KwPDFFontMMType1 = 0x1ef38cfcu;
inline constexpr uint32_t KwPDFFontTrueType = 0x1e4128e5u;
inline constexpr uint32_t KwPDFFontType0 = 0xef77d1b5u;
inline constexpr uint32_t KwPDFFontType1 = 0xe6928ca0u;
inline constexpr uint32_t KwPDFFontType3 = 0xd938a507u;
inline constexpr uint32_t KwPDFForm = 0x09cf63d3u;
inline constexpr uint32_t KwPDFFunction = 0xe5abc029u;
inline constexpr uint32_t KwPDFNamedDestination = 0x35afe353u;
inline constexpr uint32_t KwPDFObject = 0x49738369u;
inline constexpr uint32_t KwPDFOutlineItem = 0x81988efau;
inline constexpr uint32_t KwPDFSimpleFont = 0xe67a32f4u;
inline constexpr uint32_t KwPDFSoftMask = 0x95c50f7bu;
inline constexpr uint32_t KwPDFViewerPreferences = 0xbf91aa47u;
// The object model's implementation classes (inside the library).
inline constexpr uint32_t KwPDFObjectImpl = 0xdcdef269u;
inline constexpr uint32_t KwPDFObjectNull = 0xbaef6bc8u;
inline constexpr uint32_t KwPDFObjectBool = 0xd501e2c2u;
inline constexpr uint32_t KwPDFObjectInteger = 0xf83d6e19u;
inline constexpr uint32_t KwPDFObjectReal = 0x7872a923u;
inline constexpr uint32_t KwPDFObjectString = 0xb2856882u;
inline constexpr uint32_t KwPDFObjectHexString = 0x0e816061u;
inline constexpr uint32_t KwPDFObjectKeyword = 0x9284e10fu;
inline constexpr uint32_t KwPDFObjectName = 0x2d73bb27u;
inline constexpr uint32_t KwPDFObjectArray = 0xabdb1fa9u;
inline constexpr uint32_t KwPDFObjectDictionary = 0xe78e1b58u;
inline constexpr uint32_t KwPDFObjectStream = 0xbcbcede1u;
inline constexpr uint32_t KwPDFObjectObj = 0x1275643eu;
inline constexpr uint32_t KwPDFObjectIndirect = 0xe71b6c13u;
inline constexpr uint32_t KwPDFObjectType4Func = 0x4300a0f4u;
inline constexpr uint32_t KwPDFObjectCMap = 0xfe830de2u;
// A rendition of a Rendition action (inside the library).
inline constexpr uint32_t KwPDFRendition = 0x2dcd0373u;
// Name trees (inside the library).
inline constexpr uint32_t KwPDFNameTree = 0x6e9b928cu;
inline constexpr uint32_t KwPDFNameTreeMap = 0x244504bfu;
// The nodes of a document's page tree (inside the library).
inline constexpr uint32_t PageTreeNode = 0xe2d9dfffu;
inline constexpr uint32_t PageTreeNodePages = 0x4ab23311u;
inline constexpr uint32_t PageTreeNodePage = 0x0151ccefu;
} // namespace TypeId

// One row of the type table: the class name as getTypeName spells it, its
// id, and the ids of its library bases, nearest first (0 ends the list).
struct KwPDFTypeInfo {
    const char* name;
    uint32_t id;
    uint32_t bases[4];
};

inline constexpr KwPDFTypeInfo kPDFTypes[] = {
#define KWPDF_TYPE_ROW(Class, ...) { #Class, TypeId::Class, { __VA_ARGS__ } }
    KWPDF_TYPE_ROW(KwPDF),
    KWPDF_TYPE_ROW(KwPDFAction),
    KWPDF_TYPE_ROW(KwPDFActionGoTo, TypeId::KwPDFAction),
    KWPDF_TYPE_ROW(KwPDFAppearanceCharacteristics),
    KWPDF_TYPE_ROW(KwPDFBuffer),
    KWPDF_TYPE_ROW(KwPDFCIDFont, TypeId::KwPDFFont),
    KWPDF_TYPE_ROW(KwPDFCIDFontType0, TypeId::KwPDFCIDFont, TypeId::KwPDFFont),
    KWPDF_TYPE_ROW(KwPDFCIDFontType2, TypeId::KwPDFCIDFont, TypeId::KwPDFFont),
    KWPDF_TYPE_ROW(KwPDFColor),
    KWPDF_TYPE_ROW(KwPDFColorCIEBased, TypeId::KwPDFColor),
    KWPDF_TYPE_ROW(KwPDFColorDeviceN, TypeId::KwPDFColor),
    KWPDF_TYPE_ROW(KwPDFColorICCBased, TypeId::KwPDFColor),
    KWPDF_TYPE_ROW(KwPDFColorPattern, TypeId::KwPDFColor),
    KWPDF_TYPE_ROW(KwPDFColorSeparation, TypeId::KwPDFColor),
    KWPDF_TYPE_ROW(KwPDFColorSpaceParam),
    KWPDF_TYPE_ROW(KwPDFContent),
    KWPDF_TYPE_ROW(KwPDFDestination),
    KWPDF_TYPE_ROW(KwPDFDocumentInfo),
    KWPDF_TYPE_ROW(KwPDFDocumentOutline),
    KWPDF_TYPE_ROW(KwPDFEmbeddedFont),
    KWPDF_TYPE_ROW(KwPDFExplicitDestination, TypeId::KwPDFDestination),
    KWPDF_TYPE_ROW(KwPDFFont),
    KWPDF_TYPE_ROW(KwPDFFontDescriptor),
    KWPDF_TYPE_ROW(KwPDFFontDescriptorCID, TypeId::KwPDFFontDescriptor),
    KWPDF_TYPE_ROW(KwPDFFontMMType1, TypeId::KwPDFFontType1, TypeId::KwPDFSimpleFont, TypeId::KwPDFFont),
    KWPDF_TYPE_ROW(KwPDFFontTrueType, TypeId::KwPDFFontType1, TypeId::KwPDFSimpleFont, TypeId::KwPDFFont),
    KWPDF_TYPE_ROW(KwPDFFontType0, TypeId::KwPDFFont),
    KWPDF_TYPE_ROW(KwPDFFontType1, TypeId::KwPDFSimpleFont, TypeId::KwPDFFont),
    KWPDF_TYPE_ROW(KwPDFFontType3, TypeId::KwPDFSimpleFont, TypeId::KwPDFFont),
    KWPDF_TYPE_ROW(KwPDFForm),
    KWPDF_TYPE_ROW(KwPDFFunction),
    KWPDF_TYPE_ROW(KwPDFNamedDestination, TypeId::KwPDFDestination),
    KWPDF_TYPE_ROW(KwPDFObject),
    KWPDF_TYPE_ROW(KwPDFOutlineItem),
    KWPDF_TYPE_ROW(KwPDFSimpleFont, TypeId::KwPDFFont),
    KWPDF_TYPE_ROW(KwPDFSoftMask),
    KWPDF_TYPE_ROW(KwPDFViewerPreferences),
    KWPDF_TYPE_ROW(KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectNull, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectBool, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectInteger, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectReal, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectString, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectHexString, TypeId::KwPDFObjectString, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectKeyword, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectName, TypeId::KwPDFObjectKeyword, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectArray, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectDictionary, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectStream, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectObj, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectIndirect, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectType4Func, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFObjectCMap, TypeId::KwPDFObjectImpl),
    KWPDF_TYPE_ROW(KwPDFRendition),
    KWPDF_TYPE_ROW(KwPDFNameTree),
    KWPDF_TYPE_ROW(KwPDFNameTreeMap),
    KWPDF_TYPE_ROW(PageTreeNode),
    KWPDF_TYPE_ROW(PageTreeNodePages, TypeId::PageTreeNode),
    KWPDF_TYPE_ROW(PageTreeNodePage, TypeId::PageTreeNode),
#undef KWPDF_TYPE_ROW
};

// The table's row of an id; null for an id the table does not hold.
constexpr const KwPDFTypeInfo* findPDFType(uint32_t id)
{
    for (const KwPDFTypeInfo& row : kPDFTypes)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Whether a class of the table may derive from the class of baseId: its
// nearest library base, or KwRCObject when it has none.
constexpr bool isNearestPDFBase(uint32_t id, uint32_t baseId)
{
    // Walks the rows itself: comparing a pointer into the table with null
    // is not a constant expression under the undefined-behaviour sanitizer.
    for (const KwPDFTypeInfo& row : kPDFTypes)
        if (row.id == id)
            return row.bases[0] ? row.bases[0] == baseId : baseId == KwCommonNS::KwRCObject::TYPE_ID;
    return false;
}

} // namespace KwPDFNS

// The identity members of a library class (see above); opens with public:
// and leaves the class body private, as KW_DECLARE_TYPE does.
#define KWPDF_DECLARE_TYPE(Class, Base)                                                  \
    static_assert(::KwPDFNS::isNearestPDFBase(::KwPDFNS::TypeId::Class, Base::TYPE_ID), \
        #Class " must derive from the nearest base that the type table names");          \
    KW_DECLARE_TYPE(Class, Base, ::KwPDFNS::TypeId::Class)
