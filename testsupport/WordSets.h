#pragma once

// The words of a text, for checks that one PDF's text holds another's
// whatever the line breaks, spacing and placement: runs of letters (bytes
// of multi-byte UTF-8 characters count as letters) and numbers (runs of
// digits with the commas, points and percent signs inside them). Numbers
// made of digits alone are left out, so that page numbers and note marks
// do not count.

#include <cctype>
#include <set>
#include <string>

inline std::set<std::string> wordSet(const std::string& text)
{
    std::set<std::string> words;
    const auto letter = [](unsigned char c) { return std::isalpha(c) || c >= 0x80; };
    const auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t end = i + 1;
        if (letter(c)) {
            while (end < text.size() && letter(static_cast<unsigned char>(text[end])))
                ++end;
            words.insert(text.substr(i, end - i));
        } else if (digit(c)) {
            bool marks = false;
            while (end < text.size()) {
                const unsigned char d = static_cast<unsigned char>(text[end]);
                const bool inner = (d == ',' || d == '.') && end + 1 < text.size()
                    && digit(static_cast<unsigned char>(text[end + 1]));
                if (digit(d) || inner) {
                    marks = marks || inner;
                } else if (d == '%') {
                    marks = true;
                    ++end;
                    break;
                } else {
                    break;
                }
                ++end;
            }
            if (marks)
                words.insert(text.substr(i, end - i));
        }
        i = end;
    }
    return words;
}

// The character data of an FO file's page sequences: every tag from the
// first page sequence on becomes a blank.
inline std::string foCharacterData(const std::string& fo)
{
    const size_t first = fo.find("<fo:page-sequence");
    const std::string body = first == std::string::npos ? std::string() : fo.substr(first);
    std::string text;
    for (size_t at = 0; at < body.size();) {
        if (body[at] == '<') {
            at = body.find('>', at);
            at = at == std::string::npos ? body.size() : at + 1;
            text += ' ';
            continue;
        }
        text += body[at++];
    }
    return text;
}

// The words of the first set that the second lacks, blank-separated.
inline std::string missingWords(const std::set<std::string>& wanted, const std::set<std::string>& have)
{
    std::string out;
    for (const std::string& w : wanted)
        if (!have.count(w))
            out += (out.empty() ? "" : " ") + w;
    return out;
}
