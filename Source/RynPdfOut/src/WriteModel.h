#pragma once

// A small object model for writing a PDF array, a dictionary or a plain run
// of tokens: typed values are appended in output order and written by
// serialize with the flavour's delimiters.

#include "PdfDestination.h"

#include <RynPdfOut/PdfTypes.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using icu::UnicodeString;

class C_Pdf;

// Kind tags of the values a model holds.
template <int N> struct PDFType {};

// Operations of one value kind; one static table per kind.
struct PdfValueOps {
    const void* (*identity)();
    void (*release)(void* value);
    void* (*clone)(const void* value);
    std::string (*text)(const void* value);
    PL_ERROR (*write)(const void* value, C_Pdf& doc);
    bool (*equals)(const void* a, const void* b);
};

// The identity of a kind tag: one address per tag type.
template <class Tag> const void* PdfKindIdentity()
{
    static const char id = 0;
    return &id;
}

// The operations of values of type T under the kind tag Tag, written by
// Write and compared by Equals.
template <class Tag, class T, PL_ERROR (*Write)(const T&, C_Pdf&),
    bool (*Equals)(const T&, const T&)>
struct PdfKind {
    static const void* identity() { return PdfKindIdentity<Tag>(); }
    static void release(void* v) { delete static_cast<T*>(v); }
    static void* clone(const void* v) { return new T(*static_cast<const T*>(v)); }
    static std::string text(const void*) { return std::string(); }
    static PL_ERROR write(const void* v, C_Pdf& doc) { return Write(*static_cast<const T*>(v), doc); }
    static bool equals(const void* a, const void* b)
    {
        return Equals(*static_cast<const T*>(a), *static_cast<const T*>(b));
    }
    static const PdfValueOps* ops()
    {
        static const PdfValueOps table = {identity, release, clone, text, write, equals};
        return &table;
    }
    // A holder owning a copy of value.
    static class PdfAnyValue make(const T& value);
};

// A value of any kind: a heap copy it owns and its kind's table.
class PdfAnyValue {
public:
    // Takes ownership of value, a heap object of the kind of ops.
    PdfAnyValue(void* value, const PdfValueOps* ops) : value_(value), ops_(ops) {}
    PdfAnyValue(const PdfAnyValue& other);
    PdfAnyValue& operator=(const PdfAnyValue& other);
    PdfAnyValue(PdfAnyValue&& other) noexcept;
    ~PdfAnyValue();

    const void* identity() const { return ops_->identity(); }
    PL_ERROR write(C_Pdf& doc) const { return ops_->write(value_, doc); }
    bool equals(const PdfAnyValue& other) const
    {
        return identity() == other.identity() && ops_->equals(value_, other.value_);
    }

private:
    void* value_;
    const PdfValueOps* ops_;
};

template <class Tag, class T, PL_ERROR (*Write)(const T&, C_Pdf&), bool (*Equals)(const T&, const T&)>
PdfAnyValue PdfKind<Tag, T, Write, Equals>::make(const T& value)
{
    return PdfAnyValue(new T(value), ops());
}

class WriteModel {
public:
    // A key and a text value, written as a text string under the key.
    struct Entry {
        std::string key;
        UnicodeString value;
    };

    explicit WriteModel(C_Pdf* target) : target_(target) {}
    virtual ~WriteModel() = default;
    WriteModel(const WriteModel&) = delete;
    WriteModel& operator=(const WriteModel&) = delete;

    void addName(const std::string& name);
    void addString(const std::string& bytes);
    void addBool(const uint8_t* value);
    void addEntry(const Entry& entry);
    void addDest(const PF_DestTD& dest);
    void addReal(const float* value);
    void addInt(const int32_t* value);
    void addRef(int32_t number, int32_t generation);
    void addChild(std::shared_ptr<WriteModel> child) { children_.push_back(std::move(child)); }

    // Writes the opening token, each child and value after one blank, and
    // the closing token; answers the closing token's result (the other
    // results are not checked: every token is written).
    PL_ERROR serialize();

    const std::vector<PdfAnyValue>& values() const { return values_; }

protected:
    virtual PL_ERROR writeBegin() = 0;
    virtual PL_ERROR writeEnd() = 0;
    virtual PL_ERROR writeSeparatorToken() = 0;
    C_Pdf& target() { return *target_; }

private:
    std::vector<PdfAnyValue> values_;
    std::vector<std::shared_ptr<WriteModel>> children_;
    C_Pdf* target_; // not owned
};

// Delimiter texts of the three flavours.
struct string_array_begin { static constexpr const char* text = "["; };
struct string_array_end { static constexpr const char* text = "] "; };
struct string_dictionary_begin { static constexpr const char* text = "<<"; };
struct string_dictionary_end { static constexpr const char* text = ">>\r"; };
struct string_null { static constexpr const char* text = ""; };
struct string_space { static constexpr const char* text = " "; };

PL_ERROR PdfWriteModelToken(C_Pdf& doc, const char* text);

template <class Begin, class End, class Separator> class WriteBase : public WriteModel {
public:
    using WriteModel::WriteModel;

protected:
    PL_ERROR writeBegin() override { return PdfWriteModelToken(target(), Begin::text); }
    PL_ERROR writeEnd() override { return PdfWriteModelToken(target(), End::text); }
    PL_ERROR writeSeparatorToken() override { return PdfWriteModelToken(target(), Separator::text); }
};

using PdfArrayModel = WriteBase<string_array_begin, string_array_end, string_space>;
using PdfDictModel = WriteBase<string_dictionary_begin, string_dictionary_end, string_space>;
using PdfTokenRunModel = WriteBase<string_null, string_null, string_space>;

struct PdfObjRef;

// A list of references as one array.
PL_ERROR PdfWriteRefArray(const std::vector<PdfObjRef>& refs, C_Pdf& doc);

// Value writers in the order (value, document), as write operations of
// value tables.
PL_ERROR PdfWriteIntAt(const int32_t* value, C_Pdf& doc);
PL_ERROR PdfWriteRealAt(const float* value, C_Pdf& doc);
PL_ERROR PdfWriteHexText(const UnicodeString* text, C_Pdf& doc);
PL_ERROR PdfWriteNameString(const std::string* name, C_Pdf& doc);
