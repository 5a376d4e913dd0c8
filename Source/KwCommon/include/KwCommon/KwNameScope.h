#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace KwCommonNS {

// Names that come from document data: identifiers read from property values
// and generated ids. The process table keeps every name for good; a scope
// keeps its names only while it lives, so documents with many distinct ids
// leave no trace once they are gone.
//
// A text that the process table already has always gives the process name,
// so built-in names and keywords compare equal in and out of scopes. Other
// texts get scoped ids (at or above 0x40000000), equal for equal texts
// within one scope. A scoped name works like any name (compare, hash,
// toString from any thread without locks) while its scope lives; it must not
// be used after the scope is gone. Anything that keeps a document's names
// beyond the document holds a reference on its scope.
//
// The tokenizer (and so KwParser) and KwName::generateID make their names in
// the scope installed on the calling thread with Use; without one they use
// the process table.
class KWCOMMON_API KwNameScope : public KwRCObject {
    KW_DECLARE_TYPE(KwNameScope, KwRCObject, 0x5E1A0C40u)
public:
    KwNameScope();

    // The name of a text taken from document data (see above).
    KwName getName(const UnicodeString& text);
    // Number of texts this scope holds.
    int32_t size() const;

    // True for ids that belong to scopes.
    static bool isScopedID(int32_t id) { return id >= 0x40000000; }
    // The scope installed on the calling thread, or null.
    static KwNameScope* getCurrent();
    // The name of a text from document data: in the scope installed on the
    // calling thread, else in the process table.
    static KwName getDataName(const UnicodeString& text);
    // Number of scoped names alive in the process.
    static size_t getLiveNameCount();

    // Installs a scope on the calling thread for its lifetime; nests.
    class KWCOMMON_API Use {
    public:
        explicit Use(KwNameScope* scope);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        KwPtr<KwNameScope> scope_;
        KwNameScope* previous_;
    };

protected:
    ~KwNameScope() override;

private:
    struct Store;
    std::unique_ptr<Store> store_;
};

} // namespace KwCommonNS
