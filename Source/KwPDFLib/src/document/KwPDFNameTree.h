#pragma once

#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace KwPDFNS {

// One node of a name tree. Keys are normalised bytes: the key string's
// text written back as a PDF string (PDFDocEncoding when it can be, else
// UTF-16BE with its byte-order mark), so equal texts in different
// encodings match.
class KwPDFNameTree : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFNameTree, KwCommonNS::KwRCObject)
public:
    std::vector<KwPtr<KwPDFNameTree>> kids;
    std::vector<std::string> keys;
    std::map<std::string, KwPDFObjectPtr> entries;
    std::string low;
    std::string high;

    // Inside when either limit is missing.
    bool isOutsideLimits(const std::string& key) const
    {
        if (low.empty() || high.empty())
            return false;
        return low > key || high < key;
    }
};

// A whole tree of one kind of the catalog's /Names, built once: the root
// and every entry by its key's text (the first occurrence of a text wins).
class KwPDFNameTreeMap : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFNameTreeMap, KwCommonNS::KwRCObject)
public:
    KwPDFName kind;
    KwPtr<KwPDFNameTree> root;
    std::map<icu::UnicodeString, std::pair<icu::UnicodeString, KwPDFObjectPtr>> entries;
};

// A text's normalised key bytes.
std::string nameTreeKey(const icu::UnicodeString& text);

} // namespace KwPDFNS
