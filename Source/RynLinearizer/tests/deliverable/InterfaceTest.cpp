// The interface as its callers see it, through the public header alone.

#include <RynLinearizer/RynLinearizer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

namespace {

using namespace RynLinearizer;

// A linearizer on a small stream: until the source check reads files, every
// constructor reports the source as unreadable and holds none.
struct OnStream {
    // Members are built in this order and destroyed in reverse, so the stream and the state exist
    // before the linearizer, which is given both, and outlive it. Moving the linearizer up would
    // hand it unbuilt members.
    std::istringstream input{"%PDF-1.4\n"};
    // Starts as PDFSTATE_OPENED so that the PDFSTATE_UNREADABLE expected later can only have been
    // set by the constructor.
    PDFSTATE state = PDFSTATE_OPENED;
    CRynLinearizer linearizer{input, state, nullptr};
};

// Each text must fit its array including the terminator, since strcpy checks no bounds. The
// lengths leave the terminator out: "owner" gives 5, "user" gives 4. The key length is not set
// here, so cases that depend on one set it themselves.
EncryptOptionTD withPasswords(const char* owner, const char* user)
{
    EncryptOptionTD option;
    std::strcpy(option.ownerPassword, owner);
    option.ownerPasswordLength = int32_t(std::strlen(owner));
    std::strcpy(option.userPassword, user);
    option.userPasswordLength = int32_t(std::strlen(user));
    return option;
}

TEST(LinearizerInterface, ConstructorsRefuseBadArgumentsAndHoldNoSourceYet)
{
    PDFSTATE state = PDFSTATE_OPENED;
    try {
        // The cast gives the null its type, so that the overload taking a path is the one called.
        CRynLinearizer linearizer(static_cast<const char*>(nullptr), state, nullptr);
        // FAIL ends the test at once, so the later checks run only after the expected exception.
        FAIL() << "a null path was accepted";
    } catch (PDFLinearizeErr e) {
        EXPECT_EQ(e, LINERR_BAD_DATA);
    }
    // The stream still holds a byte to read; the refusal therefore comes from its fail state and
    // not from missing content.
    std::istringstream failed("x");
    failed.setstate(std::ios::failbit);
    try {
        CRynLinearizer linearizer(failed, state, nullptr);
        FAIL() << "a failed stream was accepted";
    } catch (PDFLinearizeErr e) {
        EXPECT_EQ(e, LINERR_BAD_DATA);
    }

    const std::string forty(40, 'p');
    OnStream onStream;
    EXPECT_EQ(onStream.state, PDFSTATE_UNREADABLE);
    // Unlike a null path, a path that cannot be read raises no exception: the constructor returns
    // and reports through the state, here also with a 40-character third argument.
    CRynLinearizer onPath("/nonexistent/source.pdf", state, forty.c_str());
    EXPECT_EQ(state, PDFSTATE_UNREADABLE);
}

// One row per setter case: what the call answers on a linearizer without a
// source (whose encryption then counts as none).
struct SetterCase {
    const char* name;
    // std::function lets lambdas, each of its own type, stand in one array.
    std::function<bool(CRynLinearizer&)> call;
    bool expected;
};

// Runs each row on a linearizer of its own, so a value accepted in one case cannot influence the
// next.
TEST(LinearizerInterface, SettersCheckTheirValues)
{
    // Static, so the lambdas can name it without capturing it and its address stays valid after
    // the call.
    static DisplayPos position;
    // The URI rows vary one thing at a time. Length 0 is refused although the text is "4F", so the
    // stated length counts. "4G" is refused with a last field of 1 and accepted with 0, so its
    // digits are checked only in the hexadecimal form.
    const SetterCase cases[] = {
        {"URI base of length 0", [](CRynLinearizer& l) { return l.SetUriEntry(URIEntry{"4F", 0, 1}); }, false},
        {"hexadecimal URI base 4G", [](CRynLinearizer& l) { return l.SetUriEntry(URIEntry{"4G", 2, 1}); }, false},
        {"hexadecimal URI base 4F", [](CRynLinearizer& l) { return l.SetUriEntry(URIEntry{"4F", 2, 1}); }, true},
        {"literal URI base 4G", [](CRynLinearizer& l) { return l.SetUriEntry(URIEntry{"4G", 2, 0}); }, true},
        {"null display position", [](CRynLinearizer& l) { return l.SetDisplayPos(nullptr); }, false},
        {"display position", [](CRynLinearizer& l) { return l.SetDisplayPos(&position); }, true},
        {"viewer preferences with 3 copies",
         [](CRynLinearizer& l) {
             ViewPreference p;
             p.numCopies = 3;
             return l.SetViewPrefer(p);
         },
         true},
        {"equal user and owner passwords",
         [](CRynLinearizer& l) { return l.SetDestEncryptOption(withPasswords("same", "same")); }, false},
        {"key length 32",
         [](CRynLinearizer& l) {
             // The passwords differ, so the refusal of 32 cannot come from the rule against equal
             // ones; 128 with the same passwords passes below.
             EncryptOptionTD option = withPasswords("owner", "user");
             option.keyLength = 32;
             return l.SetDestEncryptOption(option);
         },
         false},
        {"key length 257",
         [](CRynLinearizer& l) {
             // The same passwords again, this time with a length that is refused for being too
             // large.
             EncryptOptionTD option = withPasswords("owner", "user");
             option.keyLength = 257;
             return l.SetDestEncryptOption(option);
         },
         false},
        {"password check switched off",
         [](CRynLinearizer& l) {
             EncryptOptionTD option = withPasswords("owner", "user");
             option.noPasswordCheck = 1;
             return l.SetDestEncryptOption(option);
         },
         false},
        {"distinct passwords, 128 bits",
         [](CRynLinearizer& l) {
             EncryptOptionTD option = withPasswords("owner", "user");
             option.keyLength = 128;
             return l.SetDestEncryptOption(option);
         },
         true},
        {"the source's own encryption",
         [](CRynLinearizer& l) {
             // The setter runs only if the getter succeeds. Without a source the getter yields
             // method 0 and key length 0, so this row also shows that a length of 0 passes when
             // nothing is encrypted, whereas 32 is refused above.
             EncryptOptionTD source;
             return l.GetEncryptOption(source) && l.SetDestEncryptOption(source);
         },
         true},
        {"permission flags, 128 bits",
         [](CRynLinearizer& l) {
             // This structure gets its passwords as terminated strings only; the test passes no
             // lengths with them.
             EncryptionTD flags;
             flags.noPrint = 1;
             flags.keyLength = 128;
             std::strcpy(flags.ownerPassword, "owner");
             return l.SetEncryptionTD(flags);
         },
         true},
        {"permission flags with equal passwords",
         [](CRynLinearizer& l) {
             // The key length is the 128 accepted in the row above, which leaves the equal
             // passwords as the reason to refuse.
             EncryptionTD flags;
             flags.keyLength = 128;
             std::strcpy(flags.ownerPassword, "pw");
             std::strcpy(flags.userPassword, "pw");
             return l.SetEncryptionTD(flags);
         },
         false},
        {"first page", [](CRynLinearizer& l) { return l.SetFirstPage(3); }, true},
    };
    for (const SetterCase& c : cases) {
        OnStream on;
        // EXPECT lets the remaining rows run after a mismatch, and the name tells which row it
        // was.
        EXPECT_EQ(c.call(on.linearizer), c.expected) << "case: " << c.name;
    }
}

TEST(LinearizerInterface, GettersWithoutASource)
{
    OnStream on;
    CRynLinearizer& l = on.linearizer;
    PDFPageLayout layout = PL_TWO_PAGE_LEFT;
    EXPECT_FALSE(l.GetPageLayout(layout));
    PDFPageMode mode = PM_FULL_SCREEN;
    EXPECT_FALSE(l.GetPageMode(mode));
    URIEntry uri;
    EXPECT_FALSE(l.GetUriEntry(uri));
    PdfInfoDic info;
    EXPECT_FALSE(l.GetSourceInfoDic(info));
    // A setter among the getters, because it too answers false as long as there is no source.
    EXPECT_FALSE(l.SetDestInfoDic(info));
    SFileInfo fileInfo;
    EXPECT_FALSE(l.GetSourceFileInfo(fileInfo));
    EXPECT_FALSE(l.GetObjectCompress());
    EXPECT_EQ(l.GetEncryptState(), PW_NOT_CHECKED);
    unsigned page = 7;
    // This getter has no false to return for a missing source; it throws, so the call needs a try
    // block.
    try {
        l.GetFirstPage(page);
        FAIL() << "GetFirstPage answered without a source";
    } catch (PDFLinearizeErr e) {
        EXPECT_EQ(e, LINERR_BAD_DATA);
    }

    // The encryption of no source: nothing encrypted, no passwords.
    EncryptOptionTD option;
    // ASSERT and not EXPECT: the checks below read the structure and mean nothing if it was not
    // filled.
    ASSERT_TRUE(l.GetEncryptOption(option));
    EXPECT_EQ(option.cryptMethod, 0);
    EXPECT_EQ(option.keyLength, 0);
    // In two's complement -1 has every bit set, so no permission reads as denied and both print
    // flags below come out as 0.
    EXPECT_EQ(option.permissions, -1);
    EXPECT_EQ(option.ownerPasswordLength, 0);
    EncryptionTD flags;
    ASSERT_TRUE(l.GetEncryptionTD(flags));
    EXPECT_EQ(flags.noPrint, 0); // P -1 allows everything
    EXPECT_EQ(flags.noPrintHighQuality, 0);
}

// Only the comment mode is read back, before and after the change. For the other options the test
// shows that the calls return without throwing.
TEST(LinearizerInterface, OptionsAreKept)
{
    OnStream on;
    CRynLinearizer& l = on.linearizer;
    EXPECT_FALSE(l.GetOutputCommentMode());
    l.SetOutputCommentMode(true);
    EXPECT_TRUE(l.GetOutputCommentMode());
    for (const char* version : {"%PDF-1.8", "1.5", "%PDF-1.4 ", "%PDF-1.7", ""})
        l.SetPDFVersion(version);
    // Null has a call of its own because the braced list above must deduce a single element type,
    // and nullptr next to string literals would not compile.
    l.SetPDFVersion(nullptr);
    l.SetPageLayout(PL_TWO_PAGE_RIGHT);
    l.SetPageMode(PM_USE_ATTACHMENTS);
    l.SetObjectCompress(true);
}

TEST(LinearizerInterface, AFailedRunLeavesTheObjectSpent)
{
    OnStream on;
    try {
        on.linearizer.DoLinearizePDF(static_cast<const char*>(nullptr));
        FAIL() << "a run with a null path answered";
    } catch (PDFLinearizeErr e) {
        EXPECT_EQ(e, LINERR_BAD_DATA);
    }
    // Only the destructor follows (at the end of the scope).
    OnStream other;
    std::ostringstream out;
    try {
        // The output stream is usable, so the exception is due to the missing source alone.
        other.linearizer.DoLinearizePDF(&out);
        FAIL() << "a run without a source answered";
    } catch (PDFLinearizeErr e) {
        EXPECT_EQ(e, LINERR_BAD_DATA);
    }
}

} // namespace
