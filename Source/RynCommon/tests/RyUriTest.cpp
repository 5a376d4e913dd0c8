/*
 * Checks the library's version and user agent, and the URI class built on KwUri: copying,
 * resolving against a base and opening streams. The user agent is process-wide state, so the test
 * that changes it also puts it back. The stream test works on a real temporary file, which it
 * writes first and removes afterwards.
 */
#include <RynCommon/RyUri.h>
#include <RynCommon/RynCommon.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace RynCommon;
using KwCommonNS::KwUri;

TEST(RyLibraryTest, VersionAndUserAgent)
{
    EXPECT_EQ(600, getLibVersion());
    EXPECT_EQ(600, getLibVersion());
    // Installed when the library was loaded.
    EXPECT_EQ(UnicodeString(u"Loomset V6.0 QX3 for Windows (6,0,2012,0206)"), KwUri::getUserAgent());
    // A different value goes in first, so the next call has something to restore.
    KwUri::setUserAgent(u"other");
    RyUri::setUserAgent();
    EXPECT_EQ(UnicodeString(u"Loomset V6.0 QX3 for Windows (6,0,2012,0206)"), KwUri::getUserAgent());
}

TEST(RyUriTest, CopiesAreIndependent)
{
    auto first = std::make_unique<RyUri>(UnicodeString(u"/tmp/doc.fo"), KwUri::URISTR_FILEPATH);
    RyUri copy(*first);
    RyUri assigned;
    assigned = *first;
    // The text is saved before the source is overwritten and destroyed, since both copies are
    // compared with it afterwards.
    UnicodeString text = first->toString();
    *first = RyUri(UnicodeString(u"/other/x.xml"), KwUri::URISTR_FILEPATH);
    first.reset();
    EXPECT_EQ(text, copy.toString());
    EXPECT_EQ(text, assigned.toString());
    EXPECT_TRUE(RyUri().isEmpty());

    // A RyUri is a KwUri and is made from one.
    const KwUri& asBase = copy;
    RyUri fromBase(asBase);
    EXPECT_EQ(text, fromBase.toString());
}

TEST(RyUriTest, ResolvesOnlyWithBase)
{
    RyUri base(UnicodeString(u"/data/in/doc.fo"), KwUri::URISTR_FILEPATH);
    RyUri resolved(base, u"img/a.png", KwUri::URISTR_URI);
    // The relative path replaces the last segment of the base: "doc.fo" gives way to "img/a.png"
    // under /data/in/.
    EXPECT_EQ(UnicodeString(u"/data/in/img/a.png"), resolved.getLocalPath());
    RyUri relative(UnicodeString(u"img/a.png"), KwUri::URISTR_URI);
    EXPECT_EQ(UnicodeString(u"img/a.png"), relative.toString());
}

TEST(RyUriTest, GetStreamOpensFilesAndAnswersNullOtherwise)
{
    std::string path = testing::TempDir() + "ryuri-test.txt";
    {
        // The inner scope closes the file, so its content is flushed before it is read back.
        std::ofstream f(path, std::ios::binary);
        f << "content";
    }
    RyUri uri(UnicodeString::fromUTF8(path), KwUri::URISTR_FILEPATH);
    for (bool defaults : { true, false }) {
        std::unique_ptr<std::istream> in = defaults ? uri.getStream() : uri.getStream(nullptr, nullptr, false);
        ASSERT_TRUE(in);
        std::string s;
        *in >> s;
        EXPECT_EQ("content", s);
    }
    // Each stream was destroyed at the end of its loop pass; Windows commonly refuses to delete a
    // file that is still open.
    std::remove(path.c_str());

    RyUri missing(UnicodeString::fromUTF8(path + ".missing"), KwUri::URISTR_FILEPATH);
    EXPECT_FALSE(missing.getStream());
    UnicodeString error;
    EXPECT_FALSE(missing.getStream(nullptr, &error, false));
    // A missing file gives a null stream, and the error text is filled in when a string is passed
    // for it.
    EXPECT_FALSE(error.isEmpty());
}
