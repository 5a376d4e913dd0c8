#pragma once

// Bounds of the catalog and the face look-up.
namespace KwFontService_NS {

// Aliases followed in one face look-up before the chain counts as a cycle;
// the look-up then matches in the family reached last.
constexpr int kMaxAliasChain = 64;

// Environment value of the configuration file path, in bytes, terminator
// included (a longer value counts as unset).
constexpr unsigned kMaxConfigEnvBytes = 1024;

// Suffix numbers tried when a unique font name is made.
constexpr int kMaxUniqueNameTries = 100000;

} // namespace KwFontService_NS
