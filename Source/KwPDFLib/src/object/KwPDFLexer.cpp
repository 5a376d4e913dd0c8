/*
 * Reads PDF bytes through a window and cuts them into tokens, from a stream, from memory or from a
 * content source. The window is data_ with length_ bytes; base_ is the position of its first byte
 * and offset_ the read point, so the current position is base_ + offset_. When the window runs
 * out, ensureByte refills it from a stream, while scanToken alone moves on to a content source's
 * next buffer. scanName, scanLiteralString and scanHexString expect the opening delimiter to be
 * consumed already. Searches and position guards leave a pending position, which later calls apply
 * before they read.
 */
#include "object/KwPDFLexer.h"

#include "object/KwPDFContentSource.h"

#include <KwPDFLib/KwPDFLimits.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>

namespace KwPDFNS {

namespace {

// 0 white space, 1 delimiter, 2 regular.
constexpr unsigned char kClass[256] = {
#define R2 2, 2
#define R4 R2, R2
#define R8 R4, R4
    0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 2, 0, 0, 2, 2, // 0x00
    R8, R8, // 0x10
    0, 2, 2, 2, 2, 1, 2, 2, 1, 1, 2, 2, 2, 2, 2, 1, // 0x20: space % ( ) /
    R8, 2, 2, 2, 2, 1, 2, 1, 2, // 0x30: < >
    R8, R8, // 0x40
    R8, 2, 2, 2, 1, 2, 1, 2, 2, // 0x50: [ ]
    R8, R8, // 0x60
    R8, 2, 2, 2, 1, 2, 1, 2, 2, // 0x70: { }
    R8, R8, R8, R8, R8, R8, R8, R8, // 0x80
    R8, R8, R8, R8, R8, R8, R8, R8, // 0xC0
#undef R8
#undef R4
#undef R2
};

// Takes a byte value or -1, as the table is indexed without a mask. The end of data is not white
// space, so skipping loops stop there.
bool isWhite(int c)
{
    return c >= 0 && kClass[c] == 0;
}

bool isRegular(int c)
{
    return c >= 0 && kClass[c] == 2;
}

int hexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Keeps -1 apart as the answer for the end of data, so callers can tell it from the three byte
// classes.
int KwPDFLexer::charClass(int c)
{
    if (c < 0)
        return -1;
    return kClass[c & 0xFF];
}

// Reads nothing yet: the window buffer is only allocated here, and the first call that needs a
// byte fills it.
KwPDFLexer::KwPDFLexer(std::istream* input)
    : input_(input)
    , window_(new unsigned char[kWindowSize])
{
    data_ = window_.get();
}

// Points at the caller's bytes without copying them, so they must outlive the lexer. Null data or
// a negative length gives an empty window.
KwPDFLexer::KwPDFLexer(const unsigned char* data, int32_t length)
    : length_(data ? std::max(length, 0) : 0)
    , data_(data)
{
}

// Also refers to the string's own bytes, so the string must stay alive and unchanged. The size is
// capped because window offsets are 32-bit.
KwPDFLexer::KwPDFLexer(const std::string& data)
    : KwPDFLexer(reinterpret_cast<const unsigned char*>(data.data()),
          static_cast<int32_t>(std::min<size_t>(data.size(), size_t(std::numeric_limits<int32_t>::max()))))
{
}

// Starts on the buffer the source currently stands at; nextBuffer is asked for only when scanToken
// reaches its end.
KwPDFLexer::KwPDFLexer(KwPDFContentSource* source)
    : source_(source)
{
    if (source_) {
        KwPDFContentSource::Buffer buffer = source_->currentBuffer();
        data_ = buffer.data;
        length_ = buffer.data ? std::max(buffer.size, 0) : 0;
    }
}

KwPDFLexer::~KwPDFLexer() = default;

// Positioning.

bool KwPDFLexer::seek(int64_t position)
{
    // An explicit move replaces a return position that is still waiting.
    hasPending_ = false;
    // Within the window only offset_ moves, which saves a reload. The position just past the last
    // byte does not count as inside.
    if (position >= base_ && position < base_ + length_) {
        offset_ = static_cast<int32_t>(position - base_);
        return true;
    }
    if (input_ && position >= 0) {
        input_->clear();
        input_->seekg(static_cast<std::streamoff>(position + origin_));
        if (!input_->fail()) {
            // Drops the window but reads nothing; the next byte request loads it from the new
            // base_.
            length_ = 0;
            offset_ = 0;
            base_ = static_cast<int64_t>(input_->tellg()) - origin_;
            return true;
        }
        input_->clear();
    }
    // A failed seek leaves the read point at the end of the window, so old bytes are not read
    // again by mistake.
    offset_ = length_;
    return false;
}

// Returns the end position, measured from origin_ for a stream. The stream's window is emptied, so
// bytes before the end need a seek or fill first.
int64_t KwPDFLexer::seekToEnd()
{
    hasPending_ = false;
    if (!input_) {
        offset_ = length_;
        return base_ + length_;
    }
    input_->clear();
    input_->seekg(0, std::ios::end);
    std::streamoff end = input_->fail() ? 0 : static_cast<std::streamoff>(input_->tellg());
    input_->clear();
    base_ = static_cast<int64_t>(end) - origin_;
    length_ = 0;
    offset_ = 0;
    return base_;
}

// Loads a window from the stream and returns its byte count, 0 at the end or on failure. Position
// -1 means go on from the read point; another value becomes the new base_. Positions count from
// origin_, so the stream itself is sought at base_ + origin_.
int32_t KwPDFLexer::fill(int64_t position)
{
    if (!input_)
        return 0;
    if (position == -1) {
        // Must come before base_ moves, since the pending position decides which offset_ is added.
        applyPending();
        base_ += offset_;
    } else {
        hasPending_ = false;
        base_ = position;
    }
    offset_ = 0;
    length_ = 0;
    if (base_ + origin_ < 0)
        return 0;
    input_->clear();
    input_->seekg(static_cast<std::streamoff>(base_ + origin_));
    if (input_->fail()) {
        input_->clear();
        return 0;
    }
    input_->read(reinterpret_cast<char*>(window_.get()), kWindowSize);
    length_ = static_cast<int32_t>(input_->gcount());
    // A short read at the end sets the stream's fail bit, which would make later seeks fail.
    if (!*input_)
        input_->clear();
    return length_;
}

// Brings the last kWindowSize bytes of a stream into the window. When the data after origin_ fits
// in one window, the window and read point stay as they are.
bool KwPDFLexer::loadTail()
{
    if (!input_)
        return true;
    input_->clear();
    input_->seekg(0, std::ios::end);
    int64_t size = input_->fail() ? 0 : static_cast<int64_t>(input_->tellg());
    input_->clear();
    if (size > origin_ + int64_t(kWindowSize))
        fill(size - origin_ - kWindowSize);
    return true;
}

int64_t KwPDFLexer::tell()
{
    applyPending();
    return base_ + offset_;
}

// Takes an offset in the window, such as findInBuffer returns, not a file position.
void KwPDFLexer::setBufferOffset(int32_t offset)
{
    applyPending();
    offset_ = std::clamp(offset, 0, length_);
}

// Bytes.

bool KwPDFLexer::ensureByte()
{
    applyPending();
    if (offset_ < length_)
        return true;
    // Without a stream the window's end is the end of data for byte calls, even if a content
    // source has more buffers.
    return input_ && fill() > 0;
}

int KwPDFLexer::getCharSlow()
{
    if (!ensureByte())
        return -1;
    return data_[offset_++];
}

int KwPDFLexer::peekCharSlow()
{
    if (!ensureByte())
        return -1;
    return data_[offset_];
}

int KwPDFLexer::skipWhiteSpace()
{
    for (;;) {
        int c = peekChar();
        if (!isWhite(c))
            return c;
        // Stepping offset_ directly is valid because peekChar has just made sure that a byte is
        // there.
        ++offset_;
    }
}

void KwPDFLexer::skipLine()
{
    for (;;) {
        int c = getChar();
        if (c == -1 || c == '\n')
            return;
        // CR, LF and CR LF each end one line; the peek keeps the LF of a pair from counting as a
        // second, empty line.
        if (c == '\r') {
            if (peekChar() == '\n')
                ++offset_;
            return;
        }
    }
}

// Copies up to count bytes, window by window, and returns how many it got, which is fewer at the
// end of data. The start is recorded as the token position.
int KwPDFLexer::read(int count, unsigned char* buffer)
{
    tokenPosition_ = tell();
    int done = 0;
    while (done < count && ensureByte()) {
        int n = std::min(count - done, length_ - offset_);
        std::memcpy(buffer + done, data_ + offset_, static_cast<size_t>(n));
        offset_ += n;
        done += n;
    }
    return done;
}

// The line end is kept as a single LF whatever its form in the data. A result without LF was
// therefore cut by the limit or by the end of data.
std::string KwPDFLexer::readLine(int limit)
{
    std::string line;
    while (static_cast<int>(line.size()) < limit) {
        int c = peekChar();
        if (c == -1)
            break;
        ++offset_;
        if (c == '\n' || c == '\r') {
            if (c == '\r' && peekChar() == '\n')
                ++offset_;
            line += '\n';
            break;
        }
        line += static_cast<char>(c);
    }
    return line;
}

// Searching.

int KwPDFLexer::findInBuffer(std::string_view text, int from) const
{
    // The result is an offset in the window; add base_ to get a position.
    if (text.empty() || from < 0 || from >= length_)
        return -1;
    std::string_view window(reinterpret_cast<const char*>(data_), static_cast<size_t>(length_));
    size_t at = window.find(text, static_cast<size_t>(from));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int KwPDFLexer::findBackward(std::string_view text, int from) const
{
    if (text.empty() || from <= 0)
        return -1;
    // The whole match must lie before from: with from 10, a 4-byte text can start at 6 at the
    // latest.
    int end = std::min(from, length_);
    if (static_cast<size_t>(end) < text.size())
        return -1;
    std::string_view window(reinterpret_cast<const char*>(data_), static_cast<size_t>(end));
    size_t at = window.rfind(text);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Looks at one byte without moving the window or the read point. The stream's own position may
// change freely, because fill seeks to an absolute place each time.
int KwPDFLexer::byteAt(int64_t position)
{
    if (position < 0)
        return -1;
    if (position >= base_ && position < base_ + length_)
        return data_[position - base_];
    if (!input_)
        return -1;
    input_->clear();
    input_->seekg(static_cast<std::streamoff>(position + origin_));
    int c = input_->fail() ? -1 : input_->get();
    input_->clear();
    return c == std::char_traits<char>::eof() ? -1 : (c & 0xFF);
}

// Looks forward from the read point across windows and returns the position of the first accepted
// match, or 0 when there is none. The flags test the bytes around each candidate, and the read
// point is handed back as a pending position.
int64_t KwPDFLexer::search(std::string_view text, int flags)
{
    KwCommonNS::KwMutex guard(lock_);
    int64_t start = tell();
    int64_t found = 0;
    if (!text.empty()) {
        ensureByte();
        int from = offset_;
        for (;;) {
            int at = findInBuffer(text, from);
            if (at >= 0) {
                int64_t position = base_ + at;
                bool accept = true;
                if (flags & AfterLineEnd) {
                    int before = byteAt(position - 1);
                    accept = before == '\r' || before == '\n';
                }
                if (accept && (flags & BeforeDelimiter)) {
                    // These bytes may lie outside the window, so byteAt fetches them. With
                    // BeforeDelimiter a search for obj passes over object, while the end of data
                    // counts as a delimiter.
                    int after = byteAt(position + static_cast<int64_t>(text.size()));
                    accept = after == -1 || charClass(after) != 2;
                }
                if (accept) {
                    if (flags & IncludeLineEnd) {
                        // Moves the result back over the whole run of line ends: a match at 120
                        // preceded by CR LF gives 118.
                        while (position > 0) {
                            int before = byteAt(position - 1);
                            if (before != '\r' && before != '\n')
                                break;
                            --position;
                        }
                    }
                    found = position;
                    break;
                }
                // Goes on one byte later, not past the candidate, so an overlapping match is still
                // found.
                from = at + 1;
                continue;
            }
            // Nothing more in this window: the next one starts where a
            // candidate cut by the window's end would begin. A short
            // window holds the end of the data.
            if (!input_ || length_ < kWindowSize || text.size() > size_t(kWindowSize))
                break;
            // With base_ 0, 1000 bytes loaded and a 9-byte text, the next window starts at 992: a
            // match at 991 would still have fitted, so none is missed or tested twice.
            if (fill(base_ + length_ - static_cast<int64_t>(text.size()) + 1) <= 0)
                break;
            from = 0;
        }
    }
    // The windows loaded above may have moved base_, so the start is kept as a position and not as
    // an offset.
    setPendingPosition(start);
    return found;
}

// Tokens.

void KwPDFLexer::classifyNumber()
{
    // Decides whether text_ is an integer, a real or a plain word: an optional sign, digits and at
    // most one point must use up the whole text. Thus -.5 and 5. are reals, while 1.2.3, a lone
    // point and a lone sign stay KindRegular.
    const char* p = text_.data();
    const char* end = p + text_.size();
    const char* digits = p;
    if (digits < end && (*digits == '+' || *digits == '-'))
        ++digits;
    const char* q = digits;
    size_t before = 0, after = 0;
    while (q < end && *q >= '0' && *q <= '9') {
        ++q;
        ++before;
    }
    bool point = false;
    if (q < end && *q == '.') {
        point = true;
        ++q;
        while (q < end && *q >= '0' && *q <= '9') {
            ++q;
            ++after;
        }
    }
    if (q != end || (before == 0 && after == 0)) {
        kind_ = KindRegular;
        return;
    }
    // from_chars takes no plus sign; a minus sign it reads itself.
    const char* from = p < end && *p == '+' ? p + 1 : p;
    bool negative = *p == '-';
    if (!point) {
        // A double holds each 32-bit integer exactly, which a float does not.
        double value = 0;
        auto result = std::from_chars(from, end, value);
        if (result.ec == std::errc::result_out_of_range)
            value = negative ? -HUGE_VAL : HUGE_VAL;
        if (value >= -2147483648.0 && value <= 2147483647.0) {
            kind_ = KindInteger;
            integer_ = static_cast<int32_t>(value);
        } else if (value >= 0 && value <= 4294967295.0) {
            // Values above the signed range but within 32 unsigned bits keep their bit pattern:
            // 4294967295 is stored as -1 in integer_. Larger ones become reals.
            kind_ = KindInteger;
            integer_ = static_cast<int32_t>(static_cast<uint32_t>(value));
        } else {
            kind_ = KindReal;
        }
        // Keeps number_ finite by clamping to the largest float with the sign of the value.
        number_ = std::isinf(value) ? std::copysign(std::numeric_limits<float>::max(), float(value))
            : std::fabs(value) > std::numeric_limits<float>::max()
            ? std::copysign(std::numeric_limits<float>::max(), float(value))
            : static_cast<float>(value);
        return;
    }
    kind_ = KindReal;
    float value = 0;
    auto result = std::from_chars(from, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the float range (too many integer digits), or below its
        // smallest value.
        value = before > 38 ? std::numeric_limits<float>::max() : 0.0f;
        if (negative)
            value = -value;
    }
    number_ = value;
}

// Collects regular bytes after first into text_, across stream windows, then classifies them. An
// overlong token is still consumed to its end, so the next scan does not start in its middle.
int KwPDFLexer::scanRegular(int first)
{
    text_.assign(1, static_cast<char>(first));
    bool capped = false;
    for (;;) {
        if (offset_ >= length_ && !(input_ && fill() > 0))
            break;
        const unsigned char* p = data_ + offset_;
        const unsigned char* end = data_ + length_;
        const unsigned char* q = p;
        while (q < end && kClass[*q] == 2)
            ++q;
        size_t n = static_cast<size_t>(q - p);
        // Taking the smaller value first keeps the unsigned subtraction from wrapping.
        size_t room = Limits::kMaxTokenBytes - std::min<size_t>(text_.size(), Limits::kMaxTokenBytes);
        if (n > room) {
            capped = true;
            text_.append(reinterpret_cast<const char*>(p), room);
        } else {
            text_.append(reinterpret_cast<const char*>(p), n);
        }
        offset_ += static_cast<int32_t>(n);
        // At the end of a stream window the token may go on, so the loop reloads. In memory or a
        // content buffer the end of the window ends the token.
        if (q < end || !input_)
            break;
    }
    if (capped) {
        kind_ = KindMalformed;
        return kind_;
    }
    classifyNumber();
    return kind_;
}

// Scans one token and returns its kind, with the text in text_ and the start in tokenPosition_.
// Single delimiters use their own character code as kind. Names and strings are only opened here;
// their content stays unread.
int KwPDFLexer::scanToken(int flags)
{
    for (;;) {
        int c = skipWhiteSpace();
        // Direct use of base_ + offset_ is right only because skipWhiteSpace has already applied a
        // pending position.
        tokenPosition_ = base_ + offset_;
        if (c == -1) {
            if (source_ && !(flags & StopAtBufferEnd)) {
                KwPDFContentSource::Buffer next = source_->nextBuffer();
                if (next.data) {
                    data_ = next.data;
                    length_ = std::max(next.size, 0);
                    // Positions restart at 0 with each buffer of a content source, so they are
                    // comparable only within one buffer.
                    base_ = 0;
                    offset_ = 0;
                    hasPending_ = false;
                    continue;
                }
            }
            kind_ = KindEnd;
            return kind_;
        }
        ++offset_;
        switch (c) {
        case '%':
            if (flags & SkipComments) {
                skipLine();
                continue;
            }
            // Only the percent sign is consumed; the comment's text is still ahead of the read
            // point.
            text_.assign(1, '%');
            kind_ = KindComment;
            return kind_;
        case '(': case ')': case '[': case ']': case '{': case '}':
            text_.assign(1, static_cast<char>(c));
            kind_ = c;
            return kind_;
        case '/':
            if (peekChar() == '/') {
                ++offset_;
                text_.assign("//");
                kind_ = KindDoubleSlash;
            } else {
                text_.assign(1, '/');
                kind_ = KindSlash;
            }
            return kind_;
        case '<':
        case '>':
            if (peekChar() == c) {
                ++offset_;
                text_.assign(2, static_cast<char>(c));
                kind_ = c == '<' ? KindDictOpen : KindDictClose;
            } else {
                text_.assign(1, static_cast<char>(c));
                kind_ = c;
            }
            return kind_;
        default:
            return scanRegular(c);
        }
    }
}

// Reads a name after its slash and decodes # escapes, so A#42 becomes AB. The return value tells
// the outcome, not kind_: for the name 12 kind_ is left at KindInteger while the result is
// KindRegular. A slash followed by no regular byte gives an empty name.
int KwPDFLexer::scanName()
{
    int c = peekChar();
    if (!isRegular(c)) {
        text_.clear();
        return KindRegular;
    }
    ++offset_;
    if (scanRegular(c) == KindMalformed)
        return KindNameTooLong;
    // Every # must start a two-digit escape; otherwise the text stays as
    // read.
    for (size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] != '#')
            continue;
        if (i + 2 >= text_.size() || hexValue(static_cast<unsigned char>(text_[i + 1])) < 0
            || hexValue(static_cast<unsigned char>(text_[i + 2])) < 0)
            return KindMalformed;
        i += 2;
    }
    // Decodes in place, which works because out never runs ahead of i. The pass above has already
    // checked each escape.
    size_t out = 0;
    for (size_t i = 0; i < text_.size(); ++i) {
        char ch = text_[i];
        if (ch == '#') {
            ch = static_cast<char>(hexValue(static_cast<unsigned char>(text_[i + 1])) << 4
                | hexValue(static_cast<unsigned char>(text_[i + 2])));
            i += 2;
        }
        text_[out++] = ch;
    }
    text_.resize(out);
    // The length limit applies to the decoded bytes, so an escape counts as one.
    return text_.size() < Limits::kMaxNameBytes ? KindRegular : KindNameTooLong;
}

// Reads a string up to the parenthesis that closes it, keeping balanced inner pairs: a(b)c) gives
// a(b)c. With nested set, the bytes are appended to what text_ already holds.
int KwPDFLexer::scanLiteralString(bool nested)
{
    if (!nested)
        text_.clear();
    uint64_t depth = 0;
    for (;;) {
        // Checked before each read, so a string that reaches the limit fails even if its closing
        // parenthesis comes next.
        if (text_.size() >= Limits::kMaxStringBytes)
            return KindMalformed;
        int c = getChar();
        switch (c) {
        case -1:
            return KindMalformed;
        case ')':
            if (depth == 0)
                return KindStringClose;
            --depth;
            text_ += ')';
            continue;
        case '(':
            ++depth;
            text_ += '(';
            continue;
        case '\r':
            if (peekChar() == '\n')
                ++offset_;
            text_ += '\n';
            continue;
        case '\\':
            break;
        default:
            text_ += static_cast<char>(c);
            continue;
        }
        int e = getChar();
        switch (e) {
        case -1:
            return KindMalformed;
        case '\n':
            // A backslash before a line end joins the two lines, so neither goes into the text.
            continue;
        case '\r':
            if (peekChar() == '\n')
                ++offset_;
            continue;
        case 'b': text_ += '\b'; continue;
        case 'f': text_ += '\f'; continue;
        case 'n': text_ += '\n'; continue;
        case 'r': text_ += '\r'; continue;
        case 't': text_ += '\t'; continue;
        default:
            break;
        }
        if (e >= '0' && e <= '7') {
            int value = e - '0';
            // Takes at most three octal digits: \1018 gives A and then the digit 8. Values above
            // 255 keep their low byte, so \777 gives 255.
            for (int k = 1; k < 3; ++k) {
                int d = peekChar();
                if (d < '0' || d > '7')
                    break;
                ++offset_;
                value = value * 8 + (d - '0');
            }
            text_ += static_cast<char>(value & 0xFF);
        } else {
            // Other escaped characters stand for themselves; an escaped parenthesis does not
            // change depth.
            text_ += static_cast<char>(e);
        }
    }
}

// Reads digit pairs up to the closing bracket, ignoring white space even inside a pair.
int KwPDFLexer::scanHexString()
{
    text_.clear();
    int high = -1;
    for (;;) {
        int c = peekChar();
        if (isWhite(c)) {
            ++offset_;
            continue;
        }
        int v = c >= 0 ? hexValue(c) : -1;
        if (v < 0) {
            // A digit left without a partner counts as the high half, so 4A5 gives the bytes 4A
            // and 50.
            if (high >= 0)
                text_ += static_cast<char>(high << 4);
            if (c == '>') {
                ++offset_;
                return KindHexClose;
            }
            // The offending byte is not consumed, so the read point still stands on it.
            return KindMalformed;
        }
        if (high < 0 && text_.size() >= Limits::kMaxStringBytes)
            return KindMalformed;
        ++offset_;
        if (high < 0) {
            high = v;
        } else {
            text_ += static_cast<char>(high << 4 | v);
            high = -1;
        }
    }
}

// The position guard.

KwPDFLexerPositionGuard::KwPDFLexerPositionGuard(KwPDFLexer& lexer)
    : mutex_(lexer.getLock())
    , lexer_(lexer)
    , saved_(lexer.tell())
{
}

KwPDFLexerPositionGuard::KwPDFLexerPositionGuard(KwPDFLexer& lexer, int64_t position)
    : KwPDFLexerPositionGuard(lexer)
{
    // Runs after the delegated constructor has saved the old position, which this move would
    // otherwise lose.
    lexer_.seek(position);
}

KwPDFLexerPositionGuard::~KwPDFLexerPositionGuard()
{
    // Sets a pending position and does not seek, so leaving the scope reads nothing from the
    // stream.
    lexer_.setPendingPosition(saved_);
}

} // namespace KwPDFNS
