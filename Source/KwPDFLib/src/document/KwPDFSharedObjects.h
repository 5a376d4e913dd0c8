#pragma once

#include <cstdint>

namespace KwPDFNS {

class KwPDFColorSpaceParam;
class KwPDFOperator;

// The objects every document, content reader and parser shares: the null,
// true, false, 0 and 1 objects, one operator of each operand-less content
// operator and the parameters of the three device colour spaces. The first
// document makes them; they are made once even when documents are created
// on several threads at the same time, and live until the library is
// unloaded. The answers hold no reference for the caller.
enum class KwPDFSharedOperator : int32_t {
    Nop,
    SaveState,
    RestoreState,
    CloseSubpath,
    StrokePath,
    CloseStrokePath,
    FillPath,
    FillPathEvenOdd,
    FillStrokePath,
    FillStrokePathEvenOdd,
    CloseFillStrokePath,
    CloseFillStrokePathEvenOdd,
    EndPath,
    ModifyClippingPath,
    ModifyClippingPathEvenOdd,
    BeginText,
    EndText,
    MoveNextLine0,
    BeginCompatibilitySection,
    EndCompatibilitySection,
    EndMarkedContent,
    BeginInlineImage,
    EndInlineImage,
    Count,
};

void makeSharedObjects();
KwPDFOperator* sharedOperator(KwPDFSharedOperator which);
KwPDFColorSpaceParam* sharedDeviceRGB();
KwPDFColorSpaceParam* sharedDeviceCMYK();
KwPDFColorSpaceParam* sharedDeviceGray();

} // namespace KwPDFNS
