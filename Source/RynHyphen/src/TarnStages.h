#pragma once

// The rule stages of the word pipeline. Each works on the word in the
// context, answers -1 when it fails (the word then fails), and, where a
// stage can settle the word or its ending, 1 when it did and 0 when not.

#include "TarnCore.h"

namespace RynHyphen {

int tarnRomanNumerals(TarnContext& ctx);
int tarnWholeWord(TarnContext& ctx);
int tarnFirstGapRule(TarnContext& ctx);
int tarnPrefixStage(TarnContext& ctx);
int tarnSuffixStage(TarnContext& ctx);
int tarnApostropheRule(TarnContext& ctx);
// Moves back left while it stands on a consonant.
void tarnTrimBack(TarnContext& ctx);
int tarnSyllableLoop(TarnContext& ctx);
int tarnFinalCleanup(TarnContext& ctx);

// English (en, en-US) and traditional English (enm).
int tarnEnEdEnding(TarnContext& ctx);
int tarnEnPrefixRules(TarnContext& ctx);
int tarnEnSuffixRules(TarnContext& ctx);
int tarnEnmEdEnding(TarnContext& ctx);
int tarnEnmSuffixRules(TarnContext& ctx);

} // namespace RynHyphen
