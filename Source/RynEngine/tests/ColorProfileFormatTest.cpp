// fo:color-profile registers its profile with the area root: under its
// name (an empty name under the default reserved name, reserved names in
// upper case), with the location resolved against the base URI without its
// fragment, the parameters of that fragment and a rendering intent other than auto. A
// name registered twice is reported once and the first stays.
#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>

#include <gtest/gtest.h>

#include <string>

using namespace RynEngine;
using namespace KwCommonNS;

TEST(ColorProfileFormat, RegistersEachNameOnceWithItsParameters)
{
    const std::string declarations = "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                                     "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                                     "<fo:declarations>"
                                     "<fo:color-profile color-profile-name='brand' "
                                     "src=\"url('profiles/brand.icc#gamma=2')\" rendering-intent='perceptual'/>"
                                     "<fo:color-profile color-profile-name='brand' src='other.icc'/>"
                                     "<fo:color-profile src=' plain.icc '/>"
                                     "<fo:color-profile color-profile-name='#srgb' src='#inside'/>"
                                     "</fo:declarations>";
    FOLoaded doc(foDocument(declarations, "xml:base='file:///docs/'"));
    ASSERT_TRUE(doc.errors.empty());
    FOAreaRootContext formatting(doc);
    for (int i = 0; i < 4; ++i)
        findFO(doc.root(), "color-profile", i)->format();
    // Formatted again (a restart of layout), an element is no second
    // declaration of its name.
    findFO(doc.root(), "color-profile", 0)->format();
    doc.drain();
    const AreaRoot* root = kw_cast<AreaRoot>(formatting.root.get());
    ASSERT_NE(root, nullptr);

    const auto src = [&](const char* name) {
        std::string text;
        root->findColorProfile(KwName(name)).getNamedItem(KwName(KN_src)).toString().toUTF8String(text);
        return text;
    };
    const KwValue brand = root->findColorProfile(KwName("brand"));
    const std::string brandSrc = src("brand");
    EXPECT_EQ(brandSrc, "file:///docs/profiles/brand.icc");
    EXPECT_EQ(brand.getNamedItem(KwName("gamma")).getIntegerValue(), 2);
    EXPECT_EQ(brand.getNamedItem(KwName(KN_rendering_intent)).toString(), UnicodeString(u"perceptual"));
    // The empty name is the default reserved name; reserved names are
    // registered upper-cased; a fragment alone is not resolved.
    EXPECT_EQ(src("#DEFAULT"), "file:///docs/plain.icc");
    EXPECT_TRUE(root->findColorProfile(KwName("#DEFAULT"))
                    .getNamedItem(KwName(KN_rendering_intent))
                    .isNull());
    EXPECT_EQ(src("#SRGB"), "#inside");
    EXPECT_TRUE(root->findColorProfile(KwName("#srgb")).isNull());
    ASSERT_EQ(doc.errors.size(), 1u);
    EXPECT_EQ(doc.errors[0].getErrorCode(), 0x2A14);
    std::string message;
    doc.errors[0].getRawMessage().toUTF8String(message);
    EXPECT_EQ(message, "Duplicate color-profile-name: 'brand'.");
    EXPECT_EQ(brandSrc.find("other.icc"), std::string::npos) << "the first registration stays";
}
