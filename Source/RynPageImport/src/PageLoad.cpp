// The page load: what a selected page reaches.

#include "PageLoad.h"

#include "Annotations.h"
#include "CatalogValue.h"
#include "DictionaryWalk.h"
#include "ObjectLocation.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "PageTreeNode.h"
#include "SourceFile.h"

#include <deque>
#include <initializer_list>
#include <memory>
#include <set>

namespace RynPageImportNS {

namespace {

using Key = std::pair<int32_t, int32_t>;

struct PageLoad {
    CSourFile& main;
    std::deque<ObjKey> pending;

    bool isPage(int32_t num, int32_t gen) const { return main.pageSet.count({num, gen}) != 0; }

    // A reference of the page dictionary (or its inherited resources).
    void record(int32_t num, int32_t gen, int32_t origin)
    {
        if (isPage(num, gen))
            throw 1000;
        if (main.pageObjects.emplace(Key{num, gen}, origin).second && origin != ORIGIN_ANNOT
            && origin != ORIGIN_CONTENTS && num != 0)
            pending.push_back({num, gen, origin});
    }

    // The content streams a /Contents reference stands for: the stream
    // itself, or the elements of an array object, in order.
    void resolveContents(int32_t num, int32_t gen)
    {
        const int64_t at = main.tell();
        std::deque<Key> list{{num, gen}};
        while (!list.empty()) {
            const Key q = list.front();
            list.pop_front();
            std::unique_ptr<CSourFile> temp;
            CSourFile* use = nullptr;
            if (!locateObject(main, temp, use, q.first, q.second, nullptr))
                break;
            skipComments(*use);
            CObjRef first;
            const int64_t bodyAt = use->tell();
            const bool startsWithRef = first.parse(*use);
            use->clear();
            use->seek(bodyAt);
            if (!startsWithRef && use->peek() != '[')
                continue; // a stream
            std::string token;
            for (;;) {
                CObjRef ref;
                if (ref.parse(*use)) {
                    if (main.contentStreamSet.insert({ref.refNum, ref.refGen}).second) {
                        main.contentStreams.push_back({ref.refNum, ref.refGen, ORIGIN_CONTENTS});
                        list.emplace_back(ref.refNum, ref.refGen);
                    }
                    continue;
                }
                readToken(*use, token);
                if (token.empty() || use->fail() || token == "endobj" || token == "stream")
                    break;
            }
        }
        main.clear();
        main.seek(at);
    }

    void addContents(int32_t num, int32_t gen)
    {
        record(num, gen, ORIGIN_CONTENTS);
        if (main.contentStreamSet.insert({num, gen}).second) {
            main.contentStreams.push_back({num, gen, ORIGIN_CONTENTS});
            resolveContents(num, gen);
        }
    }

    // The references of an object's text up to "endobj" or "stream"; the
    // pages among them, and a stream's /Length, are not followed.
    void scanObjectRefs(CSourFile& reader)
    {
        std::string token;
        for (;;) {
            CObjRef ref;
            if (ref.parse(reader)) {
                const Key k{ref.refNum, ref.refGen};
                // A stream's length is written in place by the copy: its
                // object would be named by nothing.
                const bool length = token == "/Length";
                token.clear();
                if (!length && !main.pageObjects.count(k) && !main.isPageTreeObject(k.first, k.second)) {
                    main.pageObjects.emplace(k, ORIGIN_OTHER);
                    pending.push_back({k.first, k.second, ORIGIN_OTHER});
                }
                continue;
            }
            readTokenSkippingComments(reader, token);
            if (token.empty() || reader.fail() || token == "endobj" || token == "stream")
                return;
            if ((token == "(" && !skipLiteralString(reader)) || (token == "<" && !skipHexString(reader)))
                return;
        }
    }

    // Follows every pending reference, breadth first. An object that cannot
    // be read is passed over (its references are not followed) and makes
    // the result false.
    bool collectPending()
    {
        bool complete = true;
        while (!pending.empty()) {
            const ObjKey p = pending.front();
            pending.pop_front();
            std::unique_ptr<CSourFile> temp;
            CSourFile* use = nullptr;
            if (!locateObject(main, temp, use, p.objNum, p.genNum, nullptr)) {
                if (!(p.flags & (ORIGIN_ANNOT | ORIGIN_ANNOTS_ARRAY)))
                    complete = false;
                continue;
            }
            scanObjectRefs(*use);
            main.clear();
        }
        return complete;
    }

    // The objects a dictionary of the catalog reaches (the form's, the
    // name dictionary's) other than through the keys left out; pages and
    // the page tree are never entered.
    void recordDictionary(CSourFile& reader, std::initializer_list<const char*> leftOut)
    {
        if (!beginsCompound(reader))
            return;
        std::vector<Key> refs;
        walkDictionary(reader, [&](const std::string& key) {
            for (const char* k : leftOut)
                if (key == k)
                    return KeyResult::Skip;
            refs.clear();
            if (!skipValue(reader, PageImportLimits::kMaxNestingDepth, &refs))
                return KeyResult::Fail;
            for (const auto& [num, gen] : refs)
                if (num > 0 && !main.isPageTreeObject(num, gen)
                    && static_cast<int>(main.pageObjects.size()) < PageImportLimits::kMaxDocumentLevelObjects
                    && main.pageObjects.emplace(Key{num, gen}, ORIGIN_OTHER).second)
                    pending.push_back({num, gen, ORIGIN_OTHER});
            return KeyResult::Consumed;
        });
    }

    // The resources a page without its own inherits: the first ancestor
    // with /Resources. The climb ends at a node met twice or at the depth
    // cap.
    void inheritResources(ObjKey node)
    {
        std::set<Key> climbed;
        while (node.objNum > 0 && climbed.insert({node.objNum, node.genNum}).second
               && static_cast<int>(climbed.size()) <= PageImportLimits::kMaxPageTreeDepth) {
            CPages pages(node.objNum, node.genNum, 0);
            pages.kindFlags |= OBJ_INDIRECT;
            const int64_t at = main.tell();
            pages.loadObject(main);
            main.clear();
            main.seek(at);
            if (pages.resourcesRef.objNum != 0) {
                record(pages.resourcesRef.objNum, pages.resourcesRef.genNum, ORIGIN_RESOURCES);
                main.resourceObjects.insert({pages.resourcesRef.objNum, pages.resourcesRef.genNum});
                return;
            }
            if (!pages.inlineResourceRefs.empty()) {
                for (const auto& [num, gen] : pages.inlineResourceRefs)
                    record(num, gen, ORIGIN_OTHER);
                return;
            }
            node = pages.parentRef;
        }
    }
};

} // namespace

bool CPage::parse(CSourFile& reader)
{
    CSourFile& main = reader.mainReader();
    main.contentStreams.clear();
    main.contentStreamSet.clear();
    main.resourceObjects.clear();
    main.annotRefs.clear();
    main.annotsDirect = false;
    main.pageDests.clear();
    main.pageFields.clear();
    // A placement copies what this page reaches, not what pages selected
    // before it reached.
    main.pageObjects.clear();
    PageLoad load{main, {}};
    bool ownResources = false;
    bool ownRotate = false;
    int32_t rotate = 0;
    ObjKey parent;
    std::vector<Key> refs;
    const auto recordAll = [&](int32_t origin) {
        refs.clear();
        if (!skipValue(reader, PageImportLimits::kMaxNestingDepth, &refs))
            return KeyResult::Fail;
        for (const auto& [num, gen] : refs)
            load.record(num, gen, origin);
        return KeyResult::Consumed;
    };
    const bool walked = enterObjectBody(reader) && walkDictionary(reader, [&](const std::string& key) {
        if (key == "/Contents") {
            refs.clear();
            if (!skipValue(reader, PageImportLimits::kMaxNestingDepth, &refs))
                return KeyResult::Fail;
            for (const auto& [num, gen] : refs)
                load.addContents(num, gen);
            return KeyResult::Consumed;
        }
        if (key == "/Resources") {
            ownResources = true;
            CObjRef ref;
            if (ref.parse(reader)) {
                load.record(ref.refNum, ref.refGen, ORIGIN_RESOURCES);
                main.resourceObjects.insert({ref.refNum, ref.refGen});
                return KeyResult::Consumed;
            }
            return recordAll(ORIGIN_OTHER);
        }
        if (key == "/Parent") {
            CObjRef ref;
            if (!ref.parse(reader))
                return KeyResult::Skip;
            parent = {ref.refNum, ref.refGen, ORIGIN_PARENT};
            main.parentOf.emplace(Key{objNum, genNum}, parent);
            return KeyResult::Consumed;
        }
        // Thumbnails are never copied.
        if (key == "/Thumb")
            return KeyResult::Skip;
        if (key == "/Annots") {
            if (main.annotsEnable == 0 && main.acroFormsEnable == 0)
                return KeyResult::Skip;
            CObjRef ref;
            if (ref.parse(reader)) {
                // An array object: the holder, copied by getPageAnnots.
                if (load.isPage(ref.refNum, ref.refGen))
                    throw 1000;
                main.annotRefs.insert({ref.refNum, ref.refGen});
                CAnnot holder(ref.refNum, ref.refGen, ORIGIN_ANNOT);
                holder.kindFlags |= OBJ_INDIRECT;
                const int64_t at = reader.tell();
                holder.loadObject(main);
                main.clear();
                reader.clear();
                reader.seek(at);
                return KeyResult::Consumed;
            }
            const int64_t at = reader.tell();
            if (reader.getNonBlank() != '[') {
                reader.seek(at);
                return KeyResult::Skip;
            }
            main.annotsDirect = true;
            CAnnot direct(objNum, genNum, ORIGIN_ANNOT);
            direct.directArray = true;
            direct.parse(reader);
            reader.clear();
            reader.seek(at);
            return KeyResult::Skip;
        }
        if (key == "/Rotate") {
            const int64_t at = reader.tell();
            if (readIntValue(reader, rotate)) {
                ownRotate = true;
                if (rotate % 90 != 0)
                    rotate = 0;
            }
            reader.clear();
            reader.seek(at);
            return KeyResult::Skip;
        }
        // The writer's form takes the page's content and resources only:
        // what the other entries name would be copied for nothing. A
        // reference to another page still refuses the page.
        refs.clear();
        if (!skipValue(reader, PageImportLimits::kMaxNestingDepth, &refs))
            return KeyResult::Fail;
        for (const auto& [num, gen] : refs)
            if (load.isPage(num, gen))
                throw 1000;
        return KeyResult::Consumed;
    });
    if (!ownRotate) {
        const auto it = main.pageRecords.find({objNum, genNum});
        rotate = it == main.pageRecords.end() ? 0 : it->second.rotate;
    }
    main.currentPageRotate = rotate;
    if (!ownResources)
        load.inheritResources(parent);
    // The form dictionary's own objects (its default resources, say) when
    // a field of the page is kept; its /Fields and /CO name fields, which
    // go only as far as the page keeps them.
    if (main.acroFormsEnable != 0 && !main.pageFields.empty())
        withCatalogValue(main, "/AcroForm", [&](CSourFile& at, int32_t, int32_t) {
            load.recordDictionary(at, {"/Fields", "/CO"});
            return true;
        });
    // What the name dictionary holds besides the destinations, which go
    // to the writer as destination records.
    withCatalogValue(main, "/Names", [&](CSourFile& at, int32_t num, int32_t gen) {
        const ObjKey& root = main.fileInfo.rootRef;
        if (num != root.objNum || gen != root.genNum)
            load.recordDictionary(at, {"/Dests", "/IDS", "/URLS"});
        return true;
    });
    const bool complete = load.collectPending();
    return walked && complete;
}

bool CPage::copyBody(CDestFile& out, CSourFile& reader)
{
    CopyRules rules;
    rules.nullForLost = true;
    rules.dropPageEntries = reader.mainReader().pageSet.count({objNum, genNum}) != 0;
    rules.annotsArrays = false;
    rules.outputSecurityStrings = false;
    return copyBodyWith(out, reader, rules);
}

} // namespace RynPageImportNS
