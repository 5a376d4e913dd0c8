#pragma once

// CSourFile: the source PDF file seen as an input stream, with what reading
// it yields for the later steps of a run. The readers of its header,
// cross-reference chain, catalog, page tree and outlines fill it; until
// they exist the members stay as constructed.

#include "Catalog.h"
#include "FileInfo.h"

#include <RynLinearizer/LinearizerTypes.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace RynLinearizer {

// What the page tree gives one page: its number and the attributes in
// force for it.
struct PageRecord {
    int32_t number = 0; // 1-based, in document order
    float mediaBox[4] = {};
    bool mediaBoxFound = false;
    float cropBox[4] = {};
    bool cropBoxFound = false;
    int32_t rotate = 0;
    bool rotateFound = false;
};

// Result codes of the source check.
inline constexpr int32_t kCheckOutlinesBroken = 0;
inline constexpr int32_t kCheckNotLinearized = 1007;
inline constexpr int32_t kCheckLinearized = 1008;
inline constexpr int32_t kCheckUnreadable = 1000;
inline constexpr int32_t kCheckBadStream = 1005;
inline constexpr int32_t kCheckBadVersion = 1009;
inline constexpr int32_t kCheckPassword = 3002;
inline constexpr int32_t kCheckEncryptUnusable = 8000;

class CSourFile : public std::ifstream {
public:
    // Opens the file at path for binary reading; a file that cannot be
    // opened leaves the stream failed.
    explicit CSourFile(const char* path);
    // Reads through the caller's stream buffer (both share one read
    // position); the caller's stream must outlive this object.
    explicit CSourFile(std::istream& stream);
    ~CSourFile() override;

    // Reads the header, the comment lines after it, the cross-reference
    // chain with the password check, the catalog, the page tree and the
    // outline tree: one of the result codes above. Exceptions of the
    // readers pass through.
    int32_t check();

    std::string path;             // empty for a caller's stream
    int32_t stateCode = 1007;     // 1008: already linearized, hint stream read
    std::string versionText;      // "%PDF-1.0" to "%PDF-1.7"
    std::string headerComments;   // comment lines after the header, each with CR LF
    uint64_t headerOffset = 0;    // file position of "%PDF-"; source offsets count from here
    bool hasXrefStreams = false;  // the chain holds a cross-reference stream
    int32_t pageCount = 0;        // pages of the page tree
    std::string password;         // the password the source is opened with
    CFileInfo fileInfo{this};     // cross-reference map, trailer, encryption
    CCatalog catalog{this};
    std::vector<XrefKey> pageList;                       // the pages in document order
    std::map<XrefKey, PageRecord, XrefKeyLess> pageMap;  // each page's number and attributes
    std::vector<XrefKey> outlineList;                    // outline objects in the order reached
    std::set<XrefKey, XrefKeyLess> outlineSet;           // items the source check's visit met
    std::set<XrefKey, XrefKeyLess> outlineVisited;       // objects the outline reader entered

    // What the catalog says, for the getters of the interface.
    std::string pageLayoutName;   // /PageLayout, empty when absent
    std::string pageModeName;     // /PageMode, empty when absent
    DisplayPos openActionPos;     // the open action's destination
    unsigned openActionPage = 0;  // 1-based page of the open action, 0 for none
    ViewPreference viewPreference;
    std::vector<int32_t> viewPreferenceRanges; // the pairs viewPreference points to
    std::vector<char> uriBase;    // /URI /Base
    int32_t uriHexForm = 0;

    // The source's Info values as exported for the caller (the texts'
    // characters as UTF-16 units), with a bit per field the source gives:
    // bits 0 to 7 the texts in the record's order, 8 trapped, 9 the
    // creation date, 10 the modification date.
    PdfInfoDic infoExport;
    uint32_t infoExportGiven = 0;

    // Object streams being read for an object of another object stream
    // (a length or parameters by reference), against the nesting cap.
    int nestedObjectStreamReads = 0;

    // Texts of objects taken out of the source's object streams, by object
    // number: outline and action objects, and document information.
    std::map<uint32_t, std::string> objectTexts;
    std::map<uint32_t, std::string> infoObjectTexts;
};

} // namespace RynLinearizer
