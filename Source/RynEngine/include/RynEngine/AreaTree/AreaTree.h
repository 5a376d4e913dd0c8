#pragma once

#include <RynEngine/FOTree/FODocument.h>
#include <RynEngine/RynEngineExport.h>

namespace RynEngine {

class AreaRoot;
class Formatter;

// The output tree of a formatter: the area root with the page viewport
// areas below it. Holds a plain pointer back to its formatter.
class RYNENGINE_API AreaTree : public FODocument {
    KW_DECLARE_TYPE(AreaTree, FODocument, 0xB775115Cu)

public:
    explicit AreaTree(Formatter* formatter = nullptr);

    Formatter* getFormatter() const { return formatter_; }
    void setFormatter(Formatter* formatter) { formatter_ = formatter; }

    // The root area (the document element when it is an area root), or
    // null.
    AreaRoot* getAreaRoot() const;

    KwPtr<FObject> createBidiOverride() override;

protected:
    ~AreaTree() override;

private:
    Formatter* formatter_;
};

} // namespace RynEngine
