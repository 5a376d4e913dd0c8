/*
 * Collects the folders a policy permits and keeps one process-wide default policy, copied in and
 * out under a lock.
 */
#include <KwCommon/KwXmlEntityPolicy.h>

#include <KwCommon/KwUri.h>

#include <mutex>

namespace KwCommonNS {

namespace {

std::mutex defaultLock;

KwXmlEntityPolicy& defaultPolicy()
{
    static KwXmlEntityPolicy policy;
    return policy;
}

} // namespace

void KwXmlEntityPolicy::allowFolder(const UnicodeString& folder)
{
    // An empty folder adds nothing; other text without the prefix is kept unchanged.
    if (folder.startsWith(u"file:"))
        folders_.push_back(KwUri(folder, KwUri::URISTR_URI).getLocalPath());
    else if (!folder.isEmpty())
        folders_.push_back(folder);
}

KwXmlEntityPolicy KwXmlEntityPolicy::getDefault()
{
    std::lock_guard<std::mutex> guard(defaultLock);
    // The returned copy is made before the guard unlocks.
    return defaultPolicy();
}

void KwXmlEntityPolicy::setDefault(const KwXmlEntityPolicy& policy)
{
    std::lock_guard<std::mutex> guard(defaultLock);
    defaultPolicy() = policy;
}

} // namespace KwCommonNS
