// The C functions: each forwards to the C++ class member of its name; the
// callback installers reach the interface object itself.
#include <RynInterface/RynCppIfObject.h>
#include <RynInterface/RynInterfaceC.h>
#include <RynInterface/RynObj.h>

using RynInterface::RynException;
using RynInterface::RynObj;

extern "C" {

// Gives C callers the RynObj class as plain functions over a handle, which create allocates and
// release frees. A program creates a handle, sets options, calls ryn_execute and then reads the
// error and page results from the same handle. Release accepts null; the other functions go
// straight through the handle, so it must be a live one. Most option functions are generated from
// RynOptions.def. All names have C linkage, so renaming one breaks callers that link to it.
RynObjHandle* ryn_createRynObject(void)
{
    try {
        return new RynObj();
    } catch (...) {
        // A C caller cannot catch a C++ exception, so whatever construction throws, running out of
        // memory included, comes back as a null handle.
        return nullptr;
    }
}

void ryn_releaseRynObject(RynObjHandle* h)
{
    delete h;
}

long ryn_execute(RynObjHandle* h)
{
    try {
        // The false makes RynObj throw on failure, so a value returned here is the 0 of a finished
        // run; the handler below turns a failure into its code.
        return h->execute(false);
    } catch (const RynException& e) {
        return e.getErrorCode();
    }
}

void ryn_clear(RynObjHandle* h)
{
    h->clear();
}

// Four functions for a text option. C has no overloading, so the 16-bit forms differ by a W
// suffix.
#define RYN_CI_STR(name, type)                                                                       \
    char* ryn_get##name(RynObjHandle* h, char* buffer, int size) { return h->get##name(buffer, size); } \
    char16_t* ryn_get##name##W(RynObjHandle* h, char16_t* buffer, int size)                          \
    {                                                                                                \
        return h->get##name##W(buffer, size);                                                        \
    }                                                                                                \
    void ryn_set##name(RynObjHandle* h, const char* v) { h->set##name(v); }                          \
    void ryn_set##name##W(RynObjHandle* h, const char16_t* v) { h->set##name##W(v); }
#define RYN_CI_VALUE(name, type)                                                                     \
    type ryn_get##name(RynObjHandle* h) { return h->get##name(); }                                   \
    void ryn_set##name(RynObjHandle* h, type v) { h->set##name(v); }
// The flag crosses the C boundary as a long; RynObj takes nonzero as true and reads back 1 or 0.
#define RYN_CI_LFLAG(name, type) RYN_CI_VALUE(name, long)
#define RYN_CI_BFLAG(name, type) RYN_CI_VALUE(name, bool)
#define RYN_CI_INT(name, type) RYN_CI_VALUE(name, int)
#define RYN_CI_LONG(name, type) RYN_CI_VALUE(name, long)
// Of the value families, this one alone uses the type given in the list; the others fix their own.
#define RYN_CI_ENUM(name, type) RYN_CI_VALUE(name, type)
// The X families expand to nothing, so options listed under them get no C function here while the
// shared list still compiles.
#define RYN_CI_XSTR(name, type)
#define RYN_CI_XBOOL(name, type)
#define RYN_CI_XINT(name, type)
#define RYN_CI_XFLOAT(name, type)
#define RYN_CI_SET1(name)                                                                            \
    void ryn_##name(RynObjHandle* h, const char* v) { h->name(v); }                                  \
    void ryn_##name##W(RynObjHandle* h, const char16_t* v) { h->name##W(v); }
#define RYN_CI_SET2(name)                                                                            \
    void ryn_##name(RynObjHandle* h, const char* a, const char* b) { h->name(a, b); }                \
    void ryn_##name##W(RynObjHandle* h, const char16_t* a, const char16_t* b) { h->name##W(a, b); }
#define RYN_CI_SETONLY_STR(name) RYN_CI_SET1(set##name)
#define RYN_CI_SETONLY_XSTR(name)
// Pastes the family onto RYN_CI_ to choose the generator: an entry of family INT named N becomes
// RYN_CI_INT(N, type), which yields ryn_getN and ryn_setN. The default and both expressions are
// dropped, as this side just forwards. A new family in the list needs a macro here and in
// RynObj.cpp.
#define RYN_OPTION(family, name, ifName, type, def, getExpr, setExpr) RYN_CI_##family(name, type)
#define RYN_SETONLY(family, name, ifName, setExpr) RYN_CI_SETONLY_##family(name)
#include <RynInterface/RynOptions.def>
#undef RYN_OPTION
#undef RYN_SETONLY

RYN_CI_SET1(setPdfOwnerPassword)
RYN_CI_SET1(addUserStylesheetURI)
RYN_CI_SET1(setOptionFileURI)
RYN_CI_SET1(addOptionFileURI)
RYN_CI_SET1(eraseFontAlias)
RYN_CI_SET2(setFontAlias)
RYN_CI_SET2(setXSLTParam)

long ryn_getPdfNoAddingOrChangingCommnets(RynObjHandle* h)
{
    return h->getPdfNoAddingOrChangingCommnets();
}

void ryn_setPdfNoAddingOrChangingCommnets(RynObjHandle* h, long v)
{
    h->setPdfNoAddingOrChangingCommnets(v);
}

char* ryn_getOptionFileURI(RynObjHandle* h, char* buffer, int size, int index)
{
    return h->getOptionFileURI(buffer, size, index);
}

char16_t* ryn_getOptionFileURIW(RynObjHandle* h, char16_t* buffer, int size, int index)
{
    return h->getOptionFileURIW(buffer, size, index);
}

int ryn_getOptionFileCount(RynObjHandle* h)
{
    return h->getOptionFileCount();
}

char* ryn_getErrorMessage(RynObjHandle* h, char* buffer, int size)
{
    return h->getErrorMessage(buffer, size);
}

char16_t* ryn_getErrorMessageW(RynObjHandle* h, char16_t* buffer, int size)
{
    return h->getErrorMessageW(buffer, size);
}

char* ryn_getVersion(RynObjHandle* h, char* buffer, int size)
{
    return h->getVersion(buffer, size);
}

char16_t* ryn_getVersionW(RynObjHandle* h, char16_t* buffer, int size)
{
    return h->getVersionW(buffer, size);
}

long ryn_getErrorCode(RynObjHandle* h)
{
    return h->getErrorCode();
}

RynIfErrorLevel ryn_getErrorLevel(RynObjHandle* h)
{
    return h->getErrorLevel();
}

long ryn_getFormattedPages(RynObjHandle* h)
{
    return h->getFormattedPages();
}

long ryn_getTotalVolumeCount(RynObjHandle* h)
{
    return h->getTotalVolumeCount();
}

long ryn_getOutputVolumeCount(RynObjHandle* h)
{
    return h->getOutputVolumeCount();
}

void ryn_clearFontAlias(RynObjHandle* h)
{
    h->clearFontAlias();
}

void ryn_clearXSLTParam(RynObjHandle* h)
{
    h->clearXSLTParam();
}

void ryn_setOnMessageProc(RynObjHandle* h, RynOnMessageProc proc)
{
    // A C caller has no MessageListener to derive from, so it hands a plain function to the
    // interface object instead of going through setMessageListener.
    h->getRynObj()->setOnMessageProc(proc);
}

void ryn_setOnMessageProcW(RynObjHandle* h, RynOnMessageProcW proc)
{
    h->getRynObj()->setOnMessageProcW(proc);
}

void ryn_setOnMessageProcEx(RynObjHandle* h, RynOnMessageProcEx proc, void* userData)
{
    h->getRynObj()->setOnMessageProcEx(proc, userData);
}

void ryn_setOnMessageProcExW(RynObjHandle* h, RynOnMessageProcExW proc, void* userData)
{
    h->getRynObj()->setOnMessageProcExW(proc, userData);
}

void ryn_setOnFormatPageProc(RynObjHandle* h, RynOnFormatPageProc proc)
{
    h->getRynObj()->setOnFormatPageProc(proc);
}

void ryn_setOnFormatPageProcEx(RynObjHandle* h, RynOnFormatPageProcEx proc, void* userData)
{
    h->getRynObj()->setOnFormatPageProcEx(proc, userData);
}

} // extern "C"
