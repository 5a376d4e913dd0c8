#pragma once

#include <KwPDFLib/KwPDFExport.h>

#include <KwCommon/KwLang.h>

#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace KwPDFNS {

using icu::UnicodeString;

// A PDF text string (titles, authors, outline titles, annotation contents)
// as a list of pieces, each with the language its escape mark gave (the null
// language when none was marked). The bytes are UTF-16 with a byte-order
// mark (FE FF or FF FE), or PDFDocEncoding, whose characters are kept as
// their Unicode values. Copied by value.
class KWPDF_API KwPDFTextString {
public:
    struct LangStr {
        KwCommonNS::KwLang language;
        UnicodeString text;
    };

    KwPDFTextString() = default;
    KwPDFTextString(const UnicodeString& text, const KwCommonNS::KwLang& language);

    bool empty() const { return pieces_.empty(); }
    int size() const { return static_cast<int>(pieces_.size()); }
    // Piece i; null when i is at least size(). A negative index throws
    // std::out_of_range.
    const LangStr* get(int i) const;
    void push_back(const LangStr& piece) { pieces_.push_back(piece); }
    void clear() { pieces_.clear(); }

    // Replaces the content by the decoded string bytes. False when the
    // bytes are malformed (odd UTF-16 length, a broken language mark); what
    // could be decoded is kept. Never throws for bad input.
    bool setData(const unsigned char* bytes, int count);
    bool setData(const std::string& bytes);

    // All texts joined in order, languages dropped.
    UnicodeString getConnectedString() const;
    // The string bytes of the content: PDFDocEncoding when there is one
    // piece without a language whose every character has a PDFDocEncoding
    // byte (so the bytes setData read come back), otherwise UTF-16BE with
    // its byte-order mark and the language marks.
    std::string toPDFString() const;

private:
    std::vector<LangStr> pieces_;
};

} // namespace KwPDFNS
