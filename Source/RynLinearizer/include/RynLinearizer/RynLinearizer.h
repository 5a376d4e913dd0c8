#pragma once

// The linearizer: rewrites a finished PDF file as a linearized PDF file
// ("fast web view"). Construct it on the file with the source password,
// read the source's settings and set output options as wanted, call
// DoLinearizePDF once, and destroy it. Getters report what the source says;
// setters store options for the output, which take effect in the run.
//
// Failures: the constructors write a PDFSTATE; DoLinearizePDF returns a
// PDFLinearizeState; everything else throws a PDFLinearizeErr by value.
// After an exception out of DoLinearizePDF the object is spent: only its
// destruction is valid. One object serves one thread at a time.

#include <RynLinearizer/LinearizerExport.h>
#include <RynLinearizer/LinearizerTypes.h>

#include <iosfwd>

namespace RynLinearizer {

class CLinearizerImpl;

class RYNLINEARIZER_API CRynLinearizer {
public:
    // Opens the source from the caller's stream, which must outlive the
    // object. A stream that is not good throws LINERR_BAD_DATA; a password
    // that is null or longer than 32 bytes counts as no password.
    CRynLinearizer(std::istream& source, PDFSTATE& state, const char* password);
    // Opens the file at path. A null path throws LINERR_BAD_DATA; a password
    // longer than 32 bytes is cut to its first 32 bytes.
    CRynLinearizer(const char* path, PDFSTATE& state, const char* password);
    ~CRynLinearizer();

    // A copy would share the implementation and free it twice.
    CRynLinearizer(const CRynLinearizer&) = delete;
    CRynLinearizer& operator=(const CRynLinearizer&) = delete;

    // Source information. GetSourceFileInfo and GetSourceInfoDic answer
    // false without a source; GetEncryptState then answers PW_NOT_CHECKED.
    bool GetSourceFileInfo(SFileInfo& info);
    PassWordTypeOU GetEncryptState();
    PassWordTypeOU SetSourcePassword();
    // Fills the fields the source gives; the others keep the caller's values.
    bool GetSourceInfoDic(PdfInfoDic& info);
    bool SetDestInfoDic(const PdfInfoDic& info);

    // Encryption of the output. Without a source, the source counts as not
    // encrypted. Call SetPDFVersion before these: they look at it.
    bool GetEncryptOption(EncryptOptionTD& option);
    bool GetEncryptionTD(EncryptionTD& option);
    bool SetDestEncryptOption(const EncryptOptionTD& option);
    bool SetEncryptionTD(const EncryptionTD& option);

    // Catalog settings of the output.
    bool GetFirstPage(unsigned& page); // throws LINERR_BAD_DATA without a source
    bool SetFirstPage(unsigned page);
    bool GetViewPrefer(ViewPreference& preference); // false without a source
    bool SetViewPrefer(const ViewPreference& preference);
    // The source's open-action destination; throws LINERR_BAD_DATA without
    // a source. The reference stays valid while the object lives.
    DisplayPos& GetDisplayPos();
    // Keeps the pointer, not a copy: the record must stay valid until the
    // run ends. A null pointer answers false and keeps an earlier one.
    bool SetDisplayPos(DisplayPos* pos);
    bool GetPageLayout(PDFPageLayout& layout);
    void SetPageLayout(const PDFPageLayout& layout);
    bool GetPageMode(PDFPageMode& mode);
    void SetPageMode(const PDFPageMode& mode);
    // base points into the linearizer's own memory while the object lives.
    bool GetUriEntry(URIEntry& entry);
    bool SetUriEntry(const URIEntry& entry);

    // Output format. A version other than "%PDF-1.0" to "%PDF-1.7" clears
    // the request.
    void SetPDFVersion(const char* version);
    bool GetObjectCompress();
    void SetObjectCompress(const bool& compress);
    bool GetOutputCommentMode();
    void SetOutputCommentMode(const bool& mode);

    // The run: writes the linearized file to the path or the stream.
    PDFLinearizeState DoLinearizePDF(const char* path);
    PDFLinearizeState DoLinearizePDF(std::ostream* out);

private:
    CLinearizerImpl* impl_;
};

} // namespace RynLinearizer
