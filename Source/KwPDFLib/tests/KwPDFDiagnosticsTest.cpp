/*
 * Drives the error reporting of KwPDFImpl and checks what reaches a listener, what is returned and
 * what is thrown. A test hands the document a callback and a user pointer, mostly record with a
 * Recorder, then reports codes and compares the stored errors with a table. While a callback runs,
 * a second thread probes the diagnostics lock, because a listener must be called without it.
 * Errors surface as exceptions, warnings go to the listener, and the listener's answer or the
 * warning cap can turn a warning into an interruption.
 */
#include "document/KwPDFImpl.h"

#include "PdfTestSupport.h"

#include <KwCommon/KwLock.h>
#include <KwCommon/KwName.h>
#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace KwPDFNS;

namespace {

using KwPDFTest::utf8;

// What a listener saw, and what it answers.
struct Recorder {
    // The errors in order of delivery; answer is what the callback returns, and true asks for the
    // work to stop. lockFreeDuringCall starts true and one failed probe makes it false for good.
    // checkLock turns the probe off where its cost matters.
    std::vector<KwPDFError> seen;
    bool answer = false;
    bool checkLock = true;
    bool lockFreeDuringCall = true;
};

// Whether another thread can take the diagnostics lock now (the lock is
// re-entrant, so the calling thread itself would always get it).
bool lockIsFree()
{
    bool free = false;
    // The thread is joined before free is read, so the plain bool needs no synchronisation.
    // tryLock returns at once instead of waiting, and the unlock happens on the thread that took
    // the lock.
    std::thread([&] {
        free = KwPDFImpl::diagnosticsLock().tryLock();
        if (free)
            KwPDFImpl::diagnosticsLock().unlock();
    }).join();
    return free;
}

// The user pointer must be a Recorder that outlives its registration. The error is copied, so the
// tests can look at it after the report has ended.
bool record(const KwPDFError& error, void* user)
{
    auto* r = static_cast<Recorder*>(user);
    r->seen.push_back(error);
    if (r->checkLock)
        r->lockFreeDuringCall = r->lockFreeDuringCall && lockIsFree();
    return r->answer;
}

// The three ways a report can end: the code comes back, the reported error itself is thrown, or
// PDFE_InterruptProcess is thrown in its place.
enum class Outcome { Returned, ThrownItself, Interrupted };

TEST(KwPDFDiagnosticsTest, DeliveryByCodeFlagAndAnswer)
{
    struct Case {
        int32_t code;
        bool quiet;
        bool answer;
        Outcome outcome;
        size_t listenerCalls;
        const char* why;
    };
    // The rows mark the borders of the ranges: 1 to 1023 are errors and thrown, 1024 and above as
    // well as negative codes are warnings, 0 is success. Errors do not go through the listener, so
    // their call count is 0. Quiet silences warnings together with their interruption, but not
    // errors.
    static constexpr Case cases[] = {
        { 0, false, true, Outcome::Returned, 0, "success is never delivered" },
        { 1, false, false, Outcome::ThrownItself, 0, "the lowest error" },
        { 4, false, false, Outcome::ThrownItself, 0, "an error without a template" },
        { 232, false, false, Outcome::ThrownItself, 0, "an error" },
        { 1023, false, false, Outcome::ThrownItself, 0, "the highest error" },
        { 1024, false, false, Outcome::Returned, 1, "the lowest warning" },
        { 2501, false, false, Outcome::Returned, 1, "a lesser warning" },
        { -5, false, false, Outcome::Returned, 1, "negative codes are warnings" },
        { 2501, false, true, Outcome::Interrupted, 1, "the listener stops the work" },
        { -5, false, true, Outcome::Interrupted, 1, "also for a negative code" },
        { 1048, true, true, Outcome::Returned, 0, "quiet: no delivery, no interruption" },
        { 232, true, false, Outcome::ThrownItself, 0, "quiet: errors are still thrown" },
        { 0, true, false, Outcome::Returned, 0, "quiet success" },
    };
    for (const Case& c : cases) {
        Recorder r;
        r.answer = c.answer;
        KwPDFImpl doc(record, &r);
        // The flag is added to the present ones, so the document keeps its other defaults.
        if (c.quiet)
            doc.setFlags(doc.flags() | KwPDFImpl::FlagQuiet);
        KwPDFError error(static_cast<KwPDFErrorCode>(c.code), 77, UnicodeString(u"x"));
        Outcome outcome = Outcome::Returned;
        try {
            EXPECT_EQ(doc.reportError(error), c.code) << c.why;
        } catch (const KwPDFError& thrown) {
            // Code 1 is also the code of an interruption, so for that row the code cannot tell the
            // two apart. Both named branches therefore exclude it, and the last branch counts a
            // thrown 1 as the error itself.
            if (thrown.code == c.code && c.code != 1) {
                outcome = Outcome::ThrownItself;
                EXPECT_EQ(thrown.message, error.message) << c.why;
            } else if (thrown.code == PDFE_InterruptProcess && c.code != 1) {
                outcome = Outcome::Interrupted;
                EXPECT_EQ(utf8(thrown.message), "Interrupt process") << c.why;
                // An interruption has its own text and offset 0; it does not take over the 77 of
                // the warning that led to it.
                EXPECT_EQ(thrown.offset, 0) << c.why;
            } else {
                outcome = thrown.code == 1 ? Outcome::ThrownItself : Outcome::Returned;
            }
        }
        EXPECT_EQ(static_cast<int>(outcome), static_cast<int>(c.outcome)) << "case " << c.code << ": " << c.why;
        // This has to be an ASSERT: the lines below index the first entry, which must exist.
        ASSERT_EQ(r.seen.size(), c.listenerCalls) << c.why;
        if (c.listenerCalls) {
            EXPECT_EQ(r.seen[0].code, c.code) << c.why;
            EXPECT_EQ(r.seen[0].message, error.message) << c.why;
            EXPECT_EQ(r.seen[0].offset, 77) << c.why;
        }
        EXPECT_TRUE(r.lockFreeDuringCall) << c.why;
        // Also holds after an exception: leaving reportError by a throw must not keep the lock.
        EXPECT_TRUE(lockIsFree()) << c.why;
    }
}

TEST(KwPDFDiagnosticsTest, WithoutListenerWarningsReturnTheirCode)
{
    KwPDFImpl doc;
    // The document passes through three states: no listener, a listener, and the listener taken
    // away again. Just the middle report may be recorded, hence the single entry at the end.
    EXPECT_EQ(doc.reportAt(PDFN_ReconstructXref, 0), PDFN_ReconstructXref);
    Recorder r;
    doc.setErrorListener(record, &r);
    doc.reportAt(PDFN_ReconstructXref, 0);
    doc.setErrorListener(nullptr, nullptr);
    doc.reportAt(PDFN_ReconstructXref, 0);
    EXPECT_EQ(r.seen.size(), 1u);
}

TEST(KwPDFDiagnosticsTest, ReportAsWarningMapsTheTwins)
{
    struct Case {
        int32_t error;
        int32_t delivered; // 0: thrown again
    };
    // The pairs follow no fixed distance (213 becomes 1131, 214 becomes 1063), so each is listed.
    // 212, 224, 232 and 1 have no warning to turn into and must come back as exceptions.
    static constexpr Case cases[] = {
        { 213, 1131 }, { 214, 1063 }, { 215, 1040 }, { 216, 1041 }, { 217, 1062 }, { 218, 1044 },
        { 219, 1066 }, { 220, 1067 }, { 221, 1068 }, { 222, 1088 }, { 223, 1083 },
        { 212, 0 }, { 224, 0 }, { 232, 0 }, { 1, 0 },
        { 1048, 1048 }, // a warning goes out as it is
    };
    for (const Case& c : cases) {
        Recorder r;
        KwPDFImpl doc(record, &r);
        KwPDFError error(static_cast<KwPDFErrorCode>(c.error), 31, UnicodeString(u"Key"), UnicodeString(u"7"));
        // Both ways out are checked. A row with 0 that returned instead of throwing would fail on
        // the entry count or on the code, and a mapped row that threw would fail in the handler.
        try {
            EXPECT_EQ(doc.reportAsWarning(error), c.delivered) << c.error;
            ASSERT_EQ(r.seen.size(), 1u) << c.error;
            EXPECT_EQ(r.seen[0].code, c.delivered) << c.error;
            EXPECT_EQ(r.seen[0].message, error.message) << c.error;
            EXPECT_EQ(r.seen[0].offset, 31) << c.error;
        } catch (const KwPDFError& thrown) {
            EXPECT_EQ(c.delivered, 0) << c.error;
            EXPECT_EQ(thrown.code, c.error);
            EXPECT_EQ(thrown.message, error.message);
            EXPECT_TRUE(r.seen.empty());
        }
    }
    // The twin keeps the error's own text: 220 reads as it did.
    Recorder r;
    KwPDFImpl doc(record, &r);
    doc.reportAsWarning(KwPDFError(PDFE_MissingOrInvalidDictionaryEntry, 9, UnicodeString(u"Pages")));
    EXPECT_EQ(utf8(r.seen.at(0).message), "@9: Missing or invalid dictionary entry: /Pages");
}

TEST(KwPDFDiagnosticsTest, RaiseOperationsMakeTheirTexts)
{
    // Warning 1102 shows all three texts: "@{0}: {3} is not called: {2} at {1}".
    Recorder r;
    KwPDFImpl doc(record, &r);
    // One template serves the whole table because its three slots show which argument went where.
    // With -4 and 17 the text reads "17 at -4", so the first argument fills {1} and the second
    // {2}. An unused slot stays empty, which explains the double blanks.
    const KwPDFErrorCode c = PDFW_OperatorNotCalled;
    struct Case {
        // The call is stored, not made, so each row reports inside the loop after the recorder was
        // emptied.
        std::function<KwPDFErrorCode()> report;
        const char* expected;
    };
    // The row with raw bytes shows their escaping: the line end becomes \n, the byte E9 its octal
    // form \351, the backslash is doubled and 07 becomes \007, while the parentheses stay as they
    // are.
    const Case cases[] = {
        { [&] { return doc.reportAt(c, 9); }, "@9:  is not called:  at " },
        { [&] { return doc.reportWithNumber(c, 9, -4, 17); }, "@9:  is not called: 17 at -4" },
        { [&] { return doc.reportWithOperator(c, 9, 123456789012LL, KPN_Tj); }, "@9:  is not called: Tj at 123456789012" },
        { [&] { return doc.reportWithOperatorAndName(c, 9, 5, KPN_BT, KPN_ET); }, "@9: ET is not called: BT at 5" },
        { [&] { return doc.reportWithOperatorAndText(c, 9, 5, KPN_q, UnicodeString(u"text")); }, "@9: text is not called: q at 5" },
        { [&] { return doc.reportWithName(c, 9, KwCommonNS::KwName("AreaName")); }, "@9:  is not called:  at AreaName" },
        { [&] { return doc.reportWithPDFName(c, 9, KPN_Catalog); }, "@9:  is not called:  at Catalog" },
        { [&] { return doc.reportMissingEntry(c, 9, KPN_MediaBox); }, "@9:  is not called:  at MediaBox" },
        { [&] { return doc.reportWithNameAndNumber(c, 9, KPN_Rotate, -90); }, "@9:  is not called: -90 at Rotate" },
        { [&] { return doc.reportWithNameAndReal(c, 9, KPN_UserUnit, 0.5f); }, "@9:  is not called: 0.5 at UserUnit" },
        { [&] { return doc.reportWithTwoNames(c, 9, KPN_Filter, KPN_LZWDecode); }, "@9:  is not called: LZWDecode at Filter" },
        { [&] { return doc.reportWithNameAndKwName(c, 9, KPN_Type, KwCommonNS::KwName("Odd")); }, "@9:  is not called: Odd at Type" },
        { [&] { return doc.reportWithObjectAndPDFName(c, 9, KPN_Title, UnicodeString(u"x y")); }, "@9:  is not called: x y at Title" },
        { [&] { return doc.reportWithTexts(c, 9, UnicodeString(u"one"), UnicodeString(u"two")); }, "@9:  is not called: two at one" },
        { [&] { return doc.reportWithBytes(c, 9, std::string("a(\n\xE9)\\\x07", 7)); }, "@9:  is not called:  at a(\\n\\351)\\\\\\007" },
        { [&] { return doc.reportWithPDFName(c, 9, KwPDFName()); }, "@9:  is not called:  at " },
    };
    for (const Case& k : cases) {
        r.seen.clear();
        EXPECT_EQ(k.report(), c) << k.expected;
        ASSERT_EQ(r.seen.size(), 1u) << k.expected;
        EXPECT_EQ(utf8(r.seen[0].message), k.expected);
        EXPECT_EQ(r.seen[0].offset, 9);
    }

    // The feature that is not implemented, also without a name.
    r.seen.clear();
    // A null name must be accepted and gives an empty text; in the second call the control byte 01
    // is shown as \001.
    EXPECT_EQ(doc.reportNotImplemented(nullptr), PDFN_NotImplemented);
    EXPECT_EQ(doc.reportNotImplemented("/RF\x01"), PDFN_NotImplemented);
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(utf8(r.seen[0].message), "Not Implement yet: ");
    EXPECT_EQ(r.seen[0].offset, 0);
    EXPECT_EQ(utf8(r.seen[1].message), "Not Implement yet: /RF\\001");
    // An error raised through the family is thrown.
    EXPECT_THROW(doc.reportWithPDFName(PDFE_MissingDictionaryEntry, 3, KPN_Pages), KwPDFError);
}

// A listener of one document that reports through a second one and
// replaces listeners: nothing waits on a lock that its own thread holds
// elsewhere, so the chain completes.
struct Chain {
    // The pointer does not own its document. calls is a plain int because the reports follow one
    // another on one thread, and the test reads it after that thread's work is done.
    KwPDFImpl* other;
    Recorder otherSeen;
    int calls = 0;
};

bool reportElsewhere(const KwPDFError&, void* user)
{
    auto* chain = static_cast<Chain*>(user);
    ++chain->calls;
    chain->other->reportAt(PDFW_InvalidToken, 1);
    // The listener is exchanged while a listener of the first document is still running, which
    // would hang if that call were made under a lock this thread could not take again.
    chain->other->setErrorListener(record, &chain->otherSeen);
    chain->other->reportAt(PDFW_InvalidToken, 2);
    return false;
}

TEST(KwPDFDiagnosticsTest, ListenerReportingThroughAnotherDocumentDoesNotDeadlock)
{
    Chain chain;
    KwPDFImpl second;
    chain.other = &second;
    KwPDFImpl first(reportElsewhere, &chain);
    // The reports run on their own thread so that this one can give up after 20 seconds instead of
    // hanging with them.
    auto done = std::async(std::launch::async, [&] {
        first.reportAt(PDFN_ReconstructXref, 0);
        // And through its own document, on another thread meanwhile.
        first.setErrorListener(reportElsewhere, &chain);
        first.reportAt(PDFN_ReconstructXref, 0);
    });
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "reporting from a listener deadlocked";
        // The future of std::async waits for its task when destroyed, so a normal return from a
        // deadlock would hang here; the process has to be ended.
        std::_Exit(1);
    }
    done.get();
    EXPECT_EQ(chain.calls, 2);
    // The first call loses its report 1, since the second document has no listener yet, and
    // records report 2. The second call records both, which makes 3.
    EXPECT_EQ(chain.otherSeen.seen.size(), 3u);
}

TEST(KwPDFDiagnosticsTest, WarningCapEndsALongRun)
{
    // 10,000 warnings: those up to the cap are delivered, the next one is
    // replaced by one naming the cap and the run ends with error 1; later
    // warnings end at once, without reaching the listener.
    constexpr uint32_t cap = Limits::kMaxWarningsPerDocument;
    // Keeps the loop long enough to pass the cap if the limit is ever raised.
    static_assert(cap < 10000);
    Recorder r;
    // The probe starts a thread for each delivered warning, which would make this long run slow.
    r.checkLock = false;
    KwPDFImpl doc(record, &r);
    uint32_t returned = 0, interrupted = 0;
    for (int i = 0; i < 10000; ++i) {
        try {
            doc.reportAt(PDFW_InvalidToken, i);
            ++returned;
        } catch (const KwPDFError& e) {
            EXPECT_EQ(e.code, PDFE_InterruptProcess);
            ++interrupted;
        }
    }
    EXPECT_EQ(returned, cap);
    EXPECT_EQ(interrupted, 10000 - cap);
    // i starts at 0, so the reports 0 to cap - 1 return and the one with i equal to cap is the
    // first to throw. The listener holds cap warnings and the closing notice; the reports after
    // that throw without adding an entry.
    ASSERT_EQ(r.seen.size(), cap + 1);
    const KwPDFError& last = r.seen.back();
    EXPECT_EQ(last.code, PDFW_TooManyWarnings);
    EXPECT_EQ(last.offset, static_cast<int64_t>(cap));
    EXPECT_EQ(utf8(last.message), "@" + std::to_string(cap) + ": Too many warnings: more than "
        + std::to_string(cap) + "; reading stops");
    // Errors are still errors, and quiet passes count nothing.
    EXPECT_THROW(doc.reportAt(PDFE_NotPDF, 0), KwPDFError);
    KwPDFImpl quiet;
    quiet.setFlags(KwPDFImpl::FlagQuiet);
    // More quiet warnings than the cap allows. The same document then reports one aloud, which
    // would throw if the quiet ones had been counted.
    for (uint32_t i = 0; i <= cap + 10; ++i)
        EXPECT_EQ(quiet.reportAt(PDFW_InvalidToken, 0), PDFW_InvalidToken);
    quiet.setFlags(0);
    EXPECT_EQ(quiet.reportAt(PDFW_InvalidToken, 0), PDFW_InvalidToken);
}

} // namespace
