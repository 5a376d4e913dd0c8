/*
 * Builds a page and a flow directly through a formatter's area tree, so that geometry functions
 * can be called without laying out a document. A test constructs the flow, adds floats and then
 * blocks, and hands a block to the function it checks. Sizes, positions and placement records are
 * written by hand, so the expected numbers follow from the test's own input.
 */
#pragma once

// A flow reference area with relative floats placed in it by hand, for the
// tests of side-float geometry and intrusion.

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Floats/SideFloat.h"
#include <RynEngine/Formatter/Formatter.h>

#include "Floats/FloatReferenceAreas.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace RynEngine;
using namespace KwCommonNS;

namespace floats_test {

// NaN equals nothing, itself included, so expectLength has to detect it with isnan before
// comparing.
constexpr float kAuto = NAN;
constexpr float kNear = 0.002f;

// Tests fill this by position, so the field order matters: { KN_start, 0, 100, 50, 12 } sets
// marginAfter to 12 and leaves the rest at their defaults.
struct FloatSpec {
    KwNameEnum side = KN_start;
    float before = 0; // block position of the float's before edge
    float length = 100; // block-progression length
    float width = 50; // inline-progression length
    float marginAfter = 0;
    float marginEnd = 0;
    float marginStart = 0;
    int32_t state = Floats::kNotPlaced;
};

// The formatter is declared first because the constructor creates areas through it, and members
// are destroyed in reverse order, so it goes last.
struct SideFloatFlow {
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    KwPtr<Area> page;
    KwPtr<Area> flow;

    // With a null parent the area stays detached, and the caller must hold the returned pointer or
    // attach the area.
    KwPtr<Area> make(KwNameEnum name, Area* parent)
    {
        KwPtr<Area> a = formatter->getAreaTree()->createArea(KwName(name), nullptr);
        if (parent)
            parent->appendChild(a.get());
        return a;
    }

    explicit SideFloatFlow(float inlineLength = 400, float blockLength = 600)
    {
        page = make(KN_PageReferenceArea, nullptr);
        page->setIPDim(KwLength(inlineLength));
        page->setBPDim(KwLength(blockLength));
        flow = make(KN_NormalFlowReferenceArea, page.get());
        flow->setIPDim(KwLength(inlineLength));
        flow->setBPDim(KwLength(blockLength));
        flow->setPosition(RySide(RY_SIDE_BEFORE), KwLength(0));
        flow->setPosition(RySide(RY_SIDE_START), KwLength(0));
    }

    RelativeFloatArea* addFloat(const FloatSpec& s)
    {
        KwPtr<Area> a = make(KN_RelativeFloatArea, nullptr);
        auto* f = kw_cast<RelativeFloatArea>(a.get());
        // The float joins the flow here; its record is dereferenced unchecked further down.
        Floats::addRelativeFloat(*flow, *f);
        f->setIPDim(KwLength(s.width));
        f->setBPDim(KwLength(s.length));
        f->setPosition(RySide(RY_SIDE_BEFORE), KwLength(s.before));
        const float inlinePos = 0;
        // Any side other than KN_end is placed from the start edge.
        f->setPosition(RySide(s.side == KN_end ? RY_SIDE_END : RY_SIDE_START), KwLength(inlinePos));
        Floats::RelativeFloatRecord& rec = *Floats::editFloatRecord(f);
        rec.state = s.state;
        rec.placement.side = KwName(s.side);
        rec.placement.marginAfter = KwLength(s.marginAfter);
        rec.placement.marginEnd = KwLength(s.marginEnd);
        rec.placement.marginStart = KwLength(s.marginStart);
        return f;
    }

    // A block of the given height after the floats (in parent when given).
    Area* addBlock(float height, KwNameEnum kind = KN_BlockArea, Area* parent = nullptr)
    {
        KwPtr<Area> a = make(kind, parent ? parent : flow.get());
        a->setBPDim(KwLength(height));
        return a.get();
    }
};

// An expected length, NaN for auto.
inline void expectLength(float expected, KwLength actual, const char* what)
{
    SCOPED_TRACE(what);
    if (std::isnan(expected))
        EXPECT_TRUE(actual.isAuto()) << actual.getValue();
    else
        EXPECT_NEAR(expected, actual.getValue(), kNear);
}

} // namespace floats_test
