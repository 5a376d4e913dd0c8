#pragma once

#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFError.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace KwPDFNS {

class KwPDFImpl;
class KwPDFLexer;

// Builds PDF objects from the tokens of a lexer: numbers, booleans, null,
// names, strings, arrays, dictionaries, streams, references, indirect
// object definitions and keywords, each at the position of its first
// token. Its operand stack is shared with its callers (content operands,
// calculator values). Problems go to the document's diagnostics and
// reading goes on with the most useful object; a parser without a document
// throws its errors (codes 1 to 1023) and drops its warnings. Nesting is
// bounded by KwPDFLimits.h.
class KwPDFParser {
public:
    enum Mode : int32_t {
        ModePDF = 0,
        // A CMap program: // starts an ordinary name and def may stand
        // among a dictionary's entries.
        ModeCMap = 1,
    };

    // stackDepth reserves the operand stack; realCount pre-made reals of
    // value 0 are kept for function evaluators.
    KwPDFParser(KwPDFImpl* document, KwPDFLexer& lexer, int stackDepth = 0, int realCount = 0);
    KwPDFParser(const KwPDFParser&) = delete;
    KwPDFParser& operator=(const KwPDFParser&) = delete;

    // The next object, or null at the terminator (the token kind that ends
    // the enclosing construct: ']', '>>', or -1 at the top level) and at the
    // end of the data. position receives the position of the last token
    // scanned, which for a returned object is its first token.
    KwPDFObjectPtr readObject(int64_t& position, int terminator = -1);

    KwPDFObjectPtr popOperand();
    // A null object is not pushed.
    void pushOperand(KwPDFObjectPtr object);
    // A negative index counts from the top (-1 is the top); null outside.
    KwPDFObjectPtr operandAt(int index) const;
    int operandCount() const { return static_cast<int>(operands_.size()); }
    void clearOperands() { operands_.clear(); }

    KwPtr<KwPDFObjectDictionary> popDictionary();
    KwPtr<KwPDFObjectDictionary> currentDictionary() const;
    void pushDictionary(KwPtr<KwPDFObjectDictionary> dictionary);

    // Takes object number and generation from the operand stack; false
    // (reported) when they are not two integers.
    bool popObjectId(KwPDFObjectIdPair& id);
    // Expands an abbreviation, and appends an accepted filter name to the
    // list; reports unknown filters and aliases outside inline images.
    bool checkFilterName(std::vector<KwPDFName>& filters, const KwPDFObjectImpl& name, bool inlineImage);

    // Runs the procedure whose "{" stands at position, the lexer just after
    // it, up to its "}": numbers are pushed as reals, operators act on the
    // operand stack at once. The result holds the position of the body.
    KwPtr<KwPDFObjectType4Func> executeProcedure(int64_t position);
    // Runs one operator at position: false when name is not an operator of
    // the calculator (nor, with resourceOperators, of the resource and
    // dictionary set); true otherwise, also after an operand error.
    bool executeOperator(KwPDFName name, int64_t position, bool resourceOperators);

    Mode getMode() const { return mode_; }
    void setMode(Mode mode) { mode_ = mode; }
    KwPDFLexer& getLexer() const { return lexer_; }
    KwPDFImpl* getDocument() const { return document_; }
    // Pre-made real i (null outside the count).
    KwPDFObjectReal* premadeReal(int i) const;

private:
    bool strict() const;
    KwPDFErrorCode report(KwPDFErrorCode code, int64_t offset, const icu::UnicodeString& t1 = icu::UnicodeString(),
        const icu::UnicodeString& t2 = icu::UnicodeString());
    KwPDFObjectPtr readString(int64_t position, bool hex);
    // Reads the members of an array or dictionary onto the operand stack,
    // from base up, until the terminator; false, with the construct's
    // result in failed, when it is unterminated or nested too deeply.
    bool readMembers(int64_t position, int terminator, const char16_t* closer, size_t& base, KwPDFObjectPtr& failed);
    KwPDFObjectPtr readArray(int64_t position);
    KwPDFObjectPtr readDictionary(int64_t position);
    KwPDFObjectPtr readProcedure(int64_t position);
    KwPDFObjectPtr readIndirectObject(int64_t& position, int terminator);
    KwPDFObjectPtr readStream(int64_t position);
    KwPDFObjectPtr newIndirectObjectStart(int64_t& position, int terminator);
    // Skips a construct too deep to read, without recursion.
    void skipNested();
    void readFilters(KwPDFObjectStream& stream);
    // The procedure executor's helpers.
    int availableOperands() const { return static_cast<int>(operands_.size() - floor_); }
    bool hasOperands(int count);
    void pushResult(KwPDFObjectPtr object, const icu::UnicodeString& what, int64_t position);
    bool executeResourceOperator(KwPDFName name, int64_t position);
    void runBranch(const KwPDFObjectImpl* procedure, KwPDFName op, int64_t position);

    Mode mode_ = ModePDF;
    KwPDFImpl* document_;
    KwPDFLexer& lexer_;
    std::vector<KwPDFObjectPtr> operands_;
    std::vector<KwPDFObjectIdPair> objectIds_;
    std::vector<KwPtr<KwPDFObjectDictionary>> dictionaries_;
    std::vector<KwPtr<KwPDFObjectReal>> premadeReals_;
    bool insideObject_ = false;
    uint32_t depth_ = 0;
    // Procedures running, and the tokens run by the outermost one.
    uint32_t procedureDepth_ = 0;
    uint64_t procedureSteps_ = 0;
    // The operands below belong to an enclosing construct (or to the
    // caller): references and definitions never take them.
    size_t floor_ = 0;
};

} // namespace KwPDFNS
