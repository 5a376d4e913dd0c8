#include <KwCommon/KwXmlEntityScope.h>

#include "KwXmlEntityLoader.h"

namespace KwCommonNS {

KwXmlEntityScope::KwXmlEntityScope(const KwXmlEntityPolicy& policy, const UnicodeString& documentFile)
{
    std::string file;
    documentFile.toUTF8String(file);
    loader_ = std::make_unique<KwXmlEntityLoader>(policy, file);
    loader_->setKeepRequestedName(true);
    loader_->setFailureHandler(
        [this](const std::string& uri, const void*) { failures_.push_back(uri); });
    previous_ = KwXmlEntityLoader::exchangeActive(loader_.get());
}

KwXmlEntityScope::~KwXmlEntityScope()
{
    KwXmlEntityLoader::exchangeActive(static_cast<KwXmlEntityLoader*>(previous_));
}

bool KwXmlEntityScope::permitsFile(const std::string& path) const
{
    return loader_->permitsFile(path);
}

} // namespace KwCommonNS
