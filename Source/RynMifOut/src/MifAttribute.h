#pragma once

// MIF attributes: bundles of statements that describe one format or one set
// of object properties, each written in an order fixed by its class. An
// attribute is a plain value owned by one element, catalog, manager or
// enclosing attribute.

#include "MifStatement.h"

#include <RynCommon/RyUri.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace RynMifOut {

class MifWriter;

class MifAttribute {
public:
    MifAttribute() = default;
    MifAttribute(const MifAttribute&) = default;
    MifAttribute& operator=(const MifAttribute&) = default;
    virtual ~MifAttribute();

    // The tag of a named format; empty for the others.
    virtual UnicodeString getName() const;
    // A yes/no query of the attribute; no attribute class answers true.
    virtual bool hasFeature(int32_t feature) const;
    // Every statement of the set in ascending name-id order, with nothing
    // around them.
    virtual void write(MifWriter& writer) const;

    void removeStatement(MifNameId name) { statements_.removeStatement(name); }
    MifStatementSet& getStatements() { return statements_; }
    const MifStatementSet& getStatements() const { return statements_; }

protected:
    // Opens a statement that encloses others, one level deeper, and closes
    // it, one level back.
    static void open(MifWriter& writer, MifNameId name);
    static void close(MifWriter& writer, MifNameId name);

    MifStatementSet statements_;
};

// A format with a tag.
class MifAttributeName : public MifAttribute {
public:
    MifAttributeName() = default;
    explicit MifAttributeName(const UnicodeString& name)
        : name_(name)
    {
    }

    UnicodeString getName() const override { return name_; }
    // "Tag" with the name, then the statements.
    void write(MifWriter& writer) const override;
    virtual void setName(const UnicodeString& name) { name_ = name; }
    virtual void setName(MifNameId name) { name_ = getMifNameText(name); }
    // Code-unit order of the tags.
    virtual bool nameLess(const MifAttributeName& other) const { return name_ < other.name_; }

protected:
    UnicodeString name_;
};

// An object with an ID.
class MifAttributeId : public MifAttribute {
public:
    // "ID" with the id, then the statements.
    void write(MifWriter& writer) const override;
    virtual void setId(int32_t id) { id_ = id; }
    virtual int32_t getId() const { return id_; }
    virtual bool idLess(const MifAttributeId& other) const { return id_ < other.id_; }

protected:
    int32_t id_ = 0;
};

// A tab stop of a paragraph format; writes its statements.
class MifAttributeTabStop : public MifAttribute {
};

// The dash pattern of a drawn object. Nothing fills it, so it writes
// nothing.
class MifAttributeDashPattern : public MifAttribute {
public:
    void write(MifWriter& writer) const override;

private:
    int32_t count_ = 0;
    std::vector<KwValue> segments_;
};

// The document's own settings: "DViewScale" 100 from the start; the page
// set-up adds "DPageSize" and "DNextUnique". The URI of the document is kept
// for the graphics conversion and never written.
class MifAttributeDocument : public MifAttribute {
public:
    MifAttributeDocument();

    void write(MifWriter& writer) const override;
    const RynCommon::RyUri& getUri() const { return uri_; }
    void setUri(const RynCommon::RyUri& uri) { uri_ = uri; }

private:
    RynCommon::RyUri uri_;
};

} // namespace RynMifOut
