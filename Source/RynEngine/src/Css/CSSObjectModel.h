#pragma once

#include "Css/CSSPrimitive.h"

#include <RynCommon/RyUri.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

#include <vector>

namespace RynEngine {

using RynCommon::RyUri;

// The media names of an @import or @media rule, or of a linked style
// sheet, in order; a name occurs at most once.
class MediaList : public CSSPrimitive {
    KW_DECLARE_TYPE(MediaList, CSSPrimitive, 0x44D6AEA9u)
public:
    MediaList() = default;

    // The names, each as its text, joined by ", ".
    UnicodeString getMediaText() const;
    // Position of a name, -1 when absent.
    int32_t indexOf(KwName name) const;
    void append(KwName name) { names_.push_back(name); }
    int32_t getLength() const { return static_cast<int32_t>(names_.size()); }
    KwName item(int32_t index) const { return names_[static_cast<size_t>(index)]; }
    std::vector<KwName>& getNames() { return names_; }

private:
    std::vector<KwName> names_;
};

// One declaration: a property name, its value and, for an important
// declaration, the priority name important.
class CSSPropertyDeclaration : public CSSPrimitive {
    KW_DECLARE_TYPE(CSSPropertyDeclaration, CSSPrimitive, 0x234366E9u)
public:
    CSSPropertyDeclaration() = default;

    // "name: value", then " !priority" when there is a priority.
    UnicodeString getCssText() const;

    KwName getName() const { return name_; }
    void setName(KwName name) { name_ = name; }
    const KwValue& getValue() const { return value_; }
    void setValue(const KwValue& value) { value_ = value; }
    KwName getPriority() const { return priority_; }
    void setPriority(KwName priority) { priority_ = priority; }
    // The address relative values of the declaration resolve against.
    const RyUri& getBaseUri() const { return baseUri_; }
    void setBaseUri(const RyUri& uri) { baseUri_ = uri; }
    // Kept for the later stages of the cascade; 0 and false unless they set
    // them.
    int32_t getTag() const { return tag_; }
    void setTag(int32_t tag) { tag_ = tag; }
    bool getMark() const { return mark_; }
    void setMark(bool mark) { mark_ = mark; }

protected:
    ~CSSPropertyDeclaration() override = default;

private:
    KwName name_;
    KwValue value_;
    KwName priority_;
    RyUri baseUri_;
    int32_t tag_ = 0;
    bool mark_ = false;
};

// The declarations of a block in source order.
class CSSStyleDeclaration : public CSSPrimitive {
    KW_DECLARE_TYPE(CSSStyleDeclaration, CSSPrimitive, 0x6E4F7C45u)
public:
    CSSStyleDeclaration() = default;

    // Inserts before index when 0 <= index < count, else appends; answers
    // the declaration's position.
    int32_t insert(CSSPropertyDeclaration* declaration, int32_t index);
    // Each declaration's text followed by ";", one space between them.
    UnicodeString getCssText() const;
    int32_t getLength() const { return static_cast<int32_t>(declarations_.size()); }
    CSSPropertyDeclaration* item(int32_t index) const
    {
        return declarations_[static_cast<size_t>(index)].get();
    }

private:
    std::vector<KwPtr<CSSPropertyDeclaration>> declarations_;
};

} // namespace RynEngine
