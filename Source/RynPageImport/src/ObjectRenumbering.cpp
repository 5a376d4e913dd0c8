// Numbering and copying what the selected page reaches: the imported-object
// map, the pair tables, the resource dictionary and the serialised page
// object.

#include <RynPageImport/PageImport.h>

#include "Annotations.h"
#include "DestFile.h"
#include "ObjectBase.h"
#include "PageLoad.h"
#include "SourceFile.h"
#include "rynpageimport_findingvalue/MatchList.h"
#include "rynpageimport_findingvalue/PdfLexer.h"
#include "rynpageimport_findingvalue/ValueCollector.h"

#include <cstdio>
#include <set>

namespace RynPageImportNS {

namespace {

// origin is a set of bits, and either of these two keeps the object out even when other bits are
// set as well.
bool isCopiedHere(int32_t origin)
{
    // The content becomes the writer's form data, the resource dictionary
    // its /Resources.
    return !(origin & (ORIGIN_CONTENTS | ORIGIN_RESOURCES));
}

// Searches from the end, so an earlier "endobj" inside the object's data stays. Text without the
// word is left as it is.
void cutBeforeLastEndobj(std::string& text)
{
    const size_t at = text.rfind("endobj");
    if (at != std::string::npos)
        text.resize(at);
}

} // namespace

// Must run before the copy whose strings it should encrypt. The key length is given in bits, so a
// 16-byte key gives 128. With cipher kind 0, version and passwordState keep their defaults.
void CRynPageImport::pushOutputSecurity(CDestFile& out) const
{
    out.outputSecurity.keyLengthBits = static_cast<int32_t>(outputKey.size() * 8);
    out.outputSecurity.cipherKind = outputCipherKind;
    out.outputSecurity.key = outputKey;
    if (outputCipherKind != 0) {
        out.outputSecurity.version = 4;
        out.outputSecurity.passwordState = 4;
    }
    out.outputSecurity.revision = outputRevision;
}

// Gives each copied object its output number and returns the first number left free. With
// startObjNo 10 and three objects of which the second is already known as (4, 0), the numbers are
// 10, 4 and 11, and 12 is returned. Several methods rebuild the table this way, and their texts
// agree only while pageObjects, knownPairs and startObjNo stay the same.
int32_t CRynPageImport::fillRenumberTable(CDestFile& out) const
{
    int32_t counter = startObjNo;
    for (const auto& [key, origin] : sourceFile->pageObjects) {
        if (!isCopiedHere(origin))
            continue;
        const RenumberKey k{0, key.first, key.second};
        const auto known = knownPairs.find(key);
        if (known != knownPairs.end()) {
            out.renumberTable.emplace(k, RenumberEntry{origin, known->second.first, known->second.second});
        } else {
            out.renumberTable.emplace(k, RenumberEntry{origin, counter, 0});
            ++counter;
        }
    }
    return counter;
}

// counter must be the value fillRenumberTable returned, or destinations would share numbers with
// objects. Each number goes both into the source's record and into the output's table.
void CRynPageImport::numberDestinations(CDestFile& out, int32_t counter) const
{
    // One object for each destination of the page, after its objects.
    for (auto& [key, record] : sourceFile->pageDests) {
        record.reservedNum = counter;
        record.reservedGen = 0;
        out.destRenumberTable[RenumberKey{key.element, key.objNum, key.genNum}]
            = RenumberEntry{key.flags, counter, 0};
        ++counter;
    }
}

bool CRynPageImport::copyPageObject(CDestFile& out, int32_t num, int32_t gen, int32_t origin) const
{
    // What belongs to an annotation has the annotation copy; everything
    // else the page object copy.
    bool copied = false;
    if (isAnnotationObject(origin)) {
        CAnnot object(num, gen, origin);
        copied = object.copyObject(out, *sourceFile);
    } else {
        CPage object(num, gen, origin);
        copied = object.copyObject(out, *sourceFile);
    }
    // A read failure in one object must not carry over to the next.
    sourceFile->clear();
    return copied;
}

// Numbers the page's objects from first on and stores their copied texts in objectMap. The steps
// depend on their order: the pending pairs must be known before the table is filled, and the table
// must be complete before the first copy, since an object can refer to one that is copied later.
int CRynPageImport::setStartObjNo(int first)
{
    for (const Old2NewPair& p : pendingPairs)
        knownPairs.insert(p);
    startObjNo = first;
    if (!sourceFile)
        return 0;
    CDestFile out;
    pushOutputSecurity(out);
    numberDestinations(out, fillRenumberTable(out));
    // The output grows with each copy, and s marks how much of it has been taken. If it holds 300
    // characters after the first object and 480 after the second, the second text is characters
    // 300 to 479.
    size_t s = 0;
    for (const auto& [key, origin] : sourceFile->pageObjects) {
        // A known object already has an output number and is not copied again.
        if (knownPairs.count(key) || !isCopiedHere(origin))
            continue;
        // This cannot miss, because fillRenumberTable went through the same objects with the same
        // isCopiedHere test.
        const RenumberEntry& entry = out.renumberTable.at({0, key.first, key.second});
        out.currentObject = ObjKey{entry.newNum, 0, 0};
        bool copied = copyPageObject(out, key.first, key.second, origin);
        sourceFile->clear();
        std::string text = out.outputText().substr(s);
        s = out.outputText().size();
        // An object the writer stores in an object stream is encrypted with
        // it: its own strings stay plain.
        if (copied && objStreamFlag && outputCipherKind != 0 && text.find("endstream") == std::string::npos) {
            // The second copy is made without pushOutputSecurity. It needs both tables, so that
            // its references carry the same numbers as the first copy.
            CDestFile plain;
            plain.renumberTable = out.renumberTable;
            plain.destRenumberTable = out.destRenumberTable;
            copied = copyPageObject(plain, key.first, key.second, origin);
            text = plain.outputText();
        }
        // An object that could not be copied still gets an entry, with empty text.
        objectMap.emplace(ObjNumPair{entry.newNum, entry.newGen}, copied ? std::move(text) : std::string());
        // The pairs go to newPairs and not to knownPairs. If they became known here, a later
        // fillRenumberTable would start counting the remaining objects, such as annotations, at
        // startObjNo again and give them other numbers.
        if (!isAnnotationObject(origin))
            newPairs.emplace(key, ObjNumPair{entry.newNum, entry.newGen});
    }
    for (auto& [key, text] : objectMap) {
        cutBeforeLastEndobj(text);
        if (!text.empty() && text.front() == '\n')
            text.erase(0, 1);
    }
    // The map changed: the length objects are found again.
    lengthFilterDone = false;
    lengthObjects.clear();
    return 0;
}

// With formObjNo 0 this gives the text of the page object alone. Otherwise it climbs from the page
// through its parents until a text contains "/Resources" or no parent is left, with the page's
// text first.
std::vector<std::string> CRynPageImport::pageObjectTexts(int formObjNo) const
{
    std::vector<std::string> texts;
    if (!sourceFile || pageNo < 1 || pageNo > getPageCount())
        return texts;
    CDestFile out;
    fillRenumberTable(out);
    // Pages count from 1 and pageList from 0, so page 1 is element 0.
    ObjKey node = sourceFile->pageList[static_cast<size_t>(pageNo - 1)];
    std::set<ObjNumPair> climbed;
    // The set stops the climb when the parents form a loop.
    while (climbed.insert({node.objNum, node.genNum}).second) {
        // The node keeps its own number.
        out.renumberTable.emplace(RenumberKey{0, node.objNum, node.genNum},
                                  RenumberEntry{node.flags, node.objNum, node.genNum});
        if (formObjNo != 0) {
            out.currentObject = ObjKey{formObjNo, 0, 0};
            pushOutputSecurity(out);
        }
        const size_t from = out.outputText().size();
        CPage object(node.objNum, node.genNum, node.flags);
        object.copyObject(out, *sourceFile);
        sourceFile->clear();
        texts.push_back(out.outputText().substr(from));
        if (formObjNo == 0 || texts.back().find("/Resources") != std::string::npos)
            break;
        const auto parent = sourceFile->parentOf.find({node.objNum, node.genNum});
        if (parent == sourceFile->parentOf.end())
            break;
        node = parent->second;
    }
    return texts;
}

std::string CRynPageImport::pageObjectText(int formObjNo) const
{
    std::string text;
    for (const std::string& t : pageObjectTexts(formObjNo))
        text += t;
    return text;
}

// On success the pointer handed out refers to the member resourcesText, so the next call changes
// what it shows. The result is 8001 when there is no source file or a resource object cannot be
// copied.
int CRynPageImport::getPageRes(const std::string** text, int formObjNo)
{
    resourcesText.clear();
    if (!sourceFile)
        return 8001;
    if (!sourceFile->resourceObjects.empty()) {
        // The page's resource dictionary is an object of its own (or its
        // ancestor's): copied with the page's numbering.
        // Its strings are written inside the form, so they are encrypted
        // for the form's number.
        CDestFile out;
        fillRenumberTable(out);
        pushOutputSecurity(out);
        for (const auto& [num, gen] : sourceFile->resourceObjects) {
            out.currentObject = ObjKey{formObjNo, 0, 0};
            CObj object(num, gen, ORIGIN_RESOURCES);
            const bool copied = object.copyObject(out, *sourceFile);
            sourceFile->clear();
            if (!copied)
                return 8001;
            resourcesText = out.outputText();
            cutBeforeLastEndobj(resourcesText);
        }
    } else {
        // Written in the page, or in the nearest ancestor that has it.
        for (const std::string& node : pageObjectTexts(formObjNo)) {
            resourcesText = getKeyValue(node, "Resources");
            if (!resourcesText.empty())
                break;
        }
    }
    // A page without resources still gets a valid, empty dictionary.
    if (resourcesText.empty())
        resourcesText = "<< >>";
    if (text)
        *text = &resourcesText;
    return 0;
}

void CRynPageImport::lengthObjectFilt()
{
    if (lengthFilterDone)
        return;
    for (const auto& [key, text] : objectMap) {
        // "/Length" followed by white space and a reference.
        MatchList refs;
        // In "/Length1 40 /Length 12 0 R" the first hit is followed by "1" instead of white space
        // and is passed over; the second gives 12 0. A direct length such as "/Length 120" gives
        // no reference.
        for (size_t at = text.find("/Length"); at != std::string::npos; at = text.find("/Length", at + 1)) {
            const char* p = text.data() + at + 7;
            ScanState s(p, text.data() + text.size());
            if (!matchWhiteSpaces(s))
                continue;
            const char* refStart = reinterpret_cast<const char*>(s.cur);
            if (matchReference(s)) {
                refs.findFirstReference(refStart, reinterpret_cast<const char*>(s.cur));
                break;
            }
        }
        if (refs.empty())
            continue;
        ObjNumPair next{};
        // The match is copied into a string because sscanf needs a terminating zero.
        if (std::sscanf(std::string(refs.front().text()).c_str(), "%d %d", &next.first, &next.second) != 2)
            continue;
        // The chain of references from the length object on.
        while (lengthObjects.insert(next).second) {
            const auto entry = objectMap.find(next);
            if (entry == objectMap.end())
                break;
            MatchList inner;
            inner.findAllReferences(entry->second.data(), entry->second.data() + entry->second.size());
            if (inner.empty()
                || std::sscanf(std::string(inner.front().text()).c_str(), "%d %d", &next.first, &next.second) != 2)
                break;
        }
    }
    lengthFilterDone = true;
}

// True for an object that has no stream, serves as no stream's length and has generation 0. PDF
// allows neither streams nor other generations inside an object stream.
bool CRynPageImport::check(ObjectMap::iterator it)
{
    const std::string& text = it->second;
    const size_t dict = text.find("<<");
    const size_t keyword = text.find("stream", dict == std::string::npos ? 0 : dict);
    // The word "stream" alone, as in a string, is not enough: a dictionary must open before it and
    // "endstream" must follow.
    if (dict != std::string::npos && keyword != std::string::npos
        && text.find("endstream", keyword) != std::string::npos && text.rfind(">>", keyword) != std::string::npos)
        return false;
    lengthObjectFilt();
    if (lengthObjects.count(it->first))
        return false;
    return it->first.second == 0;
}

} // namespace RynPageImportNS
