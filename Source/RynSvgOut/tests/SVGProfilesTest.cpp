// The profiles: root elements, the implementation chosen per SVG type,
// views, what SVG Tiny refuses or replaces (gradients as mean colours,
// definitions dropped, text split per character), the Tiny warnings, the
// clean-up by profile, and documents valid against the W3C DTDs.

#include "SVGOutputFiles.h"

#include <RynSvgOut/SVGGraphicContext.h>
#include <RynSvgOut/SvgMessages.h>

#include <KwCommon/KwColor.h>

#include "ScratchDir.h"
#include "SvgImplTestKit.h"
#include "SvgTestRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace RynSvgOutNS {

namespace {

using KwCommonNS::KwColor;

std::string savedText(ImplKit& kit)
{
    // Saving through the kit's own config shows the document as it stands at the moment of the
    // call, whether or not finishDocument() has run.
    std::ostringstream out;
    saveDocument(kit.config, *kit.impl->getDocument(), out, u"memory");
    return out.str();
}

// The root element's start tag without its closing ">" or "/>".
std::string rootStartTag(ImplKit& kit)
{
    const std::string text = savedText(kit);
    const size_t at = text.find("<svg");
    if (at == std::string::npos)
        return std::string();
    // The tag is cut at the first ">", so no attribute value of the root may contain one. An empty
    // root ends in "/>", and its slash is removed below.
    std::string tag = text.substr(at, text.find('>', at) - at);
    if (!tag.empty() && tag.back() == '/')
        tag.pop_back();
    return tag;
}

std::vector<int32_t> queuedCodes(SVGConfig& config)
{
    // popError() hands out the newest error first; inserting at the front restores the order of
    // queuing. The queue is empty afterwards, so a later check sees new errors only.
    std::vector<int32_t> codes;
    while (config.hasError())
        codes.insert(codes.begin(), config.popError().getErrorCode());
    return codes;
}

// A Tiny writer that records the text runs its text operations end in.
class RecordingTinyImpl : public SVGTinyImpl {
public:
    using SVGTinyImpl::SVGTinyImpl;
    std::vector<std::string> runs;

protected:
    // Takes the place of the real writing step, so a test sees how drawText() split its text. Only
    // the first position is recorded, and at(0) throws if a list arrives empty: the caller has to
    // supply a position even when it was given none.
    void drawTextRun(const UnicodeString& text, const std::vector<KwLength>& xs, const std::vector<KwLength>& ys,
                     PAINTMODE, RynFont::RyStringWithGlyphInfo*, bool, bool) override
    {
        std::ostringstream s;
        s << utf8(text) << "@" << xs.at(0).getValue() << "," << ys.at(0).getValue();
        runs.push_back(s.str());
    }
};

} // namespace

TEST(SVGProfiles, RootElementsAndImplementations)
{
    struct Row {
        SVGConfig::SVGTYPE type;
        const char* root;
    };
    // Basic and Tiny differ from full SVG only by baseProfile. Plazmic has no default SVG
    // namespace.
    const Row rows[] = {
        {SVGConfig::SVG_FULL,
         "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns=\"http://www.w3.org/2000/svg\" "
         "xml:space=\"preserve\" version=\"1.1\""},
        {SVGConfig::SVG_BASIC,
         "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns=\"http://www.w3.org/2000/svg\" "
         "xml:space=\"preserve\" version=\"1.1\" baseProfile=\"basic\""},
        {SVGConfig::SVG_TINY,
         "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns=\"http://www.w3.org/2000/svg\" "
         "xml:space=\"preserve\" version=\"1.1\" baseProfile=\"tiny\""},
        {SVGConfig::SVG_PLAZMIC,
         "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" xml:space=\"preserve\" version=\"1.1\""},
    };
    for (const Row& r : rows) {
        ImplKit kit(r.type);
        EXPECT_EQ(rootStartTag(kit), r.root) << r.type;
        EXPECT_EQ(savedText(kit).find("DOCTYPE"), std::string::npos);
    }

    // Any other type writes full SVG.
    ImplKit other(static_cast<SVGConfig::SVGTYPE>(3));
    // An unlisted type value falls back to the full row, rows[0], in its root element as well as
    // its profile.
    EXPECT_EQ(rootStartTag(other), rows[0].root);
    EXPECT_EQ(other.impl->getContext()->getProfile(), SVG_PROFILE_FULL);
    SVGConfig config;
    // Plazmic has its own root element, yet its context reports the full profile. Code that asks
    // for the profile can't tell the two apart.
    config.setSVGType(SVGConfig::SVG_PLAZMIC);
    EXPECT_EQ(createImplInstance(&config)->getContext()->getProfile(), SVG_PROFILE_FULL);
    config.setSVGType(SVGConfig::SVG_TINY);
    EXPECT_EQ(createImplInstance(&config)->getContext()->getProfile(), SVG_PROFILE_TINY);
    config.setSVGType(SVGConfig::SVG_BASIC);
    EXPECT_EQ(createImplInstance(&config)->getContext()->getProfile(), SVG_PROFILE_BASIC);
}

TEST(SVGProfiles, ViewsByProfile)
{
    for (SVGConfig::SVGTYPE type :
         {SVGConfig::SVG_FULL, SVGConfig::SVG_BASIC, SVGConfig::SVG_TINY, SVGConfig::SVG_PLAZMIC}) {
        ImplKit kit(type);
        kit.impl->addView(u"Kw-SVG-page-1", 0, 0, 595.5f, 842);
        kit.impl->finishDocument();
        // Only full and Basic write the view element. For the others the call leaves nothing
        // behind, not even a group, so the root stays empty.
        const bool views = type == SVGConfig::SVG_FULL || type == SVGConfig::SVG_BASIC;
        EXPECT_EQ(kit.outline("viewBox"), views ? "svg(g(view[0 0 595.5 842]))" : "svg") << type;
    }
}

TEST(SVGProfiles, TinyGradientsBecomeTheMeanColour)
{
    struct Stop {
        KwColor color;
        float offset;
    };
    struct Row {
        const char* what;
        std::vector<Stop> stops;
        const char* fill;
    };
    // Only the stops at the lowest and highest offset count, each channel averaged and rounded
    // down: (255 + 0) / 2 = 127.5 gives 127, which is 7f. With both stops at 0.5 the later one
    // serves as both ends, so the result is plain blue.
    const Row rows[] = {
        {"red to blue", {{KwColor(255, 0, 0), 0}, {KwColor(0, 0, 255), 1}}, "#7f007f"},
        {"the middle stop is not used",
         {{KwColor(255, 0, 0), 0}, {KwColor(0, 255, 0), 0.5f}, {KwColor(0, 0, 255), 1}}, "#7f007f"},
        {"two stops at one offset: the later replaces both",
         {{KwColor(255, 0, 0), 0.5f}, {KwColor(0, 0, 255), 0.5f}}, "#0000ff"},
        {"stops given from the high end", {{KwColor(0, 0, 0), 1}, {KwColor(255, 255, 255), 0}}, "#7f7f7f"},
    };
    for (const Row& r : rows) {
        ImplKit kit(SVGConfig::SVG_TINY);
        SVGCImpl& impl = *kit.impl;
        const UnicodeString id = impl.startRadialGradient(KwLength(0), KwLength(0), KwLength(5), KwLength(0),
                                                          KwLength(0), SVGMatrix(), 0, 0);
        EXPECT_EQ(utf8(id), "g0");
        // Nothing is written while the gradient is open.
        kit.rect();
        // The last argument, 0.5, has no effect on the resulting fill.
        for (const Stop& s : r.stops)
            impl.setStopColor(s.color, s.offset, 0.5f);
        impl.endGradiant();
        // The mean colour is looked up by the gradient's id once the gradient has ended. An id
        // that was never given out, such as g9, sets the fill to none.
        impl.getContext()->setFillColorId(id);
        EXPECT_EQ(utf8(impl.getContext()->current().fill), r.fill) << r.what;
        impl.getContext()->setFillColorId(u"g9");
        EXPECT_EQ(utf8(impl.getContext()->current().fill), "none") << r.what;
        kit.rect();
        impl.finishDocument();
        // One rect, not two: the one placed while the gradient was open is swallowed. Replacing a
        // gradient by its mean queues no warning either.
        EXPECT_EQ(kit.outline(), "svg(g(rect))") << r.what;
        EXPECT_FALSE(kit.config.hasError()) << r.what;
    }

    // A gradient inside a gradient: no id, and the first stays open.
    ImplKit kit(SVGConfig::SVG_TINY);
    SVGCImpl& impl = *kit.impl;
    // The refused inner gradient opens nothing, so the stop and the single endGradiant() below
    // belong to the first one. With one stop the mean is that colour itself: 10, 20, 30 gives
    // #0a141e.
    const UnicodeString first =
        impl.startLinearGradient(KwLength(0), KwLength(0), KwLength(1), KwLength(0), SVGMatrix(), 0, 0);
    const UnicodeString inner =
        impl.startLinearGradient(KwLength(0), KwLength(0), KwLength(1), KwLength(0), SVGMatrix(), 0, 0);
    EXPECT_EQ(utf8(first), "g0");
    EXPECT_TRUE(inner.isEmpty());
    EXPECT_FALSE(impl.getTreeManager().isWriting());
    EXPECT_EQ(impl.getContext()->getMode(), SVG_STATE_GRADIENT);
    impl.setStopColor(KwColor(10, 20, 30), 0, 1);
    impl.endGradiant();
    EXPECT_TRUE(impl.getTreeManager().isWriting());
    EXPECT_EQ(impl.getContext()->getMode(), SVG_STATE_NONE);
    impl.getContext()->setFillColorId(first);
    EXPECT_EQ(utf8(impl.getContext()->current().fill), "#0a141e");
}

TEST(SVGProfiles, TinyDropsDefinitionsAndQueuesTheClipWarning)
{
    ImplKit kit(SVGConfig::SVG_TINY);
    SVGCImpl& impl = *kit.impl;
    // Masks and patterns return an empty id, and what is drawn until the matching end call is
    // dropped. The end calls are still needed to turn writing back on for the circle.
    EXPECT_TRUE(impl.startMask(KwLength(0), KwLength(0), KwLength(1), KwLength(1), 0, 0).isEmpty());
    kit.rect();
    impl.endMask();
    EXPECT_TRUE(impl.startPattern({}, {}, SVGMatrix(), 0, 0).isEmpty());
    kit.rect();
    impl.endPattern();
    impl.startClipDef(0);
    impl.pushState(SVG_STATE_CLIP);
    kit.rect();
    impl.popState(SVG_STATE_CLIP);
    kit.place(RynCommon::SVG_circle);
    impl.finishDocument();
    // The empty defs of the clip is removed by the Tiny clean-up.
    EXPECT_EQ(kit.outline(), "svg(g(circle))");
    // The clip alone queues a warning; the mask and the pattern above are dropped silently.
    EXPECT_EQ(queuedCodes(kit.config), std::vector<int32_t>{16940});

    // The base operations queue their warnings for the Tiny type too.
    SVGConfig config;
    config.setSVGType(SVGConfig::SVG_TINY);
    // Uses the base class directly with a Tiny config, because the Tiny class replaces some of
    // these operations and queues nothing for them. The expected codes follow the order of the
    // calls.
    SVGBasicImpl basic(&config);
    basic.startClipDef(0);
    basic.startRadialGradient(KwLength(0), KwLength(0), KwLength(1), KwLength(0), KwLength(0), SVGMatrix(), 0, 0);
    basic.startMask(KwLength(0), KwLength(0), KwLength(1), KwLength(1), 0, 0);
    basic.startPattern({}, {}, SVGMatrix(), 0, 0);
    const std::vector<int32_t> expected{16940, 16941, 16942, 16943};
    EXPECT_EQ(queuedCodes(config), expected);
    // The type is read from the config at each call, not kept from construction, so the same
    // object stops warning. The queue was emptied by queuedCodes() just before.
    config.setSVGType(SVGConfig::SVG_BASIC);
    basic.startClipDef(0);
    EXPECT_FALSE(config.hasError());

    // Plazmic keeps what it draws inside definitions: the Tiny rules are
    // those of the Tiny type.
    ImplKit plazmic(SVGConfig::SVG_PLAZMIC);
    // The same clip steps as in the Tiny case, but here the rect stays inside defs and no warning
    // is queued.
    plazmic.impl->startClipDef(0);
    plazmic.impl->pushState(SVG_STATE_CLIP);
    plazmic.rect();
    plazmic.impl->popState(SVG_STATE_CLIP);
    plazmic.impl->finishDocument();
    EXPECT_EQ(plazmic.outline(), "svg(defs(rect))");
    EXPECT_FALSE(plazmic.config.hasError());
}

TEST(SVGProfiles, TinyTextPerCharacter)
{
    struct Row {
        const char16_t* text;
        std::vector<float> xs, ys;
        std::vector<std::string> runs;
    };
    // Text is split only when there is one x and one y for each character; otherwise the whole
    // text is one run at the first position, or at 0,0 without any. Characters are code points:
    // U+1D400 takes two UTF-16 units but uses one position, so three positions fit the fourth row.
    // Empty text gives no run.
    const Row rows[] = {
        {u"abc", {1, 2, 3}, {4, 5, 6}, {"a@1,4", "b@2,5", "c@3,6"}},
        {u"abc", {1, 2}, {4, 5, 6}, {"abc@1,4"}},
        {u"abc", {}, {}, {"abc@0,0"}},
        {u"a\U0001D400c", {1, 2, 3}, {4, 5, 6}, {"a@1,4", "\xF0\x9D\x90\x80@2,5", "c@3,6"}},
        {u"", {1}, {1}, {}},
    };
    for (const Row& r : rows) {
        SVGConfig config;
        config.setSVGType(SVGConfig::SVG_TINY);
        RecordingTinyImpl tiny(&config);
        tiny.initDocument();
        std::vector<KwLength> xs, ys;
        for (float v : r.xs)
            xs.emplace_back(v);
        for (float v : r.ys)
            ys.emplace_back(v);
        tiny.drawText(r.text, xs, ys, {}, 1, nullptr, false, false);
        EXPECT_EQ(tiny.runs, r.runs) << utf8(r.text) << " " << r.xs.size();
    }

    SVGConfig config;
    config.setSVGType(SVGConfig::SVG_TINY);
    RecordingTinyImpl tiny(&config);
    tiny.initDocument();
    // Text inside a dropped pattern must not reach drawTextRun() at all, and text after
    // endPattern() must reach it again. The overload with a single position ends in the same step.
    tiny.startPattern({}, {}, SVGMatrix(), 0, 0);
    tiny.drawText(u"x", KwLength(1), KwLength(2), 1, nullptr, false, false);
    tiny.endPattern();
    tiny.drawText(u"y", KwLength(1), KwLength(2), 1, nullptr, false, false);
    EXPECT_EQ(tiny.runs, std::vector<std::string>{"y@1,2"});
}

TEST(SVGProfiles, CleanUpByProfile)
{
    for (SVGConfig::SVGTYPE type : {SVGConfig::SVG_FULL, SVGConfig::SVG_TINY}) {
        ImplKit empty(type);
        // Called for its side effect: asking for defs creates the element. Left empty, it is
        // removed for Tiny and kept for full SVG.
        empty.impl->getTreeManager().getDefs();
        empty.impl->finishDocument();
        EXPECT_EQ(empty.outline(), type == SVGConfig::SVG_TINY ? "svg" : "svg(defs)");

        ImplKit kept(type);
        KwCommonNS::KwPtr<KwCommonNS::KwElement> g = kept.impl->getTreeManager().createElement(RynCommon::SVG_g);
        // A child is enough to keep defs in both profiles, even a group that is empty itself.
        kept.impl->getTreeManager().getDefs()->appendChild(g.get());
        kept.impl->finishDocument();
        EXPECT_EQ(kept.outline(), "svg(defs(g))");
    }
}

TEST(SVGProfiles, PlazmicDocumentStep)
{
    ImplKit kit(SVGConfig::SVG_PLAZMIC);
    KwCommonNS::KwElement* root = kit.impl->getRootElement();
    root->setAttribute(KwCommonNS::KwName(u"width"), KwCommonNS::KwValue(480.0f, KwCommonNS::KW_UNIT_NUMBER));
    root->setAttribute(KwCommonNS::KwName(u"height"), KwCommonNS::KwValue(160.0f, KwCommonNS::KW_UNIT_NUMBER));
    root->setAttribute(KwCommonNS::KwName(u"viewBox"), KwCommonNS::KwValue(UnicodeString(u"0 0 480 160"),
                                                                            KwCommonNS::KW_UNIT_NONE));
    std::ostringstream out;
    // This step changes the document itself, not just the text written, which is why the root can
    // be checked afterwards by saving it again.
    kit.impl->writeDocument(kit.impl->getDocument().get(), u"", &out, u"UTF-8");
    const std::string text = out.str();
    EXPECT_NE(text.find("<!DOCTYPE svg SYSTEM \""), std::string::npos);
    // The width of 480 becomes 240 and the scale is 240 / 480 = 0.5. The height stays at 160,
    // although half of it would be 80, and viewBox and version are gone.
    EXPECT_EQ(rootStartTag(kit), "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" xml:space=\"preserve\" "
                                 "width=\"240\" height=\"160\" transform=\"scale(0.5)\"");
}

TEST(SVGProfiles, DocumentsAreValidAgainstTheW3CDtds)
{
    struct Row {
        SVGConfig::SVGTYPE type;
        const char* dtd;
    };
    // The test needs xmllint on the path and the DTDs in this directory. If either is absent the
    // command returns a nonzero status and the test fails rather than being skipped.
    const std::string dir = "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG11-20110816/";
    const Row rows[] = {
        {SVGConfig::SVG_FULL, "svg11.dtd"},
        {SVGConfig::SVG_BASIC, "svg11-basic.dtd"},
        {SVGConfig::SVG_TINY, "svg11-tiny.dtd"},
    };
    ScratchDir scratch;
    for (const Row& r : rows) {
        ImplKit kit(r.type);
        SVGCImpl& impl = *kit.impl;
        SVGGraphicContext* gc = impl.getContext();
        // Two pages repeat all the content, so an id written twice would show up, since a valid
        // document needs unique ids.
        for (int32_t page = 1; page <= 2; ++page) {
            // Adding the page to the character '0' gives one digit (0x30 + 1 is '1'), so this
            // works for pages up to 9.
            impl.addView(UnicodeString(u"Kw-SVG-page-").append(UnicodeString(u'0' + page)), 0, 0, 200, 300);
            gc->setStrokeColor(KwColor(0, 0, 0));
            gc->setLineCap(1);
            kit.rect();
            kit.rect();
            // Each pushState() is matched by a popState() with the same state. In between, the
            // transform and opacity apply to a circle and a text, so shape and text groups are
            // both validated.
            impl.pushState(SVG_STATE_PLAIN);
            gc->setTransMatrix(SVGMatrix().translate(5, 5));
            gc->setOpacity(0.5f, 0);
            // The radius is given because the DTD requires r on a circle.
            kit.place(RynCommon::SVG_circle, SVG_GROUP_SHAPE, {{u"r", u"3"}});
            kit.place(RynCommon::SVG_text, SVG_GROUP_TEXT);
            impl.popState(SVG_STATE_PLAIN);
            impl.pushState(SVG_STATE_PATTERN);
            kit.rect();
            impl.popState(SVG_STATE_PATTERN);
            // Path text can be appended only between these two calls, so the order of the three
            // lines matters.
            impl.startPathData();
            impl.getGroupManager()->appendPathText(u"M0,0h10v10z");
            impl.endPathData(3);
        }
        impl.finishDocument();
        const std::string file = scratch / (std::string("doc") + r.dtd + ".svg");
        std::ofstream(file, std::ios::binary) << savedText(kit);
        // --nonet keeps xmllint from fetching anything over the network, and 2>&1 brings its error
        // lines into the captured text, so a failure shows them next to the document.
        const std::string command = "xmllint --noout --nonet --dtdvalid '" + dir + r.dtd + "' '" + file + "' 2>&1";
        int status = 0;
        const std::string messages = commandOutput(command, &status);
        EXPECT_EQ(status, 0) << r.dtd << "\n" << messages << "\n" << savedText(kit);
    }
}

} // namespace RynSvgOutNS
