#pragma once

// Hand-built area trees for the tests of stacking, keeps and spaces.

#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "BlockLayout/NormalAreaWalker.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace stacking_test {

using namespace RynEngine;

inline KwLength pt(float v)
{
    return KwLength::fromPoints(v);
}

// A block that counts how often it is laid out again.
class CountingBlock : public BlockArea {
public:
    explicit CountingBlock(KwDocument* owner) : BlockArea(owner) {}
    void refinish() override { ++refinished; }
    int refinished = 0;

protected:
    ~CountingBlock() override = default;
};

struct StackingFixture : ::testing::Test {
    FOLoaded doc{foDocument("<fo:layout-master-set/>")};
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<Area> root = tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
    std::map<const Area*, std::string> names;

    // A new area of the class appended to the parent and named for the
    // stop descriptions.
    Area* add(Area* parent, KwNameEnum cls, const std::string& name)
    {
        KwPtr<Area> a = tree->createArea(KwName(cls), nullptr);
        parent->appendChild(a.get());
        names[a.get()] = name;
        return a.get();
    }
    CountingBlock* addCounting(Area* parent, const std::string& name)
    {
        KwPtr<CountingBlock> a(new (tree) CountingBlock(tree));
        parent->appendChild(a.get());
        names[a.get()] = name;
        return a.get();
    }

    // "<name" before edge, "name>" after edge, "[name]" unit, "." end.
    std::string describe(const NormalAreaWalker& w) const
    {
        if (!w.area || w.stop == NormalAreaWalker::StopEnd)
            return ".";
        auto it = names.find(w.area);
        const std::string n = it == names.end() ? "?" : it->second;
        switch (w.stop) {
        case NormalAreaWalker::StopBefore:
            return "<" + n;
        case NormalAreaWalker::StopAfter:
            return n + ">";
        case NormalAreaWalker::StopLine:
            return "[line " + n + "]";
        case NormalAreaWalker::StopText:
            return "[text " + n + "]";
        case NormalAreaWalker::StopSpecial:
            return "[special " + n + "]";
        default:
            return "[empty " + n + "]";
        }
    }
    // The stops from the walker to the end, forwards or backwards.
    std::string walk(NormalAreaWalker w, bool forward) const
    {
        std::string out = describe(w);
        while (w.area && w.stop != NormalAreaWalker::StopEnd) {
            forward ? w.next() : w.previous();
            out += " " + describe(w);
        }
        return out;
    }
};

// A block-level normal area's stacking fields.
inline NormalArea* normal(Area* a)
{
    return kw_cast<NormalArea>(a);
}

inline void setBPFixed(Area* a, float points)
{
    a->setBPDimRange(RyLengthRange(pt(points)));
    a->setFlag(AreaFlag::BPDIM_SPECIFIED, true);
}

inline void setSpace(Area* a, bool before, float points, int32_t precedence = 0,
                     KwNameEnum conditionality = KN_discard)
{
    KwValue v = KwValue::makeCompound();
    v.setNamedItem(KwName(), KwValue(pt(points)));
    if (precedence == INT_MAX)
        v.setNamedItem(KwName(KN_precedence), KwValue(KwName(KN_force)));
    else
        v.setNamedItem(KwName(KN_precedence), KwValue(precedence));
    v.setNamedItem(KwName(KN_conditionality), KwValue(KwName(conditionality)));
    RySpace s(v, RySpace::SS_PROPERTY);
    (before ? normal(a)->getSpaceBefore() : normal(a)->getSpaceAfter()) = s;
}

// Border or padding width trait on a relative side, with its flag.
inline void setBox(Area* a, KwNameEnum trait, float points)
{
    const bool border = trait == KN_border_before_width || trait == KN_border_after_width
                        || trait == KN_border_start_width || trait == KN_border_end_width;
    a->setFlag(border ? AreaFlag::BORDER : AreaFlag::PADDING, true);
    a->setTrait(FPName(trait), KwValue(pt(points)));
}

} // namespace stacking_test
