/*
 * Runs pixel data through Little CMS transforms built from up to four profiles, three for input
 * and one for output. open puts a profile into its slot after checking its colour space. transform
 * needs the input profile of its pixel mode and the output profile to be open; it builds a
 * transform on first use and keeps it for later calls. Changing any profile discards all
 * transforms, and library errors arrive in error_ through the shared context.
 */
#include <CSConvert/CSLittleCms.h>

#include <CSConvert/CSLimits.h>

#include "CmsContext.h"

#include <array>

namespace CSConvertNS {

namespace {

// Indexed by slot number, so the order must follow CSProfileSlot.
constexpr cmsColorSpaceSignature kSlotSpace[4]
    = { cmsSigRgbData, cmsSigGrayData, cmsSigCmykData, cmsSigCmykData };

// Little CMS formats of the six pixel modes and the input slot of each.
constexpr cmsUInt32Number kModeFormat[6]
    = { TYPE_RGB_8, TYPE_RGB_16, TYPE_CMYK_8, TYPE_CMYK_16, TYPE_GRAY_8, TYPE_GRAY_16 };
// Indexed by pixel mode like kModeFormat; both tables must keep the order of the mode constants.
constexpr CSProfileSlot kModeSlot[6]
    = { kSlotInRgb, kSlotInRgb, kSlotInCmyk, kSlotInCmyk, kSlotInGray, kSlotInGray };

} // namespace

struct CSLittleCms::Impl {
    explicit Impl(CSErrorRecord* record)
        : context(record)
    {
    }
    // The body runs before the member context is destroyed, so transforms and profiles are
    // released while their context still exists.
    ~Impl()
    {
        dropTransforms();
        for (cmsHPROFILE& p : profiles) {
            if (p)
                cmsCloseProfile(p);
        }
    }
    void dropTransforms()
    {
        for (auto& byKind : transforms) {
            for (cmsHTRANSFORM& t : byKind) {
                if (t)
                    cmsDeleteTransform(t);
                // Null makes transform build this entry anew and keeps a second drop from deleting
                // it twice.
                t = nullptr;
            }
        }
        for (auto& byKind : refused)
            byKind.fill(false);
    }

    CmsContext context;
    std::array<cmsHPROFILE, 4> profiles {};
    // [mode][0 CMYK, 1 RGB]; a refused transform is not asked for again
    // until a profile changes.
    std::array<std::array<cmsHTRANSFORM, 2>, 6> transforms {};
    std::array<std::array<bool, 2>, 6> refused {};
};

CSLittleCms::CSLittleCms()
    : impl_(std::make_unique<Impl>(&error_))
{
}

CSLittleCms::~CSLittleCms() = default;

// A non-null path selects the file route, a null one the bytes. The caller must pass a slot from 0
// to 3. On failure the slot keeps its former profile and the transforms stay usable.
bool CSLittleCms::open(int slot, const std::string* path, size_t length, const uint8_t* bytes)
{
    cmsContext context = impl_->context.get();
    if (!context)
        return false;
    cmsHPROFILE profile = nullptr;
    if (path && path->empty()) {
        // An empty path means the library's built-in sRGB profile, which fits only the RGB input
        // slot.
        if (slot != kSlotInRgb)
            return false;
        profile = cmsCreate_sRGBProfileTHR(context);
    } else if (path) {
        profile = cmsOpenProfileFromFileTHR(context, path->c_str(), "r");
    } else {
        if (!bytes || length == 0 || length > kMaxProfileBytes)
            return false;
        profile = cmsOpenProfileFromMemTHR(context, bytes, static_cast<cmsUInt32Number>(length));
    }
    if (!profile)
        return false;
    if (cmsGetColorSpace(profile) != kSlotSpace[slot]) {
        // The profile opened without an error from the library, so the mismatch is recorded by
        // hand; the handle is not yet in a slot and must be closed here.
        error_.code = cmsERROR_COLORSPACE_CHECK;
        error_.message = "profile of the wrong colour space";
        cmsCloseProfile(profile);
        return false;
    }
    // Transforms and refusals both describe the old set of profiles, so they go whichever slot
    // changes.
    impl_->dropTransforms();
    if (impl_->profiles[static_cast<size_t>(slot)])
        cmsCloseProfile(impl_->profiles[static_cast<size_t>(slot)]);
    impl_->profiles[static_cast<size_t>(slot)] = profile;
    return true;
}

bool CSLittleCms::openInRGB(const std::string& path)
{
    return open(kSlotInRgb, &path, 0, nullptr);
}

bool CSLittleCms::openInGray(const std::string& path)
{
    return !path.empty() && open(kSlotInGray, &path, 0, nullptr);
}

bool CSLittleCms::openInCMYK(const std::string& path)
{
    return !path.empty() && open(kSlotInCmyk, &path, 0, nullptr);
}

bool CSLittleCms::openOutCMYK(const std::string& path)
{
    return !path.empty() && open(kSlotOutCmyk, &path, 0, nullptr);
}

bool CSLittleCms::openOutCMYKFromMemory(size_t length, const uint8_t* bytes)
{
    return open(kSlotOutCmyk, nullptr, length, bytes);
}

// The range is checked first because open indexes its tables with the slot.
bool CSLittleCms::openFromMemory(CSProfileSlot slot, size_t length, const uint8_t* bytes)
{
    return slot >= kSlotInRgb && slot <= kSlotOutCmyk && open(slot, nullptr, length, bytes);
}

// False means that nothing was written to destination. With a transform at hand, a count of 0
// succeeds without work.
bool CSLittleCms::transform(int mode, const void* source, int kind, void* destination, size_t count)
{
    if (mode < 0 || mode > 5)
        return false;
    const size_t k = kind == kOutputCmyk ? 0 : 1;
    cmsHPROFILE in = impl_->profiles[kModeSlot[mode]];
    cmsHPROFILE out = impl_->profiles[kSlotOutCmyk];
    if (!in || !out)
        return false;
    // A reference, so that a transform created below stays in the table.
    cmsHTRANSFORM& t = impl_->transforms[static_cast<size_t>(mode)][k];
    if (!t) {
        if (impl_->refused[static_cast<size_t>(mode)][k])
            return false;
        // Little CMS's optimised 8-bit gray pipeline is up to two steps off
        // the exact result; gray has 256 colours, which the converters
        // remember, so the exact pipeline costs nothing that matters.
        const bool gray = mode == kPixelGray8 || mode == kPixelGray16;
        t = cmsCreateTransformTHR(impl_->context.get(), in, kModeFormat[mode], out,
            k == 0 ? TYPE_CMYK_8 : TYPE_RGB_8, INTENT_PERCEPTUAL, gray ? cmsFLAGS_NOOPTIMIZE : 0);
        if (!t) {
            impl_->refused[static_cast<size_t>(mode)][k] = true;
            return false;
        }
    }
    // Little CMS counts pixels in 32 bits.
    const auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(destination);
    // Bytes per source pixel from the format word: 2 * 3 = 6 for TYPE_RGB_16.
    const size_t inSize = T_BYTES(kModeFormat[mode]) * T_CHANNELS(kModeFormat[mode]);
    const size_t outSize = k == 0 ? 4 : 3;
    constexpr size_t kChunk = size_t(1) << 30;
    // Blocks of at most 2 to the power 30 pixels keep n within 32 bits; three full blocks and 5
    // pixels take four calls.
    while (count > 0) {
        const size_t n = count < kChunk ? count : kChunk;
        cmsDoTransform(t, from, to, static_cast<cmsUInt32Number>(n));
        from += n * inSize;
        to += n * outSize;
        count -= n;
    }
    return true;
}

} // namespace CSConvertNS
