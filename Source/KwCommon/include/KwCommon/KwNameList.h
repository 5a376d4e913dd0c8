#pragma once

#include <KwCommon/KwName.h>
#include <KwCommon/KwNameEnum.h>

#include <cstdint>

namespace KwCommonNS {

// A read-only list of names over a constant array (element classes answer
// their property groups and specific properties with one). It holds no
// storage: the array must outlive it, as static tables do.
class KwNameList {
public:
    constexpr KwNameList() = default;
    constexpr KwNameList(const KwNameEnum* names, int32_t count)
        : names_(names)
        , count_(count)
    {
    }
    template <int32_t N>
    constexpr KwNameList(const KwNameEnum (&names)[N])
        : names_(names)
        , count_(N)
    {
    }

    constexpr int32_t size() const { return count_; }
    constexpr bool isEmpty() const { return count_ == 0; }
    // 0 <= i < size().
    KwName get(int32_t i) const { return KwName::fromRaw(names_[i]); }
    bool contains(KwName name) const
    {
        for (int32_t i = 0; i < count_; ++i) {
            if (names_[i] == name.getID())
                return true;
        }
        return false;
    }

    const KwNameEnum* begin() const { return names_; }
    const KwNameEnum* end() const { return names_ + count_; }

private:
    const KwNameEnum* names_ = nullptr;
    int32_t count_ = 0;
};

} // namespace KwCommonNS
