#pragma once

// Records of the tagged-PDF structure calls: the description of a structure
// element and the standard attribute sets elements refer to by handle.

#include <RynPdfOut/PdfTypes.h>

#include <cstdint>

// Standard structure types, by the index pl_BgnMKContent takes. The last
// three are pseudo types: they write marked content only, no element.
enum PL_MK_StdTypeE : int32_t {
    PL_MK_Document = 0,
    PL_MK_Part = 1,
    PL_MK_Art = 2,
    PL_MK_Sect = 3,
    PL_MK_Div = 4,
    PL_MK_BlockQuote = 5,
    PL_MK_Caption = 6,
    PL_MK_TOC = 7,
    PL_MK_TOCI = 8,
    PL_MK_Index = 9,
    PL_MK_NonStruct = 10,
    PL_MK_Private = 11,
    PL_MK_P = 12,
    PL_MK_H = 13,
    PL_MK_H1 = 14,
    PL_MK_H2 = 15,
    PL_MK_H3 = 16,
    PL_MK_H4 = 17,
    PL_MK_H5 = 18,
    PL_MK_H6 = 19,
    PL_MK_L = 20,
    PL_MK_LI = 21,
    PL_MK_Lbl = 22,
    PL_MK_LBody = 23,
    PL_MK_Table = 24,
    PL_MK_TR = 25,
    PL_MK_TH = 26,
    PL_MK_TD = 27,
    PL_MK_THead = 28,
    PL_MK_TBody = 29,
    PL_MK_TFoot = 30,
    PL_MK_Span = 31,
    PL_MK_Quote = 32,
    PL_MK_Note = 33,
    PL_MK_Reference = 34,
    PL_MK_BibEntry = 35,
    PL_MK_Code = 36,
    PL_MK_Link = 37,
    PL_MK_Annot = 38,
    PL_MK_Ruby = 39,
    PL_MK_Warichu = 40,
    PL_MK_RB = 41,
    PL_MK_RT = 42,
    PL_MK_RP = 43,
    PL_MK_WT = 44,
    PL_MK_WP = 45,
    PL_MK_Figure = 46,
    PL_MK_Formula = 47,
    PL_MK_Form = 48,
    PL_MK_Artifact = 49,
    PL_MK_Aspan = 50,
    PL_MK_ReversedChars = 51,
};

// One structure element. parent 0 means the current element; content
// opens the element's own marked content at once. Null texts are left
// out; a null language is "EN". Artifacts: artifactMask bit 1 writes the
// type (0 Pagination, 1 Layout, 2 Page), bit 2 the box, bit 4 the edges it
// is attached to (bits 1 Top, 2 Bottom, 4 Left, 8 Right); 0 a plain BMC.
// customType, when given, is written as the element's role and mapped to
// the standard type in the role map.
struct PL_MK_StdElemTD {
    int32_t type;
    unsigned int parent;
    bool content;
    const char16_t* title;
    const char16_t* alt;
    const char16_t* expansion;
    const char16_t* actualText;
    const char* lang;
    int32_t artifactMask;
    int32_t artifactType;
    float artifactBBox[4];
    int32_t artifactAttached;
    const char* customType;
};

// The attribute handles an element uses.
struct PL_MK_SAHandleArrayTD {
    const unsigned int* handles;
    int32_t count;
};

// The layout entries block-level and inline-level sets share. flags: 1
// Placement, 2 BackgroundColor, 4 BorderColor, 8 BorderStyle, 16
// BorderThickness, 32 Padding, 64 Color. placement: 0 Inline, 1 Block, 2
// Before, 3 Start, 4 End; writingMode: 0 LrTb, 1 RlTb, 2 TbRl; border
// styles: 0 None, 1 Hidden, 2 Dotted, 3 Dashed, 4 Solid, 5 Double, 6
// Groove, 7 Ridge, 8 Inset, 9 Outset. Four-sided values in the order
// before, after, start, end.
struct PL_MK_LayoutCommonTD {
    uint32_t flags;
    int32_t placement;
    int32_t writingMode;
    PL_ColorTD backgroundColor;
    PL_ColorTD borderColor[4];
    int32_t borderStyle[4];
    float borderThickness[4];
    float padding[4];
    PL_ColorTD color;
};

// Block-level layout. flags: 1 Height, 2 Width, 4 BBox. textAlign: 0 Start,
// 1 Center, 2 End, 3 Justify; blockAlign: 0 Before, 1 Middle, 2 After, 3
// Justify; inlineAlign: 0 Start, 1 Center, 2 End.
struct PL_LayoutAttrBLSETD {
    uint32_t flags;
    PL_MK_LayoutCommonTD common;
    float spaceBefore, spaceAfter, startIndent, endIndent, textIndent;
    int32_t textAlign;
    float bbox[4];
    float width;
    bool widthAuto;
    float height;
    bool heightAuto;
    int32_t blockAlign;
    int32_t inlineAlign;
    int32_t tBorderStyle;
    float tPadding;
};

// Inline-level layout. flags: 1 TextDecorationColor, 4
// GlyphOrientationVertical, 8 TextDecorationThickness. lineHeightKind: 0
// Normal, 1 Auto, 2 the value; textDecorationType: 0 none, 1 Underline, 2
// Overline, 3 LineThrough; rubyAlign: 0 Distribute, 1 Start, 2 Center, 3
// End, 4 Justify; rubyPosition: 0 Before, 1 After, 2 Warichu, 3 Inline.
struct PL_LayoutAttrILSETD {
    uint32_t flags;
    PL_MK_LayoutCommonTD common;
    float lineHeight;
    int32_t lineHeightKind;
    float baselineShift;
    int32_t textDecorationType;
    PL_ColorTD textDecorationColor;
    int32_t textDecorationThickness;
    int32_t rubyAlign;
    int32_t rubyPosition;
    float glyphOrientationVertical;
    bool glyphOrientationAuto;
};

// An illustration: written from its block-level part when that part's
// placement is Block, else from its inline-level part.
struct PL_LayoutAttrILLUETD {
    PL_LayoutAttrILSETD inlineLevel;
    PL_LayoutAttrBLSETD blockLevel;
};

// listNumbering: 0 None, 1 Disc, 2 Circle, 3 Square, 4 Decimal, 5
// UpperRoman, 6 LowerRoman, 7 UpperAlpha, 8 LowerAlpha.
struct PL_ListAttrTD {
    int32_t listNumbering;
};

// Table cell attributes; spans of 0 and scope -1 are left out, as is an
// empty or null summary. scope: 0 Row, 1 Column, 2 Both.
struct PL_TblAttrTD {
    unsigned int rowSpan;
    unsigned int colSpan;
    int32_t scope;
    const char16_t* summary;
};
