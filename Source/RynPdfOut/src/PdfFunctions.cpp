// PDF functions of a document: the caller's records, their checks and
// sharing, and their objects written at document close for those that a
// written object refers to.

#include "C_Pdf.h"
#include "PdfColors.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfFunctionLib.h>

#include <algorithm>
#include <memory>
#include <vector>

// A record of pl_InitFunction with the arrays it points into.
struct PdfFunctionAlloc {
    // The pointers in record lead into the vectors below. Once they are set, resizing a vector or
    // copying the struct would leave record pointing at the wrong memory, so the whole block lives
    // at one heap address until it is freed.
    PL_FunctionTD record {};
    std::vector<float> domain, range, encode, decode, c0, c1, bounds;
    std::vector<int32_t> size, functions;
};

// PdfFunctionAlloc is defined in this file, so the delete has to stand here, where the type is
// complete and the destructors of its vectors run.
void PdfFunctionAllocDeleter::operator()(PdfFunctionAlloc* alloc) const
{
    delete alloc;
}

namespace {

constexpr int32_t kFunctionStreamKind = 18;
constexpr int32_t kFunctionDictKind = 1702;
// Inputs, outputs and sub-functions of one function: PDF viewers take a
// handful; the bound keeps a bad count from asking for huge arrays.
constexpr int32_t kMaxFunctionArity = 32;
// The bound on the first count of a stitching function, which there is the number of sub-functions
// and not of inputs.
constexpr int32_t kMaxStitched = 1024;

bool validBitsPerSample(int32_t bits)
{
    switch (bits) {
    case 1: case 2: case 4: case 8: case 12: case 16: case 24: case 32:
        return true;
    default:
        return false;
    }
}

// Copies count values of a caller's array; false when the array is missing.
template <class T> bool copyValues(const T* from, int32_t count, std::vector<T>& to)
{
    // Emptied first, so a count of zero or less succeeds with an empty vector and never looks at
    // the pointer. The bounds of a stitching function with no parts rely on this, as their count
    // is then -1.
    to.clear();
    if (count <= 0)
        return true;
    if (!from)
        return false;
    to.assign(from, from + count);
    return true;
}

} // namespace

// Compares the common fields first and then just those that count for the type. Reals are compared
// exactly, so exponents 1 and 1.0001 stay two functions. Object number and used flag are left out,
// because addFunction sets them after the comparison.
bool PdfFunctionRec::sameDefinition(const PdfFunctionRec& o) const
{
    if (type != o.type || m != o.m || n != o.n || domain != o.domain || range != o.range)
        return false;
    switch (type) {
    case PL_FunSampled:
        return size == o.size && bitsPerSample == o.bitsPerSample && order == o.order
            && encode == o.encode && decode == o.decode && data == o.data;
    case PL_FunExponential:
        return c0 == o.c0 && c1 == o.c1 && exponent == o.exponent;
    case PL_FunStitching:
        return functions == o.functions && bounds == o.bounds && encode == o.encode;
    default:
        return data == o.data;
    }
}

// Handles count from 1: with three functions in the table, 1 to 3 are valid and handle 3 is index
// 2. The pointer leads into the table itself, so it must not be kept across addFunction, which
// appends to that table.
PL_ERROR C_Pdf::getFunctionRecord(int32_t handle, PdfFunctionRec*& record)
{
    if (handle < 1 || static_cast<size_t>(handle) > colors().functions.size())
        return raise(PL_ERR_EMPTY_FUNCTION);
    record = &colors().functions[static_cast<size_t>(handle) - 1];
    return PL_OK;
}

// Sets the flag writeFunctions goes by: a function that is neither marked here nor part of a
// marked one is not written.
PL_ERROR C_Pdf::markFunctionUsed(int32_t handle)
{
    PdfFunctionRec* record = nullptr;
    if (PL_ERROR e = getFunctionRecord(handle, record))
        return e;
    record->used = true;
    return PL_OK;
}

// Answers the handle of an equal function when there is one, so the same definition created twice
// gives one object. The search is linear. An object number is taken as soon as a function is
// added, so that references to it can be written before the object itself.
int32_t C_Pdf::addFunction(PdfFunctionRec&& record)
{
    for (size_t i = 0; i < colors().functions.size(); ++i) {
        if (colors().functions[i].sameDefinition(record))
            return static_cast<int32_t>(i + 1);
    }
    record.objectNumber = newObjectNumber();
    record.generation = 0;
    record.used = false;
    colors().functions.push_back(std::move(record));
    return static_cast<int32_t>(colors().functions.size());
}

// Copies the caller's record into a PdfFunctionRec, checking counts before any array is read,
// since the counts decide how many values are read. The handle is set only on success, and the
// caller's arrays are no longer needed after the return.
PL_ERROR C_Pdf::createFunction(const PL_FunctionTD& in, int32_t& handle)
{
    PdfFunctionRec record;
    record.type = in.type;
    record.m = in.first;
    record.n = in.second;
    const int32_t type = in.type;
    if (type != PL_FunSampled && type != PL_FunExponential && type != PL_FunStitching
        && type != PL_FunPostScript)
        return raise(PL_ERR_INVALID_FUNCTION);
    const int32_t maxFirst = type == PL_FunStitching ? kMaxStitched : kMaxFunctionArity;
    if (in.first < 0 || in.first > maxFirst || in.second < 0 || in.second > kMaxFunctionArity)
        return raise(PL_ERR_INVALID_FUNCTION);
    const int32_t m = in.first, n = in.second;
    // A stitching function has a single input and so one pair of limits, whatever its number of
    // parts. Other types have a pair for each input: three inputs read six values.
    bool given = copyValues(in.domain, type == PL_FunStitching ? 2 : 2 * m, record.domain);
    // Sampled and PostScript functions must have a range, so its array is read without the flag.
    // For the other two types the flag decides.
    const bool hasRange = type == PL_FunSampled || type == PL_FunPostScript || (in.flags & PL_FunRange);
    if (hasRange && n >= 1)
        given = given && copyValues(in.range, 2 * n, record.range);
    switch (type) {
    case PL_FunSampled: {
        given = given && copyValues(in.size, m, record.size);
        if (!given)
            return raise(PL_ERR_EMPTY_POINTER);
        if (std::any_of(record.size.begin(), record.size.end(), [](int32_t s) { return s < 1; })
            || !validBitsPerSample(in.bitsPerSample))
            return raise(PL_ERR_INVALID_FUNCTION);
        record.bitsPerSample = in.bitsPerSample;
        // Without the flag the order keeps the default of the record, and in.order is not looked
        // at.
        if (in.flags & PL_FunOrder) {
            if (in.order != 1 && in.order != 3)
                return raise(PL_ERR_INVALID_FUNCTION);
            record.order = in.order;
        }
        // A plain assignment loses nothing here: given was tested above and is still true.
        if (in.flags & PL_FunEncode)
            given = copyValues(in.encode, 2 * m, record.encode);
        if (in.flags & PL_FunDecode)
            given = given && copyValues(in.decode, 2 * n, record.decode);
        if (in.dataLength > 0)
            given = given && in.data;
        if (!given)
            return raise(PL_ERR_EMPTY_POINTER);
        if (in.dataLength > 0)
            record.data.assign(reinterpret_cast<const char*>(in.data), static_cast<size_t>(in.dataLength));
        break;
    }
    case PL_FunExponential:
        record.exponent = in.n;
        if (in.flags & PL_FunC0)
            given = given && copyValues(in.c0, n, record.c0);
        if (in.flags & PL_FunC1)
            given = given && copyValues(in.c1, n, record.c1);
        if (!given)
            return raise(PL_ERR_EMPTY_POINTER);
        break;
    case PL_FunStitching:
        // m parts have m - 1 bounds between them: four parts read eight encode values, four
        // handles and three bounds.
        given = given && copyValues(in.encode, 2 * m, record.encode)
            && copyValues(in.functions, m, record.functions)
            && copyValues(in.bounds, m - 1, record.bounds);
        if (!given)
            return raise(PL_ERR_EMPTY_POINTER);
        // Each part must be in the table already, so its handle is lower than the one this
        // function gets. That rules out cycles, and the backward pass of writeFunctions depends on
        // it.
        for (int32_t sub : record.functions) {
            PdfFunctionRec* found = nullptr;
            if (PL_ERROR e = getFunctionRecord(sub, found))
                return e;
        }
        break;
    default: // PostScript calculator
        if (in.dataLength < 1)
            return raise(PL_ERR_INVALID_FUNCTION);
        if (!given || !in.data)
            return raise(PL_ERR_EMPTY_POINTER);
        record.data.assign(reinterpret_cast<const char*>(in.data), static_cast<size_t>(in.dataLength));
        break;
    }
    handle = addFunction(std::move(record));
    return PL_OK;
}

namespace {

} // namespace

// Writes the entries of one function between beginObject and endObject of writeFunctions. Each
// write is chained on the result of the one before, so the first error ends the output and is
// returned.
PL_ERROR C_Pdf::writeFunctionDict(size_t index)
{
    const PdfFunctionRec& f = colors().functions[index];
    PL_ERROR e;
    if ((e = writeToken("<<")) || (e = writeName("FunctionType")) || (e = writeInt(f.type))
        || (e = writeLineFeed()) || (e = writeRealArrayLine("Domain", f.domain)))
        return e;
    if (!f.range.empty() && (e = writeRealArrayLine("Range", f.range)))
        return e;
    // The same condition picks the object kind in writeFunctions. Both must change together, or an
    // object would be begun as one kind and written as the other.
    const bool stream = (f.type == PL_FunSampled || f.type == PL_FunPostScript) && !f.data.empty();
    switch (f.type) {
    case PL_FunSampled:
        if ((e = writeName("Size")) || (e = writeToken("[")))
            return e;
        for (int32_t s : f.size) {
            if ((e = writeInt(s)))
                return e;
        }
        if ((e = writeToken("]")) || (e = writeLineFeed()) || (e = writeName("BitsPerSample"))
            || (e = writeInt(f.bitsPerSample)) || (e = writeLineFeed()))
            return e;
        // Order 1 is the default in PDF and is left out.
        if (f.order != 1
            && ((e = writeName("Order")) || (e = writeInt(f.order)) || (e = writeLineFeed())))
            return e;
        if (!f.encode.empty() && (e = writeRealArrayLine("Encode", f.encode)))
            return e;
        if (!f.decode.empty() && (e = writeRealArrayLine("Decode", f.decode)))
            return e;
        break;
    case PL_FunExponential:
        if ((e = writeName("N")) || (e = writeReal(f.exponent)) || (e = writeLineFeed()))
            return e;
        if (!f.c0.empty() && (e = writeRealArrayLine("C0", f.c0)))
            return e;
        if (!f.c1.empty() && (e = writeRealArrayLine("C1", f.c1)))
            return e;
        break;
    case PL_FunStitching:
        if ((e = writeRealArrayLine("Encode", f.encode)) || (e = writeName("Functions"))
            || (e = writeToken("[")))
            return e;
        // The parts are written as references by object number, so they need not be in the file
        // yet.
        for (int32_t sub : f.functions) {
            PdfFunctionRec* target = nullptr;
            if ((e = getFunctionRecord(sub, target))
                || (e = writeObjectRef(target->objectNumber, target->generation)))
                return e;
        }
        if ((e = writeToken("]")) || (e = writeLineFeed())
            || (e = writeRealArrayLine("Bounds", f.bounds)))
            return e;
        break;
    default:
        break;
    }
    // The dictionary is still open here: writeStream gets it without the closing token, which is
    // written below for plain dictionaries only.
    if (stream) {
        const std::vector<int32_t> filters = documentFilters();
        return writeStream(f.data, &filters);
    }
    if ((e = writeToken(">>")))
        return e;
    return writeLineFeed();
}

PL_ERROR C_Pdf::writeFunctions()
{
    // A used stitching function uses its parts, which stand before it in
    // the table: one pass from the end marks them all, and the parts of a
    // stitching function nothing refers to stay out of the file.
    for (size_t i = colors().functions.size(); i-- > 0;) {
        if (colors().functions[i].used) {
            // The handles were checked when the function was created, so they index the table
            // directly.
            for (int32_t sub : colors().functions[i].functions)
                colors().functions[static_cast<size_t>(sub) - 1].used = true;
        }
    }
    for (size_t i = 0; i < colors().functions.size(); ++i) {
        const PdfFunctionRec& f = colors().functions[i];
        if (!f.used)
            continue;
        const bool stream = (f.type == PL_FunSampled || f.type == PL_FunPostScript) && !f.data.empty();
        PdfWriterState save;
        beginObject(stream ? kFunctionStreamKind : kFunctionDictKind, f.objectNumber, save);
        const PL_ERROR e = writeFunctionDict(i);
        // The object is ended even when its content failed, so that save is used up. The error of
        // the content is returned before that of the end.
        const PL_ERROR ended = endObject(save);
        if (e || ended)
            return e ? e : ended;
    }
    return PL_OK;
}

// The exported functions.

PL_ERROR pl_InitFunction(C_Pdf* doc, PL_FunTypeE type, int first, int second, PL_FunctionTD** out)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!out)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // The clamped counts only size the arrays, while the record keeps the caller's numbers. A
        // count of -1 or 5000 thus gives bounded arrays here and is refused later by
        // createFunction.
        const size_t m = static_cast<size_t>(std::clamp(first, 0, kMaxStitched));
        const size_t n = static_cast<size_t>(std::clamp(second, 0, kMaxFunctionArity));
        std::unique_ptr<PdfFunctionAlloc, PdfFunctionAllocDeleter> a(new PdfFunctionAlloc);
        PL_FunctionTD& r = a->record;
        r.type = type;
        r.first = first;
        r.second = second;
        // For a sampled function with 2 inputs and 3 outputs this gives 4 domain, 6 range, 2 size,
        // 4 encode and 6 decode values, all zero for the caller to fill.
        a->domain.assign(type == PL_FunStitching ? 2 : 2 * m, 0.0f);
        a->range.assign(2 * n, 0.0f);
        if (type == PL_FunSampled) {
            a->size.assign(m, 0);
            a->decode.assign(2 * n, 0.0f);
            a->encode.assign(2 * m, 0.0f);
        } else if (type == PL_FunExponential) {
            a->c0.assign(2 * n, 0.0f);
            a->c1.assign(2 * n, 0.0f);
        } else if (type == PL_FunStitching) {
            a->functions.assign(m, 0);
            // m is unsigned, so m - 1 for zero parts would wrap to a huge size.
            a->bounds.assign(m > 0 ? m - 1 : 0, 0.0f);
            a->encode.assign(2 * m, 0.0f);
        }
        // An array the type does not use becomes a null pointer.
        auto data = [](auto& v) { return v.empty() ? nullptr : v.data(); };
        r.domain = data(a->domain);
        r.range = data(a->range);
        r.size = data(a->size);
        r.encode = data(a->encode);
        r.decode = data(a->decode);
        r.c0 = data(a->c0);
        r.c1 = data(a->c1);
        r.functions = data(a->functions);
        r.bounds = data(a->bounds);
        *out = &a->record;
        // The document owns the block from here on, keyed by the address the caller holds, until
        // pl_FreeFunction erases it.
        doc->colors().functionAllocs[&a->record] = std::move(a);
        return PL_OK;
    });
}

// The address serves only as a key. Functions created from the record are unaffected, as
// createFunction copied its values.
PL_ERROR pl_FreeFunction(C_Pdf* doc, PL_FunctionTD** record)
{
    if (doc && record && *record)
        doc->colors().functionAllocs.erase(*record);
    return PL_OK;
}

PL_ERROR pl_CreateFunction(C_Pdf* doc, PL_FunctionTD* record, int& handle)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // A local handle, so the caller's variable keeps its value when creation fails.
        int32_t h = 0;
        if (PL_ERROR e = doc->createFunction(*record, h))
            return e;
        handle = h;
        return PL_OK;
    });
}
