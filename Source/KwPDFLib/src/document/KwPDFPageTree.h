#pragma once

#include "document/KwPDFImpl.h"
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFTypeIds.h>

#include <cstdint>
#include <vector>

namespace KwPDFNS {

// One node of the document's page tree: its /Pages or /Page dictionary,
// the parent node, its position in the parent's /Kids and the number of
// the first page below it.
class KwPDFImpl::PageTreeNode : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(PageTreeNode, KwCommonNS::KwRCObject)
public:
    PageTreeNode(KwPtr<KwPDFObjectDictionary> dictionary, PageTreeNodePages* parent, int32_t kidIndex,
        int32_t firstPage)
        : dictionary_(std::move(dictionary))
        , parent_(parent)
        , kidIndex_(kidIndex)
        , firstPage_(firstPage)
    {
    }
    virtual int32_t getPageCount() const = 0;

    const KwPtr<KwPDFObjectDictionary>& dictionary() const { return dictionary_; }
    PageTreeNodePages* parent() const { return parent_; }
    int32_t kidIndex() const { return kidIndex_; }
    int32_t firstPage() const { return firstPage_; }
    void setFirstPage(int32_t page) { firstPage_ = page; }

protected:
    ~PageTreeNode() override = default;

private:
    KwPtr<KwPDFObjectDictionary> dictionary_;
    PageTreeNodePages* parent_;
    int32_t kidIndex_;
    int32_t firstPage_;
};

// A /Pages node: its kids once the tree is expanded, and the count of the
// leaves below it (the /Count read at construction until then).
class KwPDFImpl::PageTreeNodePages : public KwPDFImpl::PageTreeNode {
    KWPDF_DECLARE_TYPE(PageTreeNodePages, PageTreeNode)
public:
    // Reports a /Type other than Pages (1068) and a /Count that is not an
    // integer (1067); a document of null makes a node without reading.
    PageTreeNodePages(KwPDFImpl* document = nullptr, KwPtr<KwPDFObjectDictionary> dictionary = {},
        PageTreeNodePages* parent = nullptr, int32_t kidIndex = 0, int32_t firstPage = 1);
    int32_t getPageCount() const override { return count_; }
    int32_t declaredCount() const { return declaredCount_; }
    void setCount(int32_t count) { count_ = count; }
    std::vector<KwPtr<PageTreeNode>>& kids() { return kids_; }
    const std::vector<KwPtr<PageTreeNode>>& kids() const { return kids_; }

protected:
    ~PageTreeNodePages() override = default;

private:
    std::vector<KwPtr<PageTreeNode>> kids_;
    int32_t count_ = 0;
    int32_t declaredCount_ = 0;
};

// A page: a leaf of the tree.
class KwPDFImpl::PageTreeNodePage : public KwPDFImpl::PageTreeNode {
    KWPDF_DECLARE_TYPE(PageTreeNodePage, PageTreeNode)
public:
    // Reports a /Type other than Page (1068); a document of null makes a
    // node without reading.
    PageTreeNodePage(KwPDFImpl* document = nullptr, KwPtr<KwPDFObjectDictionary> dictionary = {},
        PageTreeNodePages* parent = nullptr, int32_t kidIndex = 0, int32_t firstPage = 1);
    int32_t getPageCount() const override { return 1; }

protected:
    ~PageTreeNodePage() override = default;
};

// The result of a page lookup: the page's node (null when the page was
// reached through the linearization data), its dictionary and number.
struct KwPDFPageRecord {
    KwPtr<KwPDFImpl::PageTreeNodePage> node;
    KwPtr<KwPDFObjectDictionary> dictionary;
    int32_t pageNumber = 0;
};

// What a page holds of the document: its record and its resources.
struct KwPDFPageImpl {
    KwPDFPageRecord record;
    KwPtr<KwPDFObjectDictionary> resources;
};

} // namespace KwPDFNS
