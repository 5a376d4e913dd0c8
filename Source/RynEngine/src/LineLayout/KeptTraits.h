// Trait values an area keeps so that reading them again costs no property
// look-up: each is its generating object's computed value, read when the
// set is made. A set is made once and never changed after, so the pieces of
// a broken line or text share it, whichever thread reads them.
#pragma once

#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Properties/FPName.h>

#include <KwCommon/KwValue.h>

#include <cstddef>
#include <vector>

namespace RynEngine {

class Area;
class FObject;

struct KeptTraits {
    // The object the values were read from; they hold for its areas that
    // carry no traits of their own.
    const FObject* object = nullptr;
    struct Kept {
        FPName name;
        KwValue value;
    };
    std::vector<Kept> kept;

    // Texts also keep their object's white-space traits and whether it
    // suppresses a space at a line break.
    bool hasWhiteSpace = false;
    WhiteSpaceTraits whiteSpace;
    bool suppressesSpace = false;

    // The kept value of the name (the same name as the caller's, prefix
    // and spelling included), else null.
    const KwValue* find(const FPName& name) const
    {
        for (const Kept& k : kept) {
            if (k.name == name && k.name.getSpecifiedName() == name.getSpecifiedName()
                && k.name.getPrefix() == name.getPrefix())
                return &k.value;
        }
        return nullptr;
    }

    // Reads the names' traits of the area (getFOTrait: the names are chosen
    // so that getTrait answers the same for an area without traits of its
    // own).
    void read(const Area& area, const KwNameEnum* names, size_t count);
};

// Whether values read for one area of the object hold for every area of it:
// not where an ancestor is marker-like, whose inherited values depend on
// where the area lies.
bool keepsTraitsAcrossAreas(const FObject* object);

} // namespace RynEngine
