#pragma once

// The page import object: the one way the PDF writer uses an existing PDF
// file. It opens the source, answers what the source is as a whole
// (version, tagging, output intents, security, page count) and hands over
// the selected page's content and objects, with its annotations, form
// fields, link destinations and names.
//
// The order of the calls, which the writer follows:
// 1. Construct on the source stream with an empty password (a writer of
//    7-bit streams constructs CRynPageImport_Encode); init, whose nonzero
//    result ends the import.
// 2. getVersion; isMarked; the output-intent queries when the writer's
//    conformance asks for them.
// 3. getSecurity, which must answer 0; SetSourcePassword(); for an
//    encrypted output setObjStreamFlag and setEncryptKey (nonzero ends the
//    import).
// 4. getPageCount (the import goes on with pages, or a password result of
//    3 or 5); getFileKey; setAnnotsEnable and setAcroFormsEnable.
// 5. For each page placed: setOld2NewObjectVector with the pairs kept for
//    this source; setPageNo; getPageBox for boxes 0 to 5; getPageRotate. A
//    nonzero result refuses the page.
// 6. For each placement of the page: setPageCm; setStartObjNo with the next
//    free number; getDestVector (the writer reserves one number for each
//    entry of objectMap and each destination); getPageRes with the form
//    XObject's number; getPageAnnots; getAcroFormFields with the number of
//    the writer's form dictionary; getNames; getPageContents. Then every
//    entry of objectMap with text is written (check tells whether it may
//    go into an object stream) and getOld2NewObjectVector merged into the
//    pairs kept for the source.
// 7. Destroy the object.

#include "PageImportExport.h"
#include "PageImportTypes.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace RynPageImportNS {

class CSourFile;
class CDestFile;
class CKeyValueTable;
struct PageRecord;

using ObjNumPair = std::pair<int32_t, int32_t>;               // (number, generation)
using Old2NewPair = std::pair<ObjNumPair, ObjNumPair>;        // old -> new
using ObjectMap = std::map<ObjNumPair, std::string>;          // new key -> object text

class RYNPAGEIMPORT_API CRynPageImport {
public:
    // Opens the named file for reading; a file that cannot be opened makes
    // init answer 1000.
    CRynPageImport(const char* fileName, const std::string& password);
    // Reads the caller's stream, which must outlive the object.
    CRynPageImport(std::istream& in, const std::string& password);
    CRynPageImport(const CRynPageImport&) = delete;
    CRynPageImport& operator=(const CRynPageImport&) = delete;
    virtual ~CRynPageImport();

    // Opens the source: 0, or 1000 (not a readable PDF), 1001 (its
    // cross-reference or trailer data failed the reader), 8001 (the
    // catalog cannot be copied), 6000 (another error).
    int init();

    // The source as a whole.
    PL_Version getVersion() const;
    bool isMarked() const;
    uint16_t getOutputIntentsCount() const;
    std::string getOPIS(uint16_t index) const;
    std::string getOPIOutputConditionIdentifier(uint16_t index) const;
    std::string getOPIRegistryName(uint16_t index) const;
    std::string getOPIDestOutputProfile(uint16_t index) const;
    void getOPIInfo(uint16_t index, icu::UnicodeString& out) const;
    void getOPIOutputCondition(uint16_t index, icu::UnicodeString& out) const;
    int getSecurity(PASSWORD_TYPE& type, int& permissions) const;
    PassWordTypeOU SetSourcePassword() const;
    PassWordTypeOU SetSourcePassword(const std::string& password);
    int setEncryptKey(const unsigned char* key, int keyBytes, int revision);
    CFileKey getFileKey() const;
    int getPageCount() const;
    bool GetSourceFileInfo(SFileInfo& info) const;
    CSourFile* getSourceFile() const;
    void setObjStreamFlag(bool on);
    void setAnnotsEnable(RynPageImportNS_AnnotsEnableE enable);
    void setAcroFormsEnable(RynPageImportNS_AcroFormsEnableE enable);

    // Page selection and page-level settings.
    int setPageNo(int page);
    int getPageRotate(int& rotate) const;
    int getPageRotate(int page, int& rotate) const;
    int getPageBox(EBox box, float& x1, float& y1, float& x2, float& y2) const;
    int getPageBox(int page, EBox box, float& x1, float& y1, float& x2, float& y2) const;
    int getPageSize(float& width, float& height) const;
    int getPageSize(int page, float& width, float& height, EBox box) const;
    int getPageSizeEx(float& x, float& y, float& width, float& height) const;
    int setBoxOption(EBox box);
    int setPageCm(const PgCmTD& matrix);

    // Extraction of the selected page.
    virtual int setStartObjNo(int first);
    std::vector<DestTD> getDestVector() const;
    int getPageRes(const std::string** text, int xobjectNumber);
    int getPageAnnots(const std::string** text);
    int getAcroFormFields(const std::string** text, int formNumber);
    int getNames(const std::string** text);
    int getPageContents(const std::string** text);
    void next(ObjectMap::iterator& it);
    void next(ObjectMap::const_iterator& it);
    bool check(ObjectMap::iterator it);
    void lengthObjectFilt();
    std::vector<Old2NewPair> getOld2NewObjectVector() const;
    void setOld2NewObjectVector(const std::vector<Old2NewPair>& pairs);

    // The value of key in a dictionary's text: the key is matched as a
    // whole key of the dictionary itself (not inside a nested value or a
    // string). "/P" gives the text up to the next "/" or through the next
    // "]"; "Resources" and "AcroForm" the dictionary that follows;
    // "Annots" the array that follows; other keys "".
    static std::string getKeyValue(const std::string& dictionary, const std::string& key);

    // The imported-object map of the current placement.
    ObjectMap objectMap;

protected:
    // The output is encrypted.
    bool encryptsOutput() const { return outputCipherKind != 0; }

private:
    void loadOutputIntents();
    bool catalogCopies() const;
    // What follows the reading of the source's structure: the version, the
    // identifiers, the password check and the output intents.
    void afterOpening();
    // The output's security into a collector.
    void pushOutputSecurity(CDestFile& out) const;
    // Numbers the page's objects into the collector's table from
    // startObjNo (known pairs keep their numbers); the next free number.
    int32_t fillRenumberTable(CDestFile& out) const;
    // Reserves the numbers from counter on for the page's destinations and
    // enters their holders in the collector's destination table.
    void numberDestinations(CDestFile& out, int32_t counter) const;
    // Copies object (num, gen) of the page with the copy its origin asks
    // for; false when it cannot be copied.
    bool copyPageObject(CDestFile& out, int32_t num, int32_t gen, int32_t origin) const;
    // The selected page object's text (without /Annots, /Contents,
    // /MediaBox and /CropBox) and, for formObjNo other than 0, those of
    // its ancestors up to the first that has /Resources.
    std::vector<std::string> pageObjectTexts(int formObjNo) const;
    std::string pageObjectText(int formObjNo) const;
    bool hasPages() const;
    // The record of page (1-based), or null.
    const PageRecord* pageRecord(int page) const;
    std::string intentValue(uint16_t index, const char* key) const;

    std::string sourceName;
    std::unique_ptr<std::istream> ownStream;
    std::istream* sourceStream = nullptr;
    int32_t startObjNo = 0;
    int32_t pageNo = 0;
    std::unique_ptr<CSourFile> sourceFile;
    std::string contentsText, resourcesText, annotsText, fieldsText, namesText;
    std::string sourceVersion;
    std::string fileIdText;
    std::string outputKey;
    int32_t outputRevision = 0;
    int32_t outputCipherKind = 0;
    EBox boxOption = BOX_CROP_CLIPPED;
    std::string sourcePassword;
    std::vector<std::unique_ptr<CKeyValueTable>> outputIntents;
    uint16_t outputIntentCount = 0;
    std::map<ObjNumPair, ObjNumPair> knownPairs;
    std::map<ObjNumPair, ObjNumPair> newPairs;
    std::vector<Old2NewPair> pendingPairs;
    std::set<ObjNumPair> lengthObjects;
    bool lengthFilterDone = false;
    bool objStreamFlag = false;
};

// The import for a writer that keeps every stream of its output in 7-bit
// form: after the numbering, each copied stream whose data has bytes of
// 128 or more is ASCII85-encoded, /ASCII85Decode put before its filters
// (a parameter entry gains a null for it) and its length corrected.
// Streams already 7-bit or already ASCII85 first stay as they are; so do
// all streams of an encrypted output, whose data readers decrypt before
// they decode.
class RYNPAGEIMPORT_API CRynPageImport_Encode : public CRynPageImport {
public:
    CRynPageImport_Encode(const char* fileName, const std::string& password);
    CRynPageImport_Encode(std::istream& in, const std::string& password);
    ~CRynPageImport_Encode() override;

    int setStartObjNo(int first) override;

private:
    // The codec's filter type the data is encoded with (ASCII85).
    int32_t encodeFilterType = 4;
};

} // namespace RynPageImportNS
