/*
 * Queues the errors of a run, first in, first out, under one lock, and decides which reports get
 * there. issueError fills in message and position, then filters by the state of the pass;
 * pushError queues an error as it is.
 */
#include <RynEngine/Formatter/Formatter.h>

#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/FContext.h>

#include <KwCommon/KwXmlParser.h>

namespace RynEngine {

namespace {

// Layout messages: the category that re-layout and trial passes silence.
constexpr int32_t kLayoutCategory = 0x2800;
// A duplicate id is reported even from a trial pass.
constexpr int32_t kDuplicateId = 0x2A10;

} // namespace

void Formatter::pushError(const KwError& error)
{
    KwMutex m(errorQueueLock_);
    errorQueue_.push_back(error);
}

// An empty queue answers a default KwError, the same as getError, which leaves the front entry in
// place.
KwError Formatter::popError()
{
    KwMutex m(errorQueueLock_);
    if (errorQueue_.empty())
        return KwError();
    KwError e = std::move(errorQueue_.front());
    errorQueue_.pop_front();
    return e;
}

KwError Formatter::getError() const
{
    KwMutex m(errorQueueLock_);
    return errorQueue_.empty() ? KwError() : errorQueue_.front();
}

bool Formatter::hasError() const
{
    KwMutex m(errorQueueLock_);
    return !errorQueue_.empty();
}

void Formatter::clearError()
{
    KwMutex m(errorQueueLock_);
    errorQueue_.clear();
}

// True only the first time a property is added, so a caller can warn once for it.
bool Formatter::addWarnedProperty(KwName property)
{
    KwMutex m(errorQueueLock_);
    return warnedProperties_.insert(property.getID()).second;
}

void Formatter::issueError(const KwError& e)
{
    UnicodeString message = e.getRawMessage();
    if (message.isEmpty())
        message = u"Formatting error.";
    int32_t line = e.getLineNumber();
    int32_t column = e.getColumnNumber();
    UnicodeString uri = e.getUri();
    if (uri.isEmpty() && foTree_) {
        // While the tree still grows, an error without a position stands at
        // the parser's current place in the document.
        if (foTree_->isLoading() && line == -1 && column == -1) {
            if (KwXmlParser* parser = foTree_->getParser()) {
                line = parser->getLineNumber();
                column = parser->getColumnNumber();
            }
        }
        uri = foTree_->getDocumentUri();
    }
    KwError r(e.getErrorCode(), message, e.getSource(), line, column, uri);
    // Stands before the filters below, so that a silenced pass cannot hold back a fatal error.
    r.throwFatalError();

    const bool layout = getErrorCategory(e.getErrorCode()) == kLayoutCategory;
    if (context_ && context_->isTrialPass() && layout && e.getErrorCode() != kDuplicateId)
        return;
    // Drops a report of whatever category, duplicate ids included.
    if (twoPassState_ == 2)
        return;
    // The exception for duplicate ids does not extend to this test.
    if (context_ && context_->isReLayout() && layout)
        return;

    KwMutex m(errorQueueLock_);
    errorQueue_.push_back(std::move(r));
}

// For callers that carry the formatter as a plain pointer; it must point to a Formatter and not be
// null.
void Formatter::issueErrorSt(const KwError& error, void* formatter)
{
    static_cast<Formatter*>(formatter)->issueError(error);
}

} // namespace RynEngine

