#pragma once

#include "FOTestSupport.h"

#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>

#include <string>
#include <vector>

// A loaded FO document with a formatting context ready to run, and the
// errors reported since the last take.
struct PaginationDoc : FOLoaded {
    KwCommonNS::KwPtr<RynEngine::FContext> ctx = KwCommonNS::makeKw<RynEngine::FContext>();

    explicit PaginationDoc(const std::string& inner, const std::string& rootAttributes = "")
        : FOLoaded(foDocument(inner, rootAttributes))
    {
        formatter->setContext(ctx.get());
        ctx->initialize(root());
    }
    // The codes reported since the last call.
    std::vector<int32_t> takeCodes()
    {
        drain();
        std::vector<int32_t> codes;
        for (const KwCommonNS::KwError& e : errors)
            codes.push_back(e.getErrorCode());
        errors.clear();
        return codes;
    }
    // The messages reported since the last call, in UTF-8.
    std::vector<std::string> takeMessages()
    {
        drain();
        std::vector<std::string> texts;
        for (const KwCommonNS::KwError& e : errors) {
            std::string s;
            e.getRawMessage().toUTF8String(s);
            texts.push_back(s);
        }
        errors.clear();
        return texts;
    }
    template <class T = RynEngine::FObject> T* find(const char* localName, int skip = 0) const
    {
        return KwCommonNS::kw_cast<T>(findFO(root(), localName, skip));
    }
};
