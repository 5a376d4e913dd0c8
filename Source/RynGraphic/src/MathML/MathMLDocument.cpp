/*
 * Loads a formula into a tree of MathML elements, bounds its size and lays it out. Both setInfo()
 * overloads run the same steps: the load makes its elements through createElementNS(),
 * checkTreeBounds() measures the finished tree, and setInfoImpl() settles options, font size and
 * font family before it lays out the math root. A broken bound throws, while unknown names,
 * unbuilt layouts and non-fatal errors are collected for later. The getters for settings and
 * reference sizes read parameters_ and fall back to null or 0 without it.
 */
#include <RynGraphic/MathMLDocument.h>

#include "MathMLCharacters.h"
#include "MathMLElementClasses.h"
#include "MathMLElementFactory.h"
#include "MathMLFontManager.h"
#include "MathMLLength.h"

#include <RynGraphic/MathMLLimits.h>
#include <RynGraphic/MathMLSettingMap.h>
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicError.h>

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwUtil.h>
#include <KwCommon/KwXmlUtil.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace RynGraphicMathML {

using namespace RynCommon;
using KwCommonNS::KwError;
using KwCommonNS::KwNode;
using KwCommonNS::KwPtr;
using icu::UnicodeString;

namespace {

// A text with one place for the bound.
struct Message {
    const char16_t* before;
    const char16_t* after;
    UnicodeString arg(const UnicodeString& bound) const { return UnicodeString(before) + bound + after; }
};

constexpr char16_t kDefaultFontFamily[] = u"Times New Roman, Courier, Garamond, serif";

// The bound lands between the two halves of the message, so { " has"-style halves } must carry
// their own spaces: a bound of 50 for elements reads "The formula has more than 50 elements".
[[noreturn]] void throwBound(const Message& what, int64_t bound)
{
    throw KwError(RynGraphic::RYGRAPHIC_MATHML_PARSE_ERROR,
        UnicodeString(u"The formula ") + what.arg(KwCommonNS::KwUtil::toString(bound)));
}

} // namespace

MathMLDocument::MathMLDocument()
    : characters_(std::make_unique<MathMLCharacters>())
    , length_(KwCommonNS::makeKw<MathMLLength>())
    , fontManager_(std::make_unique<MathMLFontManager>())
{
}

// Members are destroyed after this body and base classes after the members, so leaving the
// children to a base class would let them outlive characters_, length_ and fontManager_.
MathMLDocument::~MathMLDocument()
{
    // The elements reach the document's objects while they go.
    removeAllChildNodes();
}

void MathMLDocument::setInfo(std::istream* stream, RynFont::RyFontManager* fontManager,
                             const RynGraphic::RYNParameters* parameters, const UnicodeString& baseUri)
{
    parameters_ = parameters;
    {
        const LoadScope scope(*this);
        load(stream, false, baseUri);
    }
    // Runs before normalize() and layout(), so a formula that is too deep or too long throws
    // before either of them walks the tree.
    checkTreeBounds();
    setInfoImpl(fontManager);
}

void MathMLDocument::setInfo(const UnicodeString& xml, RynFont::RyFontManager* fontManager,
                             const RynGraphic::RYNParameters* parameters)
{
    parameters_ = parameters;
    std::string utf8;
    xml.toUTF8String(utf8);
    {
        const LoadScope scope(*this);
        loadXml(utf8);
    }
    checkTreeBounds();
    setInfoImpl(fontManager);
}

KwPtr<KwCommonNS::KwElement> MathMLDocument::createElementNS(KwName ns, KwName qname, KwName localName)
{
    // Only names in the MathML namespace are looked up. An element of another namespace is treated
    // like an unknown MathML name, even if its local name matches.
    const MathMLElementMaker maker = ns == KwName(KwCommonNS::KN_ns_mathml) ? findElementMaker(localName) : nullptr;
    if (!maker) {
        recordUnknownName(qname);
        return KwPtr<KwCommonNS::KwElement>();
    }
    // Counted after the look-up, so unknown names do not use up the bound. Exactly
    // kMaxElementCount elements pass; the next one throws before it is made.
    if (++elementCount_ > kMaxElementCount)
        throwBound({ u"has more than ", u" elements" }, kMaxElementCount);
    KwPtr<MathMLElement> element = maker(this, localName);
    // For "m:mi" the colon is at 1 and the prefix is "m". A name without a colon gives -1, and one
    // that starts with a colon gives 0; neither sets a prefix.
    const int32_t colon = qname.toString().indexOf(u':');
    if (colon > 0)
        element->setPrefix(KwName(qname.toString().tempSubString(0, colon)));
    // openParent() starts its search here, so the latest element is noted only during a load.
    if (loading_)
        lastCreated_ = element.get();
    return KwPtr<KwCommonNS::KwElement>(element.get());
}

// In "<mrow><mi>x</mi><foo/>" the last element made is the closed mi, so the walk climbs to mrow,
// which is still loading and is the parent of foo.
KwNode* MathMLDocument::openParent() const
{
    // The parser fills the nearest element made so far that is still
    // open (loading); the document when there is none.
    for (KwNode* n = lastCreated_; n; n = n->getParentNode())
        if (n->isLoading())
            return n;
    return const_cast<MathMLDocument*>(this);
}

void MathMLDocument::recordUnknownName(KwName qname)
{
    // Markup of other vocabularies belongs in annotation-xml.
    if (KwCommonNS::kw_cast<MathMLXMLAnnotationElement>(openParent()))
        return;
    const UnicodeString& name = qname.toString();
    // Each name is kept once, in the order of first appearance.
    if (std::find(unknownNames_.begin(), unknownNames_.end(), name) == unknownNames_.end())
        unknownNames_.push_back(name);
}

// Depth-first walk in document order, where depth counts the open elements around n. For math >
// mrow > mi > text it rises to 3 at mi, and the climb from the text brings it back to 0 at math.
// The text length is summed over the whole formula, not per node.
void MathMLDocument::checkTreeBounds() const
{
    // Walked without recursion: the tree is not known to be shallow yet.
    int32_t depth = 0;
    int64_t textLength = 0;
    const KwNode* root = this;
    for (const KwNode* n = root->getFirstChild(); n;) {
        if (n->isText()) {
            textLength += n->getText().length();
            if (textLength > kMaxFormulaTextLength)
                throwBound({ u"has more than ", u" characters of text" }, kMaxFormulaTextLength);
        }
        if (n->isElementNode()) {
            ++depth;
            if (depth > kMaxElementDepth)
                throwBound({ u"nests elements more than ", u" levels deep" }, kMaxElementDepth);
            if (const KwNode* child = n->getFirstChild()) {
                n = child;
                continue;
            }
            // An element without children was counted for the check above, but nothing is entered,
            // so its level is given back at once.
            --depth;
        }
        // Climbs until a node has a next sibling or the root is reached. Each step closes one
        // element; the root itself was never counted and so takes nothing off.
        while (n && n != root && !n->getNextSibling()) {
            n = n->getParentNode();
            if (n != root)
                --depth;
        }
        n = n && n != root ? n->getNextSibling() : nullptr;
    }
}

void MathMLDocument::setInfoImpl(RynFont::RyFontManager* fontManager)
{
    // Must come first: the minimum size and the font family mode below are read from these
    // settings, and length_ is given the same option value.
    optionValue_.setMathMLSettings(getMathMLSettingMap());

    float fontSize = parameters_ ? parameters_->fontSize.getValue() : 0.0f;
    const float minSize = KwCommonNS::KwLength(optionValue_.getMstyleScriptminsize()).getValue();
    // Written as a negated comparison so that a NaN size is raised to the minimum too, as is the 0
    // used without parameters.
    if (!(fontSize >= minSize))
        fontSize = minSize;
    length_->setEmUnitSize(KwCommonNS::KwLength(fontSize));
    length_->setMathMLOptionValue(optionValue_);
    fontManager_->setFontManager(fontManager);

    fontFamily_ = parameters_ ? parameters_->fontFamily : UnicodeString();
    if (fontFamily_.isEmpty())
        fontFamily_ = kDefaultFontFamily;
    // The mode wins over both the family of the parameters and the default.
    const MathMLName mode(optionValue_.getMathMLSettinsFontFamiyMode());
    if (mode == MML_CambriaMath)
        fontFamily_ = u"CambriaMath";
    else if (mode == MML_STIX)
        fontFamily_ = u"STIXGeneral";

    // A document whose root is not a math element keeps its settings but is never laid out.
    auto* root = KwCommonNS::kw_cast<MathMLMathElement>(getDocumentElement());
    if (!root)
        return;
    root->setDocumentDefaults(fontFamily_, parameters_ ? parameters_->fontWeight : 400,
        parameters_ && !parameters_->fontStyle.isEmpty() ? parameters_->fontStyle : KwName(MathMLName(MML_normal)),
        parameters_ ? parameters_->language : KwName(), parameters_ ? parameters_->script : KwName());
    // Holds a reference so that the root stays alive through both calls. The tree is normalized
    // first because layout works on the result.
    const KwPtr<MathMLElement> keep(root);
    root->normalize();
    root->layout(MathMLPoint(0, 0), 1);
}

void MathMLDocument::recordUnbuiltLayout(const UnicodeString& name)
{
    if (std::find(unbuiltNames_.begin(), unbuiltNames_.end(), name) == unbuiltNames_.end())
        unbuiltNames_.push_back(name);
}

MathMLElement* MathMLDocument::getMathRoot() const
{
    return KwCommonNS::kw_cast<MathMLMathElement>(getDocumentElement());
}

KwCommonNS::KwRectT<float> MathMLDocument::getMathAreaRect() const
{
    // Accepts any MathML element as root, unlike getMathRoot(), and gives a default rectangle when
    // there is none.
    const auto* root = KwCommonNS::kw_cast<MathMLElement>(getDocumentElement());
    if (!root)
        return KwCommonNS::KwRectT<float>();
    const MathMLRect& r = root->getBorderRect();
    return KwCommonNS::KwRectT<float>(float(r.left), float(r.top), float(r.right), float(r.bottom));
}

MathMLRect MathMLDocument::getFoBlockRect() const
{
    // The reference sizes are taken as points and converted through length_, so the em size must
    // have been set by setInfoImpl().
    const auto toEm = [this](KwCommonNS::KwLength l) {
        return length_->getEffectiveEmSize(KwValue(l.getValue(), KwCommonNS::KW_UNIT_PT), 1, false);
    };
    return MathMLRect(0, 0, toEm(getRefWidth()), toEm(getRefHeight()));
}

void MathMLDocument::setError(const KwError& error)
{
    // Fatal errors are raised at once; only the others are meant for the list.
    if (error.isFatal())
        error.throwFatalError();
    errors_.push_back(error);
}

// Takes the newest error off the list: after errors A and B, the calls give B, then A, then a
// default KwError.
KwError MathMLDocument::getError()
{
    if (errors_.empty())
        return KwError();
    KwError e = errors_.back();
    errors_.pop_back();
    return e;
}

const RynGraphic::MathMLSettingMap* MathMLDocument::getMathMLSettingMap() const
{
    return parameters_ ? parameters_->mathML : nullptr;
}

const MathMLOperatorDictionary* MathMLDocument::getOperatorDictionary() const
{
    const RynGraphic::MathMLSettingMap* map = getMathMLSettingMap();
    return map ? map->getOperatorDictionary() : nullptr;
}

KwCommonNS::KwLength MathMLDocument::getRefWidth() const
{
    return parameters_ ? parameters_->referenceWidth : KwCommonNS::KwLength(0);
}

KwCommonNS::KwLength MathMLDocument::getRefHeight() const
{
    return parameters_ ? parameters_->referenceHeight : KwCommonNS::KwLength(0);
}

} // namespace RynGraphicMathML
