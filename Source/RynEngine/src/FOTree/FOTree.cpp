/*
 * Gives the tree's elements shared services: messages go out through FOFormatterLink, and two
 * registers, each behind its own lock, remember the reported features and the holders of ids.
 */
#include <RynEngine/FOTree/FOTree.h>

#include "FOFormatterLink.h"
#include "UnbuiltFeatures.h"

#include <KwCommon/KwXmlUtil.h>

namespace RynEngine {

void FOTree::reportUnbuilt(const UnicodeString& feature, const UnicodeString& outcome,
    const UnicodeString& onceKey, const KwNode* where)
{
    {
        // The lock guards only the set of reported keys and is released before the message is
        // issued.
        KwMutex hold(unbuiltLock_);
        if (!unbuiltReported_.insert(onceKey.isEmpty() ? feature : onceKey).second)
            return;
    }
    const UnicodeString text
        = FOFormatterLink::message(UNBUILT_FEATURE_MESSAGE, feature, outcome, UnicodeString());
    if (where)
        issueError(KwError(UNBUILT_FEATURE_MESSAGE, text, UnicodeString(u"RynEngine::FOTree"),
            where->getSourceLineNumber(), where->getSourceColumnNumber()));
    else
        issueError(KwError(UNBUILT_FEATURE_MESSAGE, text));
}

void FOTree::issueError(const KwError& error) const
{
    FOFormatterLink::issue(formatter_, error);
}

bool FOTree::registerId(KwName id, const FObject* element)
{
    KwMutex hold(idsLock_);
    // The first holder of an id stays: another element gets false, the same element again gets
    // true.
    auto [it, added] = ids_.emplace(id.getID(), element);
    return added || it->second == element;
}

void FOTree::clearIdRegister()
{
    KwMutex hold(idsLock_);
    ids_.clear();
}

} // namespace RynEngine
