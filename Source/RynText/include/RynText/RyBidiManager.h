#pragma once

#include <RynText/RynTextExport.h>

#include <KwCommon/KwObject.h>
#include <KwCommon/KwWritingMode.h>

#include <cstdint>
#include <vector>

namespace RynText {

class RyBidiInfo;

namespace BidiLocal {

// States of the weak-type machine: after AL, R, L; neutrals after AL, R,
// L; ET after R and L contexts; numbers and separators in the contexts of
// AL, R and L; ET after EN in R and L contexts.
enum StateWeak : int {
    WEAK_XA = 0,
    WEAK_XR,
    WEAK_XL,
    WEAK_AO,
    WEAK_RO,
    WEAK_LO,
    WEAK_RT,
    WEAK_LT,
    WEAK_CN,
    WEAK_RA,
    WEAK_RE,
    WEAK_LA,
    WEAK_LE,
    WEAK_AC,
    WEAK_RC,
    WEAK_RS,
    WEAK_LC,
    WEAK_LS,
    WEAK_RET,
    WEAK_LET,
};

} // namespace BidiLocal

// Resolves the embedding levels (explicit, weak, neutral and implicit
// phases of the Unicode Bidirectional Algorithm, without line-level rules,
// isolates or paired brackets) of a paragraph whose text arrives one text
// node at a time. One manager lives for a block and carries from node to
// node the stack of open embeddings, the weak and neutral machines' state
// and the last resolved level; each node is a RyBidiInfo. Embedding levels
// stay within 0 to 61; the implicit phase raises them by at most 2 more
// (to 62 at most), as the algorithm does. One thread; no locks.
class RYNTEXT_API RyBidiManager : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(RyBidiManager, KwCommonNS::KwRCObject, 0xCC0435B7u)

public:
    static constexpr int MAX_DEPTH = 61;
    static constexpr int OVERRIDE_NONE = 10; // ON
    static constexpr int OVERRIDE_L = 0;
    static constexpr int OVERRIDE_R = 1;

    // One status: a level and its override (L, R or none).
    struct EmbedAndOverride {
        int level = 0;
        int override = OVERRIDE_NONE;
        friend bool operator==(const EmbedAndOverride& a, const EmbedAndOverride& b)
        {
            return a.level == b.level && a.override == b.override;
        }
    };

    explicit RyBidiManager(bool rightToLeft);
    explicit RyBidiManager(const EmbedAndOverride& base);
    ~RyBidiManager() override;

    void initEmbedLevel(const EmbedAndOverride& base);
    void initEmbedLevel(bool rightToLeft);
    // A nested block in another writing mode, and its end.
    void pushResetEmbedLevel(KwCommonNS::KwWritingMode mode);
    void popResetEmbedLevel();
    void pushEmbedLevel(bool rightToLeft) { blockDirections_.push_back(rightToLeft); }
    // Pops a block direction; answers the new top, false when none is left.
    bool popEmbedLevel();
    int getBlockEmbedLevelSize() const { return static_cast<int>(blockDirections_.size()); }

    EmbedAndOverride getCurrentStatus() const;
    void pushCurrentStatus(const EmbedAndOverride& status) { statusStack_.push_back(status); }
    // Pops one status (the base status stays) and answers the new top.
    EmbedAndOverride popCurrentStatus();
    int getCurrentStatusPos() const { return currentStatusPos_; }
    void pushCurrentStatusPos() { currentStatusPos_ = static_cast<int>(statusStack_.size()); }
    void popCurrentStatusPos(int position);
    void resizeCurrentStatusPos();

    int getLastLevel() const;
    int setLastLevel(int level);
    bool isContinued() const { return lastLevel_ >= 0; }
    void setLastWeakState(BidiLocal::StateWeak state) { weakState_ = state; }

    static int greaterEven(int level) { return (level & 1) ? level + 1 : level + 2; }
    static int greaterOdd(int level) { return (level & 1) ? level + 2 : level + 1; }
    static int embeddingDir(int level) { return level & 1; }
    static int odd(int level) { return level & 1; }

    // The phases, in this order, on one node.
    void resolveExplicit(RyBidiInfo& info);
    void resolveWeak(RyBidiInfo& info);
    void resolveNeutrals(RyBidiInfo& info);
    // The last level := the resolved level at index.
    void resolveImplicit(RyBidiInfo& info, int index);

private:
    std::vector<EmbedAndOverride> statusStack_;
    int currentStatusPos_ = 1;
    int weakLevel_ = -1;
    BidiLocal::StateWeak weakState_ = BidiLocal::WEAK_XL;
    int neutralLevel_ = -1;
    int neutralState_ = 1;
    int lastLevel_ = -1;
    std::vector<bool> blockDirections_;
};

} // namespace RynText
