// Resolution of a text node's embedding levels on the formatting-object
// tree: the node is cut where its level changes, the inlines around it are
// cut with it, and every run of a higher level is wrapped in inserted
// fo:bidi-override elements (one per level step).
#include "Bidi/Bidi.h"

#include "FOTree/FOCharacter.h"
#include <RynEngine/FOTree/FODocument.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/FOTree/TextFO.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>

#include "FOTree/FOLimits.h"
#include "FOTree/FOText.h"

#include <RynText/RyBidiInfo.h>
#include <RynText/RyBidiManager.h>

#include <KwCommon/KwNameEnum.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace RynEngine {

namespace {

using RynText::RyBidiInfo;
using RynText::RyBidiManager;

// Whether a text holds a character that makes a paragraph at level 0 need
// resolving: a right-to-left letter or an explicit embedding, override or
// pop. Nothing below the Hebrew block is one, so Latin text is passed over
// with one comparison per code unit and no allocation.
bool bidiTextNeedsLevels(const UnicodeString& text)
{
    const int32_t n = text.length();
    for (int32_t i = 0; i < n;) {
        UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        if (c < 0x0590)
            continue;
        switch (u_charDirection(c)) {
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_POP_DIRECTIONAL_FORMAT:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Common separator, paragraph and segment separators, white space and
// other neutrals.
bool bidiUnitIsNeutral(char16_t unit)
{
    const int32_t cls = u_charDirection(unit);
    return cls >= U_COMMON_NUMBER_SEPARATOR && cls <= U_OTHER_NEUTRAL;
}

// The text after the node inside the container that resolves the end of
// the node's own text: after a neutral end, the following text up to its
// first strong character; else the next two characters.
UnicodeString bidiFollowingContext(KwNode* text, KwNode* container, bool neutralEnd)
{
    UnicodeString context;
    int32_t wanted = 2;
    for (KwNode* n = text->getNextInSubtree(container, false); n; n = n->getNextInSubtree(container)) {
        if (!n->isText())
            continue;
        const UnicodeString s = n->getText();
        if (neutralEnd) {
            int32_t k = 0;
            while (k < s.length() && bidiUnitIsNeutral(s.charAt(k)))
                ++k;
            if (k < s.length()) {
                context.append(s, 0, k + 1);
                break;
            }
            context.append(s);
        } else {
            const int32_t take = s.length() < wanted ? s.length() : wanted;
            context.append(s, 0, take);
            wanted -= take;
            if (wanted == 0)
                break;
        }
    }
    return context;
}

// Spacing on both inline sides of an inline whose content was all split
// away: it must not leave a gap where nothing of it is shown.
constexpr KwNameEnum kBidiEmptiedSides[] = {
    KN_border_start_width, KN_border_end_width, KN_border_left_width, KN_border_right_width,
    KN_padding_start, KN_padding_end, KN_padding_left, KN_padding_right,
    KN_space_start, KN_space_end,
};

bool bidiHoldsNothing(const KwNode* element)
{
    for (const KwNode* c = element->getFirstChild(); c; c = c->getNextSibling())
        if (!c->isText() || !c->getText().isEmpty())
            return false;
    return true;
}

FOElement* asBidiElement(KwNode* n)
{
    return kw_cast<FOElement>(n);
}

} // namespace

FOElement* Bidi::getAncestorFOBidiOverride(KwNode* node, int flags)
{
    const bool cssStart = node->isCSS();
    for (KwNode* p = node->getParentNode(); p; p = p->getParentNode()) {
        FOElement* q = asBidiElement(p);
        if (!q)
            return nullptr;
        if (q->isBidiOverride())
            return q;
        if (q->isBidiBlock())
            return (flags & 3) ? nullptr : q;
        if (q->isBidiBlockEtc())
            return (flags & 2) ? nullptr : q;
        if (cssStart && q->isCSS() && q->isBlock())
            return (flags & 3) ? nullptr : q;
        if (q->isBidiWall())
            return q;
    }
    return nullptr;
}

void Bidi::moveToChild(KwNode* first, KwNode* parent, KwNode* before)
{
    bool blockOnly = false;
    if (FObject* fo = kw_cast<FObject>(first)) {
        Formatter* formatter = fo->getFormatter();
        RySettings* settings = formatter ? formatter->getSettings() : nullptr;
        blockOnly = settings && !settings->isBugfixBidiOverride();
    }
    // The next sibling is read before the move changes the links.
    for (KwNode* n = first; n;) {
        KwNode* next = n->getNextSibling();
        KwPtr<KwNode> hold(n);
        parent->insertBefore(n, before);
        n = next;
        if (n && n->isBlockOrBdo(blockOnly))
            break;
    }
}

KwNode* Bidi::splitFOTree(FOElement* container, TextFO*& text, int32_t offset)
{
    KwNode* r = text->getParentNode();
    const UnicodeString whole = text->getText();
    // An fo:character is one character with properties of its own: it is
    // never cut, and a cut before it moves the element itself.
    const bool wholeElement = kw_cast<FOCharacter>(text) != nullptr;
    if (wholeElement && offset >= 1)
        offset = whole.length();
    if ((offset < 1 && r == container) || offset >= whole.length()) {
        KwNode* n = text;
        while (n->getParentNode() && n->getParentNode() != container)
            n = n->getParentNode();
        return n;
    }
    FODocument* doc = text->getFODocument();
    if (!doc || !r)
        return text;
    TextFO* rest = text;
    if (!wholeElement) {
        KwPtr<KwNode> restNode = doc->createTextNodeElement(UnicodeString(whole, offset), r);
        rest = kw_cast<TextFO>(restNode.get());
        if (!rest)
            return text;
        r->insertBefore(rest, text->getNextSibling());
        text->setText(UnicodeString(whole, 0, offset));
        text = rest;
    }

    // The inlines between the text and the container are cut too: each
    // gets a copy right after it that takes the rest of its content.
    KwNode* piece = rest;
    KwNode* lastCopy = nullptr;
    while (r && r != container) {
        KwNode* above = r->getParentNode();
        if (!above)
            break;
        KwPtr<KwNode> copy = r->cloneNode(false);
        if (!copy)
            break;
        above->insertBefore(copy.get(), r->getNextSibling());
        for (KwNode* n = piece; n;) {
            KwNode* next = n->getNextSibling();
            KwPtr<KwNode> hold(n);
            copy->appendChild(n);
            n = next;
        }
        if (FObject* kept = kw_cast<FObject>(r)) {
            if (bidiHoldsNothing(r)) {
                kept->setFlag(FOFlag::MARGIN_OR_SPACE, false);
                // The inline was begun already: its computed values go too.
                for (KwNameEnum side : kBidiEmptiedSides) {
                    kept->setExplicitProperty(FPName(side), KwValue(KwLength(0)));
                    kept->setPropertyValue(FPName(side), KwValue(KwLength(0)));
                }
            } else {
                copy->setFlag(BidiFlag::CONTINUES_EARLIER, true);
                kept->setFlag(BidiFlag::CONTINUED_LATER, true);
            }
        }
        piece = copy.get();
        lastCopy = piece;
        r = above;
    }
    return lastCopy ? lastCopy : rest;
}

bool Bidi::resolveBidi(RynText::RyBidiManager* manager, KwNode* node)
{
    TextFO* text = kw_cast<TextFO>(node);
    if (!manager || !text)
        return false;
    const UnicodeString& stored = text->getTextRef();
    if (stored.isEmpty() || FOText::isWhiteSpaceOnly(stored))
        return false;
    FOElement* q = getAncestorFOBidiOverride(text, 0);
    if (!q)
        return false;
    int32_t current = manager->getLastLevel();
    text->bidiDone(current);

    // Styled containers of the other vocabulary say their embedding by
    // properties: the text is resolved behind the matching explicit code.
    char16_t prefix = 0;
    if (q->isCSS() && q->getFOName() != KwName(KN_bidi_override)) {
        const KwValue ub = q->getComputedProperty(FPName(KN_unicode_bidi));
        const bool rtl = q->getComputedProperty(FPName(KN_direction)).isName()
            && KwName(q->getComputedProperty(FPName(KN_direction)).getNameValue()) == KN_rtl;
        if (ub.isName() && KwName(ub.getNameValue()) == KN_bidi_override)
            prefix = rtl ? 0x202E : 0x202D;
        else if (ub.isName() && KwName(ub.getNameValue()) == KN_embed)
            prefix = rtl ? 0x202B : 0x202A;
    }

    // Left-to-right text at level 0 with nothing explicit is laid out as
    // it stands; this answer allocates nothing.
    const bool continued = manager->isContinued() || current != 0;
    if (!continued && !prefix && !bidiTextNeedsLevels(stored))
        return false;
    const bool prefixed = prefix != 0;
    UnicodeString own = stored;
    if (prefixed)
        own.insert(0, prefix);
    RyBidiInfo info(own, continued);
    if (!info.needResolving())
        return false;
    info.appendText(bidiFollowingContext(text, q, info.isNeutral(-1)));
    manager->resolveExplicit(info);
    manager->resolveWeak(info);
    manager->resolveNeutrals(info);
    manager->resolveImplicit(info, info.ownLength() - 1);

    // A prefix only stays in the tree when the text is cut.
    if (prefixed)
        text->setText(own);
    FODocument* doc = text->getFODocument();
    bool changed = false;
    TextFO* t = text;
    int32_t e = 0;
    const int32_t n = info.ownLength();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t level = info.getLevel(i);
        if (level == current)
            continue;
        changed = true;
        KwNode* node3 = splitFOTree(q, t, i - e);
        KwNode* textParent = t->getParentNode();
        if (textParent && textParent != q) {
            // Blocks inside the cut inlines stay at the container's level.
            const bool parentIsBlock = textParent->isBlock();
            KwNode* b = t->getNextSibling();
            while (b && !(parentIsBlock ? b->isBlockOrBdo(false) : b->isBlock()))
                b = b->getNextSibling();
            KwNode* after = node3->getNextSibling();
            while (b) {
                KwNode* next = b->getNextSibling();
                KwPtr<KwNode> hold(b);
                q->insertBefore(b, after);
                b = next;
            }
        }
        t->bidiDone(level);
        if (level > current) {
            FOElement* innermost = nullptr;
            for (int32_t j = current; j < level && j < FOLimits::MAX_BIDI_NESTING; ++j) {
                KwPtr<FObject> o = doc ? doc->createBidiOverride() : KwPtr<FObject>();
                if (!o)
                    break;
                if (!innermost)
                    q->insertBefore(o.get(), node3);
                else
                    innermost->appendChild(o.get());
                const bool overridden = j + 1 == level && info.isOverride(i);
                o->setExplicitProperty(FPName(KN_unicode_bidi),
                    KwValue(KwName(overridden ? KN_bidi_override : KN_embed)));
                o->setExplicitProperty(FPName(KN_direction),
                    KwValue(KwName(((j + 1) & 1) ? KN_rtl : KN_ltr)));
                o->setBidiLevel(j + 1);
                o->setAutoIns();
                innermost = o.get();
            }
            if (innermost) {
                moveToChild(node3, innermost, nullptr);
                q = innermost;
            }
        } else if (level < current && q->isBidiOverride()) {
            FOElement* reached = q;
            for (int32_t j = current - 1; j >= level + 1; --j) {
                FOElement* up = getAncestorFOBidiOverride(reached, 1);
                if (!up)
                    break;
                reached = up;
            }
            if (KwNode* above = reached->getParentNode()) {
                moveToChild(node3, above, reached->getNextSibling());
                if (FOElement* container = getAncestorFOBidiOverride(reached, 0))
                    q = container;
            }
        }
        current = level;
        e = i;
    }
    // The prefix goes again where the text was not cut.
    if (prefixed && !changed)
        text->setText(UnicodeString(own, 1));
    return changed;
}

void Bidi::succeedBidi(FObject* block)
{
    FOElement* p = getAncestorFOBidiOverride(block, 2);
    if (!p || !p->isBidiOverride())
        return;
    KwNode* first = block->getFirstChild();
    if (!first || !kw_cast<FOElement>(first))
        return;
    KwPtr<KwNode> copyNode = p->cloneNode(false);
    FObject* copy = kw_cast<FObject>(copyNode.get());
    if (!copy)
        return;
    p->setFlag(BidiFlag::CONTINUED_LATER, true);
    copy->setFlag(BidiFlag::CONTINUES_EARLIER, true);
    for (KwNameEnum name : { KN_unicode_bidi, KN_direction }) {
        const KwValue v = p->getExplicitProperty(FPName(name));
        if (!v.isNull())
            copy->setExplicitProperty(FPName(name), v);
    }
    block->insertBefore(copy, first);
    moveToChild(first, copy, nullptr);
}

} // namespace RynEngine
