// The ruby formatting steps: structure repair, forced properties of the
// ruby parts, and the ruby, container, base and text areas.
#include "RubySteps.h"

#include "Ruby/RubyLayout.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineArea.h"

#include <KwCommon/KwChar.h>
#include <KwCommon/KwDocument.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwTextNode.h>

#include <utility>
#include <vector>

namespace RynEngine {

namespace RubySteps {

namespace {

// A null node gives false, so callers can pass the end of a sibling walk unchecked. The isKWRO
// test comes before the name test, so an element of the same name outside that vocabulary does not
// count as a ruby part.
bool rubyStepIsPart(const KwNode* n, KwNameEnum name)
{
    return n && n->isFO() && n->isKWRO() && static_cast<KwNameEnum>(n->getFOName()) == name;
}

// Text nodes between the parts, such as white space, are stepped over; null in or no further
// element gives null.
KwNode* rubyStepNextFO(KwNode* n)
{
    for (KwNode* s = n ? n->getNextSibling() : nullptr; s; s = s->getNextSibling())
        if (s->isFO())
            return s;
    return nullptr;
}

// The name takes the prefix that the given object itself uses: with prefix "kwr", "ruby-base"
// becomes "kwr:ruby-base", and without a prefix it stays "ruby-base".
UnicodeString rubyStepQName(const FObject* like, const char16_t* local)
{
    UnicodeString q;
    const KwName prefix = like->getPrefix();
    if (!prefix.isEmpty())
        q.append(prefix.toString()).append(u':');
    q.append(local);
    return q;
}

// The new element shares the namespace and prefix of the given object but is not yet in the tree;
// the caller has to insert it. Null when there is no owner document.
KwPtr<KwNode> rubyStepMakePart(FObject* like, const char16_t* local)
{
    KwDocument* doc = like->getOwnerDocument();
    if (!doc)
        return nullptr;
    KwPtr<KwElement> made = doc->createElementNS(
        like->getNamespaceUri(), KwName(rubyStepQName(like, local)), KwName(UnicodeString(local)));
    return KwPtr<KwNode>(made.get());
}

// How deep the ruby sits inside the bases of other rubies.
int rubyStepNesting(const KwNode* ruby)
{
    // Counting starts at the parent, so an outermost ruby has depth 0 and a ruby within one other
    // ruby has depth 1.
    int depth = 0;
    for (const KwNode* n = ruby ? ruby->getParentNode() : nullptr; n; n = n->getParentNode())
        if (rubyStepIsPart(n, KN_ruby))
            ++depth;
    return depth;
}

// Whether the ruby part belongs to a ruby nested deeper than is laid out
// as ruby.
bool rubyStepTooDeep(const FObject* part)
{
    // The climb starts at the part itself, so a ruby is judged by its own depth and any other part
    // by its nearest enclosing ruby. All init and format steps ask this same question, which keeps
    // them agreed on which rubies get areas.
    const KwNode* ruby = part;
    while (ruby && !rubyStepIsPart(ruby, KN_ruby))
        ruby = ruby->getParentNode();
    return ruby && rubyStepNesting(ruby) > kMaxRubyNesting;
}

} // namespace

void reportMissingPart(const FObject* ruby, const char16_t* expected, const UnicodeString& after)
{
    ruby->reportError(0x2A16, rubyStepQName(ruby, expected), after, ruby->getNodeName());
}

// Rewrites the children so that each base ends up in a container together with one text.
// Containers already present are kept as they are, and other elements are reported and removed.
void initRuby(FObject* ruby)
{
    if (rubyStepTooDeep(ruby)) {
        if (auto* tree = kw_cast<FOTree>(ruby->getOwnerDocument()))
            tree->reportUnbuilt(u"kwr:ruby nested more than eight deep",
                u"the deeper rubies are laid out as their base text; their ruby texts are left out",
                UnicodeString(), ruby);
        return;
    }
    KwNode* first = nullptr;
    for (KwNode* c = ruby->getFirstChild(); c; c = c->getNextSibling())
        if (c->isFO()) {
            first = c;
            break;
        }
    if (!first) {
        reportMissingPart(ruby, u"ruby-base", UnicodeString());
        return;
    }
    for (KwNode* c = first; c;) {
        // Fetched before the child is moved, because a node taken out of the ruby no longer leads
        // to its old siblings.
        KwNode* next = rubyStepNextFO(c);
        if (rubyStepIsPart(c, KN_kwr_ruby_container)) {
            c = next;
            continue;
        }
        // This also catches a ruby text that no base before it has claimed.
        if (!rubyStepIsPart(c, KN_ruby_base)) {
            reportMissingPart(ruby, u"ruby-base", UnicodeString());
            KwPtr<KwNode> keep(c);
            ruby->removeChild(c);
            c = next;
            continue;
        }
        // A base: its text is the next ruby text after it, else one made
        // empty; both go into a container made in the base's place.
        KwNode* text = next;
        // The search stops at the next base so that a base never takes the text of a later one.
        // Elements passed over stay in place: for base, block, text, the base takes the text, and
        // the loop then reaches the block, reports it and removes it.
        while (text && !rubyStepIsPart(text, KN_ruby_text) && !rubyStepIsPart(text, KN_ruby_base))
            text = rubyStepNextFO(text);
        if (!rubyStepIsPart(text, KN_ruby_text)) {
            reportMissingPart(ruby, u"ruby-text", c->getNodeName());
            text = nullptr;
        }
        KwPtr<KwNode> container = rubyStepMakePart(ruby, u"ruby-container");
        if (!container)
            return;
        // The pointer holds the base while it has no parent. The container goes in first, while
        // the base still marks the position.
        KwPtr<KwNode> base(c);
        ruby->insertBefore(container.get(), c);
        ruby->removeChild(c);
        container->appendChild(base.get());
        KwPtr<KwNode> madeText;
        if (text) {
            madeText = KwPtr<KwNode>(text);
            // The loop must move past the text before the text leaves the ruby. For base1, text1,
            // base2, text2, next changes here from text1 to base2; otherwise the walk would go on
            // from a node that now sits inside the container.
            if (next == text)
                next = rubyStepNextFO(text);
            ruby->removeChild(text);
        } else {
            madeText = rubyStepMakePart(ruby, u"ruby-text");
        }
        if (madeText)
            container->appendChild(madeText.get());
        c = next;
    }
}

void formatRuby(FObject* ruby)
{
    FContext* ctx = ruby->getFContext();
    if (!ctx || !ctx->getCurrentArea())
        return;
    if (rubyStepTooDeep(ruby))
        return;
    KwPtr<Area> area = ruby->createArea(KwName(KN_RubyArea), ctx->getCurrentArea());
    if (area)
        ctx->pushArea(area.get());
}

// The area is popped only if it is the one this ruby generated, since formatRuby may have returned
// without pushing any. Layout runs first, while the area is still current.
void finishRuby(FObject* ruby)
{
    FContext* ctx = ruby->getFContext();
    if (!ctx)
        return;
    Area* cur = ctx->getCurrentArea();
    if (!cur || !cur->isRubyArea() || cur->getGeneratedBy() != ruby)
        return;
    RubyLayout::layOutRuby(cur);
    ctx->popArea();
}

void initRubyContainer(FObject* container)
{
    if (rubyStepTooDeep(container))
        return;
    // These values replace whatever the surrounding paragraph would pass down. Indents or another
    // alignment would shift the base and text within their lines, while their placement against
    // each other is left to the ruby layout.
    container->setPropertyValue(FPName(KN_line_height), KwValue(1.0f, KW_UNIT_NONE));
    container->setPropertyValue(FPName(KN_alignment_baseline), KwValue(KwName(KN_text_after_edge)));
    for (KwNameEnum indent : { KN_text_indent, KN_last_line_end_indent, KN_start_indent, KN_end_indent })
        container->setPropertyValue(FPName(indent), KwValue(KwLength(0)));
    container->setPropertyValue(FPName(KN_text_align), KwValue(KwName(KN_left)));
    container->setPropertyValue(FPName(KN_text_align_last), KwValue(KwName(KN_left)));
}

void formatRubyContainer(FObject* container)
{
    if (rubyStepTooDeep(container)) {
        return;
    }
    FContext* ctx = container->getFContext();
    if (!ctx || !ctx->getCurrentArea())
        return;
    // Read before the new areas are pushed, while the current line is still the one around the
    // ruby.
    LineArea* line = ctx->getCurrentLineArea();
    KwPtr<Area> area = container->createArea(KwName(KN_RubyContainerArea), ctx->getCurrentArea());
    if (!area)
        return;
    area->setFlag(AreaFlag::KEEP_TOGETHER, true);
    ctx->pushArea(area.get());
    KwPtr<Area> flow = container->createArea(KwName(KN_FlowReferenceArea), area.get());
    if (!flow)
        return;
    ctx->pushArea(flow.get());
    // The base and the text are laid out on one line each as wide as the
    // containing line; the ruby layout then sizes the container.
    if (flow->getIPDimRange().isAuto() && line)
        flow->setIPDimRange(line->getIPDimRange());
}

// Pops the areas this part generated from the inside out: the flow area first, then the container
// area, which is measured just before it goes. The loop ends at the first area of another object,
// so it also copes with a format step that stopped halfway.
void finishRubyContainer(FObject* part)
{
    FContext* ctx = part->getFContext();
    if (!ctx)
        return;
    while (Area* cur = ctx->getCurrentArea()) {
        if (cur->getGeneratedBy() != part)
            break;
        KwNode* parent = cur->getParentNode();
        if (!parent || !parent->isArea())
            break;
        if (cur->isRubyContainerArea())
            RubyLayout::measureContainer(cur);
        ctx->popArea();
    }
}

void formatRubyBase(FObject* base)
{
    // With no area of its own, the base's content goes into whatever area is current, which is how
    // a too deeply nested ruby comes out as plain base text.
    if (rubyStepTooDeep(base)) {
        return;
    }
    FContext* ctx = base->getFContext();
    if (!ctx || !ctx->getCurrentArea())
        return;
    KwPtr<Area> area = base->createArea(KwName(KN_RubyBaseArea), ctx->getCurrentArea());
    if (!area)
        return;
    ctx->pushArea(area.get());
    ctx->openLineArea(base);
}

void initRubyText(FObject* text)
{
    if (rubyStepTooDeep(text))
        return;
    text->setPropertyValue(FPName(KN_text_emphasis_style), KwValue(KwName(KN_none)));
    // Decorations of the base's text do not reach its reading.
    text->setPropertyValue(FPName(KN_text_decoration),
        KwValue(std::vector<KwValue> { KwValue(KwName(u"no-underline")), KwValue(KwName(u"no-overline")),
            KwValue(KwName(u"no-line-through")), KwValue(KwName(u"no-blink")) }));
    // A size set on the text itself wins and is not held to the minimum. Otherwise the size comes
    // from the parent's: at 12pt, a ratio of 50% gives 6pt, a number 0.6 gives 7.2pt, a length is
    // taken as it is, and any other value leaves the default half, 6pt.
    if (!text->hasPropertyValue(FPName(KN_font_size))) {
        const auto* parent = kw_cast<FObject>(text->getParentFO());
        const KwLength parentSize = parent ? parent->getFontSize() : text->getFontSize();
        const KwValue ratio = text->getComputedProperty(FPName(KN_kwr_ruby_font_size));
        KwLength size = parentSize * 0.5f;
        if (ratio.isAbsoluteLength())
            size = ratio.getLengthValue();
        else if (ratio.isPercentage())
            size = parentSize * (ratio.getRealValue(KW_UNIT_PERCENT) / 100.0f);
        else if (ratio.isNumeric() || ratio.isNumber())
            size = parentSize * ratio.getRealValue();
        // Only an absolute length acts as a minimum: 7pt raises a computed 6pt to 7pt, and other
        // kinds of value are ignored.
        const KwValue minimum = text->getComputedProperty(FPName(KN_kwr_ruby_minimum_font_size));
        if (minimum.isAbsoluteLength() && size < minimum.getLengthValue())
            size = minimum.getLengthValue();
        text->setPropertyValue(FPName(KN_font_size), KwValue(size));
    }
    // The reading's own font and colour, where the text does not set them.
    static constexpr std::pair<KwNameEnum, KwNameEnum> kRubyStepOwnFont[] = {
        { KN_font_family, KN_kwr_ruby_font_family },
        { KN_font_weight, KN_kwr_ruby_font_weight },
        { KN_font_style, KN_kwr_ruby_font_style },
        { KN_font_stretch, KN_kwr_ruby_font_stretch },
        { KN_color, KN_kwr_ruby_color },
    };
    for (const auto& [plain, ruby] : kRubyStepOwnFont) {
        // A property set on the text itself takes precedence over its ruby counterpart; a null
        // counterpart leaves the property unset here.
        if (text->hasPropertyValue(FPName(plain)))
            continue;
        const KwValue v = text->getComputedProperty(FPName(ruby));
        if (!v.isNull())
            text->setPropertyValue(FPName(plain), v);
    }
    // Only text directly inside the ruby text is converted, not text in nested elements. The
    // result is written back to the node, so the document itself changes.
    if (text->getComputedProperty(FPName(KN_kwr_ruby_small_kana)).getNameValue() == KwName(u"convert"))
        for (KwNode* c = text->getFirstChild(); c; c = c->getNextSibling())
            if (c->isText()) {
                UnicodeString t = c->getNodeValue();
                KwChar::toFullsizeKana(t);
                c->setNodeValue(t);
            }
}

void formatRubyText(FObject* text)
{
    if (rubyStepTooDeep(text)) {
        if (FContext* skip = text->getFContext())
            skip->previousNodeFrom(text, true);
        return;
    }
    FContext* ctx = text->getFContext();
    if (!ctx || !ctx->getCurrentArea())
        return;
    KwPtr<Area> area = text->createArea(KwName(KN_RubyTextArea), ctx->getCurrentArea());
    if (!area)
        return;
    ctx->pushArea(area.get());
    ctx->openLineArea(text);
}

// Works like finishRubyContainer: the text area is closed by the ruby layout just before it is
// popped, after any areas the text generated inside it.
void finishRubyText(FObject* text)
{
    FContext* ctx = text->getFContext();
    if (!ctx)
        return;
    while (Area* cur = ctx->getCurrentArea()) {
        if (cur->getGeneratedBy() != text)
            break;
        KwNode* parent = cur->getParentNode();
        if (!parent || !parent->isArea())
            break;
        if (cur->isRubyTextArea())
            RubyLayout::closeRubyText(cur);
        ctx->popArea();
    }
}

} // namespace RubySteps

} // namespace RynEngine
