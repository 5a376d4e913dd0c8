#pragma once

// Small readers that the layout steps of fo:block-container
// (BlockLayout/FOBlockContainerFormat.cpp) share with its column steps
// (Columns/BlockContainerColumns.cpp).

#include <RynEngine/FOTree/FObject.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

#include <cstdint>

namespace RynEngine::BlockContainerSupport {

inline constexpr float TOLERANCE = 0.001f * 2.8346457f;

inline int32_t columnCountOf(const FObject* fo)
{
    const KwValue v = fo->getComputedProperty(FPName(KN_column_count));
    return v.isNumeric() ? v.getIntegerValue() : 1;
}

inline KwName nameOf(const KwValue& v)
{
    return v.isName() ? KwName(v.getNameValue()) : KwName();
}

inline KwLength lengthOf(const KwValue& v)
{
    return v.isNull() ? KwLength::getAuto() : KwLength(v);
}

} // namespace RynEngine::BlockContainerSupport
