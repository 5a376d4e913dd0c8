// The element factory of MathML documents: the class for every name of
// the vocabulary, and the constructors that set more than the base.

#include "MathMLElementFactory.h"

#include "MathMLElementClasses.h"

#include <RynGraphic/MathMLDocument.h>

#include <unordered_map>

namespace RynGraphicMathML {

using namespace RynCommon;
using KwCommonNS::KwPtr;

namespace {

// Finds the function that creates the element object for a MathML local name. Rows that pair a
// blank-separated name list with one maker are expanded on first use into a hash map keyed by name
// number, and both lookups read that map. Makers are instantiations of one template, so callers
// get a plain function pointer to call with the document and the name. The constructors and
// attribute steps that some element classes add to their bases follow.
template <class T>
KwPtr<MathMLElement> make(MathMLDocument* document, KwName name)
{
    // The document goes to operator new as a placement argument and to the constructor as well.
    // Returning the pointer as the element base gives each instantiation the one signature that
    // MathMLElementMaker needs.
    return KwPtr<MathMLElement>(new (document) T(document, name));
}

// Several names can share a maker because the local name is passed in again at creation: mtr and
// mlabeledtr get the same class, and its constructor tells them apart.
struct Row {
    const char16_t* names;
    MathMLElementMaker maker;
};

// Names separated by blanks, with the class that every one of them gets.
const Row kRows[] = {
    { u"math", &make<MathMLMathElement> },
    { u"mi mn none", &make<MathMLPresentationToken> },
    { u"mo", &make<MathMLOperatorElement> },
    { u"mtext ms", &make<MathMLStringLitElement> },
    { u"mspace", &make<MathMLSpaceElement> },
    { u"mglyph", &make<MathMLGlyphElement> },
    { u"mrow merror mphantom", &make<MathMLPresentationContainer> },
    { u"mstyle", &make<MathMLStyleElement> },
    { u"mpadded", &make<MathMLPaddedElement> },
    { u"mfenced", &make<MathMLFencedElement> },
    { u"menclose", &make<MathMLEncloseElement> },
    { u"maction", &make<MathMLActionElement> },
    { u"mfrac", &make<MathMLFractionElement> },
    { u"msqrt mroot", &make<MathMLRadicalElement> },
    { u"msub msup msubsup", &make<MathMLScriptElement> },
    { u"munder mover munderover", &make<MathMLUnderOverElement> },
    { u"mmultiscripts", &make<MathMLMultiScriptsElement> },
    { u"mprescripts", &make<MathMLPreScriptsElement> },
    { u"mtable", &make<MathMLTableElement> },
    { u"mtr mlabeledtr", &make<MathMLTableRowElement> },
    { u"mtd", &make<MathMLTableCellElement> },
    { u"maligngroup", &make<MathMLAlignGroupElement> },
    { u"malignmark", &make<MathMLAlignMarkElement> },
    { u"semantics", &make<MathMLSemanticsElement> },
    { u"annotation", &make<MathMLAnnotationElement> },
    { u"annotation-xml", &make<MathMLXMLAnnotationElement> },
    { u"ci", &make<MathMLCiElement> },
    { u"cn", &make<MathMLCnElement> },
    { u"csymbol", &make<MathMLCsymbolElement> },
    { u"apply degree domainofapplication lowlimit uplimit momentabout reln", &make<MathMLApplyElement> },
    { u"logbase", &make<MathMLContentContainer> },
    { u"bvar", &make<MathMLBvarElement> },
    { u"condition", &make<MathMLConditionElement> },
    { u"fn", &make<MathMLFnElement> },
    { u"interval", &make<MathMLIntervalElement> },
    { u"lambda", &make<MathMLLambdaElement> },
    { u"list", &make<MathMLListElement> },
    { u"set", &make<MathMLSetElement> },
    { u"matrix", &make<MathMLMatrixElement> },
    { u"matrixrow", &make<MathMLMatrixrowElement> },
    { u"vector", &make<MathMLVectorElement> },
    { u"piecewise", &make<MathMLPiecewiseElement> },
    { u"piece otherwise", &make<MathMLCaseElement> },
    { u"tendsto", &make<MathMLTendsToElement> },
    { u"abs and approx arccos arccosh arccot arccoth arccsc arccsch arcsec arcsech arcsin arcsinh "
      u"arctan arctanh arg card cartesianproduct ceiling codomain complexes compose conjugate cos "
      u"cosh cot coth csc csch curl determinant diff divergence divide domain emptyset eq "
      u"equivalent eulergamma exists exp exponentiale factorial factorof false floor forall gcd geq "
      u"grad gt ident image imaginary imaginaryi implies in infinity int integers intersect inverse "
      u"laplacian lcm leq limit ln log lt max mean median min minus mode moment naturalnumbers neq "
      u"not notanumber notin notprsubset notsubset or outerproduct partialdiff pi plus power primes "
      u"product prsubset quotient rationals real reals rem root scalarproduct sdev sec sech selector "
      u"setdiff sin sinh subset sum tan tanh times transpose true union variance vectorproduct xor",
        &make<MathMLPredefinedSymbol> },
};

// Keyed by name number; built once, read-only afterwards.
const std::unordered_map<int32_t, MathMLElementMaker>& makers()
{
    // The lambda runs on the first call, and the language makes concurrent first callers wait for
    // it.
    static const std::unordered_map<int32_t, MathMLElementMaker> table = [] {
        std::unordered_map<int32_t, MathMLElementMaker> t;
        for (const Row& row : kRows) {
            const icu::UnicodeString names(row.names);
            int32_t start = 0;
            // For "mi mn none" the blanks at 2 and 5 give "mi" and "mn"; from 6 no blank is found,
            // so the end becomes the length 10 and "none" is the last piece. The start is then 11,
            // which ends the loop.
            while (start < names.length()) {
                int32_t end = names.indexOf(u' ', start);
                if (end < 0)
                    end = names.length();
                const MathMLName name(KwName(names.tempSubString(start, end - start)));
                // A piece that gives an empty name is left out, as it has no number of its own to
                // serve as a key. emplace keeps an existing entry, so a name listed twice would
                // stay with the earlier row.
                if (!name.isEmpty())
                    t.emplace(int32_t(MathMLNameEnum(name)), row.maker);
                start = end + 1;
            }
        }
        return t;
    }();
    return table;
}

} // namespace

MathMLElementMaker findElementMaker(KwName localName)
{
    const MathMLName name(localName);
    if (name.isEmpty())
        return nullptr;
    const auto& table = makers();
    const auto it = table.find(int32_t(MathMLNameEnum(name)));
    // A name can belong to the vocabulary and still have no row: red is known as a colour value,
    // passes the empty test above and ends here as null.
    return it == table.end() ? nullptr : it->second;
}

// Counts distinct names, not rows or classes, and builds the table if no lookup has done so yet.
int32_t elementMakerCount() { return static_cast<int32_t>(makers().size()); }

// Constructors that set more than the base.

MathMLStyleElement::MathMLStyleElement(MathMLDocument* document, KwName localName)
    : MathMLPresentationContainer(document, localName)
{
    // The position carries the meaning: index 0 is the thinnest space, 3 the medium one and 6 the
    // thickest, so the order here must not change.
    for (MathMLNameEnum n : { MML_veryverythinmathspace, MML_verythinmathspace, MML_thinmathspace,
             MML_mediummathspace, MML_thickmathspace, MML_verythickmathspace, MML_veryverythickmathspace })
        namedSpaces_.push_back(MathMLName(n));
}

MathMLTableRowElement::MathMLTableRowElement(MathMLDocument* document, KwName localName)
    : MathMLPresentationElement(document, localName)
    , labeled_(MathMLName(localName) == MML_mlabeledtr)
{
}

// These fonts, the weight 400 and the empty language and script hold until setDocumentDefaults
// replaces them.
MathMLMathElement::MathMLMathElement(MathMLDocument* document, KwName localName)
    : MathMLElement(document, localName)
    , fontFamily_(u"Times New Roman, Courier, Garamond, serif")
    , fontStyle_(MathMLName(MML_normal))
{
}

// Steps the bases add.

void MathMLPresentationContainer::initAttribute()
{
    // The base set-up comes first, so red is the last value this method gives mathcolor. Derived
    // classes such as mstyle pass through here too, but the name test leaves their colour alone.
    MathMLElement::initAttribute();
    if (getMathMLLocalName() == MML_merror)
        setAttribute(MathMLName(MML_mathcolor), KwValue(KwName(MathMLName(MML_red))));
}

void MathMLContentElement::initAttribute()
{
    // Both attributes are filled in before the base set-up, so that step already finds them in
    // place.
    setAttributeWithDefault(MathMLName(MML_definitionURL));
    setAttributeWithDefault(MathMLName(MML_encoding));
    MathMLElement::initAttribute();
}

} // namespace RynGraphicMathML
