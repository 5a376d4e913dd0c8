#include <RynHyphen/RyHyphenatorBase.h>

namespace RynHyphen {

RyHyphenatorBase::RyHyphenatorBase(const UnicodeString& folder)
    : folder_(folder)
{
}

RyHyphenatorBase::~RyHyphenatorBase() = default;

bool RyHyphenatorBase::isHyphenatableLang(const UnicodeString&) const
{
    return false;
}

RyHyphenEngine* RyHyphenatorBase::getEngine(const UnicodeString&, RyHyphenErrorCallback, void*)
{
    return nullptr;
}

bool RyHyphenatorBase::breakWordByHyphenation(RyHyphenEngine*, const UnicodeString&, int, int, int,
    UnicodeString&, UnicodeString&, const RyHyphenationDic*)
{
    return false;
}

bool RyHyphenatorBase::checkNonEolWord(RyHyphenEngine*, const UnicodeString&)
{
    return false;
}

RyHyphenatorCH::RyHyphenatorCH(const UnicodeString& folder)
    : RyHyphenatorBase(folder)
{
}

RyHyphenatorCH::~RyHyphenatorCH() = default;

RyHyphenator::RyHyphenator(const UnicodeString& folder)
    : RyHyphenatorBase(folder)
{
}

RyHyphenator::~RyHyphenator() = default;

} // namespace RynHyphen
