#pragma once

#include <string_view>
#include <vector>

// The finders: each looks for one kind of token in a byte range and
// records where it lies. The list does not own the text, which must
// outlive it.

namespace RynPageImportNS {

struct Match {
    const char* start = nullptr;
    const char* end = nullptr; // one past the last byte
    std::string_view text() const { return {start, static_cast<size_t>(end - start)}; }
};

class MatchList {
public:
    // First-match finders append at most one match; every-match finders
    // append all matches, resuming after each. Each takes the range
    // [start, end) and tries its pattern at every position in order.
    void findStreamWord(const char* start, const char* end);
    void findAscii85Name(const char* start, const char* end);
    // "stream", at least one more byte, then any white space; recorded up
    // to the first byte after the white space.
    void findStreamKeyword(const char* start, const char* end);
    // ">>", white space, "stream".
    void findStreamStart(const char* start, const char* end);
    void findFirstBoolean(const char* start, const char* end);
    void findFirstNull(const char* start, const char* end);
    void findFirstNumber(const char* start, const char* end);
    void findFirstReference(const char* start, const char* end);
    void findAllReferences(const char* start, const char* end);
    void findFirstName(const char* start, const char* end);
    void findAllNames(const char* start, const char* end);
    // "/" and any alphanumerics; a "/" at the last byte is not recorded.
    void findAllSimpleNames(const char* start, const char* end);
    void findFirstArray(const char* start, const char* end);
    void findFirstDictionary(const char* start, const char* end);
    // A literal string, else a hexadecimal string, at each position.
    void findFirstString(const char* start, const char* end);

    bool empty() const { return matches_.empty(); }
    size_t size() const { return matches_.size(); }
    const Match& operator[](size_t i) const { return matches_[i]; }
    const Match& front() const { return matches_.front(); }
    const std::vector<Match>& matches() const { return matches_; }
    void clear() { matches_.clear(); }

private:
    std::vector<Match> matches_;
};

} // namespace RynPageImportNS
