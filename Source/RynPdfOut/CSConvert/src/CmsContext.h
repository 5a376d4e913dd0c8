#pragma once

// A Little CMS context of its own whose error handler writes into an error
// record instead of anywhere global, so that two threads and two owners
// never share it.

#include <CSConvert/CSErrorRecord.h>

#include <lcms2.h>

namespace CSConvertNS {

class CmsContext {
public:
    // record must outlive the context.
    explicit CmsContext(CSErrorRecord* record);
    ~CmsContext();
    CmsContext(const CmsContext&) = delete;
    CmsContext& operator=(const CmsContext&) = delete;

    cmsContext get() const { return context_; }

private:
    cmsContext context_;
};

} // namespace CSConvertNS
