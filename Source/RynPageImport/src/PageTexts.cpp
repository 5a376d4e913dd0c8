// The texts the writer puts into its own page and catalog for a placed
// page: the inside of the page's /Annots array, the entries of the form
// dictionary and those of the name dictionary, each with the numbers of
// the current placement.

#include <RynPageImport/PageImport.h>

#include "Annotations.h"
#include "CatalogValue.h"
#include "DestFile.h"
#include "DictionaryWalk.h"
#include "ObjectLocation.h"
#include "ObjectTokens.h"
#include "PageLoad.h"
#include "SourceFile.h"

#include <memory>
#include <set>

namespace RynPageImportNS {

namespace {

void cutBeforeLastEndobj(std::string& text)
{
    const size_t at = text.rfind("endobj");
    if (at != std::string::npos)
        text.resize(at);
}

bool isBlankText(const std::string& text)
{
    return text.find_first_not_of(" \r\n") == std::string::npos;
}

// The entries of a serialised dictionary: what stands between its first
// "<<" and its last ">>".
std::string dictionaryEntries(const std::string& text)
{
    const size_t open = text.find("<<");
    const size_t close = text.rfind(">>");
    if (open == std::string::npos || close == std::string::npos || close < open + 2)
        return text;
    return text.substr(open + 2, close - open - 2);
}

// The inside of a copied array: its first "[" and last "]" become spaces.
void openArray(std::string& text)
{
    const size_t first = text.find('[');
    if (first != std::string::npos)
        text[first] = ' ';
    const size_t last = text.rfind(']');
    if (last != std::string::npos)
        text[last] = ' ';
}

} // namespace

int CRynPageImport::getPageAnnots(const std::string** text)
{
    annotsText.clear();
    if (!sourceFile || (sourceFile->annotsEnable == 0 && sourceFile->acroFormsEnable == 0)) {
        if (text)
            *text = &annotsText;
        return 0;
    }
    CSourFile& main = *sourceFile;
    // The numbering of setStartObjNo for the same page, repeated.
    CDestFile out;
    numberDestinations(out, fillRenumberTable(out));
    if (main.annotsDirect && pageNo >= 1 && pageNo <= getPageCount()) {
        const ObjKey page = main.pageList[static_cast<size_t>(pageNo - 1)];
        std::unique_ptr<CSourFile> temp;
        CSourFile* use = nullptr;
        bool copied = false;
        if (locateObject(main, temp, use, page.objNum, page.genNum, nullptr) && beginsCompound(*use)) {
            use->pageMatrix = main.pageMatrix;
            use->currentPageRotate = main.currentPageRotate;
            walkDictionary(*use, [&](const std::string& key) {
                if (key != "/Annots")
                    return KeyResult::Skip;
                if (use->getNonBlank() == '[') {
                    CAnnot direct(page.objNum, page.genNum, ORIGIN_ANNOT);
                    copied = direct.copyArrayElements(out, *use);
                }
                return KeyResult::Stop;
            });
        }
        main.clear();
        if (!copied)
            return 0;
        annotsText = out.outputText();
    } else {
        // Each holder's array, merged into one text.
        for (const auto& [num, gen] : main.annotRefs) {
            const size_t from = out.outputText().size();
            out.currentObject = ObjKey{num, gen, ORIGIN_ANNOT};
            CAnnot holder(num, gen, ORIGIN_ANNOT);
            holder.kindFlags |= OBJ_INDIRECT;
            const bool copied = holder.copyObject(out, main);
            main.clear();
            if (!copied)
                return 0;
            std::string part = out.outputText().substr(from);
            cutBeforeLastEndobj(part);
            openArray(part);
            annotsText += part;
        }
    }
    if (isBlankText(annotsText))
        annotsText.clear();
    if (text)
        *text = &annotsText;
    return 0;
}

int CRynPageImport::getAcroFormFields(const std::string** text, int formObjectNumber)
{
    fieldsText.clear();
    if (!sourceFile || sourceFile->acroFormsEnable == 0)
        return 0;
    CSourFile& main = *sourceFile;
    // Without a kept field of the page the form has nothing to add.
    if (main.pageFields.empty()) {
        if (text)
            *text = &fieldsText;
        return 0;
    }
    CDestFile out;
    numberDestinations(out, fillRenumberTable(out));
    // The top-level fields of the form that the page does not keep leave
    // /Fields, however else the page reached them.
    ObjKey form;
    withCatalogValue(main, "/AcroForm", [&](CSourFile& at, int32_t, int32_t) {
        if (!beginsCompound(at))
            return false;
        walkDictionary(at, [&](const std::string& key) {
            if (key != "/Fields")
                return KeyResult::Skip;
            std::vector<std::pair<int32_t, int32_t>> fields;
            if (!readRefArray(at, fields))
                return KeyResult::Fail;
            for (const auto& f : fields)
                if (!main.pageFields.count(f))
                    out.renumberTable.erase(RenumberKey{0, f.first, f.second});
            return KeyResult::Consumed;
        });
        return true;
    }, &form);
    if (formObjectNumber != 0) {
        out.currentObject = ObjKey{formObjectNumber, 0, 0};
        pushOutputSecurity(out);
    }
    if (form.objNum > 0) {
        CObj object(form.objNum, form.genNum, 0);
        const bool copied = object.copyObject(out, main);
        main.clear();
        if (!copied) {
            fieldsText.clear();
            return 8001;
        }
        fieldsText = out.outputText();
        cutBeforeLastEndobj(fieldsText);
    } else {
        // Written in the catalog: the catalog is copied with its own
        // number and the form's value taken from it.
        const ObjKey root = main.fileInfo.rootRef;
        out.renumberTable.emplace(RenumberKey{0, root.objNum, root.genNum},
                                  RenumberEntry{0, root.objNum, root.genNum});
        CObj catalog(root.objNum, root.genNum, 0);
        catalog.copyObject(out, main);
        main.clear();
        fieldsText = getKeyValue(out.outputText(), "AcroForm");
    }
    if (fieldsText.find("<<") != std::string::npos && fieldsText.find('>') != std::string::npos)
        fieldsText = dictionaryEntries(fieldsText);
    if (text)
        *text = &fieldsText;
    return 0;
}

int CRynPageImport::getNames(const std::string** text)
{
    namesText.clear();
    if (!sourceFile) {
        if (text)
            *text = &namesText;
        return 0;
    }
    CSourFile& main = *sourceFile;
    ObjKey names;
    withCatalogValue(main, "/Names", [](CSourFile&, int32_t, int32_t) { return true; }, &names);
    if (names.objNum > 0) {
        // The destinations leave it: the writer gets them as records.
        CDestFile out;
        numberDestinations(out, fillRenumberTable(out));
        CObj object(names.objNum, names.genNum, 0);
        const bool copied = object.copyObject(out, main);
        main.clear();
        if (!copied)
            return 8001;
        namesText = out.outputText();
        cutBeforeLastEndobj(namesText);
        namesText = dictionaryEntries(namesText);
        if (isBlankText(namesText))
            namesText.clear();
    }
    if (text)
        *text = &namesText;
    return 0;
}

} // namespace RynPageImportNS
