#pragma once

// Scans PDF data the way a content reader does and lists the tokens as
// lines that the tests compare with the oracle's: "I <text>" integer,
// "R <text>" real, "W <text>" keyword or other regular token, "N <hex>"
// name, "S <hex>" string (literal or hexadecimal, bytes after escapes),
// "D" and "E" for << and >>, "[" "]" "{" "}", "B" for a stray ) or > and for
// a malformed string or name, "M <hex>" for the data of an inline image.
// Comments are skipped. After the keyword ID one white-space byte and
// then the next inline-image length from the oracle's list are read as
// data.

#include "object/KwPDFLexer.h"

#include "PdfTestSupport.h"

#include <deque>
#include <string>
#include <vector>

namespace KwPDFTest {

struct ScannedToken {
    std::string line;
    int64_t end = 0; // position after the token
};

inline std::vector<ScannedToken> scanTokens(KwPDFNS::KwPDFLexer& lexer, std::deque<size_t> inlineLengths = {},
    int flags = KwPDFNS::KwPDFLexer::SkipComments)
{
    using L = KwPDFNS::KwPDFLexer;
    std::vector<ScannedToken> out;
    auto add = [&](std::string line) { out.push_back({ std::move(line), lexer.tell() }); };
    for (;;) {
        int kind = lexer.scanToken(flags);
        switch (kind) {
        case L::KindEnd:
            return out;
        case L::KindInteger:
            add("I " + lexer.tokenText());
            break;
        case L::KindReal:
            add("R " + lexer.tokenText());
            break;
        case L::KindRegular:
            add("W " + lexer.tokenText());
            if (lexer.tokenText() == "ID" && !inlineLengths.empty()) {
                lexer.getChar();
                std::string data(inlineLengths.front(), '\0');
                inlineLengths.pop_front();
                int n = lexer.read(static_cast<int>(data.size()), reinterpret_cast<unsigned char*>(data.data()));
                data.resize(static_cast<size_t>(std::max(n, 0)));
                add("M " + toHex(data));
            }
            break;
        case L::KindDoubleSlash:
        case L::KindSlash: {
            if (kind == L::KindDoubleSlash)
                add("N ");
            int r = lexer.scanName();
            add(r == L::KindRegular ? "N " + toHex(lexer.tokenText()) : "B");
            break;
        }
        case L::KindStringOpen:
            add(lexer.scanLiteralString() == L::KindStringClose ? "S " + toHex(lexer.tokenText()) : "B");
            break;
        case L::KindHexOpen:
            add(lexer.scanHexString() == L::KindHexClose ? "S " + toHex(lexer.tokenText()) : "B");
            break;
        case L::KindDictOpen:
            add("D");
            break;
        case L::KindDictClose:
            add("E");
            break;
        case L::KindArrayOpen:
        case L::KindArrayClose:
        case L::KindProcOpen:
        case L::KindProcClose:
            add(std::string(1, static_cast<char>(kind)));
            break;
        case L::KindComment:
            lexer.skipLine();
            add("C");
            break;
        default:
            add("B");
            break;
        }
    }
}

inline std::vector<std::string> tokenLines(const std::vector<ScannedToken>& tokens)
{
    std::vector<std::string> lines;
    for (const ScannedToken& t : tokens)
        lines.push_back(t.line);
    return lines;
}

} // namespace KwPDFTest
