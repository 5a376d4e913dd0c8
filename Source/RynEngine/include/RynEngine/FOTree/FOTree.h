#pragma once

#include <RynEngine/FOTree/FODocument.h>
#include <RynEngine/RynEngineExport.h>

namespace RynEngine {

class Formatter;

// The input document of one formatter. Holds a plain (not counted) pointer
// back to the formatter that owns it; the formatter sets it when it installs
// the tree.
class RYNENGINE_API FOTree : public FODocument {
    KW_DECLARE_TYPE(FOTree, FODocument, 0x4E3F0B17u)

public:
    explicit FOTree(Formatter* formatter = nullptr);

    Formatter* getFormatter() const { return formatter_; }
    void setFormatter(Formatter* formatter) { formatter_ = formatter; }

    KwPtr<FObject> createBidiOverride() override;

protected:
    ~FOTree() override;

private:
    Formatter* formatter_;
};

} // namespace RynEngine
