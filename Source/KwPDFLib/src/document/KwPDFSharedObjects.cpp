/*
 * Builds one set of operators and device colour space parameters on first use and hands out plain
 * pointers to them afterwards. The accessors all go through shared(), so any of them may be the
 * first call; makeSharedObjects just does the work early. Each object carries one reference of its
 * own that is not given back, so the pointers stay valid however users count theirs.
 */
#include "document/KwPDFSharedObjects.h"

#include "color/KwPDFColorSpaceParams.h"
#include "content/KwPDFOperators.h"
#include "object/KwPDFObjectImpl.h"

namespace KwPDFNS {

namespace {

// Takes the set's own reference. Without it the first user to release an object would bring its
// count to zero while the set still points to it.
template <class T>
T* keep(T* object)
{
    object->addRef();
    return object;
}

struct SharedObjects {
    // The position here is the value in KwPDFSharedOperator, which sharedOperator uses as the
    // index. A new operator goes to the same place in both lists.
    KwPDFOperator* operators[static_cast<int>(KwPDFSharedOperator::Count)] = {
        keep(new KwPDFOperatorNop),
        keep(new KwPDFOperatorSaveState),
        keep(new KwPDFOperatorRestoreState),
        keep(new KwPDFOperatorCloseSubpath),
        keep(new KwPDFOperatorStrokePath),
        keep(new KwPDFOperatorCloseStrokePath),
        keep(new KwPDFOperatorFillPath),
        keep(new KwPDFOperatorFillPathEvenOdd),
        keep(new KwPDFOperatorFillStrokePath),
        keep(new KwPDFOperatorFillStrokePathEvenOdd),
        keep(new KwPDFOperatorCloseFillStrokePath),
        keep(new KwPDFOperatorCloseFillStrokePathEvenOdd),
        keep(new KwPDFOperatorEndPath),
        keep(new KwPDFOperatorModifyClippingPath),
        keep(new KwPDFOperatorModifyClippingPathEvenOdd),
        keep(new KwPDFOperatorBeginText),
        keep(new KwPDFOperatorEndText),
        keep(new KwPDFOperatorMoveNextLine0),
        keep(new KwPDFOperatorBeginCompatibilitySection),
        keep(new KwPDFOperatorEndCompatibilitySection),
        keep(new KwPDFOperatorEndMarkedContent),
        keep(new KwPDFOperatorBeginInlineImage),
        keep(new KwPDFOperatorEndInlineImage),
    };
    KwPDFColorSpaceParam* rgb = keep(new KwPDFColorSpaceParamDeviceRGB);
    KwPDFColorSpaceParam* cmyk = keep(new KwPDFColorSpaceParamDeviceCMYK);
    KwPDFColorSpaceParam* gray = keep(new KwPDFColorSpaceParamDeviceGray);
};

// Made by the first caller under the language's guarantee for local
// statics (a second thread waits for the first), and never destroyed.
const SharedObjects& shared()
{
    static const SharedObjects* const objects = new SharedObjects;
    return *objects;
}

} // namespace

void makeSharedObjects()
{
    shared();
    sharedNull();
    sharedBool(true);
    sharedInteger(0);
}

KwPDFOperator* sharedOperator(KwPDFSharedOperator which)
{
    const int i = static_cast<int>(which);
    // Count itself and values outside the enumeration give null.
    return i >= 0 && i < static_cast<int>(KwPDFSharedOperator::Count) ? shared().operators[i] : nullptr;
}

KwPDFColorSpaceParam* sharedDeviceRGB()
{
    return shared().rgb;
}

KwPDFColorSpaceParam* sharedDeviceCMYK()
{
    return shared().cmyk;
}

KwPDFColorSpaceParam* sharedDeviceGray()
{
    return shared().gray;
}

} // namespace KwPDFNS
