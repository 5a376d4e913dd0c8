#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwDocument.h>

#include <unicode/unistr.h>

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

class FObject;

// The document of formatting objects: the base of the input tree (FOTree)
// and of the output tree (AreaTree).
class RYNENGINE_API FODocument : public KwDocument {
    KW_DECLARE_TYPE(FODocument, KwDocument, 0x390F33ACu)

public:
    // A new fo:bidi-override element of this document, not yet inserted.
    virtual KwPtr<FObject> createBidiOverride() = 0;

    // Writes the whole document as XML to the path, with the engine's
    // producer text. Throws KwError (KWERR_IO) when it cannot be written.
    void save(const UnicodeString& path);

protected:
    FODocument();
    ~FODocument() override;
};

} // namespace RynEngine
