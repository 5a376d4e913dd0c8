#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwDocument.h>

namespace RynEngine {

using namespace KwCommonNS;

class FObject;

inline constexpr uint32_t FODOCUMENT_TYPE_ID = 0x390F33ACu;

// The document of formatting objects: the base of the input tree (FOTree)
// and of the output tree (AreaTree).
class RYNENGINE_API FODocument : public KwDocument {
    KW_DECLARE_TYPE(FODocument, KwDocument, FODOCUMENT_TYPE_ID)
public:
    // A new fo:bidi-override of this document, not attached.
    virtual KwPtr<FObject> createBidiOverride() = 0;

    // Writes the whole document as XML to the path, with the engine's
    // producer text. Throws KwError (KWERR_IO) when it cannot be written.
    void save(const UnicodeString& path);
    using KwDocument::save;

    // The document element when it is a formatting object.
    FObject* getRootFO() const;

protected:
    FODocument();
    ~FODocument() override;
};

} // namespace RynEngine
