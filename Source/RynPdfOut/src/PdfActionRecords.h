/*
 * Defines one plain struct for the content of each kind of action, together with an object
 * reference that the action and annotation writers share. The action tree gathers the thirteen
 * action structs into one variant whose alternative index is the action kind, so a struct's place
 * there matters, not its place here. Numbers and flags start at zero.
 */
#pragma once

// The writer's copies of the caller's action records, and their equality
// tests (the equality operation of the action writer's value tables).

#include "PdfDestination.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

using icu::UnicodeString;

// First alternative of PdfActionRecord, so a default-constructed variant holds an empty one of
// these.
struct PF_ActionUriTD {
    UnicodeString uri;
    int32_t isMap = 0;
};

struct PF_ActionGotoTD {
    UnicodeString destName;
    PF_DestTD dest;
};

struct PF_ActionGotoRTD {
    UnicodeString file;
    UnicodeString destName;
    PF_DestTD dest;
    uint8_t newWindow = 0;
};

struct PF_ActionNamedTD {
    UnicodeString name;
};

struct PF_ActionJspTD {
    UnicodeString script;
};

struct PF_ActionImpDataTD {
    UnicodeString file;
};

struct PF_ActionSoundTD {
    UnicodeString sound;
    float volume = 0;
    uint8_t synchronous = 0;
    uint8_t repeat = 0;
    uint8_t mix = 0;
};

struct PF_ActionMovieTD {
    UnicodeString title;
    uint32_t operation = 0;
};

struct PF_ActionLaunchTD {
    UnicodeString file;
    int32_t newWindow = 0;
};

struct PF_ActionSHFieldTD {
    UnicodeString fieldName;
    int32_t hide = 0;
};

struct PF_ActionSubmitFormTD {
    UnicodeString url;
    std::vector<UnicodeString> fields;
    int32_t flags = 0;
};

struct PF_ActionResetFormTD {
    std::vector<UnicodeString> fields;
    int32_t flags = 0;
};

struct PF_ActionThreadTD {
    UnicodeString file;
    int32_t thread = 0;
    int32_t bead = 0;
};

// An object reference: object number and generation.
struct PdfObjRef {
    // Object 0 heads the free list of a PDF file and is never a usable object, so the default
    // value names nothing.
    int32_t number = 0;
    int32_t generation = 0;

    bool operator==(const PdfObjRef&) const = default;
};

// Destinations are not compared for GoTo and GoToR: the text decides.
bool PdfActionEquals(const PF_ActionUriTD& a, const PF_ActionUriTD& b);
// The record structs declare no operator== of their own, so these overloads do the comparing; a
// member added to a record counts only once its overload looks at it.
bool PdfActionEquals(const PF_ActionGotoTD& a, const PF_ActionGotoTD& b);
bool PdfActionEquals(const PF_ActionGotoRTD& a, const PF_ActionGotoRTD& b);
bool PdfActionEquals(const PF_ActionNamedTD& a, const PF_ActionNamedTD& b);
bool PdfActionEquals(const PF_ActionJspTD& a, const PF_ActionJspTD& b);
bool PdfActionEquals(const PF_ActionImpDataTD& a, const PF_ActionImpDataTD& b);
bool PdfActionEquals(const PF_ActionSoundTD& a, const PF_ActionSoundTD& b);
bool PdfActionEquals(const PF_ActionMovieTD& a, const PF_ActionMovieTD& b);
bool PdfActionEquals(const PF_ActionLaunchTD& a, const PF_ActionLaunchTD& b);
bool PdfActionEquals(const PF_ActionSHFieldTD& a, const PF_ActionSHFieldTD& b);
bool PdfActionEquals(const PF_ActionSubmitFormTD& a, const PF_ActionSubmitFormTD& b);
bool PdfActionEquals(const PF_ActionResetFormTD& a, const PF_ActionResetFormTD& b);
bool PdfActionEquals(const PF_ActionThreadTD& a, const PF_ActionThreadTD& b);
bool PdfRefListEquals(const std::vector<PdfObjRef>& a, const std::vector<PdfObjRef>& b);
