#pragma once

// A seeded generator of small documents full of floats: before, after and
// side floats of every move kind, keeps, blocks spanning two columns and
// footnotes, on pages of 150-350pt. Every word is unique ("p3w12" is word 12
// of paragraph 3, "f4w1" word 1 of float 4, "n2bw0" word 0 of the body of
// footnote 2), so a run that loses or repeats content shows which.

#include "FlowBreakingSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace random_float_documents {

// A small generator whose sequence is the same on every platform.
class DocRandom {
public:
    explicit DocRandom(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) { }
    // An integer in [lo, hi].
    int between(int lo, int hi)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return lo + int(state_ % uint32_t(hi - lo + 1));
    }
    bool chance(int percent) { return between(0, 99) < percent; }
    template <size_t N>
    const char* pick(const char* const (&items)[N])
    {
        return items[between(0, int(N) - 1)];
    }

private:
    uint32_t state_;
};

inline std::string docWords(const std::string& tag, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? " " : "") + tag + "w" + std::to_string(i);
    return out;
}

inline std::string randomFloat(DocRandom& r, const std::string& id, int room)
{
    static const char* const kinds[] = { "before", "before", "start", "end", "after" };
    static const char* const moves[] = { "", "", "next", "auto-move", "keep" };
    const std::string kind = r.pick(kinds);
    const std::string move = r.pick(moves);
    std::string attrs = kind == "after" ? "kwr:float-y=\"after\"" : "float=\"" + kind + "\"";
    if (!move.empty())
        attrs += " kwr:float-move=\"" + move + "\"";
    std::string box = "<fo:block-container id=\"" + id + "\"";
    if (kind == "start" || kind == "end") {
        static const char* const widths[] = { "30", "50", "80" };
        box += std::string(" width=\"") + r.pick(widths) + "pt\"";
        const int h = r.between(0, 3);
        if (h >= 2)
            box += " height=\"" + std::to_string(h == 2 ? 60 : std::min(200, room - 10)) + "pt\"";
        box += "><fo:block>" + docWords(id, r.between(1, 6));
    } else {
        const int heights[] = { 20, 40, 80, 120, std::min(200, room - 10) };
        box += " height=\"" + std::to_string(heights[r.between(0, 4)]) + "pt\"><fo:block>"
            + docWords(id, r.between(1, 4));
    }
    return "<fo:float " + attrs + ">" + box + "</fo:block></fo:block-container></fo:float>";
}

// The document of the seed.
inline std::string randomFloatDocument(uint32_t seed)
{
    DocRandom r(seed);
    const int height = r.between(150, 350);
    const bool columns = r.between(0, 2) > 0;
    const int paragraphs = r.between(6, 20);
    std::string flow;
    int floats = 0;
    int notes = 0;
    for (int i = 0; i < paragraphs; ++i) {
        std::string attrs;
        if (r.chance(15))
            attrs += " keep-with-next=\"always\"";
        if (r.chance(10))
            attrs += " keep-together.within-page=\"always\"";
        if (columns && r.chance(20))
            attrs += " span=\"all\"";
        const int words = r.between(5, 60);
        static const int insertCounts[] = { 0, 0, 1, 1, 2 };
        const int inserts = insertCounts[r.between(0, 4)];
        std::map<int, int> at; // word position -> inserts before it
        for (int k = 0; k < inserts; ++k)
            ++at[r.between(0, words)];
        const std::string tag = "p" + std::to_string(i);
        flow += "<fo:block" + attrs + ">";
        for (int w = 0; w <= words; ++w) {
            for (int k = 0; k < (at.count(w) ? at[w] : 0); ++k) {
                if (r.chance(20)) {
                    const std::string n = "n" + std::to_string(notes++);
                    flow += "<fo:footnote><fo:inline>[" + n + "] </fo:inline><fo:footnote-body><fo:block>"
                        + docWords(n + "b", r.between(1, 8)) + "</fo:block></fo:footnote-body></fo:footnote>";
                } else {
                    flow += randomFloat(r, "f" + std::to_string(floats++), height - 20);
                }
            }
            if (w < words)
                flow += tag + "w" + std::to_string(w) + " ";
        }
        flow += "</fo:block>";
    }
    return foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" page-width=\"250pt\" "
        "page-height=\""
        + std::to_string(height)
        + "pt\" margin=\"10pt\"><fo:region-body"
        + (columns ? " column-count=\"2\" column-gap=\"10pt\"" : "")
        + "/></fo:simple-page-master></fo:layout-master-set>"
          "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\" "
          "font-family=\"DejaVu Sans\" font-size=\"9pt\">"
        + flow + "</fo:flow></fo:page-sequence>");
}

// How often each generated word stands in the text.
inline std::map<std::string, int> generatedWords(const std::string& text)
{
    std::map<std::string, int> out;
    size_t i = 0;
    auto digits = [&](size_t& at) {
        const size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at > from;
    };
    while (i < text.size()) {
        const char c = text[i];
        const bool boundary = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
        if (boundary && (c == 'p' || c == 'f' || c == 'n')) {
            size_t at = i + 1;
            if (digits(at)) {
                if (c == 'n' && at < text.size() && text[at] == 'b')
                    ++at;
                else if (c == 'n') {
                    i = at;
                    continue;
                }
                if (at < text.size() && text[at] == 'w' && (++at, digits(at))
                    && (at == text.size() || !std::isalnum(static_cast<unsigned char>(text[at])))) {
                    ++out[text.substr(i, at - i)];
                    i = at;
                    continue;
                }
            }
        }
        ++i;
    }
    return out;
}

// The texts of an area-tree file, joined by spaces.
inline std::string areaTreeTexts(const std::string& tree)
{
    std::string out;
    const std::string key = " text=\"";
    for (size_t at = tree.find(key); at != std::string::npos; at = tree.find(key, at)) {
        at += key.size();
        const size_t end = tree.find('"', at);
        out += tree.substr(at, end - at) + " ";
        at = end;
    }
    return out;
}

// The words of the document that the laid-out text lost or repeated:
// "lost w1 w2; repeated w3; " (lost only when the run ended), empty when
// each stands once.
inline std::string wordFaults(const std::string& doc, const std::string& laidOut, bool ended)
{
    const std::map<std::string, int> expected = generatedWords(doc);
    const std::map<std::string, int> got = generatedWords(laidOut);
    std::string lost;
    std::string repeated;
    for (const auto& [word, n] : expected) {
        const auto it = got.find(word);
        const int count = it == got.end() ? 0 : it->second;
        if (count < n)
            lost += " " + word;
        else if (count > n)
            repeated += " " + word;
    }
    std::string fault;
    if (ended && !lost.empty())
        fault += "lost" + lost + "; ";
    if (!repeated.empty())
        fault += "repeated" + repeated + "; ";
    return fault;
}

// The seeds the environment variable lists: seeds and "from-to" ranges (to
// exclusive), comma-separated; anything else fails the run rather than
// quietly running the defaults. Empty when the variable is not set.
inline std::vector<uint32_t> seedsFromEnvironment(const char* variable)
{
    std::vector<uint32_t> seeds;
    const char* range = std::getenv(variable);
    if (!range)
        return seeds;
    std::stringstream list(range);
    std::string item;
    while (std::getline(list, item, ',')) {
        unsigned from = 0;
        unsigned to = 0;
        char rest = 0;
        if (std::sscanf(item.c_str(), "%u-%u%c", &from, &to, &rest) == 2 && from < to) {
            for (unsigned s = from; s < to; ++s)
                seeds.push_back(s);
        } else if (std::sscanf(item.c_str(), "%u%c", &from, &rest) == 1) {
            seeds.push_back(from);
        } else {
            ADD_FAILURE() << variable << ": cannot read '" << item
                          << "' (seeds and from-to ranges, comma-separated)";
            return {};
        }
    }
    return seeds;
}

// The .fo documents of a directory: file name and text of each.
inline std::vector<std::pair<std::string, std::string>> documentsIn(const std::filesystem::path& dir)
{
    std::vector<std::pair<std::string, std::string>> docs;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".fo")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        docs.emplace_back(entry.path().filename().string(), text.str());
    }
    return docs;
}


} // namespace random_float_documents
