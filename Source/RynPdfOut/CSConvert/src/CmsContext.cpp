/*
 * Creates a Little CMS context with the error record as its user data, where the log handler finds
 * it and stores the latest code and text.
 */
#include "CmsContext.h"

namespace CSConvertNS {

namespace {

void recordError(cmsContext context, cmsUInt32Number code, const char* text)
{
    if (auto* record = static_cast<CSErrorRecord*>(cmsGetContextUserData(context))) {
        record->code = code;
        record->message = text ? text : "";
    }
}

} // namespace

CmsContext::CmsContext(CSErrorRecord* record)
    : context_(cmsCreateContext(nullptr, record))
{
    if (context_)
        cmsSetLogErrorHandlerTHR(context_, recordError);
}

CmsContext::~CmsContext()
{
    if (context_)
        cmsDeleteContext(context_);
}

} // namespace CSConvertNS
