/*
 * Drives temporary files on the real file system and checks how they are named, who removes them
 * and when. A name comes either from setFileName of an object, which owns the file and removes it
 * when it dies, or from the static getTempFile, whose file has no owner and goes at process exit.
 * The fixture gives each test its own folder, so an empty folder at the end proves that nothing
 * was left behind. The exit and signal tests run in a child process while the parent inspects the
 * folder.
 */
#include <KwCommon/KwError.h>
#include <KwCommon/KwTempFile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace KwCommonNS;
namespace fs = std::filesystem;

namespace {

// A fresh empty folder for one test, removed with everything in it.
class KwTempFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep parallel runs apart: process 4711 gets
        // kwtemp-4711-NeverHandsOutANameTwice for that test.
        dir_ = fs::temp_directory_path()
            / ("kwtemp-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run with the same process id may have left files that would spoil the counts;
        // a missing folder is no error here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    bool isEmptyDir() const { return fs::is_empty(dir_); }

    fs::path dir_;
};

} // namespace

TEST_F(KwTempFileTest, MakesPrivateFilesRemovedWithTheirOwner)
{
    std::string name;
    {
        KwTempFile temp;
        name = temp.setFileName(dir_.c_str(), "xif", ".xml");
        EXPECT_EQ(temp.getFileName(), name);
        EXPECT_EQ(fs::path(name).parent_path(), dir_);
        std::string file = fs::path(name).filename().string();
        EXPECT_EQ(file.substr(0, 3), "xif");
        EXPECT_EQ(file.substr(file.size() - 4), ".xml");
        // Prefix, six characters that make the name unique, and suffix: 13 in all.
        EXPECT_EQ(file.size(), 3u + 6u + 4u);

        struct stat st;
        ASSERT_EQ(::stat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(KwTempFile::isTempFile(name));
    }
    EXPECT_FALSE(fs::exists(name));
    EXPECT_FALSE(KwTempFile::isTempFile(name));
}

TEST_F(KwTempFileTest, NeverHandsOutANameTwice)
{
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        std::string name = KwTempFile::getTempFile(dir_.c_str(), "g", "");
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    // The files themselves must exist, not just the names, or a name could be taken by someone
    // else meanwhile.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 200);
}

TEST_F(KwTempFileTest, UsesTmpdirWhenNoFolderIsGiven)
{
    const char* old = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the text that getenv points to.
    std::string saved = old ? old : "";
    ::setenv("TMPDIR", dir_.c_str(), 1);
    std::string name = KwTempFile::getTempFile(nullptr, "graE", ".eps");
    KwTempFile temp;
    std::string other = temp.setFileName(nullptr, nullptr, nullptr);
    // Restored before the checks; an unset variable must become unset again, not empty.
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(fs::path(name).parent_path(), dir_);
    EXPECT_EQ(fs::path(other).parent_path(), dir_);
    fs::remove(name);
}

TEST_F(KwTempFileTest, ReportsAFolderThatCannotTakeFiles)
{
    std::string missing = (dir_ / "missing").string();
    // The static call reports failure by an empty name, the object by an exception.
    EXPECT_EQ(KwTempFile::getTempFile(missing.c_str(), "x", ".tmp"), "");
    KwTempFile temp;
    try {
        temp.setFileName(missing.c_str(), "x", ".tmp");
        ADD_FAILURE() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), KWERR_TEMPFILE);
        std::string text;
        e.getMessage().toUTF8String(text);
        EXPECT_EQ(text, "Cannot make a temporary file: No such file or directory");
    }
    EXPECT_EQ(temp.getFileName(), "");
}

TEST_F(KwTempFileTest, RenamingRemovingAndReleasing)
{
    KwTempFile temp;
    std::string first = temp.setFileName(dir_.c_str(), "a", ".tmp");
    // An object owns one file at a time, so a new name gives up the first.
    std::string second = temp.setFileName(dir_.c_str(), "b", ".tmp");
    EXPECT_FALSE(fs::exists(first)) << "the previous file is removed";
    EXPECT_TRUE(fs::exists(second));
    EXPECT_TRUE(temp.remove());
    EXPECT_FALSE(temp.remove());
    EXPECT_FALSE(fs::exists(second));

    std::string kept;
    {
        KwTempFile owner;
        owner.setFileName(dir_.c_str(), "c", ".tmp");
        kept = owner.releaseFileName();
        EXPECT_EQ(owner.getFileName(), "");
        EXPECT_FALSE(KwTempFile::isTempFile(kept));
    }
    EXPECT_TRUE(fs::exists(kept)) << "a released file stays";

    // A name given whole is taken over and removed like a made one.
    {
        KwTempFile owner;
        owner.setFileName(kept);
        EXPECT_TRUE(KwTempFile::isTempFile(kept));
    }
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(isEmptyDir());
}

TEST_F(KwTempFileTest, RemovesHandedOutNamesAtExit)
{
    std::string dir = dir_.string();
    // std::exit does not destroy local objects, so the removal must hang on process exit itself.
    // Status 2 tells that the file was never made.
    EXPECT_EXIT(
        {
            std::string name = KwTempFile::getTempFile(dir.c_str(), "xcc", ".pdf");
            std::exit(name.empty() || !fs::exists(name) ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(isEmptyDir());
}

// A program that asked for it loses its temporary files when it is stopped
// or crashes, and still ends by the signal; files released before stay.
TEST_F(KwTempFileTest, FatalSignalsRemoveTheFilesAndStillEndTheProcess)
{
    const std::string dir = dir_.string();
    const std::string kept = (dir_ / "kept.pdf").string();
    const int signals[] = { SIGTERM, SIGINT, SIGHUP, SIGABRT };
    for (int signal : signals) {
        SCOPED_TRACE(signal);
        // The child leaves one owned, one loose and one released file; only the released one,
        // renamed to kept, may survive. std::exit(0) is reached only if the signal did not kill
        // the child, and then fails the check.
        EXPECT_EXIT(
            {
                KwTempFile::removeOnFatalSignals();
                KwTempFile owned;
                owned.setFileName(dir.c_str(), ".out", ".part");
                const std::string loose = KwTempFile::getTempFile(dir.c_str(), "xcc", ".tmp");
                KwTempFile released;
                released.setFileName(dir.c_str(), "rel", ".pdf");
                fs::rename(released.releaseFileName(), kept);
                ::raise(signal);
                std::exit(0);
            },
            ::testing::KilledBySignal(signal), "");
        // Must go before the folder is checked, and the next signal needs a clean start.
        ASSERT_TRUE(fs::exists(kept));
        fs::remove(kept);
        EXPECT_TRUE(isEmptyDir());
    }
}
