#pragma once

// One MIF statement (a name and a typed value) and the ordered set of them
// that every element and attribute of the MIF document owns.

#include "MifNames.h"

#include <KwCommon/KwValue.h>

#include <array>
#include <cstdint>
#include <vector>

namespace RynMifOut {

using KwCommonNS::KwValue;

// A statement: its name, the kind of its value (one of the value-kind ids
// of the name table, 0 until a value is set) and the value. The kinds of two
// and four numbers keep their numbers apart (getNumberCount 2 or 4); every
// other kind keeps one value. Lengths are held in points and converted when
// written. Statements compare by name alone.
class MifStatement {
public:
    explicit MifStatement(MifNameId name = 0)
        : name_(name)
    {
    }

    MifNameId getName() const { return name_; }
    MifNameId getKind() const { return kind_; }
    // The single value; the null value for the number kinds.
    const KwValue& getValue() const { return value_; }
    // 2 or 4 for the kinds of several numbers, else 0.
    int32_t getNumberCount() const { return count_; }
    // A number of the number kinds; the null value past the count.
    const KwValue& getNumber(int32_t i) const;
    // The first number of a number kind, else the single value.
    const KwValue& getPrimaryValue() const { return count_ ? numbers_[0] : value_; }

    // Replaces the value: what is kept from the arguments depends on the
    // kind (see the writer for how each kind is printed). b to d serve only
    // the kinds of several numbers. A kind the writer does not print keeps
    // nothing.
    void setValue(MifNameId kind, const KwValue& a, const KwValue& b = KwValue::NULL_VALUE,
                  const KwValue& c = KwValue::NULL_VALUE, const KwValue& d = KwValue::NULL_VALUE);

    friend bool operator<(const MifStatement& a, const MifStatement& b) { return a.name_ < b.name_; }
    friend bool operator==(const MifStatement& a, const MifStatement& b) { return a.name_ == b.name_; }

private:
    MifNameId name_ = 0;
    MifNameId kind_ = 0;
    KwValue value_;
    int32_t count_ = 0;
    std::array<KwValue, 4> numbers_;
};

// The statements of one element or attribute, at most one per name, in
// ascending name-id order.
class MifStatementSet {
public:
    using const_iterator = std::vector<MifStatement>::const_iterator;

    // The statement of that name; a shared empty statement (name 0, which
    // writes nothing) when the set has none.
    const MifStatement& findStatement(MifNameId name) const;
    bool hasStatement(MifNameId name) const;
    // Replaces any statement of that name by a new one with the value.
    void setStatement(MifNameId name, MifNameId kind, const KwValue& a,
                      const KwValue& b = KwValue::NULL_VALUE,
                      const KwValue& c = KwValue::NULL_VALUE,
                      const KwValue& d = KwValue::NULL_VALUE);
    // Replaces any statement of the same name by a copy of this one.
    void putStatement(const MifStatement& statement);
    // putStatement of every statement of the other set, in its order.
    void mergeStatements(const MifStatementSet& other);
    // Removes the statement of that name when there is one.
    void removeStatement(MifNameId name);
    void clear() { statements_.clear(); }

    bool empty() const { return statements_.empty(); }
    size_t size() const { return statements_.size(); }
    const_iterator begin() const { return statements_.begin(); }
    const_iterator end() const { return statements_.end(); }

private:
    std::vector<MifStatement>::iterator lowerBound(MifNameId name);
    std::vector<MifStatement>::const_iterator lowerBound(MifNameId name) const;

    std::vector<MifStatement> statements_;
};

} // namespace RynMifOut
