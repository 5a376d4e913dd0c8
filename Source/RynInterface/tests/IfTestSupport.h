#pragma once

// Helpers of the interface tests: a peer that reaches the run's private
// steps, a device that records what it is given, paths of the fixtures.

#include <RynInterface/RynIfObject.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include <RynRender/RenderDevice.h>
#include <RynRender/RenderDevices.h>

#include <KwCommon/KwError.h>

#include <ScratchDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace RynInterface {

inline std::string dataPath(const char* name)
{
    return std::string(OYL_TEST_DATA_DIR "/") + name;
}

inline std::string layoutPath(const char* name)
{
    return std::string(OYL_LAYOUT_DIR "/") + name;
}

// The names of the layout fixtures (the FO files without extension), sorted.
inline std::vector<std::string> layoutCases()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(OYL_LAYOUT_DIR))
        if (entry.path().extension() == ".fo")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether a fixture names a file by a path relative to itself (a font file,
// say). Read from a stream it has no location, so such a path finds nothing
// and the run rightly differs from the fixture's expected tree.
inline bool namesFilesBesideIt(const std::string& foPath)
{
    std::ifstream in(foPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* quote : { "src=\"", "src='" })
        for (size_t at = text.find(quote); at != std::string::npos; at = text.find(quote, at + 1))
            if (text.compare(at + 5, 5, "data:") != 0)
                return true;
    return false;
}

inline icu::UnicodeString u(const std::string& s)
{
    return icu::UnicodeString::fromUTF8(s);
}

inline std::string utf8(const icu::UnicodeString& text)
{
    std::string s;
    text.toUTF8String(s);
    return s;
}

// Layout tests use the fonts kept with the engine's fixtures.
inline void useLayoutFonts()
{
    setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
}

// Runs the object; answers the error that ended the run (code 0: none).
inline KwCommonNS::KwError run(RynIfObject& object)
{
    try {
        object.execute(false);
    } catch (const KwCommonNS::KwError& e) {
        return e;
    }
    return KwCommonNS::KwError();
}

using ::ScratchDir;
using ::readFile;

// Reaches the private steps of a run.
class RynIfObjectTestPeer {
public:
    explicit RynIfObjectTestPeer(RynIfObject& o)
        : o_(o)
    {
    }
    // Loads an FO file into the object's formatter and starts formatting,
    // as the run does before its output.
    void prepare(const std::string& foPath)
    {
        RynEngine::Formatter* f = o_.getFormatter();
        f->getFOTree()->load(u(foPath));
        f->startFormatting();
    }
    void formatAndRender(int32_t start, int32_t end, RynRender::RenderDevice* device, int32_t passes = 1)
    {
        o_.formatAndRender(start, end, device, false, passes);
    }
    // Formats the FO file into a PDF device opened on pdf, finishing it;
    // a failure of the run is added to the test and aborts the device.
    bool formatInto(const std::string& fo, RynRender::RenderPDF& device, const std::string& pdf)
    {
        const KwCommonNS::KwLength none;
        device.open(u(pdf), none, none);
        try {
            prepare(fo);
            formatAndRender(1, 0, &device);
            device.finish();
        } catch (const KwCommonNS::KwError& e) {
            device.abort();
            ADD_FAILURE() << utf8(e.getMessage());
            return false;
        }
        return true;
    }
    bool threadRunning() const { return o_.threadRunning_; }
    void setSingleThreadPageCallbacks(bool on) { o_.singleThreadPageCallbacks_ = on; }
    void issueError(RynInterfaceErrorCode code, const icu::UnicodeString& p, bool record)
    {
        o_.issueError(code, p, record);
    }

private:
    RynIfObject& o_;
};

// A device that records the pages it is given and checks the hand-over
// rules on each: never pending, never twice in a pass, the page before it
// already released.
class RecordingDevice : public RynRender::RenderDevice {
public:
    using RenderDevice::RenderDevice;

    void startPage(const RynEngine::Area* page) override
    {
        const int32_t n = page->getAbsPageNumber();
        if (page->hasPendingContent())
            pendingSeen = true;
        if (previous && lastPass && !previous->isOutputDone())
            unreleasedSeen = true;
        if (onPage)
            onPage(n);
        pages.push_back(n);
        previous = KwCommonNS::KwPtr<RynEngine::PageViewportArea>(
            const_cast<RynEngine::PageViewportArea*>(static_cast<const RynEngine::PageViewportArea*>(page)));
    }

    std::vector<int32_t> pages;
    bool pendingSeen = false;
    bool unreleasedSeen = false;
    bool lastPass = true;
    std::function<void(int32_t)> onPage;
    KwCommonNS::KwPtr<RynEngine::PageViewportArea> previous;
};

} // namespace RynInterface
