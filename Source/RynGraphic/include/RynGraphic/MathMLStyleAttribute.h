#pragma once

#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <map>

namespace RynGraphicMathML {

class MathMLOptionValue;

// The CSS declarations in force for one MathML element: a map from
// attribute name to value, ordered by name id. The root starts from the
// settings' defaults, every other element from a copy of its parent's
// record, and its own style text is appended to it.
class RYNGRAPHIC_API MathMLStyleAttribute : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(MathMLStyleAttribute, KwCommonNS::KwRCObject, 0x471B9DBDu)

public:
    MathMLStyleAttribute() = default;
    MathMLStyleAttribute(const MathMLStyleAttribute& o)
        : KwCommonNS::KwRCObject()
        , map_(o.map_)
    {
    }
    MathMLStyleAttribute& operator=(const MathMLStyleAttribute& o)
    {
        map_ = o.map_;
        return *this;
    }
    ~MathMLStyleAttribute() override = default;

    bool hasStyleAttribute(KwCommonNS::KwName name) const { return map_.count(name.getID()) != 0; }
    // The value stored under the name; the null value when none is.
    KwCommonNS::KwValue getStyleAttribute(KwCommonNS::KwName name) const;
    // Stores the value under the name, replacing an earlier one.
    void appendStyleAttribute(KwCommonNS::KwName name, const KwCommonNS::KwValue& value)
    {
        map_[name.getID()] = value;
    }
    // The settings' defaults of the root: "displaystyle",
    // "scriptsizemultiplier", "scriptminsize" and "background".
    void setStyleOptionValue(const MathMLOptionValue& options);
    // Becomes a copy of the parent's record.
    void inherit(const MathMLStyleAttribute& parent) { map_ = parent.map_; }
    // The declarations of a style text. Reading CSS declarations into the
    // record is not built yet: the text adds nothing.
    void appendStyleAttributeList(const KwCommonNS::KwValue& style);
    void setStyleAttributeList(const KwCommonNS::KwValue& style) { appendStyleAttributeList(style); }
    int32_t size() const { return static_cast<int32_t>(map_.size()); }
    const std::map<int32_t, KwCommonNS::KwValue>& entries() const { return map_; }

private:
    std::map<int32_t, KwCommonNS::KwValue> map_;
};

} // namespace RynGraphicMathML
