/*
 * Exercises the pl_Action_* calls by creating actions, attaching them to one another or to
 * triggers, and comparing the resulting PDF text exactly. Creating an action yields a handle, and
 * an action reaches the file only once something uses it. The first and third tests therefore put
 * actions to use, close the document and then look objects up by number. The refusal test reads
 * return codes and messages, and the last one reads the output stream without closing. Each test
 * builds its own document, so handles start at 1 again.
 */
#include "PdfAdditionalActions.h"
#include "PdfAnnotTestDoc.h"
#include "PdfBasicException.h"
#include "PdfPageDoc.h"

#include <RynPdfOut/PdfInteractiveLib.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The action of handle, written at close.
int32_t objectOf(C_Pdf* doc, unsigned int handle)
{
    // Zero covers both an unknown handle and an action that was never used, so a zero result alone
    // does not tell them apart.
    PdfActionNode* root = doc->actionTree->root(handle);
    return root ? root->objectNumber : 0;
}

// Each kind's dictionary, byte for byte once blanks are squeezed; the cases
// where encoding or numbers go wrong first.
TEST(PdfActionsTest, DictionariesOfEveryKind)
{
    // Must outlive the table below, because the submit and reset cases capture it by reference.
    const char16_t* fields[] = {u"name", u"mail"};
    // create receives the document as an argument, so the table can be built before the document
    // exists; what labels failures.
    struct Case {
        const char* what;
        std::function<PL_ERROR(C_Pdf*, unsigned int&)> create;
        const char* expected;
    };
    // Text strings, URIs and names are escaped differently. In the URI, U+00FC becomes the UTF-8
    // bytes C3 BC, written as octal 303 and 274, while the blank in a named action becomes
    // hexadecimal #20. Doubled backslashes here are single ones in the file.
    const Case cases[] = {
        {"empty script writes S alone",
            [](C_Pdf* d, unsigned int& h) { return pl_Action_CreateJavaScript(d, PL_ActionJspTD {u""}, h); },
            "<< /S /JavaScript >>"},
        {"script", [](C_Pdf* d, unsigned int& h) { return pl_Action_CreateJavaScript(d, PL_ActionJspTD {u"app.alert(1)"}, h); },
            "<< /S /JavaScript /JS (app.alert\\(1\\)) >>"},
        {"name in UTF-16",
            [](C_Pdf* d, unsigned int& h) {
                // U+03A9 is the bytes 03 A9 in UTF-16. After the FE FF mark, 03 stays raw and A9,
                // which is 169, is written as octal 251. The name wins, so the destination beside
                // it leaves no trace.
                return pl_Action_CreateGoto(d, PL_ActionGotoTD {u"\u03A9", {2, {0, 0, 0, 0}, 1}}, h);
            },
            "<< /S /GoTo /D (\xFE\xFF\x03\\251) >>"},
        {"empty name takes the destination",
            [](C_Pdf* d, unsigned int& h) {
                // Within the same document the page is an object reference: page 2 comes out as 4
                // 0 R. That number depends on the order in which objects are allocated, so a
                // change there shifts this expectation.
                return pl_Action_CreateGoto(d, PL_ActionGotoTD {u"", {3, {700, 0, 0, 0}, 2}}, h);
            },
            "<< /S /GoTo /D [ 4 0 R /FitH 700 ] >>"},
        {"page 3 of another file is index 2",
            [](C_Pdf* d, unsigned int& h) {
                // A page of another file has no object number here, so it is written as a
                // zero-based index, 3 becoming 2. The null name selects the destination, as the
                // empty one does in the next case.
                return pl_Action_CreateGotoR(d, PL_ActionGotoRTD {u"other.pdf", nullptr, {2, {0, 0, 0, 0}, 3}, true}, h);
            },
            "<< /S /GoToR /F (other.pdf) /D [ 2 /Fit ] /NewWindow true >>"},
        {"page 0 of another file is index 0",
            [](C_Pdf* d, unsigned int& h) {
                // Page 0 stays at index 0 instead of dropping to -1.
                return pl_Action_CreateGotoR(d, PL_ActionGotoRTD {u"o.pdf", u"", {2, {0, 0, 0, 0}, 0}, false}, h);
            },
            "<< /S /GoToR /F (o.pdf) /D [ 0 /Fit ] /NewWindow false >>"},
        {"non-ASCII URI as octal UTF-8",
            [](C_Pdf* d, unsigned int& h) { return pl_Action_CreateUri(d, PL_ActionUriTD {u"http://x.example/\u00FC", true}, h); },
            "<< /S /URI /URI (http://x.example/\\303\\274) /IsMap true >>"},
        {"named action with a blank",
            [](C_Pdf* d, unsigned int& h) { return pl_Action_CreateNamed(d, PL_ActionNamedTD {u"Next Page"}, h); },
            "<< /S /Named /N /Next#20Page >>"},
        {"negative movie operation",
            [](C_Pdf* d, unsigned int& h) {
                // 0xFFFFFFFE is 2 below 2^32, so read as a signed 32-bit number it is -2, which is
                // the form expected in the file.
                tag_PL_ActionMovieTD movie {u"clip", 0xFFFFFFFEu};
                return pl_Action_CreateMovie(d, movie, h);
            },
            "<< /S /Movie /T (clip) /Operation -2 >>"},
        {"sound",
            [](C_Pdf* d, unsigned int& h) {
                // One half is exact in binary, so the volume prints without rounding digits.
                // Repeat differs from the flags on either side, so swapping it with a neighbour
                // would show.
                tag_PL_ActionSoundTD sound {u"a.wav", 0.5f, true, false, true};
                return pl_Action_CreateSound(d, sound, h);
            },
            "<< /S /Sound /Volume 0.5 /Sound (a.wav) /Synchronous true /Repeat false /Mix true >>"},
        {"launch has no new-window entry",
            [](C_Pdf* d, unsigned int& h) { return pl_Action_CreateLaunch(d, PL_ActionLaunchTD {u"run.sh", true}, h); },
            "<< /S /Launch /F (run.sh) >>"},
        {"import data",
            [](C_Pdf* d, unsigned int& h) { return pl_Action_CreateImpData(d, PL_ActionImpDataTD {u"data.fdf"}, h); },
            "<< /S /ImportData /F (data.fdf) >>"},
        {"hide",
            [](C_Pdf* d, unsigned int& h) { return pl_Action_CreateSHField(d, PL_ActionSHFieldTD {u"f1", true}, h); },
            "<< /S /Hide /T (f1) /H true >>"},
        {"submit with fields",
            [&](C_Pdf* d, unsigned int& h) {
                // The 2 is the number of fields and the 4 the flags. The reset case below passes
                // the same array with a count of 1, so only the first name is written.
                return pl_Action_CreateSubmitForm(d, PL_ActionSubmitFormTD {u"http://x/s", fields, 2, 4}, h);
            },
            "<< /S /SubmitForm /F << /FS /URL /F (http://x/s) >> /Flags 4 /Fields [ (name) (mail) ] >>"},
        {"submit without fields keeps an empty list",
            [](C_Pdf* d, unsigned int& h) {
                return pl_Action_CreateSubmitForm(d, PL_ActionSubmitFormTD {u"u", nullptr, 0, 0}, h);
            },
            "<< /S /SubmitForm /F << /FS /URL /F (u) >> /Flags 0 /Fields [ ] >>"},
        {"reset",
            [&](C_Pdf* d, unsigned int& h) { return pl_Action_CreateResetForm(d, PL_ActionResetFormTD {fields, 1, 1}, h); },
            "<< /S /ResetForm /Flags 1 /Fields [ (name) ] >>"},
        {"thread",
            [](C_Pdf* d, unsigned int& h) { return pl_Action_CreateThread(d, PL_ActionThreadTD {u"book.pdf", 2, 5}, h); },
            "<< /S /Thread /F (book.pdf) /D 2 /B 5 >>"},
    };
    // The pages must exist before the actions are made, since a destination in this document has
    // to resolve to a page object.
    AnnotDoc d;
    for (int i = 0; i < 3; ++i) {
        d.page();
        d.closePage();
    }
    std::vector<unsigned int> handles;
    for (const Case& c : cases) {
        unsigned int handle = 0;
        // A failed creation ends the test here, which keeps handles and cases aligned index by
        // index for the comparison after close.
        ASSERT_EQ(c.create(d.doc, handle), 0) << c.what;
        // Compared before the push, so the first case expects 0 + 1 = 1 and each later one the
        // next number.
        EXPECT_EQ(handle, handles.size() + 1) << c.what;
        // Without this the action would get no object, and the lookup after close would find
        // nothing to compare.
        EXPECT_EQ(d.doc->useAction(handle), 0) << c.what;
        handles.push_back(handle);
    }
    d.close();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(d.object(objectOf(d.doc, handles[i])), cases[i].expected) << cases[i].what;
    // The comparisons above see one object at a time; this check takes the whole PDF.
    EXPECT_QPDF_ACCEPTS(d.pdf, "action-kinds");
}

TEST(PdfActionsTest, RequiredFieldsAndRefusals)
{
    AnnotDoc d;
    // Null is in the name field, the one under test; the other values are ordinary, so the refusal
    // can only come from the name.
    tag_PL_ActionSoundTD sound {nullptr, 1, false, false, false};
    tag_PL_ActionMovieTD movie {nullptr, 0};
    const char16_t* one[] = {u"f"};
    struct Case {
        const char* what;
        std::function<PL_ERROR(unsigned int&)> create;
        PL_ERROR code;
    };
    // Most cases pass null for a required string. The GoToR case supplies a destination name,
    // which shows that the file is what it cannot do without; submit is satisfied by either a URL
    // or fields.
    const Case cases[] = {
        {"uri", [&](unsigned int& h) { return pl_Action_CreateUri(d.doc, PL_ActionUriTD {nullptr, false}, h); }, 3324},
        {"goto needs nothing",
            [&](unsigned int& h) { return pl_Action_CreateGoto(d.doc, PL_ActionGotoTD {nullptr, {2, {}, 1}}, h); }, 0},
        {"gotor", [&](unsigned int& h) { return pl_Action_CreateGotoR(d.doc, PL_ActionGotoRTD {nullptr, u"n", {}, false}, h); },
            3324},
        {"named", [&](unsigned int& h) { return pl_Action_CreateNamed(d.doc, PL_ActionNamedTD {nullptr}, h); }, 3324},
        {"named too long",
            [&](unsigned int& h) {
                // 43 characters would fit PDF's 127-byte limit for names, but each blank is
                // written as #20, making 3 * 43 = 129. The string is a local of the lambda because
                // the struct holds only a pointer into it during the call.
                const std::u16string name(43, u' ');
                return pl_Action_CreateNamed(d.doc, PL_ActionNamedTD {name.c_str()}, h);
            },
            3361},
        {"script", [&](unsigned int& h) { return pl_Action_CreateJavaScript(d.doc, PL_ActionJspTD {nullptr}, h); }, 3324},
        {"import", [&](unsigned int& h) { return pl_Action_CreateImpData(d.doc, PL_ActionImpDataTD {nullptr}, h); }, 3324},
        {"sound", [&](unsigned int& h) { return pl_Action_CreateSound(d.doc, sound, h); }, 3324},
        {"movie", [&](unsigned int& h) { return pl_Action_CreateMovie(d.doc, movie, h); }, 3324},
        {"launch", [&](unsigned int& h) { return pl_Action_CreateLaunch(d.doc, PL_ActionLaunchTD {nullptr, false}, h); }, 3324},
        {"hide", [&](unsigned int& h) { return pl_Action_CreateSHField(d.doc, PL_ActionSHFieldTD {nullptr, false}, h); }, 3324},
        {"submit with neither",
            [&](unsigned int& h) { return pl_Action_CreateSubmitForm(d.doc, PL_ActionSubmitFormTD {nullptr, nullptr, 0, 0}, h); },
            3324},
        {"submit with fields alone",
            [&](unsigned int& h) { return pl_Action_CreateSubmitForm(d.doc, PL_ActionSubmitFormTD {nullptr, one, 1, 0}, h); },
            0},
        {"reset without fields",
            [&](unsigned int& h) { return pl_Action_CreateResetForm(d.doc, PL_ActionResetFormTD {nullptr, 0, 0}, h); }, 3324},
        {"thread", [&](unsigned int& h) { return pl_Action_CreateThread(d.doc, PL_ActionThreadTD {nullptr, 0, 0}, h); }, 3324},
    };
    // Moves on only after a success: goto gets 1 and submit with fields alone gets 2, despite the
    // refusals between them.
    unsigned int expectedHandle = 1;
    for (const Case& c : cases) {
        // A value that no successful call here returns, so an untouched handle is recognisable
        // after a refusal.
        unsigned int handle = 99;
        EXPECT_EQ(c.create(handle), c.code) << c.what;
        // A refused call hands no handle out and uses up none.
        EXPECT_EQ(handle, c.code ? 99u : expectedHandle) << c.what;
        expectedHandle += c.code ? 0 : 1;
    }
    // Only handles 1 and 2 exist by now. The same unknown handle gives different codes for use and
    // for reference, and each message is read before the next failing call can replace it.
    EXPECT_EQ(d.doc->useAction(77), 3222);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Invalid Parent Action Error");
    PdfObjRef ref;
    EXPECT_EQ(d.doc->getActionReference(77, ref), 3223);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Action Tree not exist. root handle=  error value: 77");
}

// Chains are copies: the /Next entries of the used chain, objects only for
// what is used, and the refusals of a chain that cannot be made.
TEST(PdfActionsTest, ChainsAndUse)
{
    AnnotDoc d;
    d.page();
    d.closePage();
    unsigned int a = 0, b = 0, c = 0, unused = 0;
    ASSERT_EQ(pl_Action_CreateUri(d.doc, PL_ActionUriTD {u"http://a/", false}, a), 0);
    ASSERT_EQ(pl_Action_CreateNamed(d.doc, PL_ActionNamedTD {u"NextPage"}, b), 0);
    ASSERT_EQ(pl_Action_CreateJavaScript(d.doc, PL_ActionJspTD {u"c()"}, c), 0);
    ASSERT_EQ(pl_Action_CreateUri(d.doc, PL_ActionUriTD {u"http://never/", false}, unused), 0);
    // b gets c first, then b (with c) and c go under a, c's copy under the
    // root because the parent 9 is not in a's chain.
    EXPECT_EQ(pl_Action_AddAction(d.doc, b, b, c), 0);
    // The order matters: b is copied with whatever chain it has at this moment, so c had to be
    // added to it beforehand to appear below a.
    EXPECT_EQ(pl_Action_AddAction(d.doc, a, a, b), 0);
    EXPECT_EQ(pl_Action_AddAction(d.doc, a, 9, c), 0);
    // An action cannot be its own child, and this gives the same code as an unknown child. An
    // unknown root, tried further down, has a code of its own.
    EXPECT_EQ(pl_Action_AddAction(d.doc, a, a, a), 3220);
    EXPECT_EQ(pl_Action_AddAction(d.doc, a, a, 42), 3220);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Invalid Child Acroform Error");
    EXPECT_EQ(pl_Action_AddAction(d.doc, 42, a, b), 3221);
    // Making a the open action is what puts it to use, together with the copies chained below it.
    EXPECT_EQ(pl_PutOpenActionByHandle(d.doc, a), 0);
    d.close();

    PdfActionNode* root = d.doc->actionTree->root(a);
    // The children are indexed next, so a wrong count must stop the test. Two also proves that the
    // refused additions left nothing behind.
    ASSERT_EQ(root->children.size(), 2u);
    const int32_t bCopy = root->children[0]->objectNumber;
    const int32_t cUnderB = root->children[0]->children[0]->objectNumber;
    const int32_t cUnderA = root->children[1]->objectNumber;
    // With two children /Next is an array in the order they were added; a single child, as under
    // the copy of b, is a bare reference without brackets.
    EXPECT_EQ(d.object(root->objectNumber), "<< /S /URI /URI (http://a/) /IsMap false /Next [ "
            + std::to_string(bCopy) + " 0 R " + std::to_string(cUnderA) + " 0 R ] >>");
    EXPECT_EQ(d.object(bCopy), "<< /S /Named /N /NextPage /Next " + std::to_string(cUnderB) + " 0 R >>");
    EXPECT_EQ(d.object(cUnderB), "<< /S /JavaScript /JS (c\\(\\)) >>");
    EXPECT_EQ(d.object(cUnderA), "<< /S /JavaScript /JS (c\\(\\)) >>");
    // b and c themselves were not used: only the three copies and a are
    // written, the unused URI nowhere.
    EXPECT_EQ(objectOf(d.doc, b), 0);
    // Counting over the whole file catches stray objects that lookups by number would miss.
    EXPECT_EQ(occurrences(d.pdf, "/S /JavaScript"), 2u);
    EXPECT_EQ(occurrences(d.pdf, "/S /Named"), 1u);
    EXPECT_EQ(d.pdf.find("never"), std::string::npos);
    EXPECT_NE(d.pdf.find("/OpenAction " + std::to_string(root->objectNumber) + " 0 R"), std::string::npos);
    EXPECT_QPDF_ACCEPTS(d.pdf, "action-chains");
}

// The /AA entry lists triggers in their order; one action on two triggers
// is one object referred to twice; a handle without an action writes
// nothing and says so.
TEST(PdfActionsTest, AdditionalActions)
{
    PdfPageDoc d;
    unsigned int keystroke = 0, format = 0;
    ASSERT_EQ(pl_Action_CreateJavaScript(d.doc, PL_ActionJspTD {u"k()"}, keystroke), 0);
    ASSERT_EQ(pl_Action_CreateJavaScript(d.doc, PL_ActionJspTD {u"f()"}, format), 0);
    PdfAdditionalActions none;
    // Returns what was written since the last call and empties the stream, so each check sees only
    // its own output.
    const auto take = [&] {
        std::string text = d.out.str();
        d.out.str(std::string());
        return text;
    };
    // Drops whatever setup has already written, so that the next check can expect an empty string.
    take();
    EXPECT_EQ(none.write(*d.doc), 0);
    EXPECT_EQ(take(), "");
    PdfAdditionalActions aa;
    // Set out of order on purpose: 7 comes before 6, yet the output runs 6, 7, 9 as /K, /F, /C.
    // The unset 8 leaves no entry.
    EXPECT_TRUE(aa.set(7, format));
    EXPECT_TRUE(aa.set(6, format));
    EXPECT_TRUE(aa.set(6, keystroke)); // replaces the first
    EXPECT_TRUE(aa.set(9, format));
    // 9 is accepted, while 10 and -1 lie just outside the range; the refused calls add nothing to
    // the entry compared below.
    EXPECT_FALSE(aa.set(10, format));
    EXPECT_FALSE(aa.set(-1, format));
    // Asking for the references first makes the numbers known. The write must then reuse them, not
    // allocate new objects.
    const int32_t k = d.doc->actionTree->rootReference(keystroke);
    const int32_t f = d.doc->actionTree->rootReference(format);
    EXPECT_EQ(aa.write(*d.doc), 0);
    EXPECT_EQ(take(), "/AA << /K " + std::to_string(k) + " 0 R /F " + std::to_string(f) + " 0 R /C "
            + std::to_string(f) + " 0 R >>\n");
    PdfAdditionalActions broken;
    // Handle 55 was never created. The valid action on the next trigger shows that one bad handle
    // stops the whole entry.
    broken.set(0, 55);
    broken.set(1, keystroke);
    try {
        // Failure arrives as an exception here, not as a return code, so reaching the next line
        // means the test has failed.
        broken.write(*d.doc);
        ADD_FAILURE() << "no exception";
    } catch (const BasicException& failure) {
        EXPECT_STREQ(failure.what(), "Action Tree not exist. root handle=  error value: 55");
    }
    // Not even the opening of /AA may be in the stream, since a partial dictionary would corrupt
    // the object being written.
    EXPECT_EQ(take(), "");
}

} // namespace
