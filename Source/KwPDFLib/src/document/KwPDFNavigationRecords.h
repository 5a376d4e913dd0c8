/*
 * Plain records that hold the state behind destinations, actions, outline items and icon fits.
 * Destinations and actions form two small hierarchies with virtual destructors, so a derived
 * record can be deleted through its base. An action reaches its follow-ups through a vector of
 * KwPtr, while outline items are linked to each other by raw pointers and held through a map in
 * the document's outline record.
 */
#pragma once

#include <KwPDFLib/KwPDFAction.h>
#include <KwPDFLib/KwPDFAppearanceCharacteristics.h>
#include <KwPDFLib/KwPDFDestination.h>
#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFOutline.h>

#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <vector>

namespace KwPDFNS {

class KwPDFObjectImpl;

// The hidden records of the navigation classes.
struct KwPDFDestinationImpl {
    virtual ~KwPDFDestinationImpl() = default;
};

struct KwPDFExplicitDestinationImpl : KwPDFDestinationImpl {
    KwCommonNS::KwPtr<KwPDFObjectImpl> pageObject;
    int32_t pageNumber = 0;
    KwPDFName type;
    std::vector<float> coordinates;
};

struct KwPDFNamedDestinationImpl : KwPDFDestinationImpl {
    icu::UnicodeString name;
};

struct KwPDFActionImpl {
    virtual ~KwPDFActionImpl() = default;
    // The /Next chain; an entry is null where its action could not be read.
    std::vector<KwCommonNS::KwPtr<KwPDFAction>> next;
};

struct KwPDFActionGoToImpl : KwPDFActionImpl {
    KwCommonNS::KwPtr<KwPDFDestination> destination;
};

// The five links are raw pointers and keep nothing alive. The items map of
// KwPDFDocumentOutlineRecord holds the KwPtr to each item, so an entry must not be dropped while
// other items still link to it.
struct KwPDFOutlineItemRecord {
    KwPDFOutlineItem* parent = nullptr;
    KwPDFOutlineItem* previous = nullptr;
    KwPDFOutlineItem* next = nullptr;
    KwPDFOutlineItem* firstChild = nullptr;
    KwPDFOutlineItem* lastChild = nullptr;
    int32_t childCount = 0;
    KwPDFTextString title;
    KwCommonNS::KwPtr<KwPDFAction> action;
    KwCommonNS::KwColor color;
    uint32_t flags = 0;
};

struct KwPDFDocumentOutlineRecord {
    KwPDFOutlineItem* top = nullptr;
    // Every item, by the identity key of its dictionary.
    std::map<uint32_t, KwCommonNS::KwPtr<KwPDFOutlineItem>> items;
};

struct KwPDFIconFitRecord {
    KwPDFName scaleWhen;
    KwPDFName scaleType;
    float leftover[2] = { 0, 0 };
    bool fitBounds = false;
};

} // namespace KwPDFNS
