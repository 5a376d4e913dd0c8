// The document-level questions: the information dictionary, the language,
// the open action, page layout and mode, optional content, renditions.

#include "document/KwPDFImpl.h"

#include "document/KwPDFNavigationRecords.h"
#include "document/KwPDFRendition.h"
#include "object/KwPDFMessageText.h"
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFDocumentInfo.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <KwCommon/KwLang.h>

#include <utility>

namespace KwPDFNS {

using KwCommonNS::kw_cast;

// Builds a fresh record from the information dictionary on every call, or returns null when there
// is none. Bad entries are reported and reading goes on, so one damaged field does not cost the
// others.
KwPtr<KwPDFDocumentInfo> KwPDFImpl::readDocumentInfo()
{
    KwCommonNS::KwMutex guard(documentLock_);
    auto* info = kw_cast<KwPDFObjectDictionary>(information().get());
    if (!info)
        return KwPtr<KwPDFDocumentInfo>();
    auto result = KwCommonNS::makeKw<KwPDFDocumentInfo>();
    // Reports give the offset of the dictionary, not of the single value, so the key name in the
    // message tells which entry is meant.
    const int64_t at = info->getOffset();
    const std::pair<KwPDFNameEnum, KwPDFTextString*> texts[] = { { KPN_Title, &result->title },
        { KPN_Author, &result->author }, { KPN_Subject, &result->subject }, { KPN_Keywords, &result->keywords },
        { KPN_Creator, &result->creator }, { KPN_Producer, &result->producer } };
    // The table pairs each key with the field it fills; a further text entry needs one more pair.
    // An absent value or one that is not a string is passed over without a report.
    for (const auto& [key, field] : texts) {
        KwPDFObjectPtr value = lookupResolved(info, key);
        if (!value || !value->isString())
            continue;
        // A failed conversion may leave something in the field, so it is cleared before the
        // report.
        if (!field->setData(value->getString())) {
            field->clear();
            reportWithTexts(PDFN_InvalidTextString, at, nameText(key), UnicodeString());
        }
    }
    const std::pair<KwPDFNameEnum, KwPDFDate*> dates[] = { { KPN_CreationDate, &result->creationDate },
        { KPN_ModDate, &result->modificationDate } };
    for (const auto& [key, field] : dates) {
        KwPDFObjectPtr value = lookupResolved(info, key);
        auto* string = kw_cast<KwPDFObjectString>(value.get());
        // Unlike the text case, the report carries the string itself, and the field is not cleared
        // here.
        if (string && !string->toDate(*field))
            reportWithTexts(PDFN_InvalidDateValue, at, nameText(key), string->getKwString());
    }
    KwPDFObjectPtr trapped = lookupResolved(info, KPN_Trapped);
    if (trapped && trapped->isName()) {
        // A name outside True, False and Unknown is reported but still kept in the result, so
        // callers must be ready for other names. Only an absent value or one that is not a name
        // becomes Unknown.
        result->trapped = trapped->getPDFName();
        const KwPDFName name = result->trapped;
        if (name != KwPDFName(KPN_True) && name != KwPDFName(KPN_False) && name != KwPDFName(KPN_Unknown))
            reportWithObjectAndPDFName(PDFW_InvalidDictionaryEntry, at, KwPDFName(KPN_Trapped), trapped->getKwString());
    } else {
        result->trapped = KwPDFName(KPN_Unknown);
    }
    return result;
}

// An absent /Lang, or one that is not a string, gives a default-constructed KwLang, with no
// report.
KwCommonNS::KwLang KwPDFImpl::getLanguage()
{
    KwCommonNS::KwMutex guard(documentLock_);
    KwPDFObjectPtr lang = lookupResolved(catalog_.get(), KPN_Lang);
    return lang && lang->isString() ? KwCommonNS::KwLang(lang->getKwString()) : KwCommonNS::KwLang();
}

// /OpenAction comes in two forms: an array is a destination and gets wrapped in a new go-to
// action, while a dictionary is read as an action of its own kind. Anything else gives null.
KwPtr<KwPDFAction> KwPDFImpl::getOpenAction()
{
    KwCommonNS::KwMutex guard(documentLock_);
    KwPDFObjectPtr value = lookupResolved(catalog_.get(), KPN_OpenAction);
    if (value && value->isArray()) {
        KwPtr<KwPDFActionGoTo> goTo(new KwPDFActionGoTo(true));
        static_cast<KwPDFActionGoToImpl*>(goTo->getImpl())->destination = readDestination(value);
        return goTo;
    }
    if (auto* dictionary = kw_cast<KwPDFObjectDictionary>(value.get()))
        return readAction(dictionary);
    return KwPtr<KwPDFAction>();
}

// The name is passed on without a check against the known layouts; the empty name means absent or
// not a name.
KwPDFName KwPDFImpl::getPageLayout()
{
    KwCommonNS::KwMutex guard(documentLock_);
    KwPDFObjectPtr value = lookupResolved(catalog_.get(), KPN_PageLayout);
    return value && value->isName() ? value->getPDFName() : KwPDFName();
}

KwPDFName KwPDFImpl::getPageMode()
{
    KwCommonNS::KwMutex guard(documentLock_);
    KwPDFObjectPtr value = lookupResolved(catalog_.get(), KPN_PageMode);
    return value && value->isName() ? value->getPDFName() : KwPDFName();
}

// Returns the catalog's dictionary object itself, not a record built from it.
KwPtr<KwPDFObjectDictionary> KwPDFImpl::getOCProperties()
{
    KwCommonNS::KwMutex guard(documentLock_);
    KwPDFObjectPtr value = lookupResolved(catalog_.get(), KPN_OCProperties);
    return KwPtr<KwPDFObjectDictionary>(kw_cast<KwPDFObjectDictionary>(value.get()));
}

// Never returns null: without a dictionary, or without a usable /S, the caller gets a record whose
// type was not set. It takes no lock itself, unlike the getters above.
KwPtr<KwPDFRendition> KwPDFImpl::readRendition(const KwPDFObjectDictionary* rendition)
{
    auto result = KwCommonNS::makeKw<KwPDFRendition>();
    if (!rendition)
        return result;
    const int64_t at = rendition->getOffset();
    KwPDFObjectPtr type = lookupResolved(rendition, KPN_Type);
    // An absent /Type is accepted; a wrong one is reported and reading continues, because /S
    // decides the kind.
    if (type && (!type->isName() || type->getPDFName() != KwPDFName(KPN_Rendition)))
        reportWithTexts(PDFW_InvalidDictionaryEntry, at, nameText(KPN_Type), nameText(KPN_Rendition));
    KwPDFObjectPtr kind = lookupResolved(rendition, KPN_S);
    if (!kind || !kind->isName()) {
        reportMissingEntry(PDFW_MissingOrInvalidDictionaryEntry, at, KPN_S);
        return result;
    }
    result->type = kind->getPDFName();
    // Another kind is reported but stays in the result.
    if (result->type != KwPDFName(KPN_MR) && result->type != KwPDFName(KPN_SR))
        reportWithObjectAndPDFName(PDFW_InvalidDictionaryEntry, at, KwPDFName(KPN_S), kind->getKwString());
    return result;
}

} // namespace KwPDFNS
