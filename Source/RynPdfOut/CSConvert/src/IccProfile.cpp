/*
 * Opens an ICC profile from memory through Little CMS, answers questions about its header and
 * names, and builds the bytes of an sRGB profile. open() checks the data and hands out an
 * IccProfile just when the handle is valid, so the accessors use that handle without a test. Impl
 * keeps the error record, context and handle together and releases them in a fixed order.
 */
#include <CSConvert/IccProfile.h>

#include <CSConvert/CSLimits.h>

#include "CmsContext.h"

namespace CSConvertNS {

struct IccProfile::Impl {
    // The record lives before and beyond the context that points at it.
    CSErrorRecord record;
    CmsContext context { &record };
    cmsHPROFILE profile = nullptr;
    // The header's version word as stored; Little CMS answers it without
    // its reserved low bytes.
    uint32_t version = 0;

    // Runs before the members are destroyed, so the context the profile was opened in still
    // exists.
    ~Impl()
    {
        if (profile)
            cmsCloseProfile(profile);
    }
};

IccProfile::IccProfile(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl))
{
}

// Defined here, where Impl is complete, because unique_ptr needs that to delete it.
IccProfile::~IccProfile() = default;

std::unique_ptr<IccProfile> IccProfile::open(std::string_view bytes, CSErrorRecord* error)
{
    auto fail = [&](const char* text) -> std::unique_ptr<IccProfile> {
        if (error) {
            error->code = cmsERROR_FILE;
            error->message = text;
        }
        return nullptr;
    };
    if (bytes.empty())
        return fail("empty profile data");
    if (bytes.size() > kMaxProfileBytes)
        return fail("profile data too large");
    auto impl = std::make_unique<Impl>();
    if (!impl->context.get())
        return fail("no Little CMS context");
    // Little CMS copies the block, so bytes need not outlive this call.
    impl->profile = cmsOpenProfileFromMemTHR(
        impl->context.get(), bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    if (!impl->profile) {
        // The record is copied out before impl, which owns it, goes away with the return.
        if (error)
            *error = impl->record;
        if (error && error->message.empty())
            return fail("unreadable profile data");
        return nullptr;
    }
    // A profile that opened has its 128-byte header.
    for (size_t i = 8; i < 12; ++i)
        impl->version = impl->version << 8 | static_cast<uint8_t>(bytes[i]);
    return std::unique_ptr<IccProfile>(new IccProfile(std::move(impl)));
}

// Big-endian, so header bytes 02 10 00 00 give 0x02100000.
uint32_t IccProfile::version() const
{
    return impl_->version;
}

uint32_t IccProfile::deviceClass() const
{
    return static_cast<uint32_t>(cmsGetDeviceClass(impl_->profile));
}

uint32_t IccProfile::colorSpace() const
{
    return static_cast<uint32_t>(cmsGetColorSpace(impl_->profile));
}

// A color space unknown to Little CMS answers 0 instead of a negative count.
int IccProfile::channelCount() const
{
    const cmsInt32Number n = cmsChannelsOfColorSpace(cmsGetColorSpace(impl_->profile));
    return n > 0 ? n : 0;
}

namespace {

// Reads one text of the profile, cut to the buffer. Trailing blanks are stripped so that a blank
// name counts as empty in productName().
std::string info(cmsHPROFILE profile, cmsInfoType type)
{
    char text[256] = {};
    const cmsUInt32Number n = cmsGetProfileInfoASCII(profile, type, "en", "US", text, sizeof text);
    if (n == 0)
        return {};
    std::string out(text);
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n'))
        out.pop_back();
    return out;
}

} // namespace

std::string IccProfile::productName() const
{
    const std::string manufacturer = info(impl_->profile, cmsInfoManufacturer);
    const std::string model = info(impl_->profile, cmsInfoModel);
    if (!manufacturer.empty() && !model.empty())
        return manufacturer + " " + model;
    if (!model.empty())
        return model;
    if (!manufacturer.empty())
        return manufacturer;
    std::string description = info(impl_->profile, cmsInfoDescription);
    return description.empty() ? "{no name}" : description;
}

std::string IccProfile::description() const
{
    return info(impl_->profile, cmsInfoDescription);
}

std::string makeSRGBProfileBytes()
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    if (!profile)
        return {};
    // Version 2 tag types: PDF 1.4 readers (and PDF/A-1) take no version 4
    // profile.
    cmsSetProfileVersion(profile, 2.1);
    // Replaces the description; cmsWriteTag stores its own copy, so text is freed here.
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    if (text) {
        cmsMLUsetASCII(text, "en", "US", "sRGB IEC61966-2.1");
        cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
        cmsMLUfree(text);
    }
    // The first call, without a buffer, just reports the size. If the second fails, the buffer is
    // dropped and the caller gets an empty string.
    std::string bytes;
    cmsUInt32Number size = 0;
    if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    cmsCloseProfile(profile);
    return bytes;
}

} // namespace CSConvertNS
