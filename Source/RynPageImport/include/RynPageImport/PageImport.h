#pragma once

// The page import object: the one way the PDF writer uses an existing PDF
// file. It opens the source, answers what the source is as a whole
// (version, tagging, output intents, security, page count) and hands over
// the selected page's content and objects.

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

} // namespace RynPageImportNS
