#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwNameEnum.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <functional>

namespace KwCommonNS {

using icu::UnicodeString;

// A 4-byte handle of an interned name. Equal texts give equal ids; names
// compare by id. The empty name has id 0. A name may also carry a raw 32-bit
// value that is no table entry (made with fromRaw); only its id is used then.
//
// Names made from text are kept by the process table for good, so the
// constructors from text are explicit: a text never becomes a name by
// accident. Names taken from document data belong to the document's
// KwNameScope instead (see KwNameScope.h).
class KWCOMMON_API KwName {
public:
    KwName() = default;
    KwName(KwNameEnum id) : id_(id) {}
    // Interns the text in the process table (names are case-sensitive).
    explicit KwName(const UnicodeString& text);
    explicit KwName(const char16_t* text);
    // UTF-8 text.
    explicit KwName(const char* text);

    static KwName fromRaw(int32_t value)
    {
        KwName n;
        n.id_ = value;
        return n;
    }
    // A new name, unique in the process, made from a type name; used for
    // generated identifiers. While a KwNameScope is installed on the calling
    // thread the name belongs to that scope, else to the process table.
    static KwName generateID(const UnicodeString& typeName);

    int32_t getID() const { return id_; }
    operator KwNameEnum() const { return static_cast<KwNameEnum>(id_); }
    bool isEmpty() const { return id_ == 0; }
    // The text of the name; empty for the empty name and for raw values that
    // are no table entry. Never locks; the text stays at one address for the
    // process (for a scoped name, while its scope lives).
    const UnicodeString& toString() const;
    std::string toUTF8() const;

    friend bool operator==(KwName a, KwName b) { return a.id_ == b.id_; }
    friend bool operator!=(KwName a, KwName b) { return a.id_ != b.id_; }
    friend bool operator<(KwName a, KwName b) { return a.id_ < b.id_; }
    friend bool operator==(KwName a, KwNameEnum b) { return a.id_ == b; }
    friend bool operator!=(KwName a, KwNameEnum b) { return a.id_ != b; }

private:
    int32_t id_ = 0;
};

// The process-wide shared name table. Built-in names have fixed ids (see
// KwNameEnum); other texts get ids from KN__BUILTIN_COUNT upwards in the
// order they are first seen, never reused. Safe to use from any thread:
// reading a text and finding an existing name never lock; only adding a new
// text takes a writer lock.
class KWCOMMON_API KwNameTable {
public:
    // The name of a text, adding the text when it is new.
    static KwName getSharedNameEnum(const UnicodeString& text);
    // The name of a text when the table has it, else the empty name.
    static KwName findSharedNameEnum(const UnicodeString& text);
    // The text of an id; the empty text for unknown ids.
    static const UnicodeString& getSharedNameString(int32_t id);
    // Number of ids handed out so far (built-in ones included; names of
    // document scopes are not counted).
    static int32_t size();
    // The table lives for the whole process; these keep the calls that
    // callers make around their use of it.
    static void addRefSharedNameTable() {}
    static void releaseSharedNameTable() {}
};

} // namespace KwCommonNS

template <>
struct std::hash<KwCommonNS::KwName> {
    size_t operator()(KwCommonNS::KwName n) const noexcept { return std::hash<int32_t>()(n.getID()); }
};
