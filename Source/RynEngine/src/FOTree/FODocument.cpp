/*
 * Sets the engine's generator on the serializer before the base class writes the document, and
 * finds the root element, null when it is no formatting object.
 */
#include <RynEngine/FOTree/FODocument.h>

#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwXmlSerializer.h>

namespace RynEngine {

FODocument::FODocument() = default;

FODocument::~FODocument() = default;

void FODocument::save(const UnicodeString& path)
{
    getSerializer()->setGenerator(Formatter::getGenerator());
    KwDocument::save(path, nullptr);
}

FObject* FODocument::getRootFO() const
{
    return kw_cast<FObject>(getDocumentElement());
}

} // namespace RynEngine
