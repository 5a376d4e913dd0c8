/*
 * Forwards each call of the public class to the CLinearizerImpl it owns through impl_. Most calls
 * run inside translated, so that only PDFLinearizeErr codes leave them; a few setters and flag
 * getters forward directly. A run that throws deletes the implementation, so no other call may
 * follow it except the destructor.
 */
#include <RynLinearizer/RynLinearizer.h>

#include "LinearizerImpl.h"

#include <istream>
#include <ostream>

namespace RynLinearizer {

namespace {

// The one translator of this boundary: a PDFLinearizeErr leaves with its
// code, anything else as LINERR_UNKNOWN.
template <typename F>
auto translated(F&& f) -> decltype(f())
{
    try {
        // The return type is decltype(f()), so a reference passes through as a reference and a
        // void call works too.
        return f();
    } catch (PDFLinearizeErr) {
        // Rethrown as it is, so the caller sees the code the implementation chose.
        throw;
    } catch (...) {
        throw LINERR_UNKNOWN;
    }
}

} // namespace

CRynLinearizer::CRynLinearizer(std::istream& source, PDFSTATE& state, const char* password)
    : impl_(translated([&] { return new CLinearizerImpl(source, password); }))
{
    // Reached only when construction succeeded. If it throws, state is not written and the
    // destructor does not run, so the caller must handle the exception and also check state.
    state = impl_->state();
}

CRynLinearizer::CRynLinearizer(const char* path, PDFSTATE& state, const char* password)
    : impl_(translated([&] { return new CLinearizerImpl(path, password); }))
{
    state = impl_->state();
}

CRynLinearizer::~CRynLinearizer()
{
    // After a failed run impl_ is null, and deleting null does nothing.
    delete impl_;
}

bool CRynLinearizer::GetSourceFileInfo(SFileInfo& info)
{
    return translated([&] { return impl_->getSourceFileInfo(info); });
}

PassWordTypeOU CRynLinearizer::GetEncryptState()
{
    return translated([&] { return impl_->encryptState(); });
}

PassWordTypeOU CRynLinearizer::SetSourcePassword()
{
    // Takes no password and gives the same answer as GetEncryptState; the password is handed over
    // in the constructor.
    return translated([&] { return impl_->encryptState(); });
}

bool CRynLinearizer::GetSourceInfoDic(PdfInfoDic& info)
{
    return translated([&] { return impl_->getSourceInfoDic(info); });
}

bool CRynLinearizer::SetDestInfoDic(const PdfInfoDic& info)
{
    return translated([&] { return impl_->setDestInfoDic(info); });
}

bool CRynLinearizer::GetEncryptOption(EncryptOptionTD& option)
{
    return translated([&] { return impl_->getEncryptOption(option); });
}

bool CRynLinearizer::GetEncryptionTD(EncryptionTD& option)
{
    return translated([&] { return impl_->getEncryptionTD(option); });
}

bool CRynLinearizer::SetDestEncryptOption(const EncryptOptionTD& option)
{
    return translated([&] { return impl_->setDestEncryptOption(option); });
}

bool CRynLinearizer::SetEncryptionTD(const EncryptionTD& option)
{
    return translated([&] { return impl_->setEncryptionTD(option); });
}

bool CRynLinearizer::GetFirstPage(unsigned& page)
{
    return translated([&] { return impl_->getFirstPage(page); });
}

bool CRynLinearizer::SetFirstPage(unsigned page)
{
    // Runs outside translated, so an exception from the implementation would leave with its own
    // type.
    return impl_->setFirstPage(page);
}

bool CRynLinearizer::GetViewPrefer(ViewPreference& preference)
{
    return translated([&] { return impl_->getViewPrefer(preference); });
}

bool CRynLinearizer::SetViewPrefer(const ViewPreference& preference)
{
    return translated([&] { return impl_->setViewPrefer(preference); });
}

DisplayPos& CRynLinearizer::GetDisplayPos()
{
    // The lambda names its return type because a deduced one would drop the reference and return a
    // copy, which cannot bind to the DisplayPos& returned here.
    return translated([&]() -> DisplayPos& { return impl_->displayPosOfSource(); });
}

bool CRynLinearizer::SetDisplayPos(DisplayPos* pos)
{
    // The implementation has only a pointer for this record, which stays the caller's, so keep it
    // alive until the run is over.
    return impl_->setDisplayPos(pos);
}

bool CRynLinearizer::GetPageLayout(PDFPageLayout& layout)
{
    return translated([&] { return impl_->getPageLayout(layout); });
}

void CRynLinearizer::SetPageLayout(const PDFPageLayout& layout)
{
    // The implementation's default is already PL_SINGLE_PAGE, so the value alone cannot show that
    // a layout was asked for; pageLayoutSet() exists beside it for that.
    impl_->setPageLayout(layout);
}

bool CRynLinearizer::GetPageMode(PDFPageMode& mode)
{
    return translated([&] { return impl_->getPageMode(mode); });
}

void CRynLinearizer::SetPageMode(const PDFPageMode& mode)
{
    impl_->setPageMode(mode);
}

bool CRynLinearizer::GetUriEntry(URIEntry& entry)
{
    return translated([&] { return impl_->getUriEntry(entry); });
}

bool CRynLinearizer::SetUriEntry(const URIEntry& entry)
{
    return translated([&] { return impl_->setUriEntry(entry); });
}

void CRynLinearizer::SetPDFVersion(const char* version)
{
    translated([&] { impl_->setPdfVersion(version); });
}

bool CRynLinearizer::GetObjectCompress()
{
    return impl_->getObjectCompress();
}

void CRynLinearizer::SetObjectCompress(const bool& compress)
{
    impl_->setObjectCompress(compress);
}

bool CRynLinearizer::GetOutputCommentMode()
{
    return impl_->getOutputCommentMode();
}

void CRynLinearizer::SetOutputCommentMode(const bool& mode)
{
    impl_->setOutputCommentMode(mode);
}

// After any exception of a run the implementation is gone: the object is
// spent, and only its destruction follows.
PDFLinearizeState CRynLinearizer::DoLinearizePDF(const char* path)
{
    try {
        // translated turns every exception into a PDFLinearizeErr first, so the single catch below
        // covers them all: a std::bad_alloc arrives as LINERR_UNKNOWN. A state that is returned,
        // even one that reports failure, leaves impl_ in place.
        return translated([&] { return impl_->linearize(path); });
    } catch (PDFLinearizeErr) {
        delete impl_;
        // Without the null the destructor would delete the same object a second time.
        impl_ = nullptr;
        throw;
    }
}

PDFLinearizeState CRynLinearizer::DoLinearizePDF(std::ostream* out)
{
    try {
        return translated([&] { return impl_->linearize(out); });
    } catch (PDFLinearizeErr) {
        // The same ending as for a path: the implementation goes, the code is passed on, and the
        // stream itself is not touched here.
        delete impl_;
        impl_ = nullptr;
        throw;
    }
}

} // namespace RynLinearizer
