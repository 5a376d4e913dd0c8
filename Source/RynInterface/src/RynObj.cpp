// The C++ class: a handle over one interface object, its text forms, its
// runs and its listeners.
#include <RynInterface/RynCppIfObject.h>
#include <RynInterface/RynObj.h>

#include "TextBuffers.h"

#include <KwCommon/KwMemStream.h>

#include <memory>

namespace RynInterface {

using KwCommonNS::KwMemStream;

namespace {

// Implements RynObj as the owner of one RynCppIfObject, converting between caller text and
// UnicodeString on the way in and out. Callers set options, start a run with execute or render,
// and then read errors and counts from the same object. A KwError that ends a run leaves as a
// RynException, or as a plain code if execute is asked for one. Messages and page events come back
// through two relay functions, which find the listener in the object that raised them.
void relayMessage(RynIfObject* owner, RynIfErrorLevel level, long code, const char16_t* message)
{
    // The cast holds because this relay is installed just by setMessageListener, on an object the
    // RynObj constructor made as a RynCppIfObject.
    MessageListener* listener = static_cast<RynCppIfObject*>(owner)->messageListener;
    // The relay stays installed after the listener is set to null, so this test is what silences
    // it.
    if (!listener)
        return;
    // One message is delivered in three forms, so a listener that overrides several of them sees
    // it several times. The UTF-8 text lives until this function returns; a listener that keeps it
    // must copy it.
    std::string narrow;
    UnicodeString(message).toUTF8String(narrow);
    listener->onMessage(level, code, narrow.c_str());
    listener->onMessageW(level, code, message);
    listener->onMessageW(level, code, reinterpret_cast<const unsigned short*>(message));
}

int relayFormatPage(RynIfObject* owner, long page)
{
    if (FormatPageListener* listener = static_cast<RynCppIfObject*>(owner)->formatPageListener)
        listener->onFormatPage(page);
    // A listener never cancels the run.
    return 0;
}

// The error that ended a run as the interface's exception.
RynException toException(const KwError& error)
{
    // Keeps the low 16 bits, the same value execute returns as a code, so both ways of reporting
    // agree: 65541 becomes 5. The level is looked up from this reduced code.
    const auto code = static_cast<uint16_t>(error.getErrorCode());
    UnicodeString message = error.getMessage();
    // The buffer belongs to the local message, which is gone after the return; this is sound
    // because RynException makes its own copy.
    return RynException(RynIfObject::getIfErrorLevel(code), code, message.getTerminatedBuffer());
}

} // namespace

// The listeners are held as plain pointers and are not deleted here; they stay with whoever set
// them.
RynCppIfObject::~RynCppIfObject() = default;

RynObj::RynObj()
{
    // Held by a unique_ptr until the version check is over: if that throws, the RynObj destructor
    // does not run, and the new object would otherwise leak.
    auto object = std::make_unique<RynCppIfObject>();
    object->checkLibVersion();
    object_ = object.release();
}

RynObj::~RynObj()
{
    delete object_;
}

// Three setters and three getters for a text option; ifName lets the interface object use another
// name than the public one. A getter given a null buffer or a size below 1 returns the buffer
// untouched, without fetching the value.
#define RYN_IMPL_STR(name, ifName, type)                                                             \
    void RynObj::set##name(const char* v) { object_->set##ifName(fromNarrow(v)); }                   \
    void RynObj::set##name##W(const char16_t* v) { object_->set##ifName(fromWide(v)); }              \
    void RynObj::set##name##W(const unsigned short* v) { object_->set##ifName(fromWide(v)); }        \
    char* RynObj::get##name(char* buffer, int size) const                                            \
    {                                                                                                \
        return buffer && size > 0 ? copyNarrow(object_->get##ifName(), buffer, size) : buffer;      \
    }                                                                                                \
    char16_t* RynObj::get##name##W(char16_t* buffer, int size) const                                 \
    {                                                                                                \
        return buffer && size > 0 ? copyWide(object_->get##ifName(), buffer, size) : buffer;        \
    }                                                                                                \
    unsigned short* RynObj::get##name##W(unsigned short* buffer, int size) const                     \
    {                                                                                                \
        return buffer && size > 0 ? copyWide(object_->get##ifName(), buffer, size) : buffer;        \
    }
#define RYN_IMPL_VALUE(name, ifName, type)                                                           \
    void RynObj::set##name(type v) { object_->set##ifName(v); }                                      \
    type RynObj::get##name() const { return object_->get##ifName(); }
// The public type is long but the interface object takes a truth value: setting 5 passes true, and
// the getter answers just 1 or 0.
#define RYN_IMPL_LFLAG(name, ifName, type)                                                           \
    void RynObj::set##name(long v) { object_->set##ifName(v != 0); }                                 \
    long RynObj::get##name() const { return object_->get##ifName() ? 1 : 0; }
#define RYN_IMPL_BFLAG(name, ifName, type) RYN_IMPL_VALUE(name, ifName, bool)
#define RYN_IMPL_INT(name, ifName, type) RYN_IMPL_VALUE(name, ifName, int)
#define RYN_IMPL_LONG(name, ifName, type) RYN_IMPL_VALUE(name, ifName, long)
#define RYN_IMPL_ENUM(name, ifName, type) RYN_IMPL_VALUE(name, ifName, type)
// Options of the X families get no members from this list. The empty macros must stay, or their
// entries in the list would not expand.
#define RYN_IMPL_XSTR(name, ifName, type)
#define RYN_IMPL_XBOOL(name, ifName, type)
#define RYN_IMPL_XINT(name, ifName, type)
#define RYN_IMPL_XFLOAT(name, ifName, type)
// Here call is the member of the interface object, which may differ from the public name. Null
// text arrives there as an empty string.
#define RYN_IMPL_SET1(name, call)                                                                    \
    void RynObj::name(const char* v) { object_->call(fromNarrow(v)); }                               \
    void RynObj::name##W(const char16_t* v) { object_->call(fromWide(v)); }                          \
    void RynObj::name##W(const unsigned short* v) { object_->call(fromWide(v)); }
#define RYN_IMPL_SET2(name)                                                                          \
    void RynObj::name(const char* a, const char* b) { object_->name(fromNarrow(a), fromNarrow(b)); } \
    void RynObj::name##W(const char16_t* a, const char16_t* b)                                       \
    {                                                                                                \
        object_->name(fromWide(a), fromWide(b));                                                     \
    }                                                                                                \
    void RynObj::name##W(const unsigned short* a, const unsigned short* b)                           \
    {                                                                                                \
        object_->name(fromWide(a), fromWide(b));                                                     \
    }
#define RYN_IMPL_SETONLY_STR(name, ifName) RYN_IMPL_SET1(set##name, set##ifName)
#define RYN_IMPL_SETONLY_XSTR(name, ifName)
// The same list drives the C functions, so a name or type changed there changes both layers
// together. The default and the two expressions are not used here.
#define RYN_OPTION(family, name, ifName, type, def, getExpr, setExpr) RYN_IMPL_##family(name, ifName, type)
#define RYN_SETONLY(family, name, ifName, setExpr) RYN_IMPL_SETONLY_##family(name, ifName)
#include <RynInterface/RynOptions.def>
#undef RYN_OPTION
#undef RYN_SETONLY

// The public owner password is what the interface object calls the master password, hence the two
// names.
RYN_IMPL_SET1(setPdfOwnerPassword, setPdfMasterPassword)
RYN_IMPL_SET1(addUserStylesheetURI, addUserStylesheetURI)
RYN_IMPL_SET1(setOptionFileURI, setOptionFileURI)
RYN_IMPL_SET1(addOptionFileURI, addOptionFileURI)
RYN_IMPL_SET1(eraseFontAlias, eraseFontAlias)
RYN_IMPL_SET2(setFontAlias)
RYN_IMPL_SET2(setXSLTParam)

char* RynObj::getOptionFileURI(char* buffer, int size, int index) const
{
    return buffer && size > 0 ? copyNarrow(object_->getOptionFileURI(index), buffer, size) : buffer;
}

char16_t* RynObj::getOptionFileURIW(char16_t* buffer, int size, int index) const
{
    return buffer && size > 0 ? copyWide(object_->getOptionFileURI(index), buffer, size) : buffer;
}

unsigned short* RynObj::getOptionFileURIW(unsigned short* buffer, int size, int index) const
{
    return buffer && size > 0 ? copyWide(object_->getOptionFileURI(index), buffer, size) : buffer;
}

int RynObj::getOptionFileCount() const
{
    return object_->getOptionFileCount();
}

char* RynObj::getErrorMessage(char* buffer, int size) const
{
    // Needs no test of its own, since copyNarrow returns at once for a null buffer or a size below
    // 1.
    return copyNarrow(object_->getErrorMessage(), buffer, size);
}

char16_t* RynObj::getErrorMessageW(char16_t* buffer, int size) const
{
    return copyWide(object_->getErrorMessage(), buffer, size);
}

unsigned short* RynObj::getErrorMessageW(unsigned short* buffer, int size) const
{
    return copyWide(object_->getErrorMessage(), buffer, size);
}

namespace {

UnicodeString versionText()
{
    return RynIfObject::getVersionString() + u"\n" + RynIfObject::getCopyrightString();
}

} // namespace

char* RynObj::getVersion(char* buffer, int size) const
{
    return copyNarrow(versionText(), buffer, size);
}

char16_t* RynObj::getVersionW(char16_t* buffer, int size) const
{
    return copyWide(versionText(), buffer, size);
}

unsigned short* RynObj::getVersionW(unsigned short* buffer, int size) const
{
    return copyWide(versionText(), buffer, size);
}

RynIfErrorLevel RynObj::getErrorLevel() const
{
    return object_->getErrorLevel();
}

long RynObj::getErrorCode() const
{
    return object_->getErrorCode();
}

long RynObj::getFormattedPages() const
{
    return object_->getFormattedPages();
}

long RynObj::getTotalVolumeCount() const
{
    return object_->getTotalVolumeCount();
}

long RynObj::getOutputVolumeCount() const
{
    return object_->getOutputVolumeCount();
}

void RynObj::clear()
{
    object_->clear();
}

void RynObj::clearFontAlias()
{
    object_->clearFontAlias();
}

void RynObj::clearXSLTParam()
{
    object_->clearXSLTParam();
}

// Returns 0 after a completed run. On a KwError, returnCode chooses between returning its 16-bit
// code and throwing a RynException that also carries the level and message.
long RynObj::execute(bool returnCode)
{
    try {
        object_->execute(false);
    } catch (const KwError& error) {
        if (returnCode)
            return static_cast<uint16_t>(error.getErrorCode());
        throw toException(error);
    }
    return 0;
}

void RynObj::render(std::istream& input, std::ostream& output)
{
    try {
        // Read as a seekable stream; it is gone before any error leaves.
        KwMemStream buffer(&input, 8192, false);
        // The buffer goes in twice, as the stream to read and as its KwMemStream form. This
        // overload works on the given streams directly, without opening the document URI or
        // choosing an output from the file and printer settings.
        object_->execute(&buffer, &buffer, &output, false);
    } catch (const KwError& error) {
        throw toException(error);
    }
}

// Passing null stops delivery. The pointer is stored without taking ownership, so the listener
// must outlive the runs that report to it, or be replaced first.
void RynObj::setMessageListener(MessageListener* listener)
{
    object_->setOnMessageProcPrivate(&relayMessage);
    object_->messageListener = listener;
}

// Works as setMessageListener does, with its own relay and pointer, so either listener can be set
// or removed without touching the other.
void RynObj::setFormatPageListener(FormatPageListener* listener)
{
    object_->setOnFormatPageProcPrivate(&relayFormatPage);
    object_->formatPageListener = listener;
}

} // namespace RynInterface
