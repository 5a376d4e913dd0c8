#pragma once

#include <KwCommon/KwNode.h>

#include <vector>

namespace KwCommonNS {

// A list of nodes taken at one moment (later changes of the tree do not
// change it); it holds a reference on each node.
class KWCOMMON_API KwNodeList : public KwRCObject {
    KW_DECLARE_TYPE(KwNodeList, KwRCObject, 0x5A1C0D16u)
public:
    KwNodeList() = default;

    int32_t getLength() const { return static_cast<int32_t>(nodes_.size()); }
    // The node at the index; null out of range.
    KwNode* item(int32_t index) const
    {
        return index >= 0 && index < getLength() ? nodes_[size_t(index)].get() : nullptr;
    }
    void append(KwNode* node) { nodes_.emplace_back(node); }

protected:
    ~KwNodeList() override = default;

private:
    std::vector<KwPtr<KwNode>> nodes_;
};

} // namespace KwCommonNS
