#pragma once

// The built-in language engines: the core marks each letter run, the
// engine chooses the break under the caller's minimums and limit, and six
// languages change letters at the break.

#include "HyphenationEngine.h"

namespace RynHyphen {

struct TarnEngineSpec;

class TarnTypeEngine final : public HyphenationEngine {
public:
    explicit TarnTypeEngine(const TarnEngineSpec& spec);
    void loadDictionary(const KwCommonNS::KwUri& uri) override;
    int getLanguageId() const;
    const char* getLanguageCode() const;

    // Letters fewer before, and more after, a break with the mark than its
    // position tells (the letter that a break removes or doubles).
    int getBeforeAdjustment(char mark) const;
    int getAfterAdjustment(char mark) const;
    // Inserts the hyphen after the last candidate, with the language's
    // letter changes; answers the hyphen's position.
    int insertBreak(UnicodeString& run, const char* marks, const std::vector<int>& positions) const;

protected:
    int hyphenateRun(UnicodeString& run, int minimumAfter, int minimumBefore, int limit,
        const HyphenationDic* user) override;

private:
    const TarnEngineSpec& spec_;
    std::vector<char> marks_;
    std::vector<unsigned char> letters_;
    std::vector<int> positions_;
};

// The built-in engine of a language number (1 to 50), or null.
std::unique_ptr<TarnTypeEngine> makeTarnEngine(int languageId);

} // namespace RynHyphen
