/*
 * Defines the operators of a content stream that take no operands, each as a small class that
 * answers with its keyword. KwPDFOperator is the common base, and one macro stamps out every
 * concrete class from a class name and a name constant. The objects hold no fields of their own,
 * so a caller tells them apart through the virtual getOperator, and one object can serve many
 * users.
 */
#pragma once

#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <KwCommon/KwObject.h>

namespace KwPDFNS {

// A content-stream operator. The operators without operands are made once
// per process and shared (see KwPDFSharedObjects.h); their reading and
// their effect on a page come with the content reader.
class KwPDFOperator : public KwCommonNS::KwRCObject {
public:
    // The operator's keyword (the empty name for the no-op).
    virtual KwPDFName getOperator() const = 0;

protected:
    // Protected, so code that holds a KwPDFOperator pointer cannot delete it directly; the
    // lifetime belongs to the reference count of KwRCObject.
    ~KwPDFOperator() override = default;
};

// Keyword is a KPN_ constant, turned into a KwPDFName on each call. Keywords are case-sensitive:
// KPN_S strokes, while KPN_s closes the subpath first.
#define KWPDF_OPERAND_LESS_OPERATOR(Class, Keyword)                      \
    class Class : public KwPDFOperator {                                 \
    public:                                                              \
        KwPDFName getOperator() const override { return KwPDFName(Keyword); } \
    };

// Its empty keyword never matches the keyword of another class below.
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorNop, KPN__empty)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorSaveState, KPN_q)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorRestoreState, KPN_Q)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorCloseSubpath, KPN_h)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorStrokePath, KPN_S)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorCloseStrokePath, KPN_s)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorFillPath, KPN_f)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorFillPathEvenOdd, KPN_f_star)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorFillStrokePath, KPN_B)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorFillStrokePathEvenOdd, KPN_B_star)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorCloseFillStrokePath, KPN_b)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorCloseFillStrokePathEvenOdd, KPN_b_star)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorEndPath, KPN_n)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorModifyClippingPath, KPN_W)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorModifyClippingPathEvenOdd, KPN_W_star)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorBeginText, KPN_BT)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorEndText, KPN_ET)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorMoveNextLine0, KPN_T_star)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorBeginCompatibilitySection, KPN_BX)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorEndCompatibilitySection, KPN_EX)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorEndMarkedContent, KPN_EMC)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorBeginInlineImage, KPN_BI)
KWPDF_OPERAND_LESS_OPERATOR(KwPDFOperatorEndInlineImage, KPN_EI)

#undef KWPDF_OPERAND_LESS_OPERATOR

} // namespace KwPDFNS
