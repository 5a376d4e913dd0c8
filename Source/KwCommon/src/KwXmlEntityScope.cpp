#include <KwCommon/KwXmlEntityScope.h>

#include "KwXmlEntityLoader.h"

#include <libxml/parser.h>

namespace KwCommonNS {

KwXmlEntityScope::KwXmlEntityScope(const KwXmlEntityPolicy& policy, const UnicodeString& documentFile)
{
    std::string file;
    documentFile.toUTF8String(file);
    loader_ = std::make_unique<KwXmlEntityLoader>(policy, file);
    loader_->setKeepRequestedName(true);
    loader_->setFailureHandler([this](const std::string& uri, const void* context) {
        failures_.push_back(uri);
        // A DTD or parameter entity is asked for by the parser of the
        // document that names it, which is reading its input already; an
        // external general entity gets a parser of its own, still without
        // input.
        const auto* asking = static_cast<const xmlParserCtxt*>(context);
        if (!asking || asking->inputNr == 0)
            entityFailures_.push_back(uri);
    });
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
