#pragma once

// The hidden implementation behind CRynLinearizer: the options of the
// output and the open source. Every operation of the interface forwards
// here.

#include <RynLinearizer/LinearizerTypes.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace RynLinearizer {

class CSourFile;

// The source's encryption as the interface reports it.
struct SourceEncryption {
    bool encrypted = false;
    bool encryptMetadata = true;
    bool usesAES = false;
    bool noPasswordCheck = false;
    int32_t keyLength = 0;
    int32_t permissions = -1;
    int32_t revision = 0;
    std::string ownerPassword;
    std::string userPassword;
};

class CLinearizerImpl {
public:
    // A stream that is not good throws LINERR_BAD_DATA; a null password or
    // one over 32 bytes counts as none.
    CLinearizerImpl(std::istream& source, const char* password);
    // A null path throws LINERR_BAD_DATA; a password over 32 bytes is cut.
    CLinearizerImpl(const char* path, const char* password);
    ~CLinearizerImpl();
    CLinearizerImpl(const CLinearizerImpl&) = delete;
    CLinearizerImpl& operator=(const CLinearizerImpl&) = delete;

    // The constructors' result.
    PDFSTATE state() const { return state_; }

    bool getSourceFileInfo(SFileInfo& info) const;
    PassWordTypeOU encryptState() const;
    bool getSourceInfoDic(PdfInfoDic& info) const;
    bool setDestInfoDic(const PdfInfoDic& info);

    bool getEncryptOption(EncryptOptionTD& option) const;
    bool getEncryptionTD(EncryptionTD& option) const;
    bool setDestEncryptOption(const EncryptOptionTD& option);
    bool setEncryptionTD(const EncryptionTD& option);

    bool getFirstPage(unsigned& page) const;
    bool setFirstPage(unsigned page);
    bool getViewPrefer(ViewPreference& preference) const;
    bool setViewPrefer(const ViewPreference& preference);
    DisplayPos& displayPosOfSource();
    bool setDisplayPos(DisplayPos* pos);
    bool getPageLayout(PDFPageLayout& layout) const;
    void setPageLayout(PDFPageLayout layout);
    bool getPageMode(PDFPageMode& mode) const;
    void setPageMode(PDFPageMode mode);
    bool getUriEntry(URIEntry& entry) const;
    bool setUriEntry(const URIEntry& entry);

    void setPdfVersion(const char* version);
    bool getObjectCompress() const;
    void setObjectCompress(bool compress) { objectCompress_ = compress; }
    bool getOutputCommentMode() const { return commentMode_; }
    void setOutputCommentMode(bool mode) { commentMode_ = mode; }

    PDFLinearizeState linearize(const char* path);
    PDFLinearizeState linearize(std::ostream* out);

    // What the setters stored, for the run.
    const std::string& sourcePath() const { return sourcePath_; }
    const std::string& password() const { return password_; }
    const std::string& pdfVersion() const { return pdfVersion_; }
    const ViewPreference* viewPreference() const { return viewPreference_.get(); }
    const DisplayPos* displayPos() const { return displayPos_; }
    unsigned firstPage() const { return firstPage_; }
    const EncryptOptionTD* encryptOptions() const { return encryptOptions_.get(); }
    bool pageModeSet() const { return pageModeSet_; }
    PDFPageMode pageMode() const { return pageMode_; }
    bool pageLayoutSet() const { return pageLayoutSet_; }
    PDFPageLayout pageLayout() const { return pageLayout_; }
    bool uriSet() const { return uriSet_; }
    const std::vector<char>& uriBase() const { return uriBase_; }
    int32_t uriHexForm() const { return uriHexForm_; }
    bool objectCompress() const { return objectCompress_; }
    const PdfInfoDic* destInfo() const { return destInfo_.get(); }

private:
    // Runs the source check and keeps the source when it can be read.
    void openSource(std::unique_ptr<CSourFile> source);
    SourceEncryption sourceEncryption() const;
    // Throws LINERR_BAD_DATA without an open source.
    const CSourFile& requireSource() const;

    std::string sourcePath_;
    std::string destPath_;
    std::string pdfVersion_;
    std::unique_ptr<ViewPreference> viewPreference_;
    std::vector<int32_t> viewPreferenceRanges_; // the copy's page-range pairs
    DisplayPos* displayPos_ = nullptr;          // the caller's record
    int32_t sourcePageCount_ = 0;
    std::string password_;
    unsigned firstPage_ = 0;
    int32_t checkResult_ = -1;
    std::unique_ptr<CSourFile> source_;
    std::unique_ptr<EncryptOptionTD> encryptOptions_;
    PDFPageMode pageMode_ = PM_USE_NONE;
    bool pageModeSet_ = false;
    PDFPageLayout pageLayout_ = PL_SINGLE_PAGE;
    bool pageLayoutSet_ = false;
    std::vector<char> uriBase_;
    int32_t uriHexForm_ = 0;
    bool uriSet_ = false;
    bool objectCompress_ = false;
    bool commentMode_ = false;
    // The output's Info values from SetDestInfoDic, marked for the output.
    std::unique_ptr<PdfInfoDic> destInfo_;
    PDFSTATE state_ = PDFSTATE_UNREADABLE;
};

// The value of a /PageLayout or /PageMode name of the source (with or
// without its slash): false for a name the enumeration does not have.
bool pageLayoutOfName(const std::string& name, PDFPageLayout& layout);
bool pageModeOfName(const std::string& name, PDFPageMode& mode);

} // namespace RynLinearizer
