#ifndef RYNINTERFACE_RYNINTERFACEC_H
#define RYNINTERFACE_RYNINTERFACEC_H

/* The formatter for C programs: one function per member of the C++ class,
   named ryn_ and the member's name, taking the handle first. Narrow text is
   UTF-8; the functions ending in W take UTF-16. Getters fill the caller's
   buffer (at most size - 1 elements and a terminator) and return it. */

#include <RynInterface/RynIfErrors.h>
#include <RynInterface/RynInterfaceExport.h>
#include <RynInterface/RynOptionTypes.h>

#ifdef __cplusplus
namespace RynInterface {
class RynObj;
}
typedef RynInterface::RynObj RynObjHandle;
extern "C" {
#else
#include <stdbool.h>
#include <uchar.h>
typedef struct RynObj RynObjHandle;
#endif

typedef void (*RynOnMessageProc)(RynIfErrorLevel level, long code, const char* message);
typedef void (*RynOnMessageProcW)(RynIfErrorLevel level, long code, const char16_t* message);
typedef void (*RynOnMessageProcEx)(void* userData, RynIfErrorLevel level, long code, const char* message);
typedef void (*RynOnMessageProcExW)(
    void* userData, RynIfErrorLevel level, long code, const char16_t* message);
typedef void (*RynOnFormatPageProc)(long page);
typedef void (*RynOnFormatPageProcEx)(void* userData, long page);

/* A new handle, or null when it cannot be made. */
RYNINTERFACE_API RynObjHandle* ryn_createRynObject(void);
/* Releases a handle; null does nothing. */
RYNINTERFACE_API void ryn_releaseRynObject(RynObjHandle* h);
/* One run: 0, or the code of the error that ended it. */
RYNINTERFACE_API long ryn_execute(RynObjHandle* h);
RYNINTERFACE_API void ryn_clear(RynObjHandle* h);

#define RYN_C_STR(name, type)                                                                        \
    RYNINTERFACE_API char* ryn_get##name(RynObjHandle* h, char* buffer, int size);                   \
    RYNINTERFACE_API char16_t* ryn_get##name##W(RynObjHandle* h, char16_t* buffer, int size);        \
    RYNINTERFACE_API void ryn_set##name(RynObjHandle* h, const char* v);                             \
    RYNINTERFACE_API void ryn_set##name##W(RynObjHandle* h, const char16_t* v);
#define RYN_C_VALUE(name, type)                                                                      \
    RYNINTERFACE_API type ryn_get##name(RynObjHandle* h);                                            \
    RYNINTERFACE_API void ryn_set##name(RynObjHandle* h, type v);
#define RYN_C_LFLAG(name, type) RYN_C_VALUE(name, long)
#define RYN_C_BFLAG(name, type) RYN_C_VALUE(name, bool)
#define RYN_C_INT(name, type) RYN_C_VALUE(name, int)
#define RYN_C_LONG(name, type) RYN_C_VALUE(name, long)
#define RYN_C_ENUM(name, type) RYN_C_VALUE(name, type)
#define RYN_C_XSTR(name, type)
#define RYN_C_XBOOL(name, type)
#define RYN_C_XINT(name, type)
#define RYN_C_XFLOAT(name, type)
#define RYN_C_SET1(name)                                                                             \
    RYNINTERFACE_API void ryn_##name(RynObjHandle* h, const char* v);                                \
    RYNINTERFACE_API void ryn_##name##W(RynObjHandle* h, const char16_t* v);
#define RYN_C_SET2(name)                                                                             \
    RYNINTERFACE_API void ryn_##name(RynObjHandle* h, const char* a, const char* b);                 \
    RYNINTERFACE_API void ryn_##name##W(RynObjHandle* h, const char16_t* a, const char16_t* b);
#define RYN_C_SETONLY_STR(name) RYN_C_SET1(set##name)
#define RYN_C_SETONLY_XSTR(name)
#define RYN_OPTION(family, name, ifName, type, def, getExpr, setExpr) RYN_C_##family(name, type)
#define RYN_SETONLY(family, name, ifName, setExpr) RYN_C_SETONLY_##family(name)
#include <RynInterface/RynOptions.def>
#undef RYN_OPTION
#undef RYN_SETONLY

RYN_C_SET1(setPdfOwnerPassword)
RYN_C_SET1(addUserStylesheetURI)
RYN_C_SET1(setOptionFileURI)
RYN_C_SET1(addOptionFileURI)
RYN_C_SET1(eraseFontAlias)
RYN_C_SET2(setFontAlias)
RYN_C_SET2(setXSLTParam)
RYNINTERFACE_API long ryn_getPdfNoAddingOrChangingCommnets(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfNoAddingOrChangingCommnets(RynObjHandle* h, long v);

RYNINTERFACE_API char* ryn_getOptionFileURI(RynObjHandle* h, char* buffer, int size, int index);
RYNINTERFACE_API char16_t* ryn_getOptionFileURIW(RynObjHandle* h, char16_t* buffer, int size, int index);
RYNINTERFACE_API int ryn_getOptionFileCount(RynObjHandle* h);
RYNINTERFACE_API char* ryn_getErrorMessage(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getErrorMessageW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API char* ryn_getVersion(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getVersionW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API long ryn_getErrorCode(RynObjHandle* h);
RYNINTERFACE_API RynIfErrorLevel ryn_getErrorLevel(RynObjHandle* h);
RYNINTERFACE_API long ryn_getFormattedPages(RynObjHandle* h);
RYNINTERFACE_API long ryn_getTotalVolumeCount(RynObjHandle* h);
RYNINTERFACE_API long ryn_getOutputVolumeCount(RynObjHandle* h);
RYNINTERFACE_API void ryn_clearFontAlias(RynObjHandle* h);
RYNINTERFACE_API void ryn_clearXSLTParam(RynObjHandle* h);

RYNINTERFACE_API void ryn_setOnMessageProc(RynObjHandle* h, RynOnMessageProc proc);
RYNINTERFACE_API void ryn_setOnMessageProcW(RynObjHandle* h, RynOnMessageProcW proc);
RYNINTERFACE_API void ryn_setOnMessageProcEx(RynObjHandle* h, RynOnMessageProcEx proc, void* userData);
RYNINTERFACE_API void ryn_setOnMessageProcExW(RynObjHandle* h, RynOnMessageProcExW proc, void* userData);
RYNINTERFACE_API void ryn_setOnFormatPageProc(RynObjHandle* h, RynOnFormatPageProc proc);
RYNINTERFACE_API void ryn_setOnFormatPageProcEx(RynObjHandle* h, RynOnFormatPageProcEx proc, void* userData);

#undef RYN_C_STR
#undef RYN_C_VALUE
#undef RYN_C_LFLAG
#undef RYN_C_BFLAG
#undef RYN_C_INT
#undef RYN_C_LONG
#undef RYN_C_ENUM
#undef RYN_C_XSTR
#undef RYN_C_XBOOL
#undef RYN_C_XINT
#undef RYN_C_XFLOAT
#undef RYN_C_SET1
#undef RYN_C_SET2
#undef RYN_C_SETONLY_STR
#undef RYN_C_SETONLY_XSTR

#ifdef __cplusplus
}
#endif

#endif
