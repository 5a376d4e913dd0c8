// What -o names is written as the user means it: the file a symbolic link
// leads to, a device or FIFO in place, a regular file replaced only when
// complete and with its permissions, a read-only file not at all.
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace RynCommand {
namespace {

namespace fs = std::filesystem;

class ProgramOutputTargetsTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1); }
    ProgramResult format(const std::string& target)
    {
        return runProgram({ "-d", OYL_RENDER_FIXTURE, "-o", target });
    }
    bool isPdf(const std::string& path) { return readFile(path).rfind("%PDF-", 0) == 0; }
    // No temporary output is left in the folder.
    std::vector<std::string> leftovers()
    {
        std::vector<std::string> parts;
        for (const std::string& name : dir.names())
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0)
                parts.push_back(name);
        return parts;
    }
    ScratchDir dir;
};

mode_t modeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

} // namespace

TEST_F(ProgramOutputTargetsTest, ADeviceOrFifoIsWrittenInPlace)
{
    // A FIFO: its reader gets the PDF, the FIFO stays.
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<bool> done { false };
    std::string received;
    std::thread drain([&] {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, static_cast<size_t>(n));
            else if (n == 0 && done)
                break;
            else
                ::usleep(1000);
        }
    });
    const ProgramResult run = format(fifo);
    done = true;
    drain.join();
    ::close(reader);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    EXPECT_EQ(received.rfind("%PDF-", 0), 0u) << received.size() << " bytes";

    // A socket cannot be opened for writing: the output error, and the
    // socket stays.
    const std::string socketPath = dir / "socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const ProgramResult refused = format(socketPath);
    ::close(listener);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(S_ISSOCK(modeOf(socketPath)));

    // A character device (a second /dev/null), where one may be made.
    const std::string device = dir / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        const ProgramResult written = format(device);
        EXPECT_EQ(written.exitCode, 0) << written.err;
        EXPECT_TRUE(S_ISCHR(modeOf(device)));
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>());
}

TEST_F(ProgramOutputTargetsTest, ALinkLeadsToTheFileReplacedWhichKeepsItsMode)
{
    // link.pdf -> target.pdf (mode 600); sub/ahead.pdf -> ../new.pdf, not
    // there yet.
    const std::string target = dir / "target.pdf";
    std::ofstream(target) << "OLD";
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    fs::create_symlink("target.pdf", dir / "link.pdf");
    fs::create_directory(dir / "sub");
    fs::create_symlink("../new.pdf", dir / "sub/ahead.pdf");

    ProgramResult run = format(dir / "link.pdf");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.pdf"));
    EXPECT_TRUE(isPdf(target));
    EXPECT_EQ(modeOf(target) & 07777, 0600u);

    run = format(dir / "sub/ahead.pdf");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir / "sub/ahead.pdf"));
    EXPECT_TRUE(isPdf(dir / "new.pdf"));

    // A plain file keeps its mode too.
    const std::string plain = dir / "plain.pdf";
    std::ofstream(plain) << "OLD";
    ASSERT_EQ(::chmod(plain.c_str(), 0640), 0);
    run = format(plain);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(isPdf(plain));
    EXPECT_EQ(modeOf(plain) & 07777, 0640u);
    EXPECT_EQ(leftovers(), std::vector<std::string>());
}

TEST_F(ProgramOutputTargetsTest, AReadOnlyFileIsRefusedAndKept)
{
    const std::string target = dir / "read-only.pdf";
    std::ofstream(target) << "OLD";
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    const ProgramResult run = format(target);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("OylCmd :FATAL: Cannot write output file: " + target + " (Permission denied)"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(readFile(target), "OLD");
    EXPECT_EQ(modeOf(target) & 07777, 0444u);
    EXPECT_EQ(leftovers(), std::vector<std::string>());
}

TEST_F(ProgramOutputTargetsTest, AFailedWriteNamesTheTargetAndTheReason)
{
    // The file size limit (its signal ignored, so that writes fail with
    // EFBIG): the message names the output as given, not the temporary
    // file, and the system's reason.
    const std::string target = dir / "limited.pdf";
    const std::string err = dir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit { 16 * 1024, 16 * 1024 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        execProgram({ "-d", OYL_RENDER_FIXTURE, "-o", target });
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::string said = readFile(err);
    EXPECT_NE(said.find("File Write Error,File name is : " + target + " (File too large) (3304)"), std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(target));
    ::unlink(err.c_str());
    EXPECT_EQ(leftovers(), std::vector<std::string>());

    // A full disk, on a device like /dev/full where one may be made: the
    // device is written in place and stays when the writing fails.
    const std::string full = dir / "full";
    if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        const ProgramResult run = format(full);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("File Write Error,File name is : " + full + " (No space left on device) (3304)"),
            std::string::npos)
            << run.err;
        EXPECT_TRUE(S_ISCHR(modeOf(full)));
    }
}

} // namespace RynCommand
