/*
 * Builds PDF arrays, dictionaries and token runs from typed values. The add methods here copy
 * their argument to the heap and pair it with a static table of functions for its kind, so one
 * list can hold names, numbers, references and destinations side by side. Serializing calls the
 * write function of that table, which forwards to the matching writer of the target document. The
 * free functions at the end write single values straight to the document, or use a temporary array
 * model for a list of references.
 */
#include "WriteModel.h"

#include "C_Pdf.h"
#include "PdfActionRecords.h"

namespace {

template <class T> bool sameValue(const T& a, const T& b)
{
    return a == b;
}

PL_ERROR writeIntValue(const int32_t& v, C_Pdf& doc)
{
    return doc.writeInt(v);
}

PL_ERROR writeRealValue(const float& v, C_Pdf& doc)
{
    // The document's precision at the time the model is written.
    return doc.writeRealPrec(v, doc.precision);
}

PL_ERROR writeRefValue(const PdfObjRef& v, C_Pdf& doc)
{
    return doc.writeObjectRef(v.number, v.generation);
}

// Names and strings hold the same bytes, but a type for each gives each its own writer, so a name
// cannot end up written as a literal string.
struct NameValue {
    std::string bytes;
    bool operator==(const NameValue&) const = default;
};
struct StringValue {
    std::string bytes;
    bool operator==(const StringValue&) const = default;
};

PL_ERROR writeNameValue(const NameValue& v, C_Pdf& doc)
{
    return doc.writeName(v.bytes);
}

PL_ERROR writeStringValue(const StringValue& v, C_Pdf& doc)
{
    return doc.writeLiteralString(v.bytes);
}

PL_ERROR writeBoolValue(const uint8_t& v, C_Pdf& doc)
{
    return doc.writeBool(v != 0);
}

PL_ERROR writeEntryValue(const WriteModel::Entry& v, C_Pdf& doc)
{
    return doc.writeTextString(v.value, v.key.c_str(), 'r');
}

bool sameEntry(const WriteModel::Entry& a, const WriteModel::Entry& b)
{
    return a.key == b.key && a.value == b.value;
}

PL_ERROR writeDestValue(const PF_DestTD& v, C_Pdf& doc)
{
    return doc.writeDestArray(v);
}

bool sameDest(const PF_DestTD& a, const PF_DestTD& b)
{
    return !PdfDestDiffers(a, b);
}

using IntKind = PdfKind<PDFType<0>, int32_t, writeIntValue, sameValue<int32_t>>;
using RealKind = PdfKind<PDFType<2>, float, writeRealValue, sameValue<float>>;
using RefKind = PdfKind<PDFType<3>, PdfObjRef, writeRefValue, sameValue<PdfObjRef>>;
using NameKind = PdfKind<PDFType<4>, NameValue, writeNameValue, sameValue<NameValue>>;
using StringKind = PdfKind<PDFType<5>, StringValue, writeStringValue, sameValue<StringValue>>;
using BoolKind = PdfKind<PDFType<8>, uint8_t, writeBoolValue, sameValue<uint8_t>>;
using EntryKind = PdfKind<PDFType<11>, WriteModel::Entry, writeEntryValue, sameEntry>;
using DestKind = PdfKind<PF_DestTD, PF_DestTD, writeDestValue, sameDest>;

} // namespace

// The source must still hold its value: clone reads through the pointer, which is null after a
// move.
PdfAnyValue::PdfAnyValue(const PdfAnyValue& other)
    : value_(other.ops_->clone(other.value_))
    , ops_(other.ops_)
{
}

PdfAnyValue& PdfAnyValue::operator=(const PdfAnyValue& other)
{
    if (this != &other) {
        // Cloning comes first, so if it throws, this holder keeps its old value. The old value is
        // then released through the old table, before ops_ is replaced.
        void* copy = other.ops_->clone(other.value_);
        ops_->release(value_);
        value_ = copy;
        ops_ = other.ops_;
    }
    return *this;
}

// Being noexcept lets a growing vector move its holders instead of cloning each value.
PdfAnyValue::PdfAnyValue(PdfAnyValue&& other) noexcept
    : value_(other.value_)
    , ops_(other.ops_)
{
    // Both holders would otherwise delete the same object; the destructor skips a null value.
    other.value_ = nullptr;
}

PdfAnyValue::~PdfAnyValue()
{
    if (value_)
        ops_->release(value_);
}

void WriteModel::addName(const std::string& name)
{
    values_.push_back(NameKind::make(NameValue {name}));
}

void WriteModel::addString(const std::string& bytes)
{
    values_.push_back(StringKind::make(StringValue {bytes}));
}

// The pointer is read at once and must not be null; later changes to the variable do not reach the
// model.
void WriteModel::addBool(const uint8_t* value)
{
    values_.push_back(BoolKind::make(*value));
}

void WriteModel::addEntry(const Entry& entry)
{
    values_.push_back(EntryKind::make(entry));
}

void WriteModel::addDest(const PF_DestTD& dest)
{
    values_.push_back(DestKind::make(dest));
}

void WriteModel::addReal(const float* value)
{
    values_.push_back(RealKind::make(*value));
}

void WriteModel::addInt(const int32_t* value)
{
    values_.push_back(IntKind::make(*value));
}

void WriteModel::addRef(int32_t number, int32_t generation)
{
    values_.push_back(RefKind::make(PdfObjRef {number, generation}));
}

PL_ERROR WriteModel::serialize()
{
    writeBegin();
    // Children come out before values, whatever order they were added in. An array with two values
    // is written as "[", " ", first, " ", second, "] ".
    for (const auto& child : children_) {
        writeSeparatorToken();
        child->serialize();
    }
    for (const PdfAnyValue& value : values_) {
        writeSeparatorToken();
        value.write(*target_);
    }
    return writeEnd();
}

PL_ERROR PdfWriteModelToken(C_Pdf& doc, const char* text)
{
    // The token run has empty delimiters, which succeed without writing.
    if (!*text)
        return 0;
    return doc.writePrintf("%s", text);
}

PL_ERROR PdfWriteRefArray(const std::vector<PdfObjRef>& refs, C_Pdf& doc)
{
    // An empty list still gives an array, "[] ".
    auto model = std::make_shared<PdfArrayModel>(&doc);
    for (const PdfObjRef& ref : refs)
        model->addRef(ref.number, ref.generation);
    return model->serialize();
}

PL_ERROR PdfWriteIntAt(const int32_t* value, C_Pdf& doc)
{
    return doc.writeInt(*value);
}

PL_ERROR PdfWriteRealAt(const float* value, C_Pdf& doc)
{
    return doc.writeRealPrec(*value, doc.precision);
}

PL_ERROR PdfWriteHexText(const UnicodeString* text, C_Pdf& doc)
{
    return doc.writeHexString(*text, true);
}

PL_ERROR PdfWriteNameString(const std::string* name, C_Pdf& doc)
{
    return doc.writeName(*name);
}
