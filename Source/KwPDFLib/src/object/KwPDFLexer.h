#pragma once

#include <KwCommon/KwLock.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace KwPDFNS {

class KwPDFContentSource;

// Turns the bytes of a PDF file, a decoded stream or a page's content into
// PDF tokens at 64-bit positions. A stream lexer reads its input through a
// window of 4096 bytes; a memory lexer reads the caller's bytes in place; a
// content lexer reads the buffers of a content source one after another.
// Positions are relative to the origin (the offset of the file's header).
// Every scan is bounded by the caps of KwPDFLimits.h. Not thread-safe by
// itself: its lock is taken only by search and by the position guard.
class KwPDFLexer {
public:
    // Token kinds (scanToken) and scanner results.
    enum : int32_t {
        KindNone = -1,
        KindMalformed = -2, // unterminated or malformed string or name, capped token
        KindNameTooLong = -3,
        KindEnd = -10,
        KindInteger = -12,
        KindReal = -13,
        KindRegular = -14,
        KindDoubleSlash = -47,
        KindDictOpen = -60,
        KindDictClose = -62,
        KindComment = '%',
        KindStringOpen = '(',
        KindStringClose = ')',
        KindSlash = '/',
        KindHexOpen = '<',
        KindHexClose = '>',
        KindArrayOpen = '[',
        KindArrayClose = ']',
        KindProcOpen = '{',
        KindProcClose = '}',
    };
    // Flags of scanToken.
    enum : int {
        SkipComments = 1,
        // Stop at the end of the current buffer instead of going on with
        // the content source's next one.
        StopAtBufferEnd = 2,
    };
    // Flags of search.
    enum : int {
        // The byte before the text must be CR or LF.
        AfterLineEnd = 1,
        // The byte after the text must be white space, a delimiter or the
        // end of the data.
        BeforeDelimiter = 2,
        // The answer moves back over the CR and LF bytes just before the
        // text.
        IncludeLineEnd = 4,
    };

    static constexpr int32_t kWindowSize = 4096;

    // A stream lexer; the stream is not owned and nothing is read yet.
    explicit KwPDFLexer(std::istream* input);
    // A memory lexer over bytes that outlive it.
    KwPDFLexer(const unsigned char* data, int32_t length);
    explicit KwPDFLexer(const std::string& data);
    // The bytes must outlive the lexer, so a temporary is refused.
    explicit KwPDFLexer(std::string&& data) = delete;
    // A content lexer over the source's current buffer.
    explicit KwPDFLexer(KwPDFContentSource* source);
    ~KwPDFLexer();
    KwPDFLexer(const KwPDFLexer&) = delete;
    KwPDFLexer& operator=(const KwPDFLexer&) = delete;

    // 0 white space, 1 delimiter, 2 regular, -1 for the end of data (-1).
    static int charClass(int c);

    // Positioning. seek moves inside the window without reading; elsewhere
    // a stream lexer seeks its input and empties the window. False for a
    // memory lexer outside its bytes and for a failed seek, which leave
    // nothing to read.
    bool seek(int64_t position);
    // Moves to the end of the data; answers its size.
    int64_t seekToEnd();
    // A stream lexer's refill, at position or (-1) after the current
    // window; answers the count read, 0 at the end and for memory lexers.
    int32_t fill(int64_t position = -1);
    // Loads the last 4096 bytes of a larger stream into the window.
    bool loadTail();
    int64_t tell();
    // Sets the read offset inside the current window (kept inside it).
    void setBufferOffset(int32_t offset);
    int32_t getWindowLength() const { return length_; }
    const unsigned char* getWindowData() const { return data_; }
    int64_t getWindowBase() const { return base_; }
    void setOrigin(int32_t origin) { origin_ = origin; }
    int32_t getOrigin() const { return origin_; }
    // Where the next access will move to.
    void setPendingPosition(int64_t position)
    {
        pending_ = position;
        hasPending_ = true;
    }
    KwCommonNS::KwLock& getLock() { return lock_; }

    // Bytes; -1 at the end of the data.
    int getChar()
    {
        if (hasPending_ || offset_ >= length_)
            return getCharSlow();
        return data_[offset_++];
    }
    int peekChar()
    {
        if (hasPending_ || offset_ >= length_)
            return peekCharSlow();
        return data_[offset_];
    }
    // Consumes white space; answers the next byte, not consumed.
    int skipWhiteSpace();
    // Consumes up to and including the next line end (CR LF as one).
    void skipLine();
    // Copies up to count bytes; the token position becomes the start.
    int read(int count, unsigned char* buffer);
    // The bytes up to the next CR or LF, at most limit: a line end is
    // consumed and given as one LF; at the limit or the end of the data the
    // bytes come without a LF and the next byte stays unread.
    std::string readLine(int limit);

    // Index of the first occurrence wholly inside the window at or after
    // from; -1 when none. Does not refill.
    int findInBuffer(std::string_view text, int from) const;
    // Index of the last occurrence wholly before index from; -1 when none.
    int findBackward(std::string_view text, int from) const;
    // Position of the first occurrence at or after the current position
    // that the flags accept, across refills; 0 when none. Consumes nothing.
    int64_t search(std::string_view text, int flags);

    // Tokens.
    int scanToken(int flags = 0);
    // The body of a literal string after its "(": 41, or -2 when the data
    // end first. Nesting costs no stack.
    int scanLiteralString(bool nested = false);
    // The body of a hexadecimal string after its "<": 62, or -2 with the
    // offending byte unread.
    int scanHexString();
    // The name after a "/": -14, -2 for a bad # escape, -3 when too long.
    int scanName();

    int getTokenKind() const { return kind_; }
    const std::string& tokenText() const { return text_; }
    std::string getTokenText() const { return text_; }
    float getNumberValue() const { return number_; }
    int32_t getIntegerValue() const { return integer_; }
    int64_t getTokenPosition() const { return tokenPosition_; }
    bool isStreamLexer() const { return input_ != nullptr; }

private:
    int getCharSlow();
    int peekCharSlow();
    void applyPending()
    {
        if (hasPending_)
            seek(pending_);
    }
    // Makes a byte available at the read offset; false at the end.
    bool ensureByte();
    // The byte at a position without moving the window; -1 outside the
    // data.
    int byteAt(int64_t position);
    int scanRegular(int first);
    void classifyNumber();

    int32_t kind_ = KindNone;
    std::string text_;
    float number_ = 0;
    int32_t integer_ = 0;
    int64_t tokenPosition_ = 0;
    KwCommonNS::KwLock lock_;
    std::istream* input_ = nullptr;
    int64_t base_ = 0;
    int32_t offset_ = 0;
    int32_t length_ = 0;
    const unsigned char* data_ = nullptr;
    std::unique_ptr<unsigned char[]> window_;
    int64_t pending_ = 0;
    bool hasPending_ = false;
    KwPDFContentSource* source_ = nullptr;
    int32_t origin_ = 0;
};

// Holds the lexer's lock and notes its position; on leaving (also by an
// exception) the noted position becomes the pending position, so reading
// resumes where it was.
class KwPDFLexerPositionGuard {
public:
    explicit KwPDFLexerPositionGuard(KwPDFLexer& lexer);
    // Notes the position, then moves the lexer to position.
    KwPDFLexerPositionGuard(KwPDFLexer& lexer, int64_t position);
    ~KwPDFLexerPositionGuard();
    KwPDFLexerPositionGuard(const KwPDFLexerPositionGuard&) = delete;
    KwPDFLexerPositionGuard& operator=(const KwPDFLexerPositionGuard&) = delete;

private:
    KwCommonNS::KwMutex mutex_;
    KwPDFLexer& lexer_;
    int64_t saved_;
};

} // namespace KwPDFNS
