/*
 * Keeps one table path for the whole process behind a mutex, so threads may set and read it at the
 * same time.
 */
#include <KwCommon/KwDMCIStream.h>

#include <mutex>

namespace KwCommonNS {

namespace {

struct TablePath {
    std::mutex lock;
    icu::UnicodeString text;
};

TablePath& tablePath()
{
    static TablePath path;
    return path;
}

} // namespace

void KwDMCIStream::setDMCTablePath(const icu::UnicodeString& path)
{
    TablePath& p = tablePath();
    std::lock_guard<std::mutex> hold(p.lock);
    p.text = path;
}

icu::UnicodeString KwDMCIStream::getDMCTablePath()
{
    TablePath& p = tablePath();
    std::lock_guard<std::mutex> hold(p.lock);
    // The returned string is constructed before hold releases the lock.
    return p.text;
}

} // namespace KwCommonNS
