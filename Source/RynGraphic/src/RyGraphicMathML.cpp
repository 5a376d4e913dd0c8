/*
 * Makes a MathML document usable as a vector graphic. setInfo parses the data into a
 * MathMLDocument, moves the errors found there to the graphic, and takes the document's area as
 * the native size in em, which the vector size methods later convert. A KwError from parsing does
 * not leave setInfo but becomes an error on the graphic, so the loader still receives an object.
 */
#include <RynGraphic/RyGraphicMathML.h>

#include <RynGraphic/MathMLDocument.h>
#include <RynGraphic/MathMLElement.h>
#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicError.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicLoader.h>

#include "RyGraphicXmlRoot.h"

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwXmlUtil.h>

#include <vector>

namespace RynGraphic {

using KwCommonNS::KwError;
using KwCommonNS::KwLength;
using RynGraphicMathML::MathMLDocument;

RyGraphicMathML::RyGraphicMathML() { setMimeType(tellMimeType()); }

RyGraphicMathML::~RyGraphicMathML() = default;

// Judges by the root element alone: it has to be math in the MathML namespace.
RyGraphicType RyGraphicMathML::checkFormat(RyGraphicCheckBuff& buff)
{
    return typeOfXmlRoot(buff, KwCommonNS::KwName(KwCommonNS::KN_ns_mathml), u"math", RYGRAPHIC_MATHML);
}

void RyGraphicMathML::setInfo(RyGraphicCheckBuff& buff, RyGraphicLoader* loader)
{
    // Created before the try block because its area is asked for below even when parsing failed.
    document_ = KwCommonNS::makeKw<MathMLDocument>();
    bool failed = false;
    try {
        // Read through the buffer, which inflates gzip-compressed data.
        std::istream* stream = buff.rewind();
        if (!stream)
            throw KwError(RYGRAPHIC_MATHML_PARSE_ERROR, u"The data cannot be read.");
        document_->setInfo(stream, loader ? loader->getFontManager() : nullptr, getParam(), getBaseUri());
        buff.close();
    } catch (const KwError& e) {
        failed = true;
        // Closed on the failure path as well, before the error is built.
        buff.close();
        // setError empties the list first, so nothing queued earlier stays beside the parse error.
        setError(getFileInfo() ? getFileInfo()->makeGraphicError(RYGRAPHIC_MATHML_PARSE_ERROR, e.getMessage(),
                                                                 UnicodeString())
                               : KwError(RYGRAPHIC_MATHML_PARSE_ERROR, u"MathML parse error: " + e.getMessage()));
    }
    // What the elements queued, oldest first, so that the engine reports
    // it; a failed load keeps its parse error alone.
    std::vector<KwError> queued;
    // Each getError call must take one error out, or this loop would not end. It hands out the
    // newest first: C, B, A are collected here, and the reverse walk below pushes A, B, C.
    while (!failed && document_->hasError())
        queued.push_back(document_->getError());
    for (auto it = queued.rbegin(); it != queued.rend(); ++it)
        pushError(*it);
    // Elements no class reads were left out with their content.
    if (!failed)
        for (const UnicodeString& name : document_->getUnknownNames())
            pushError(getFileInfo() ? getFileInfo()->makeGraphicError(RYGRAPHIC_MATHML_UNKNOWN_ELEMENT, name,
                                                                      UnicodeString())
                                    : makeGraphicError(RYGRAPHIC_MATHML_UNKNOWN_ELEMENT, name, UnicodeString(),
                                        UnicodeString()));

    const KwCommonNS::KwRectT<float> r = document_->getMathAreaRect();
    nativeWidth_ = r.right - r.left;
    nativeHeight_ = r.bottom - r.top;
    // With both units in em the size follows the font: a width of 4.5 at an em of 12 pt becomes 54
    // pt.
    widthUnit_ = KwCommonNS::KW_UNIT_EM;
    heightUnit_ = KwCommonNS::KW_UNIT_EM;
    nativeRect_ = KwCommonNS::KwRectT<KwLength>(KwLength(r.left), KwLength(r.top), KwLength(r.right),
                                                KwLength(r.bottom));
}

// Scales the part below the baseline to the given height. With top -0.75 and bottom 0.25 the box
// is 1 high, so a height of 16 gives a depth of 4. Only the ratio counts, so the unit of the
// bounds cancels out.
KwLength RyGraphicMathML::getDepth(KwLength height) const
{
    const float top = getBoundingTop().getValue();
    const float bottom = getBoundingBottom().getValue();
    const float d = bottom - top;
    // An empty box has no ratio; without this test the division would be by zero.
    if (d == 0)
        return KwLength(0);
    return KwLength(bottom * height.getValue() / d);
}

} // namespace RynGraphic
