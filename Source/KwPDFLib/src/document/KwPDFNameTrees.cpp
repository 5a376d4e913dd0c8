// Name trees of the catalog's /Names: lookups of one key, whole trees
// built once per kind, named destinations and embedded files.

#include "document/KwPDFImpl.h"

#include "document/KwPDFNameTree.h"
#include "document/KwPDFNavigationRecords.h"
#include "document/KwPDFSecurityHandler.h"
#include "object/KwPDFDecimal.h"
#include "object/KwPDFMessageText.h"
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFFileRecords.h>
#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>
#include <KwPDFLib/KwPDFTextString.h>

#include <unordered_set>

namespace KwPDFNS {

using KwCommonNS::kw_cast;

std::string nameTreeKey(const icu::UnicodeString& text)
{
    return KwPDFTextString(text, KwCommonNS::KwLang()).toPDFString();
}

namespace {

// The nodes on the way down (or, for a whole tree, every node read): a
// node met again is skipped, and so is one past the depth cap.
class TreeWalk {
public:
    explicit TreeWalk(KwPDFImpl& document)
        : document_(document)
    {
    }
    // Returns true when the node may be read, and then the caller owes one call of leave. After
    // false there must be none, as neither the depth nor the set was changed for this call.
    bool enter(const KwPDFObjectDictionary* node)
    {
        if (depth_ >= Limits::kMaxNameTreeDepth) {
            document_.reportWithTexts(PDFW_NestedTooDeeply, node->getOffset(), decimalText(Limits::kMaxNameTreeDepth),
                UnicodeString());
            return false;
        }
        // Nodes are told apart by address. Without this test a /Kids entry that points back to an
        // ancestor would be followed down to the depth cap.
        if (!seen_.insert(node).second) {
            document_.reportWithTexts(PDFW_TreeNodeSkipped, node->getOffset(), u"the name tree node was reached before",
                UnicodeString());
            return false;
        }
        ++depth_;
        return true;
    }
    // Only the nodes on the path count for a lookup.
    void leave(const KwPDFObjectDictionary* node, bool forget)
    {
        // depth_ is unsigned, so a leave without a matching enter would wrap it round and make the
        // next enter report too much depth.
        --depth_;
        // A lookup forgets the node, so another branch may reach it again. A whole-tree build
        // keeps it, so a node shared by two parents is read once.
        if (forget)
            seen_.erase(node);
    }

private:
    KwPDFImpl& document_;
    std::unordered_set<const KwPDFObjectDictionary*> seen_;
    uint32_t depth_ = 0;
};

// One node's /Names and /Limits (its kids when a map is filled).
KwPtr<KwPDFNameTree> readNode(KwPDFImpl& document, const KwPDFObjectDictionary* dictionary, KwPDFNameTreeMap* map,
    TreeWalk& walk)
{
    // The result is a node even if the dictionary holds nothing usable. With a map the kids are
    // read recursively and their entries collected; without one, this node alone is read and
    // lookupNode does the descent.
    auto node = KwCommonNS::makeKw<KwPDFNameTree>();
    if (map) {
        // Kids come before the node's own /Names. As emplace keeps the first entry of a text, a
        // kid's entry wins over the same text in its parent.
        if (auto* kids = kw_cast<KwPDFObjectArray>(document.lookupResolved(dictionary, KPN_Kids).get())) {
            for (int i = 0; i < kids->size(); ++i) {
                KwPDFObjectPtr element = kids->getElement(i);
                KwPDFObjectPtr kid = document.resolve(element);
                auto* child = kw_cast<KwPDFObjectDictionary>(kid.get());
                // A bad kid is reported and passed over, so its siblings still get read.
                if (!child) {
                    document.reportAt(PDFW_ExpectedDictionaryObject, element ? element->getOffset() : 0);
                    continue;
                }
                if (!walk.enter(child))
                    continue;
                node->kids.push_back(readNode(document, child, map, walk));
                walk.leave(child, false);
            }
        }
    }
    if (auto* names = kw_cast<KwPDFObjectArray>(document.lookupResolved(dictionary, KPN_Names).get())) {
        if (names->size() % 2 != 0)
            document.reportAt(PDFW_ArraySizeIsOdd, names->getOffset());
        // Keys and values alternate. An array of five elements gives the pairs (0, 1) and (2, 3),
        // and the last key, having no value, is ignored.
        for (int i = 0; i + 1 < names->size(); i += 2) {
            KwPDFObjectPtr key = names->getElement(i);
            if (!key || !key->isString()) {
                document.reportAt(PDFW_ExpectedStringObject, key ? key->getOffset() : names->getOffset());
                continue;
            }
            const UnicodeString text = key->getKwString();
            const std::string bytes = nameTreeKey(text);
            // The first of two equal keys stays. The comparison uses the normalised bytes, so one
            // text in two encodings counts as a duplicate. A report is made under strict checking
            // alone.
            if (node->entries.count(bytes)) {
                if (document.flags() & KwPDFImpl::FlagStrictCheck)
                    document.reportWithBytes(PDFW_DuplicatedDictionaryKey, key->getOffset(), bytes);
                continue;
            }
            KwPDFObjectPtr value = document.resolve(names->getElement(i + 1));
            node->entries.emplace(bytes, value);
            // keys keeps the order of the array, while entries is sorted by its bytes.
            node->keys.push_back(bytes);
            if (map)
                map->entries.emplace(text, std::make_pair(text, value));
        }
    }
    if (auto* limits = kw_cast<KwPDFObjectArray>(document.lookupResolved(dictionary, KPN_Limits).get())) {
        KwPDFObjectPtr first = limits->getElement(0);
        KwPDFObjectPtr second = limits->getElement(1);
        // The upper limit is read just when the lower one is a string. A limit that can't be read
        // stays empty, and isOutsideLimits then rules out no key, so broken limits don't hide
        // entries.
        if (first && first->isString()) {
            node->low = nameTreeKey(first->getKwString());
            if (second && second->isString()) {
                node->high = nameTreeKey(second->getKwString());
            } else if (limits->size() >= 2) {
                document.reportAt(PDFW_ExpectedStringObject, second ? second->getOffset() : limits->getOffset());
                if (limits->size() > 2)
                    document.reportWithTexts(PDFW_ExcessiveArraySize, limits->getOffset(), u"2", UnicodeString());
            } else {
                document.reportWithTexts(PDFW_InsufficientArraySize, limits->getOffset(), u"2", UnicodeString());
            }
        } else if (first) {
            document.reportAt(PDFW_ExpectedStringObject, first->getOffset());
        } else {
            document.reportWithTexts(PDFW_InsufficientArraySize, limits->getOffset(), u"2", UnicodeString());
        }
    }
    return node;
}

// Two kinds of "not found" steer the search. An empty pointer means this branch has no answer and
// the next sibling is tried. The shared null object, from a node without kids that its limits
// didn't rule out, is a pointer that is set, so the search ends there.
KwPDFObjectPtr lookupNode(KwPDFImpl& document, const KwPDFObjectDictionary* dictionary, const std::string& key,
    TreeWalk& walk)
{
    KwPtr<KwPDFNameTree> node = readNode(document, dictionary, nullptr, walk);
    // With limits B and F, the key G is outside, as F sorts before it, and the whole subtree is
    // skipped without reading its kids.
    if (node->isOutsideLimits(key))
        return KwPDFObjectPtr();
    if (auto* kids = kw_cast<KwPDFObjectArray>(document.lookupResolved(dictionary, KPN_Kids).get())) {
        for (int i = 0; i < kids->size(); ++i) {
            KwPDFObjectPtr kid = document.resolve(kids->getElement(i));
            auto* child = kw_cast<KwPDFObjectDictionary>(kid.get());
            if (!child || !walk.enter(child))
                continue;
            KwPDFObjectPtr found = lookupNode(document, child, key, walk);
            walk.leave(child, true);
            if (found)
                return found;
        }
        // A node with kids answers through them alone; names of its own are not searched.
        return KwPDFObjectPtr();
    }
    auto found = node->entries.find(key);
    return found != node->entries.end() ? found->second : KwPDFObjectPtr(sharedNull());
}

} // namespace

// Builds a node and, when map is given, the whole tree below it. The root is entered too, so it
// counts towards the depth and a kid pointing back to it is skipped. A null node gives an empty
// tree node.
KwPtr<KwPDFNameTree> KwPDFImpl::buildNameTreeNode(const KwPDFObjectDictionary* node, KwPDFNameTreeMap* map)
{
    TreeWalk walk(*this);
    if (!node || !walk.enter(node))
        return KwCommonNS::makeKw<KwPDFNameTree>();
    return readNode(*this, node, map, walk);
}

// Looks up one key while reading just the branches the limits allow. The key must already be
// normalised by nameTreeKey, or it won't match the stored bytes.
KwPDFObjectPtr KwPDFImpl::lookupNameTree(const KwPDFObjectDictionary* node, const std::string& key)
{
    TreeWalk walk(*this);
    if (!node || !walk.enter(node))
        return KwPDFObjectPtr();
    return lookupNode(*this, node, key, walk);
}

KwPDFObjectPtr KwPDFImpl::lookupNameTreeByText(const KwPDFObjectDictionary* root, const UnicodeString& text)
{
    return lookupNameTree(root, nameTreeKey(text));
}

// Returns the complete tree of one kind, built at the first request and shared afterwards. The
// lock is held during the build, so two threads can't build the same kind twice.
KwPtr<KwPDFNameTreeMap> KwPDFImpl::getNameTreeMap(KwPDFName kind)
{
    KwCommonNS::KwMutex guard(documentLock_);
    // The local variable hides the member function of the same name, hence the explicit this.
    auto* names = kw_cast<KwPDFObjectDictionary>(this->names().get());
    if (names) {
        auto cached = nameTrees_.find(static_cast<uint32_t>(kind));
        if (cached != nameTrees_.end())
            return cached->second;
    }
    auto map = KwCommonNS::makeKw<KwPDFNameTreeMap>();
    map->kind = kind;
    // Without /Names the caller gets a fresh empty map, which is not put in the cache.
    if (!names)
        return map;
    KwPDFObjectPtr root = resolve(names->lookup(kind.toKwName()));
    if (auto* dictionary = kw_cast<KwPDFObjectDictionary>(root.get()))
        map->root = buildNameTreeNode(dictionary, map.get());
    // A kind that has no tree is stored as well, with a null root, so it isn't looked for again.
    return nameTrees_.emplace(static_cast<uint32_t>(kind), map).first->second;
}

// Looks in the /Dests name tree when the catalog has /Names, and otherwise in the catalog's own
// /Dests dictionary. The second place is not tried when the first lacks the name.
KwPtr<KwPDFDestination> KwPDFImpl::resolveNamedDestination(const UnicodeString& name)
{
    KwPDFObjectPtr value;
    bool fromTree = false;
    {
        // The lock covers finding the value; the block ends before the destination is read or a
        // problem is reported.
        KwCommonNS::KwMutex guard(documentLock_);
        if (auto* names = kw_cast<KwPDFObjectDictionary>(this->names().get())) {
            fromTree = true;
            auto cached = nameTrees_.find(static_cast<uint32_t>(KPN_Dests));
            // A tree that was built before is reused, but none is built here: for a single name
            // the lookup reads just the nodes on the way.
            if (cached != nameTrees_.end()) {
                auto entry = cached->second->entries.find(name);
                if (entry != cached->second->entries.end())
                    value = entry->second.second;
            } else {
                KwPDFObjectPtr dests = lookupResolved(names, KPN_Dests);
                value = lookupNameTreeByText(kw_cast<KwPDFObjectDictionary>(dests.get()), name);
            }
        } else {
            KwPDFObjectPtr dests = lookupResolved(catalog_.get(), KPN_Dests);
            if (auto* dictionary = kw_cast<KwPDFObjectDictionary>(dests.get()))
                value = resolve(dictionary->lookup(KwCommonNS::KwName(name)));
        }
    }
    // A name missing from the old-style dictionary gives an empty result without a report, unlike
    // one missing from the tree.
    if (!fromTree)
        return value ? readDestination(value) : KwPtr<KwPDFDestination>();
    // A tree value is either the destination array or a dictionary with the array under /D. The
    // null object and an empty pointer match neither and end at the report below.
    if (value && value->isArray())
        return readDestination(value);
    if (auto* dictionary = kw_cast<KwPDFObjectDictionary>(value.get()))
        return readDestination(lookupResolved(dictionary, KPN_D));
    reportWithTexts(PDFW_DestinationNameNotFound, 0, name, UnicodeString());
    return KwPtr<KwPDFDestination>();
}

KwPtr<KwPDFDestination> KwPDFImpl::resolveDestination(const KwPtr<KwPDFDestination>& destination)
{
    // Destinations of other types, and a null one, come back as the same pointer. A name is
    // followed one step; the result isn't resolved again.
    if (!destination || destination->getDestinationType() != KwPDFDestination::DestinationTypeNamed)
        return destination;
    return resolveNamedDestination(static_cast<KwPDFNamedDestination*>(destination.get())->getName());
}

KwPDFEmbededFileStream KwPDFImpl::getEmbeddedFile(const UnicodeString& name)
{
    KwPtr<KwPDFNameTreeMap> map = getNameTreeMap(KwPDFName(KPN_EmbeddedFiles));
    if (security_->embeddedFilesLocked)
        reportAt(PDFE_PasswordRequired, 0);
    // The name is tested first, so asking for an unknown file doesn't use up the single report.
    if (map->entries.count(name) && !fileSpecificationsReported_.exchange(true))
        reportNotImplemented("file specifications");
    return KwPDFEmbededFileStream();
}

} // namespace KwPDFNS
