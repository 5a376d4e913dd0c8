// Evaluates arbitrary property text for arbitrary properties, with and
// without an element, leniently and strictly: the expression reader, the
// functions, the keywords and the relative units all see outside input.
//
// Input: two bytes choosing the property row, a control byte, then the
// value text (UTF-8).

#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>
#include "Properties/FPEvaluator.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwNameScope.h>
#include <KwCommon/KwParser.h>

#include "FuzzStatic.h"

#include <cstdlib>
#include <string>

using namespace RynEngine;

namespace {

// A strict evaluator as the CSS path makes one; its errors are dropped.
class StrictEvaluator : public FPEvaluator {
public:
    using FPEvaluator::FPEvaluator;
    bool isCssEvaluator() const override { return true; }
    void reportError(int32_t, const UnicodeString&, const UnicodeString&) override { }
};

const char* kDocument
    = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-size=\"10pt\">"
      "<fo:layout-master-set><fo:simple-page-master master-name=\"p\"><fo:region-body/>"
      "</fo:simple-page-master></fo:layout-master-set>"
      "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">"
      "<fo:block font-size=\"12pt\" line-height=\"1.2\"><fo:block font-size=\"150%\">x</fo:block>"
      "</fo:block></fo:flow></fo:page-sequence></fo:root>";

FObject* lastBlock(KwNode* n)
{
    FObject* found = nullptr;
    for (; n;) {
        if (n->isFO() && n->getFOName() == KN_block)
            found = kw_cast<FObject>(n);
        if (KwNode* c = n->getFirstChild()) {
            n = c;
            continue;
        }
        while (n && !n->getNextSibling())
            n = n->getParentNode();
        n = n ? n->getNextSibling() : nullptr;
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static KwPtr<Formatter> formatter
        = makeForTheRun([] { return Formatter::create(Formatter::FORMATTER_XSLFO, nullptr); });
    static FObject* element = makeForTheRun([] {
        formatter->initFOTree();
        formatter->getFOTree()->loadXml(kDocument);
        return lastBlock(formatter->getFOTree());
    });
    formatter->clearError();
    initPropertyTables();
    const int32_t row = (int32_t(data[0]) << 8 | data[1]) % FPName::getRowCount();
    const uint8_t control = data[2];
    const UnicodeString text
        = UnicodeString::fromUTF8(std::string(reinterpret_cast<const char*>(data + 3), size - 3));
    FPName property = FPName::fromRowIndex(row);
    FObject* on = (control & 1) ? element : nullptr;
    KwValue specified
        = (control & 2) ? KwParser::parse(text, (control >> 2) % 3) : KwValue(text, KW_UNIT_NONE);
    // The tree's names live in its scope.
    KwNameScope::Use scope(formatter->getFOTree()->getNameScope());
    if (control & 32) {
        StrictEvaluator strict(on);
        strict.evaluate(specified, property);
        if (!strict.getCurrentFunction().isEmpty())
            std::abort();
    } else {
        FPEvaluator lenient(on);
        bool noted = false;
        lenient.evaluate(specified, property, &noted);
        if (!lenient.getCurrentFunction().isEmpty())
            std::abort();
    }
    if (specified.isName() && on) {
        FPEvaluator keywords(on);
        keywords.evaluateKeyword(specified.getNameValue(), property);
    }
    if (on)
        on->getDefaultPropertyValue(property);
    while (formatter->hasError())
        formatter->popError();
    return 0;
}
