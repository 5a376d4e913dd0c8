#pragma once

#include <RynInterface/RynIfErrors.h>
#include <RynInterface/RynInterfaceExport.h>
#include <RynInterface/RynOptionTypes.h>

#include <iosfwd>

namespace RynInterface {

class RynCppIfObject;

// Receives the messages of a run. Each message arrives once through every
// operation (the narrow one first); a listener overrides the form it
// wants. The texts are valid during the call.
class RYNINTERFACE_API MessageListener {
public:
    virtual ~MessageListener();
    virtual void onMessage(RynIfErrorLevel level, long code, const char* message);
    virtual void onMessageW(RynIfErrorLevel level, long code, const char16_t* message);
    virtual void onMessageW(RynIfErrorLevel level, long code, const unsigned short* message);
};

// Receives each formatted page: its number, -1 and -2 around the first
// pass of two-pass formatting, and 0 when formatting ends.
class RYNINTERFACE_API FormatPageListener {
public:
    virtual ~FormatPageListener();
    virtual void onFormatPage(long page);
};

// The error that ended a run: its level, its code and its message (UTF-16,
// owned by each exception object).
class RYNINTERFACE_API RynException {
public:
    RynException(RynIfErrorLevel level, long code, const char16_t* message);
    RynException(RynIfErrorLevel level, long code, const unsigned short* message);
    RynException(const RynException& other);
    RynException& operator=(const RynException& other);
    ~RynException();

    RynIfErrorLevel getErrorLevel() const { return level_; }
    long getErrorCode() const { return code_; }
    // The message copied into the buffer (at most size - 1 elements and a
    // terminator); nothing is written for a null buffer or a size below 1.
    char16_t* getErrorMessageW(char16_t* buffer, int size) const;
    unsigned short* getErrorMessageW(unsigned short* buffer, int size) const;
    char* getErrorMessage(char* buffer, int size) const;

private:
    RynIfErrorLevel level_;
    long code_;
    char16_t* message_;
};

// The formatter for outside programs: a handle over one interface object.
// Text is passed as UTF-8 (char) or as UTF-16 (char16_t, unsigned short);
// a null text counts as empty. Getters copy into the caller's buffer at
// most size - 1 elements and a terminator, and write nothing for a null
// buffer or a size below 1. Options are those of the option table, with
// the interface object's ranges; execute and render turn the error that
// ends a run into a RynException.
class RYNINTERFACE_API RynObj {
public:
    RynObj();
    virtual ~RynObj();
    RynObj(const RynObj&) = delete;
    RynObj& operator=(const RynObj&) = delete;

    // The interface object, still owned by this handle.
    RynCppIfObject* getRynObj() const { return object_; }

#define RYN_OBJ_STR(name, type)                                                                      \
    void set##name(const char* v);                                                                   \
    void set##name##W(const char16_t* v);                                                            \
    void set##name##W(const unsigned short* v);                                                      \
    char* get##name(char* buffer, int size) const;                                                   \
    char16_t* get##name##W(char16_t* buffer, int size) const;                                        \
    unsigned short* get##name##W(unsigned short* buffer, int size) const;
#define RYN_OBJ_VALUE(name, type)                                                                    \
    void set##name(type v);                                                                          \
    type get##name() const;
#define RYN_OBJ_LFLAG(name, type) RYN_OBJ_VALUE(name, long)
#define RYN_OBJ_BFLAG(name, type) RYN_OBJ_VALUE(name, bool)
#define RYN_OBJ_INT(name, type) RYN_OBJ_VALUE(name, int)
#define RYN_OBJ_LONG(name, type) RYN_OBJ_VALUE(name, long)
#define RYN_OBJ_ENUM(name, type) RYN_OBJ_VALUE(name, type)
#define RYN_OBJ_XSTR(name, type)
#define RYN_OBJ_XBOOL(name, type)
#define RYN_OBJ_XINT(name, type)
#define RYN_OBJ_XFLOAT(name, type)
#define RYN_OBJ_SET1(name)                                                                           \
    void name(const char* v);                                                                        \
    void name##W(const char16_t* v);                                                                 \
    void name##W(const unsigned short* v);
#define RYN_OBJ_SET2(name)                                                                           \
    void name(const char* a, const char* b);                                                         \
    void name##W(const char16_t* a, const char16_t* b);                                              \
    void name##W(const unsigned short* a, const unsigned short* b);
#define RYN_OBJ_SETONLY_STR(name) RYN_OBJ_SET1(set##name)
#define RYN_OBJ_SETONLY_XSTR(name)
#define RYN_OPTION(family, name, ifName, type, def, getExpr, setExpr) RYN_OBJ_##family(name, type)
#define RYN_SETONLY(family, name, ifName, setExpr) RYN_OBJ_SETONLY_##family(name)
#include <RynInterface/RynOptions.def>
#undef RYN_OPTION
#undef RYN_SETONLY

    // A second name of setPdfMasterPassword.
    RYN_OBJ_SET1(setPdfOwnerPassword)
    RYN_OBJ_SET1(addUserStylesheetURI)
    RYN_OBJ_SET1(setOptionFileURI)
    RYN_OBJ_SET1(addOptionFileURI)
    RYN_OBJ_SET1(eraseFontAlias)
    RYN_OBJ_SET2(setFontAlias)
    RYN_OBJ_SET2(setXSLTParam)
    // A second name of the comments permission.
    void setPdfNoAddingOrChangingCommnets(long v) { setPdfNoAddingOrChangingComments(v); }
    long getPdfNoAddingOrChangingCommnets() const { return getPdfNoAddingOrChangingComments(); }

    char* getOptionFileURI(char* buffer, int size, int index) const;
    char16_t* getOptionFileURIW(char16_t* buffer, int size, int index) const;
    unsigned short* getOptionFileURIW(unsigned short* buffer, int size, int index) const;
    int getOptionFileCount() const;
    char* getErrorMessage(char* buffer, int size) const;
    char16_t* getErrorMessageW(char16_t* buffer, int size) const;
    unsigned short* getErrorMessageW(unsigned short* buffer, int size) const;
    // The product's name and version, a line feed and the notice.
    char* getVersion(char* buffer, int size) const;
    char16_t* getVersionW(char16_t* buffer, int size) const;
    unsigned short* getVersionW(unsigned short* buffer, int size) const;

    RynIfErrorLevel getErrorLevel() const;
    long getErrorCode() const;
    long getFormattedPages() const;
    long getTotalVolumeCount() const;
    long getOutputVolumeCount() const;

    void clear();
    void clearFontAlias();
    void clearXSLTParam();

    // One run from the options: 0, or (with returnCode) the code of the
    // error that ended it; without returnCode that error is thrown as a
    // RynException.
    long execute(bool returnCode);
    // One run from the input stream to the output stream.
    void render(std::istream& input, std::ostream& output);

    // Listeners stay the caller's; null detaches.
    void setMessageListener(MessageListener* listener);
    void setFormatPageListener(FormatPageListener* listener);

private:
    RynCppIfObject* object_ = nullptr;
};

} // namespace RynInterface

#undef RYN_OBJ_STR
#undef RYN_OBJ_VALUE
#undef RYN_OBJ_LFLAG
#undef RYN_OBJ_BFLAG
#undef RYN_OBJ_INT
#undef RYN_OBJ_LONG
#undef RYN_OBJ_ENUM
#undef RYN_OBJ_XSTR
#undef RYN_OBJ_XBOOL
#undef RYN_OBJ_XINT
#undef RYN_OBJ_XFLOAT
#undef RYN_OBJ_SET1
#undef RYN_OBJ_SET2
#undef RYN_OBJ_SETONLY_STR
#undef RYN_OBJ_SETONLY_XSTR
