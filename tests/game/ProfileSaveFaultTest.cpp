// The profiles file under faults: writes that fail or are killed part-way, a crash before
// the rename, a read-only folder, and files that cannot be read at start-up. Faults are
// injected in child processes (RunInChild), which report through their exit status.
#include "game/Profile.h"

#include "ProfileTestSupport.h"
#include "game/profileSections/Flags.h"
#include "support/RunInChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quorl;
using quorl::profileSections::Flags;
using quorl::test::ExitCodeOf;
using quorl::test::ProfileTest;
using quorl::test::RunInChild;
using quorl::test::TempFolders;
namespace fs = std::filesystem;

namespace
{

constexpr unsigned kGlobal = Profile::kGlobalSlot;
// Sits between the two document sizes the tests use: progress A stays below it, as SetUp asserts,
// while the grown document has about 11,000 characters of flag names alone, so a write of it must
// hit the limit part-way.
constexpr rlim_t kFileSizeLimit = 2048;

// Resource limits and signal settings last for the life of a process, so the tests that need them
// save inside a child and the parent only inspects what is left on disk. StartAndGrow comes first
// in such a child and LimitFileSize second, so the limit is in force for the save alone.
class ProfileFaults : public ProfileTest
{
protected:
    // Progress A: one active profile of slot 0 with the flag "A"; its bytes on disk.
    void SetUp() override
    {
        ProfileTest::SetUp();
        Profile::Init();
        ASSERT_TRUE(Profile::CreateProfile(0, L"player"));
        // Set by hand because CreateProfile selects nothing. Without it the flag below would go to
        // the global profile.
        Profile::s_activeSlot = 0;
        Flags::GetActive()->m_flags.insert("A");
        ASSERT_TRUE(Profile::Save());
        // Memory is emptied here so that a test or child has to get progress A from the file
        // through its own Init.
        Profile::Shutdown();
        m_progressA = ReadRaw();
        // Shows that an ordinary save fits under the limit, so it is the growth that makes the
        // limited saves fail.
        ASSERT_LT(m_progressA.size(), std::size_t(kFileSizeLimit));
    }

    // In a child: a start that reads the file, then a document far above the size limit.
    static void StartAndGrow()
    {
        Profile::Init();
        // Each name has 34 characters plus its number, so the 300 names come to over five times
        // the limit. They are only in memory until the child saves.
        for (int i = 0; i < 300; ++i)
            Flags::GetActive()->m_flags.insert("a long flag name to grow the file " +
                                               std::to_string(i));
    }

    // The handler chooses the fault. With SIG_IGN a write past the limit fails with an error and
    // the process goes on; with SIG_DFL the same write ends the process.
    static void LimitFileSize(void (*onSignal)(int))
    {
        // The default action of SIGXFSZ also dumps core. A zero core limit keeps that file from
        // being written, while the parent still sees a death by signal.
        struct rlimit const noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        struct rlimit const size = {kFileSizeLimit, kFileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &size);
        std::signal(SIGXFSZ, onSignal);
    }

    // In a child: 0 when a new start has progress A and none of the grown flags.
    static int StartHasProgressA()
    {
        Profile::Init();
        Flags const* const flags = Flags::GetActive();
        // The whole set is compared, so an extra flag such as "newer" gives 1 just as a missing
        // "A" or a null section does.
        int const result = flags && flags->m_flags == std::set<std::string>{"A"} ? 0 : 1;
        Profile::Shutdown();
        return result;
    }

    // Must match the name Save writes to, or the checks that no temporary file remains would prove
    // nothing. The killed write pins it down by finding its partial output here.
    std::string Temporary() const { return FilePath() + ".tmp"; }

    // Raw bytes as they stand on disk, so a comparison with ReadRaw notices even a rewrite with
    // equal content but different bytes.
    std::string m_progressA;
};

TEST_F(ProfileFaults, AWriteFailingPartWayReportsFalseAndChangesNothing)
{
    int const status = RunInChild(
        []
        {
            StartAndGrow();
            LimitFileSize(SIG_IGN);
            // Inverted on purpose: the child exits with 0 when Save reports the failure, and with
            // 1 when it claims success.
            return Profile::Save() ? 1 : 0;
        });
    EXPECT_EQ(0, ExitCodeOf(status));
    EXPECT_EQ(m_progressA, ReadRaw());
    // A save that survives its failed write also removes its own partial output, unlike the killed
    // one in the next test.
    EXPECT_FALSE(Utilities::PathExists(Temporary()));
}

TEST_F(ProfileFaults, AWriteKilledPartWayLeavesTheOldFileForTheNextStart)
{
    int const status = RunInChild(
        []
        {
            StartAndGrow();
            LimitFileSize(SIG_DFL);
            Profile::Save();
            return 1; // not reached: the kernel ends the child inside the write
        });
    // Asserted before WTERMSIG is used, because that macro has a meaning only for a child ended by
    // a signal.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SIGXFSZ, WTERMSIG(status));
    EXPECT_EQ(m_progressA, ReadRaw());
    std::string const partial = TempFolders::ReadFile(Temporary());
    // The kernel accepts bytes up to the limit and raises the signal only when no more fit, so the
    // partial file has exactly 2048 bytes. This also proves that the child died while writing and
    // not earlier.
    EXPECT_EQ(std::size_t(kFileSizeLimit), partial.size());

    // Run in a child so that the parent's own profile list stays empty until its Init below.
    EXPECT_EQ(0, ExitCodeOf(RunInChild(&StartHasProgressA)));

    // The partial temporary file is replaced by the next successful save.
    Profile::Init();
    Flags::GetActive()->m_flags.insert("B");
    ASSERT_TRUE(Profile::Save());
    EXPECT_FALSE(Utilities::PathExists(Temporary()));
    // Starting again makes the check for "B" depend on the file and not on the flags still in
    // memory.
    Restart();
    EXPECT_TRUE(Flags::GetActive()->GetFlag("B"));
}

TEST_F(ProfileFaults, AFinishedTemporaryFileBeforeTheRenameIsIgnored)
{
    Profile::Init();
    Flags::GetActive()->m_flags.insert("newer");
    // The newer document comes from a real save, so the temporary file set up below is complete
    // and readable. Only its name can be the reason for ignoring it.
    ASSERT_TRUE(Profile::Save());
    std::string const newer = ReadRaw();
    Profile::Shutdown();
    // The state a crash between the write and the rename leaves.
    m_folders.WriteUser(std::string(Profile::kFileName) + ".tmp", newer);
    m_folders.WriteUser(Profile::kFileName, m_progressA);
    // A start that took up the temporary file would hold both "A" and "newer", and the child would
    // exit with 1.
    EXPECT_EQ(0, ExitCodeOf(RunInChild(&StartHasProgressA)));
}

TEST_F(ProfileFaults, AKilledRunKeepsWhatItsLastSaveWrote)
{
    int const status = RunInChild(
        []
        {
            Profile::Init();
            Flags::GetActive()->m_flags.insert("first");
            if (!Profile::Save())
                return 1;
            // Set after the save and so present only in memory. SIGKILL cannot be caught, so no
            // exit code gets a chance to write it.
            Flags::GetActive()->m_flags.insert("second");
            raise(SIGKILL); // before the exit save
            return 2;
        });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SIGKILL, WTERMSIG(status));
    Profile::Init();
    EXPECT_TRUE(Flags::GetActive()->GetFlag("first"));
    EXPECT_FALSE(Flags::GetActive()->GetFlag("second"));
}

TEST_F(ProfileFaults, AReadOnlyUserFolderReportsFalse)
{
    // Permission bits do not stop root, so the save would succeed and the test would fail for no
    // fault of the code.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    Profile::Init();
    Flags::GetActive()->m_flags.insert("B");
    // Without write permission on the folder no entry can be created or renamed in it, though the
    // existing file could still be opened for writing. The unchanged bytes at the end show that
    // Save did not fall back to that.
    chmod(m_folders.User().c_str(), 0555);
    EXPECT_FALSE(Profile::Save());
    chmod(m_folders.User().c_str(), 0755);
    EXPECT_EQ(m_progressA, ReadRaw());
}

// --- Files refused at start-up ----------------------------------------------------------------

// What stands at a path: a folder's mark, a large file's size, or a file's bytes.
std::string Fingerprint(std::string const& path)
{
    std::error_code ec;
    // Tested before the size, since a folder exists too but has no file size to report.
    if (fs::is_directory(path, ec))
        return "folder";
    if (!fs::exists(path, ec))
        return "missing";
    std::uintmax_t const size = fs::file_size(path, ec);
    // Above 1 MiB the size stands for the content. The sparse file of 256 MiB thus becomes "size
    // 268435456" instead of being read into memory.
    if (size > (1u << 20))
        return "size " + std::to_string(size);
    return TempFolders::ReadFile(path);
}

// XORs the text with the repeated key, starting at the offset given by the text's length: the
// first byte of a 51-character text uses key[51] of a 128-character key. The key must not be
// empty, because its size is the divisor.
std::string Cipher(std::string text, std::string const& key)
{
    std::size_t position = text.size();
    for (char& c : text)
        c = char(c ^ key[position++ % key.size()]);
    return text;
}

// One way to spoil the profiles file. The function receives the path to fill and the bytes of a
// readable file, which the truncating cases cut down; the text names the case in failure messages.
struct BadFile
{
    char const* what;
    std::function<void(std::string const& path, std::string const& good)> make;
};

void Write(std::string const& path, std::string const& bytes)
{
    TempFolders::WriteFile(path, bytes, false);
}

TEST_F(ProfileFaults, FilesThatCannotBeReadAreRefusedAndKept)
{
    std::string const good = m_progressA;
    std::string random(3000, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 generator(20);
    for (char& c : random)
        c = char(generator());
    std::string otherKey;
    // Steps through 90 printable characters from '!' on, wrapping round: i = 12 gives offset 84,
    // and i = 13 gives 91 % 90 = 1.
    for (int i = 0; i < 128; ++i)
        otherKey.push_back(char('!' + (i * 7) % 90));

    std::vector<BadFile> const cases = {
        {"truncated to 1 byte", [](auto& p, auto& g) { Write(p, g.substr(0, 1)); }},
        {"truncated to 20 bytes", [](auto& p, auto& g) { Write(p, g.substr(0, 20)); }},
        {"truncated by 128 bytes", [](auto& p, auto& g) { Write(p, g.substr(0, g.size() - 128)); }},
        {"truncated by 1 byte", [](auto& p, auto& g) { Write(p, g.substr(0, g.size() - 1)); }},
        {"random bytes", [&random](auto& p, auto&) { Write(p, random); }},
        {"an empty file", [](auto& p, auto&) { Write(p, ""); }},
        {"a plain, well-formed file", [](auto& p, auto&)
         { Write(p, "<profiles active=\"0\"><profile slot=\"0\"/></profiles>"); }},
        {"enciphered with another key",
         [&otherKey](auto& p, auto&) {
             Write(p, Cipher("<profiles active=\"0\"><profile slot=\"0\"/></profiles>", otherKey));
         }},
        {"deciphered text that is not well formed",
         [](auto& p, auto&) { TempFolders::WriteFile(p, "<profiles><profile", true); }},
        {"a sparse file at the reader's limit",
         [](auto& p, auto&)
         {
             Write(p, "");
             // Extends the empty file without writing data, so 256 MiB of length take next to no
             // disk space. The file has to exist first, hence the empty write.
             ASSERT_EQ(0, truncate(p.c_str(), off_t(256) << 20));
         }},
        {"a folder", [](auto& p, auto&) { fs::create_directory(p); }},
    };

    for (BadFile const& c : cases)
    {
        // Each case runs twice, because a refused file is treated differently when there is a user
        // profile to save and when there is only the global one.
        for (bool const makeProfile : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) +
                         (makeProfile ? ", a profile made" : ", global only"));
            Profile::Shutdown();
            // Clears the whole folder, so a ".bad" file from the previous round cannot satisfy or
            // upset this one.
            for (auto const& entry : fs::directory_iterator(m_folders.User()))
                fs::remove_all(entry.path());
            c.make(FilePath(), good);
            // Taken before Init, so a start that altered the file would be noticed as well.
            std::string const refused = Fingerprint(FilePath());

            Profile::Init();
            ASSERT_EQ(1u, Profile::s_profiles.size());
            EXPECT_EQ(kGlobal, Profile::s_activeSlot);
            if (!makeProfile)
            {
                // With only the global profile, Save reports success yet leaves the refused file
                // under its own name. Merely starting and leaving the game moves nothing.
                EXPECT_TRUE(Profile::Save());
                EXPECT_EQ(refused, Fingerprint(FilePath()));
                EXPECT_FALSE(Utilities::PathExists(FilePath() + ".bad"));
                continue;
            }
            ASSERT_TRUE(Profile::CreateProfile(0, L"new"));
            EXPECT_TRUE(Profile::Save());
            // Now there is something to write, so the refused file is moved aside with its content
            // intact before the new one takes its place.
            EXPECT_EQ(refused, Fingerprint(FilePath() + ".bad"));
            Restart();
            ASSERT_NE(nullptr, Profile::GetProfile(0));
            EXPECT_EQ(L"new", Profile::GetProfile(0)->GetName());
        }
    }
}

TEST_F(ProfileFaults, ARefusedFileTakesTheFirstFreeName)
{
    // Replaces the progress A file from SetUp with bytes that cannot be read as profiles.
    Write(FilePath(), "refused");
    Write(FilePath() + ".bad", "older");
    Write(FilePath() + ".bad.2", "older still");
    Profile::Init();
    ASSERT_TRUE(Profile::CreateProfile(0, L"new"));
    EXPECT_TRUE(Profile::Save());
    EXPECT_EQ("older", TempFolders::ReadFile(FilePath() + ".bad"));
    EXPECT_EQ("older still", TempFolders::ReadFile(FilePath() + ".bad.2"));
    // The names run ".bad", ".bad.2", ".bad.3", with no ".bad.1". The first two are taken, so the
    // third is used and the older files keep their content.
    EXPECT_EQ("refused", TempFolders::ReadFile(FilePath() + ".bad.3"));
    // Moved aside once: later saves just replace the new file.
    EXPECT_TRUE(Profile::Save());
    EXPECT_FALSE(Utilities::PathExists(FilePath() + ".bad.4"));
}

TEST_F(ProfileFaults, WithEveryAsideNameTakenTheRefusedFileStaysAndNothingIsWritten)
{
    Write(FilePath(), "refused");
    Write(FilePath() + ".bad", "taken");
    // Together with plain ".bad" this fills all 99 names that Save tries.
    for (int n = 2; n <= 99; ++n)
        Write(FilePath() + ".bad." + std::to_string(n), "taken");
    Profile::Init();
    ASSERT_TRUE(Profile::CreateProfile(0, L"new"));
    // Save gives up here, as going on would overwrite either the refused file or an earlier one
    // kept aside.
    EXPECT_FALSE(Profile::Save());
    EXPECT_EQ("refused", ReadRaw());
    EXPECT_FALSE(Utilities::PathExists(FilePath() + ".bad.100"));
    EXPECT_FALSE(Utilities::PathExists(Temporary()));
    // A name freed later is taken by the next save.
    Utilities::DestroyFile(FilePath() + ".bad.57");
    // The failed save did not forget that the file was refused, so the same run can still move it
    // aside without a new Init.
    EXPECT_TRUE(Profile::Save());
    EXPECT_EQ("refused", TempFolders::ReadFile(FilePath() + ".bad.57"));
    Restart();
    EXPECT_NE(nullptr, Profile::GetProfile(0));
}

TEST_F(ProfileFaults, ADocumentAtTheReadersLimitIsNotWritten)
{
    // Ties the size of the sparse file in the refusal cases to the reader's real limit; a change
    // to one without the other fails here.
    EXPECT_EQ(std::size_t(256) << 20, Utilities::kMaxFileSize);
    Profile::Init();
    Flags::GetActive()->m_flags.insert("B");
    // The size of the new document, measured by a save beside the user folder's file.
    ASSERT_TRUE(Profile::Save());
    std::size_t const size = ReadRaw().size();
    ASSERT_GT(size, m_progressA.size());
    // Puts the old file back while memory keeps the flag "B", so the saves below face a document
    // of the size just measured.
    m_folders.WriteUser(Profile::kFileName, m_progressA);

    Profile::SetSizeLimit(size); // at the limit: refused, the old file kept
    EXPECT_FALSE(Profile::Save());
    EXPECT_EQ(m_progressA, ReadRaw());
    EXPECT_FALSE(Utilities::PathExists(Temporary()));
    Profile::SetSizeLimit(size + 1); // one byte below it: written
    EXPECT_TRUE(Profile::Save());
    EXPECT_EQ(size, ReadRaw().size());
    Profile::Shutdown();

    // A refused file is not moved aside for a document that is not written.
    Write(FilePath(), "refused");
    Profile::Init();
    ASSERT_TRUE(Profile::CreateProfile(0, L"new"));
    // Far too small for a document, so the size check has to fail.
    Profile::SetSizeLimit(10);
    EXPECT_FALSE(Profile::Save());
    // The refused file is still in place, which shows that the size is checked before anything is
    // moved. In the other order a failed save would leave no file under the main name.
    EXPECT_EQ("refused", ReadRaw());
    EXPECT_FALSE(Utilities::PathExists(FilePath() + ".bad"));
    // Zero does not mean a limit of no bytes: the save that follows succeeds.
    Profile::SetSizeLimit(0);
    EXPECT_TRUE(Profile::Save());
    EXPECT_EQ("refused", TempFolders::ReadFile(FilePath() + ".bad"));
}

TEST_F(ProfileFaults, ARefusedFileInAReadOnlyFolderStaysAndSaveReportsFalse)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    Write(FilePath(), "refused");
    Profile::Init();
    ASSERT_TRUE(Profile::CreateProfile(0, L"new"));
    // Done after Init and CreateProfile, so the save is the only step that meets the read-only
    // folder. Moving the file aside is a rename inside it and fails too.
    chmod(m_folders.User().c_str(), 0555);
    EXPECT_FALSE(Profile::Save());
    // Restored before the checks, so the folder is writable again whatever they find.
    chmod(m_folders.User().c_str(), 0755);
    EXPECT_EQ("refused", ReadRaw());
    EXPECT_FALSE(Utilities::PathExists(FilePath() + ".bad"));
}

} // namespace
