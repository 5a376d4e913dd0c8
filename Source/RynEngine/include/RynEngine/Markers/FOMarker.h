#pragma once

#include <RynEngine/FOTree/FOPlaceholders.h>

namespace RynEngine {

// fo:marker. Its content is laid out only where a fo:retrieve-marker takes
// it, so the loop passes over it where it stands in the flow. Children and
// properties are accepted as by the elements not built yet.
class RYNENGINE_API FOMarker : public FOPlaceholder {
    KW_DECLARE_TYPE(FOMarker, FOPlaceholder, 0xB9BE9A62u)
public:
    explicit FOMarker(KwDocument* owner)
        : FOPlaceholder(owner, KwName::fromRaw(KN_marker))
    {
    }
    KwName getFOName() const override { return KwName::fromRaw(KN_marker); }
    bool isInline() const override { return false; }
    bool isMarker() const override { return true; }
    // Moves the loop to the marker's end: nothing of its content is laid
    // out in the flow.
    void format() override;

protected:
    ~FOMarker() override;
};

} // namespace RynEngine
