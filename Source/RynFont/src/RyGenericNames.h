#pragma once

#include <KwCommon/KwName.h>

namespace RynFont {

// The generic family names as interned names: the five CSS generic
// families and "fallback", the per-script fallback list. The shared name
// table has no built-in entries for them, so they are interned once.
struct RyGenericNames {
    KwCommonNS::KwName serif;
    KwCommonNS::KwName sansSerif;
    KwCommonNS::KwName monospace;
    KwCommonNS::KwName cursive;
    KwCommonNS::KwName fantasy;
    KwCommonNS::KwName fallback;

    static const RyGenericNames& get()
    {
        static const RyGenericNames names {
            KwCommonNS::KwNameTable::getSharedNameEnum(icu::UnicodeString(u"serif")),
            KwCommonNS::KwNameTable::getSharedNameEnum(icu::UnicodeString(u"sans-serif")),
            KwCommonNS::KwNameTable::getSharedNameEnum(icu::UnicodeString(u"monospace")),
            KwCommonNS::KwNameTable::getSharedNameEnum(icu::UnicodeString(u"cursive")),
            KwCommonNS::KwNameTable::getSharedNameEnum(icu::UnicodeString(u"fantasy")),
            KwCommonNS::KwNameTable::getSharedNameEnum(icu::UnicodeString(u"fallback")),
        };
        return names;
    }
};

} // namespace RynFont
