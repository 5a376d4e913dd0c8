// The page tree: the document's /Pages dictionaries mirrored as nodes,
// page lookups by number and by object, and the walk from page to page.

#include "document/KwPDFPageTree.h"

#include "document/KwPDFLinearization.h"
#include "object/KwPDFDecimal.h"
#include "object/KwPDFMessageText.h"

#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <algorithm>
#include <unordered_set>

namespace KwPDFNS {

namespace {

// The entry is resolved first, so a /Type given as a reference counts too. A missing /Type or one
// that is not a name answers false, which makes TreeBuilder treat such a kid as a page.
bool hasType(const KwPDFImpl& document, const KwPDFObjectDictionary* dictionary, KwPDFNameEnum type)
{
    KwPDFObjectPtr value = document.lookupResolved(dictionary, KPN_Type);
    return value && value->isName() && value->getPDFName() == KwPDFName(type);
}

// Builds the whole tree below the root in one walk. Every /Pages node is
// expanded once: a node reached again (a cycle, or a node shared by two
// parents) is skipped, and so are nodes past the depth and count caps.
class TreeBuilder {
public:
    explicit TreeBuilder(KwPDFImpl& document)
        : document_(document)
    {
    }

    // The root goes into seen_ before the walk, so a /Kids entry that leads back to it is skipped
    // like any other repeat. The root itself counts as node 1 towards the cap.
    void build(KwPDFImpl::PageTreeNodePages& root)
    {
        seen_.insert(root.dictionary().get());
        nodes_ = 1;
        expand(root, 1);
    }

private:
    void skipped(int64_t at, const char16_t* why)
    {
        document_.reportWithTexts(PDFW_TreeNodeSkipped, at, why, UnicodeString());
    }

    // Answers the number of leaves below node, which becomes its count.
    int32_t expand(KwPDFImpl::PageTreeNodePages& node, uint32_t depth)
    {
        const KwPDFObjectDictionary* dictionary = node.dictionary().get();
        KwPDFObjectPtr kids = document_.lookupResolved(dictionary, KPN_Kids);
        auto* array = kw_cast<KwPDFObjectArray>(kids.get());
        // The number the next leaf will get. It moves on by one for a page and by the whole leaf
        // count for a /Pages kid, so the difference from firstPage at the end is the number of
        // leaves below this node.
        int32_t page = node.firstPage();
        if (!array) {
            document_.reportMissingEntry(PDFW_MissingOrInvalidDictionaryEntry, dictionary->getOffset(), KPN_Kids);
        } else {
            // The index i counts the elements of /Kids, the skipped ones included, so a node's
            // kidIndex is its place in the file's array and may differ from its place in kids().
            for (int i = 0; i < array->size(); ++i) {
                KwPDFObjectPtr element = array->getElement(i);
                KwPDFObjectPtr value = document_.resolve(element);
                KwPtr<KwPDFObjectDictionary> kid(kw_cast<KwPDFObjectDictionary>(value.get()));
                if (!kid) {
                    document_.reportAt(PDFW_ExpectedDictionaryObject, element ? element->getOffset() : 0);
                    continue;
                }
                // The break leaves only this node's loop. Each ancestor meets the same test at its
                // next dictionary kid and stops as well, and capReported_ keeps that to a single
                // report.
                if (nodes_ >= Limits::kMaxPageTreeNodes) {
                    if (!capReported_)
                        skipped(kid->getOffset(), u"more page tree nodes than the cap");
                    capReported_ = true;
                    break;
                }
                // Only a /Type of Pages leads further down. Every other dictionary, one without
                // /Type included, becomes a leaf and takes up a page number; its constructor
                // reports the wrong type.
                if (hasType(document_, kid.get(), KPN_Pages)) {
                    // Only /Pages dictionaries are remembered here. A page dictionary listed twice
                    // therefore gives two leaves, each with a page number of its own.
                    if (!seen_.insert(kid.get()).second) {
                        skipped(kid->getOffset(), u"the /Pages node was reached before");
                        continue;
                    }
                    // The root has depth 1. A node at the greatest depth keeps its pages but loses
                    // its /Pages kids, which also bounds the recursion of expand.
                    if (depth >= Limits::kMaxPageTreeDepth) {
                        document_.reportWithTexts(PDFW_NestedTooDeeply, kid->getOffset(),
                            decimalText(Limits::kMaxPageTreeDepth), UnicodeString());
                        continue;
                    }
                    // The kid must get its first page before it is expanded, because its own
                    // leaves are numbered from there. With a page, a /Pages kid of three leaves
                    // and another page below the root, the kids start at 1, 2 and 5, page ends at
                    // 6 and the root has 5 leaves.
                    auto child = KwCommonNS::makeKw<KwPDFImpl::PageTreeNodePages>(&document_, kid, &node, i, page);
                    ++nodes_;
                    node.kids().push_back(child);
                    page += expand(*child, depth + 1);
                } else {
                    ++nodes_;
                    node.kids().push_back(KwCommonNS::makeKw<KwPDFImpl::PageTreeNodePage>(&document_, kid, &node, i, page));
                    ++page;
                }
            }
        }
        // The leaves found win over the file's /Count: a different number is only reported, and
        // the node's count is replaced, so that getPage can rely on the ranges of neighbouring
        // kids joining up.
        const int32_t leaves = page - node.firstPage();
        KwPDFObjectPtr count = document_.lookupResolved(dictionary, KPN_Count);
        if (count && count->isInteger() && count->getInteger() != leaves)
            document_.reportWithNameAndNumber(PDFW_InvalidDictionaryEntry, dictionary->getOffset(), KwPDFName(KPN_Count),
                count->getInteger());
        node.setCount(leaves);
        return leaves;
    }

    KwPDFImpl& document_;
    // Compared by address, so a repeat is noticed when resolving the same reference gives the same
    // dictionary object again.
    std::unordered_set<const KwPDFObjectDictionary*> seen_;
    uint32_t nodes_ = 0;
    bool capReported_ = false;
};

} // namespace

KwPDFImpl::PageTreeNodePages::PageTreeNodePages(KwPDFImpl* document, KwPtr<KwPDFObjectDictionary> dictionary,
    PageTreeNodePages* parent, int32_t kidIndex, int32_t firstPage)
    : PageTreeNode(std::move(dictionary), parent, kidIndex, firstPage)
{
    // The parameter has been moved into the base class and is empty by now, so the dictionary has
    // to be read through the accessor.
    if (!document || !this->dictionary())
        return;
    const KwPDFObjectDictionary* d = this->dictionary().get();
    if (!hasType(*document, d, KPN_Pages))
        document->reportWithTexts(PDFW_InvalidDictionaryEntry, d->getOffset(), nameText(KPN_Type), nameText(KPN_Pages));
    KwPDFObjectPtr count = document->lookupResolved(d, KPN_Count);
    if (count && count->isInteger()) {
        declaredCount_ = count->getInteger();
        count_ = declaredCount_;
    } else {
        document->reportMissingEntry(PDFW_MissingOrInvalidDictionaryEntry, d->getOffset(), KPN_Count);
    }
}

KwPDFImpl::PageTreeNodePage::PageTreeNodePage(KwPDFImpl* document, KwPtr<KwPDFObjectDictionary> dictionary,
    PageTreeNodePages* parent, int32_t kidIndex, int32_t firstPage)
    : PageTreeNode(std::move(dictionary), parent, kidIndex, firstPage)
{
    // The parameter was moved away here as well, hence the accessor. A wrong type is only
    // reported; the node stays a page and counts as one.
    if (document && this->dictionary() && !hasType(*document, this->dictionary().get(), KPN_Page))
        document->reportWithTexts(PDFW_InvalidDictionaryEntry, this->dictionary()->getOffset(), nameText(KPN_Type),
            nameText(KPN_Page));
}

// Makes the root node only; its kids are read later by expandPageTree. Further calls return at
// once when the root exists.
void KwPDFImpl::setUpPageTree()
{
    KwCommonNS::KwMutex guard(pageTreeLock_);
    if (pageRoot_)
        return;
    KwPDFObjectPtr pages = lookupResolved(catalog_.get(), KPN_Pages);
    if (!pages)
        reportWithTexts(PDFE_MissingDictionaryEntry, catalog_ ? catalog_->getOffset() : 0, nameText(KPN_Pages),
            UnicodeString());
    KwPtr<KwPDFObjectDictionary> root(kw_cast<KwPDFObjectDictionary>(pages.get()));
    if (!root)
        reportAt(PDFE_ExpectedDictionaryObject, pages->getOffset());
    pageRoot_ = KwCommonNS::makeKw<PageTreeNodePages>(this, root, nullptr, 0, 1);
    pageLabels_ = lookupResolved(catalog_.get(), KPN_PageLabels);
    names_ = lookupResolved(catalog_.get(), KPN_Names);
    // Called for its effect: it fills information_ if that is still empty, and the result is
    // dropped.
    information();
}

// Looks the entry up itself when setUpPageTree has not filled it yet. While nothing is found, each
// call looks again.
const KwPDFObjectPtr& KwPDFImpl::names()
{
    KwCommonNS::KwMutex guard(documentLock_);
    if (!names_ && catalog_)
        names_ = lookupResolved(catalog_.get(), KPN_Names);
    return names_;
}

const KwPDFObjectPtr& KwPDFImpl::information()
{
    // Also while linearized access keeps the page tree waiting; asked then,
    // it may read the sections that hold /Info.
    KwCommonNS::KwMutex guard(documentLock_);
    if (!information_ && infoTrailer_)
        information_ = lookupResolved(infoTrailer_.get(), KPN_Info);
    return information_;
}

void KwPDFImpl::expandPageTree()
{
    KwCommonNS::KwMutex guard(pageTreeLock_);
    if (pageTreeExpanded_ || !pageRoot_)
        return;
    // Set before the walk, so the tree is built at most once. A second build would append the kids
    // to the root's list again.
    pageTreeExpanded_ = true;
    TreeBuilder(*this).build(*pageRoot_);
}

// The remaining cross-reference sections are read first, since the objects that setUpPageTree
// looks up may be listed only there.
void KwPDFImpl::leaveLinearizedAccess()
{
    if (!isLinearizedAccess())
        return;
    readRemainingXref(linearization_->pendingOffset);
    if (catalog_)
        setUpPageTree();
}

// During linearized access the count comes from the linearization data, and neither the remaining
// sections nor the tree are touched. Otherwise it is the number of leaves the walk found, not the
// file's /Count.
int32_t KwPDFImpl::getPageCount()
{
    KwCommonNS::KwMutex guard(documentLock_);
    if (isLinearizedAccess())
        return linearization_->pageCount;
    expandPageTree();
    return pageRoot_ ? pageRoot_->getPageCount() : 0;
}

// Page numbers start at 1; a number outside the tree answers false. The search goes down one level
// per round, choosing the kid whose page range holds the number.
bool KwPDFImpl::getPage(KwPDFPageImpl& page, int32_t number)
{
    // This lock is taken again by callees and callers on the same thread, getNextPage for one, so
    // it has to be re-entrant.
    KwCommonNS::KwMutex guard(documentLock_);
    leaveLinearizedAccess();
    expandPageTree();
    KwCommonNS::KwMutex treeGuard(pageTreeLock_);
    if (!pageRoot_ || number <= 0 || number > pageRoot_->getPageCount())
        return false;
    const PageTreeNodePages* node = pageRoot_.get();
    for (;;) {
        // The binary search needs kids in ascending order of first page, which the running number
        // in expand provides. With starts 1, 2, 2 and 5, the second kid being empty, number 4
        // stops at the 5 and the kid before it, the third, is taken.
        const auto& kids = node->kids();
        // The last kid that starts at or before the number; kids without
        // pages share their start with the next kid and are passed over.
        auto it = std::upper_bound(kids.begin(), kids.end(), number,
            [](int32_t n, const KwPtr<PageTreeNode>& kid) { return n < kid->firstPage(); });
        while (it != kids.begin() && (*(it - 1))->getPageCount() == 0)
            --it;
        if (it == kids.begin())
            return false;
        PageTreeNode* kid = (it - 1)->get();
        // A kid covers firstPage up to firstPage plus count minus 1, so one starting at 2 with
        // three pages ends at 4 and refuses 5.
        if (number >= kid->firstPage() + kid->getPageCount())
            return false;
        if (auto* leaf = kw_cast<PageTreeNodePage>(kid)) {
            page.record.node = KwPtr<PageTreeNodePage>(leaf);
            page.record.dictionary = leaf->dictionary();
            page.record.pageNumber = number;
            break;
        }
        // TreeBuilder adds just two classes of node, so a kid that is no page must be a /Pages
        // node.
        node = static_cast<const PageTreeNodePages*>(kid);
    }
    // Asked only after the record is filled, because the inheritance walk starts from its node and
    // dictionary. A value that is no dictionary leaves the resources null.
    KwPDFObjectPtr resources = getInheritedAttribute(page, KPN_Resources);
    page.resources = KwPtr<KwPDFObjectDictionary>(kw_cast<KwPDFObjectDictionary>(resources.get()));
    return true;
}

bool KwPDFImpl::getNextPage(KwPDFPageImpl& page, const KwPDFPageImpl* current)
{
    KwCommonNS::KwMutex guard(documentLock_);
    if (isLinearizedAccess())
        return getNextLinearizedPage(page, current);
    // Without a current page the walk starts at page 1. A leaf's firstPage is its own number; the
    // recorded number serves pages reached without a node. Past the last page getPage answers
    // false, which ends the walk.
    int32_t number = 1;
    if (current)
        number = (current->record.node ? current->record.node->firstPage() : current->record.pageNumber) + 1;
    return getPage(page, number);
}

// Answers 0 when no page has this object number. The tree is searched from the start on each call,
// so the cost grows with the number of nodes.
int32_t KwPDFImpl::getPageNumber(int32_t objectNumber)
{
    KwCommonNS::KwMutex guard(documentLock_);
    leaveLinearizedAccess();
    expandPageTree();
    KwCommonNS::KwMutex treeGuard(pageTreeLock_);
    if (!pageRoot_)
        return 0;
    // Depth first, in page order, without recursion.
    std::vector<const PageTreeNodePages*> stack { pageRoot_.get() };
    // Runs parallel to the stack: each entry is the index of the kid to visit next in the node at
    // the same level. Both must be pushed and popped together.
    std::vector<size_t> next { 0 };
    while (!stack.empty()) {
        const auto& kids = stack.back()->kids();
        if (next.back() == kids.size()) {
            stack.pop_back();
            next.pop_back();
            continue;
        }
        // The index moves on before the kid is entered, so that after the kid is popped the loop
        // goes on with its sibling.
        PageTreeNode* kid = kids[next.back()++].get();
        if (auto* pages = kw_cast<PageTreeNodePages>(kid)) {
            stack.push_back(pages);
            next.push_back(0);
        } else if (static_cast<int32_t>(kid->dictionary()->getObjectId().getObjectNumber()) == objectNumber) {
            // For a page listed more than once, the first place in page order wins.
            return kid->firstPage();
        }
    }
    return 0;
}

// The page's own entry comes first, then the nearest ancestor that has one. An entry that resolves
// to null counts as missing, so the search goes on above it.
KwPDFObjectPtr KwPDFImpl::getInheritedAttribute(const KwPDFPageImpl& page, KwPDFNameEnum key)
{
    KwPDFObjectPtr value = lookupResolved(page.record.dictionary.get(), key);
    if (value && !value->isNull())
        return value;
    // With a node at hand the ancestors come from the tree as it was walked, so a wrong /Parent
    // entry in the file has no influence.
    if (page.record.node) {
        for (const PageTreeNodePages* node = page.record.node->parent(); node; node = node->parent()) {
            value = lookupResolved(node->dictionary().get(), key);
            if (value && !value->isNull())
                return value;
        }
        return KwPDFObjectPtr();
    }
    // A page reached without the tree: its /Parent chain, as long as it
    // does not come back and stays within the tree's depth.
    std::unordered_set<const KwPDFObjectImpl*> seen { page.record.dictionary.get() };
    KwPDFObjectPtr parent = lookupResolved(page.record.dictionary.get(), KPN_Parent);
    for (uint32_t depth = 0; depth < Limits::kMaxPageTreeDepth; ++depth) {
        auto* dictionary = kw_cast<KwPDFObjectDictionary>(parent.get());
        if (!dictionary || !seen.insert(dictionary).second)
            break;
        value = lookupResolved(dictionary, key);
        if (value && !value->isNull())
            return value;
        parent = lookupResolved(dictionary, KPN_Parent);
    }
    return KwPDFObjectPtr();
}

} // namespace KwPDFNS
