#pragma once

#include <KwPDFLib/KwPDFExport.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <string>

namespace KwCommonNS {
class KwName;
}

namespace KwPDFNS {

using icu::UnicodeString;

// The row ids of the PDF name table (KwPDFLib/KwPDFNameEnum.h lists them).
enum KwPDFNameEnum : uint32_t;

// A PDF name or keyword as the id of its row in the library's fixed table of
// 2029 texts (row 0 is the empty text). Names compare by id; a text outside
// the table gives the empty name. Copied by value; owns nothing.
class KWPDF_API KwPDFName {
public:
    KwPDFName() = default;
    KwPDFName(KwPDFNameEnum id)
        : id_(id)
    {
    }
    // The row whose text equals the bytes exactly (no leading slash, case
    // matters); the empty name when there is none, and always after
    // cleanup().
    explicit KwPDFName(const std::string& text);
    // The interned name's text in the default code page (UTF-8), looked up
    // as above.
    explicit KwPDFName(KwCommonNS::KwName name);

    bool isEmpty() const { return id_ == 0; }
    operator KwPDFNameEnum() const { return id_; }

    friend bool operator==(KwPDFName a, KwPDFName b) { return a.id_ == b.id_; }
    friend bool operator!=(KwPDFName a, KwPDFName b) { return a.id_ != b.id_; }
    friend bool operator==(KwPDFName a, KwPDFNameEnum b) { return a.id_ == b; }
    friend bool operator!=(KwPDFName a, KwPDFNameEnum b) { return a.id_ != b; }

    // The row's text, without a leading slash; "" for the empty name. Points
    // into the constant table, so it is never null and lives for the
    // process.
    const char* toString() const;
    UnicodeString toKwString() const;
    // The common library's interned name of the row's text.
    KwCommonNS::KwName toKwName() const;
    operator KwCommonNS::KwName() const;
    static KwCommonNS::KwName toKwName(KwPDFNameEnum id);

    // After this call every lookup by text answers the empty name; names
    // made from ids and their texts keep working. Must not run while another
    // thread makes names from text.
    static void cleanup();

private:
    KwPDFNameEnum id_ {};
};

} // namespace KwPDFNS
