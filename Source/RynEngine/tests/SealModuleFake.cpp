// A stand-in signing module for the tests of the module binding. It
// "signs" by appending a line to the input. SEAL_FAKE_READINESS sets the
// readiness answer, SEAL_FAKE_REFUSE=1 makes the signing call fail; the
// last input length is kept for the tests to read. Built without
// seal_unknown19 when SEAL_FAKE_WITHOUT_19 is defined.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Crosses the C boundary by pointer, so the order and widths of the two fields are part of the
// interface: a data pointer, then a signed 32-bit length in bytes.
struct FakeBuffer {
    uint8_t* data;
    int32_t size;
};

// Stays -1 until a signing call comes in, which tells "never called" from a call with empty input,
// which stores 0.
int32_t fakeLastInput = -1;
int fakeContext = 0;

} // namespace

#define SEAL_EXPORT extern "C" __attribute__((visibility("default")))

SEAL_EXPORT void* seal_unknown01() { return &fakeContext; }
SEAL_EXPORT int32_t seal_unknown02(void*) { return 0; }
SEAL_EXPORT int32_t seal_unknown03(void*) { return 0; }
SEAL_EXPORT int32_t seal_unknown05(void*, wchar_t*** names)
{
    // Static, so the list stays valid after the return and the caller has nothing to free. It has
    // no closing null entry; the returned count of 1 is its bound.
    static wchar_t first[] = L"Corporate seal";
    static wchar_t* list[] = { first };
    if (names)
        *names = list;
    return 1;
}
SEAL_EXPORT int32_t seal_unknown06(void*, void*) { return 0; }
SEAL_EXPORT int32_t seal_unknown07(void*, const wchar_t*, void** info)
{
    *info = nullptr;
    return 0;
}
SEAL_EXPORT int32_t seal_unknown08(void*, void*) { return 0; }
SEAL_EXPORT int32_t seal_unknown09(void*, wchar_t***) { return 0; }
SEAL_EXPORT int32_t seal_unknown10(void*, void*) { return 0; }
SEAL_EXPORT int32_t seal_unknown11(void*, const wchar_t*, void**) { return 0; }
SEAL_EXPORT int32_t seal_unknown12(void*, void*) { return 0; }
SEAL_EXPORT int32_t seal_unknown13(void*, int32_t, void**) { return 0; }
SEAL_EXPORT int32_t seal_unknown14(void*, void*) { return 0; }
SEAL_EXPORT int32_t seal_unknown15(void*, int32_t, void**) { return 0; }
SEAL_EXPORT int32_t seal_unknown16(void*, void*) { return 0; }
SEAL_EXPORT int32_t seal_unknown17(void*, void*, int32_t, const wchar_t*, int32_t, float, float, float, float)
{
    return 0;
}
SEAL_EXPORT int32_t seal_unknown18() { return 0; }
#ifndef SEAL_FAKE_WITHOUT_19
SEAL_EXPORT int32_t seal_unknown19() { return 0; }
#endif
SEAL_EXPORT int32_t seal_unknown20(void*, wchar_t* buffer, int32_t size)
{
    // wcsncpy writes no terminator when the text fills the buffer, so the next line sets one. With
    // size 4 the caller reads "The". The size must be at least 1.
    std::wcsncpy(buffer, L"The certificate has expired.", static_cast<size_t>(size));
    buffer[size - 1] = 0;
    return 0;
}
SEAL_EXPORT int32_t seal_unknown21(void*)
{
    // Read at each call, so a test can change the answer while the module stays loaded. Text that
    // is not a number gives 0.
    const char* readiness = std::getenv("SEAL_FAKE_READINESS");
    return readiness ? std::atoi(readiness) : 0;
}
SEAL_EXPORT int32_t seal_unknown22(void*, FakeBuffer* in, FakeBuffer* out, void*, int32_t, void*, const wchar_t*,
    void*, void*, int32_t)
{
    // Stored before the refusal check, so a refused call updates it too.
    fakeLastInput = in->size;
    const char* refuse = std::getenv("SEAL_FAKE_REFUSE");
    // The first character decides: "1" and "10" refuse, "0" and an empty value do not. A refusal
    // leaves the output buffer untouched.
    if (refuse && *refuse == '1')
        return 5;
    static const char mark[] = "%signed\n";
    // sizeof counts the terminating null, hence the -1: the mark adds 8 bytes, and 10 bytes of
    // input give 18.
    out->size = in->size + static_cast<int32_t>(sizeof mark - 1);
    out->data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(out->size)));
    // Empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (in->size > 0)
        std::memcpy(out->data, in->data, static_cast<size_t>(in->size));
    std::memcpy(out->data + in->size, mark, sizeof mark - 1);
    return 0;
}
SEAL_EXPORT int32_t seal_unknown23(FakeBuffer* buffer)
{
    // The extra byte keeps a size of 0 from becoming malloc(0), which may return null without
    // having failed.
    buffer->data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(buffer->size) + 1));
    return buffer->data ? 0 : 1;
}
SEAL_EXPORT int32_t seal_unknown24(FakeBuffer* buffer)
{
    // Releases what seal_unknown22 and seal_unknown23 allocated. Clearing the pointer makes a
    // second call free nothing.
    std::free(buffer->data);
    buffer->data = nullptr;
    return 0;
}
SEAL_EXPORT int32_t seal_fake_last_input() { return fakeLastInput; }
