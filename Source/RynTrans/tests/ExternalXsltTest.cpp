// The filter's ways through outside programs: the external XSLT processor
// and the template tool, with a small script standing in for both.
#include <RynTrans/RynTransFo.h>

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

using namespace RynTrans;
using namespace KwCommonNS;

namespace {

std::string utf8(const icu::UnicodeString& u)
{
    std::string s;
    u.toUTF8String(s);
    return s;
}

icu::UnicodeString u8(const std::string& s)
{
    return icu::UnicodeString::fromUTF8(s);
}

const std::string kData = OYL_TEST_DATA_DIR "/xslt/";

class ExternalXsltTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("ext-xslt-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // The stand-in: writes its arguments and two warnings to standard
        // error unless told to be quiet, copies the document to the output
        // unless told to leave it empty or to name the style sheet it got.
        std::ofstream(dir_ / "proc.sh") << "#!/bin/sh\n"
                                           "mode=$1; shift\n"
                                           "[ \"$mode\" = name ] && { echo \"<used href='$2'/>\" > \"$3\"; exit 0; }\n"
                                           "[ \"$mode\" = quiet ] || { echo 'warning: one' >&2; echo 'warning: two' >&2; }\n"
                                           "[ \"$mode\" = empty ] && { echo 'nothing to do' >&2; exit 0; }\n"
                                           "echo \"$*\" > \"$3.args\"\n"
                                           "cp \"$1\" \"$3\"\n";
        formatter_ = RynEngine::Formatter::create(RynEngine::Formatter::FORMATTER_XSLFO, nullptr);
        filter_.setFormatter(formatter_.get());
        output_ = (dir_ / "out.fo").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    RynEngine::XSLTSettings& xslt() { return *formatter_->getSettings()->getXSLTSettings(); }
    void useCommand(const std::string& mode)
    {
        xslt().setUseMSXML(false);
        xslt().setCommand(u8("sh " + (dir_ / "proc.sh").string() + " " + mode + " %1 %2 %3 %param"));
    }
    int32_t codeOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const KwError& e) {
            lastMessage_ = utf8(e.getMessage());
            return e.getErrorCode();
        }
        return 0;
    }
    std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir_;
    KwPtr<RynEngine::Formatter> formatter_;
    RynTransFo filter_;
    std::string output_;
    std::string lastMessage_;
};

} // namespace

TEST_F(ExternalXsltTest, ProcessorResultsAndFailures)
{
    const icu::UnicodeString doc = u8(kData + "report.xml");
    const icu::UnicodeString sheet = u8(kData + "report.xsl");
    xslt().setParamOption(u"--stringparam %p %v");
    xslt().setParam(u"b", u"2");
    xslt().setParam(u"a", u"1");

    // Accepted with warnings: one 9103 holding exactly them.
    useCommand("talk");
    EXPECT_EQ(utf8(filter_.getExternalXslt()).rfind("sh ", 0), 0u);
    ASSERT_EQ(codeOf([&] { filter_.xslTransform(doc, sheet, u8(output_), u""); }), 0);
    EXPECT_EQ(read(output_), read(kData + "report.xml"));
    EXPECT_EQ(read(output_ + ".args"),
        kData + "report.xml " + kData + "report.xsl " + output_ + " --stringparam a 1 --stringparam b 2\n");
    const KwError said = formatter_->popError();
    EXPECT_EQ(said.getErrorCode(), XSLTERR_PROCESSOR_MESSAGE);
    EXPECT_EQ(utf8(said.getMessage()), "warning: one\nwarning: two");
    EXPECT_FALSE(formatter_->hasError());

    // Quiet: nothing queued.
    std::filesystem::remove(output_);
    useCommand("quiet");
    ASSERT_EQ(codeOf([&] { filter_.xslTransform(doc, sheet, u8(output_), u""); }), 0);
    EXPECT_FALSE(formatter_->hasError());

    // An empty output: 8206 with what the processor said.
    std::filesystem::remove(output_);
    useCommand("empty");
    EXPECT_EQ(codeOf([&] { filter_.xslTransform(doc, sheet, u8(output_), u""); }),
        XSLTERR_EXTERNAL_FAILED);
    EXPECT_NE(lastMessage_.find("nothing to do"), std::string::npos) << lastMessage_;

    // A missing program: 8202 naming it.
    xslt().setCommand(u"no-such-xslt-program %1 %2 %3");
    EXPECT_EQ(codeOf([&] { filter_.xslTransform(doc, sheet, u8(output_), u""); }),
        XSLTERR_CANNOT_EXECUTE);
    EXPECT_NE(lastMessage_.find("no-such-xslt-program"), std::string::npos) << lastMessage_;

    // No style sheet anywhere, with a command: 8194.
    EXPECT_EQ(codeOf([&] { filter_.xslTransform(doc, u"", u8(output_), u""); }), XSLTERR_NO_STYLESHEET);

    // While the settings choose the in-process processor the command is
    // not used.
    xslt().setUseMSXML(true);
    EXPECT_TRUE(filter_.getExternalXslt().isEmpty());
}

TEST_F(ExternalXsltTest, TemplatesRunTheTemplateTool)
{
    const icu::UnicodeString doc = u8(kData + "report.xml");
    const icu::UnicodeString tpl = u8(kData + "report.tpl");
    // An external XSLT command does not run templates.
    useCommand("quiet");
    EXPECT_EQ(codeOf([&] { filter_.xslTransform(doc, tpl, u8(output_), u""); }), XSLTERR_INVALID_XSL);
    formatter_->getSettings()->getTPLSettings()->setCommand(
        u8("sh " + (dir_ / "proc.sh").string() + " quiet %1 %2 %3"));
    ASSERT_EQ(codeOf([&] { filter_.xslTransform(doc, tpl, u8(output_), u""); }), 0);
    EXPECT_EQ(read(output_), read(kData + "report.xml"));
    // The filter's own template command comes first.
    filter_.setFormwright(u"no-such-template-tool %1 %2 %3");
    EXPECT_EQ(codeOf([&] { filter_.xslTransform(doc, tpl, u8(output_), u""); }), XSLTERR_CANNOT_EXECUTE);
}

TEST_F(ExternalXsltTest, ParsedDocumentsHandTheirOwnStyleSheetToTheProcessor)
{
    // A parsed document without a style sheet: its instructions are tried
    // through the processor, not alternates first; a candidate that fails
    // gives way to the next, and when all fail the first failure stands.
    for (const char* name : { "main.xsl", "alt.xsl" })
        std::ofstream(dir_ / name) << "<xsl:stylesheet version='1.0' "
                                      "xmlns:xsl='http://www.w3.org/1999/XSL/Transform'/>\n";
    const struct {
        const char* document;
        const char* used; // the style sheet the processor got
        int32_t code; // else the error
        const char* said;
    } rows[] = {
        { "<?xml-stylesheet href='alt.xsl' alternate='yes' title='a'?><?xml-stylesheet href='main.xsl'?>"
          "<r xmlns='urn:example:report'/>",
            "main.xsl", 0, "" },
        { "<?xml-stylesheet href='missing.xsl'?><?xml-stylesheet href='alt.xsl' alternate='yes' title='a'?>"
          "<r xmlns='urn:example:report'/>",
            "alt.xsl", 0, "" },
        { "<?xml-stylesheet href='missing.xsl'?><?xml-stylesheet href='gone.xsl'?><r xmlns='urn:example:report'/>",
            nullptr, XSLTERR_CANNOT_LOAD_FILE, "missing.xsl" },
        { "<?xml-stylesheet href='main.css' type='text/css'?><r xmlns='urn:example:report'/>", nullptr,
            XSLTERR_NO_STYLESHEET, "" },
        { "<r xmlns='urn:example:report'><?xml-stylesheet href='main.xsl'?></r>", nullptr,
            XSLTERR_NO_STYLESHEET, "" },
    };
    useCommand("name");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.document);
        const std::string path = (dir_ / "doc.xml").string();
        std::ofstream(path) << row.document;
        KwPtr<KwDocument> document(new KwDocument());
        document->load(u8(path));
        KwPtr<KwDocument> result;
        EXPECT_EQ(codeOf([&] { result = filter_.xslTransform(document.get(), nullptr); }), row.code);
        if (row.used) {
            ASSERT_TRUE(result);
            std::ostringstream text;
            result->save(text);
            EXPECT_NE(text.str().find((dir_ / row.used).string()), std::string::npos) << text.str();
        } else {
            EXPECT_NE(lastMessage_.find(row.said), std::string::npos) << lastMessage_;
        }
    }
}
