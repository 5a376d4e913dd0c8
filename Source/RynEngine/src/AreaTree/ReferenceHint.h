#pragma once

namespace RynEngine {

class Area;

// While an area's children are refinished, the areas above them stand
// still, so the containing reference area of every child is the parent's
// own answer. A hint names it for the children of one parent on this
// thread; without it each child of a deep nest walks every ancestor again.
class ReferenceHint {
public:
    // For the children of the parent: the parent itself when it is a
    // reference area, else its own containing reference area.
    explicit ReferenceHint(const Area* parent);
    // For the children of the parent, whose containing reference area the
    // caller already knows.
    ReferenceHint(const Area* parent, Area* reference);
    ~ReferenceHint();
    ReferenceHint(const ReferenceHint&) = delete;
    ReferenceHint& operator=(const ReferenceHint&) = delete;

    // The containing reference area of a child of the parent, or null when
    // no hint holds for that parent.
    static Area* forChildOf(const Area* parent);

private:
    const Area* parent_;
    Area* reference_;
    ReferenceHint* outer_;
};

} // namespace RynEngine
