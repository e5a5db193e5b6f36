/*
 * Checks the file helpers: the cipher, whole-file reads, the resource and user paths, and deleting
 * and renaming. CryptBuffer works in place and moves on a position that chooses the key byte, so
 * the caller has to carry that position from piece to piece. The path tests resolve names against
 * temporary folders. Two of them also change the environment and clear the user folder with
 * SetUserFolder, after which GetUserFolder works it out from the home folder.
 */
#include "core/Utilities.h"

#include "core/CipherKey.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

using quorl::Utilities;
using quorl::test::TempFolders;

namespace
{

// Takes the text by value because CryptBuffer overwrites its buffer. The caller's position moves
// on by the length of the text.
std::string Crypt(std::string text, unsigned& position)
{
    Utilities::CryptBuffer(reinterpret_cast<unsigned char*>(text.data()), unsigned(text.size()),
                           position);
    return text;
}

// Since 31 is odd, the pattern runs through all 256 byte values before it repeats, zero bytes and
// bytes above 127 included.
std::string Sample(std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += char((i * 31 + 7) & 0xFF);
    return s;
}

} // namespace

TEST(Cipher, MatchesTheKeyAndRoundTrips)
{
    // The lengths lie on and around multiples of the 128-byte key, where a wrong wrap would show.
    for (std::size_t n : {0u, 1u, 15u, 127u, 128u, 129u, 255u, 256u, 1000u, 5000u})
    {
        std::string const plain = Sample(n);
        unsigned position = unsigned(n);
        std::string const enciphered = Crypt(plain, position);
        EXPECT_EQ(unsigned(2 * n), position);
        for (std::size_t i = 0; i < n; ++i)
        {
            // The starting position is the length, so with n = 129 byte 0 meets key byte 1.
            ASSERT_EQ(char(plain[i] ^ quorl::kCipherKey[(n + i) % 128]), enciphered[i])
                << "byte " << i << " of " << n;
        }
        // XOR undoes itself, but only from the same starting position, and the first call has
        // moved the other variable on.
        unsigned back = unsigned(n);
        EXPECT_EQ(plain, Crypt(enciphered, back));
    }
}

TEST(Cipher, PiecesWithTheCarriedPositionEqualOneCall)
{
    std::string const plain = Sample(1500);
    unsigned wholePosition = 1500;
    std::string const whole = Crypt(plain, wholePosition);
    // Splits at 0 and 1500 leave one piece empty.
    for (std::size_t split : {0u, 1u, 17u, 128u, 200u, 1024u, 1499u, 1500u})
    {
        unsigned position = 1500;
        std::string pieces = Crypt(plain.substr(0, split), position);
        // With a split at 17 this piece starts at position 1517, where the first one stopped.
        pieces += Crypt(plain.substr(split), position);
        EXPECT_TRUE(whole == pieces) << "split at " << split;
        EXPECT_EQ(wholePosition, position);
    }
    // A zero-length call changes nothing, the position included.
    unsigned position = 77;
    unsigned char byte = 'x';
    Utilities::CryptBuffer(&byte, 0, position);
    EXPECT_EQ('x', byte);
    EXPECT_EQ(77u, position);
    // Positions wrap at 2^32, a multiple of the key length.
    unsigned high = 4294967295u;
    // 4294967295 % 128 is 127, and the next position is 0, so the key goes on without a jump.
    std::string const wrapped = Crypt("ab", high);
    EXPECT_EQ(char('a' ^ quorl::kCipherKey[127]), wrapped[0]);
    EXPECT_EQ(char('b' ^ quorl::kCipherKey[0]), wrapped[1]);
}

TEST(UtilitiesFiles, ReadFile)
{
    TempFolders folders;
    // The size starts at 99 before the failing reads, so the 0 shows that ReadFile wrote it.
    unsigned size = 99;

    EXPECT_EQ(nullptr, Utilities::ReadFile(folders.Root() + "/missing", &size, 100));
    EXPECT_EQ(0u, size);
    EXPECT_EQ(nullptr, Utilities::ReadFile("", &size, 0));

    size = 99;
    std::string const empty = folders.WriteResource("empty", "");
    auto data = Utilities::ReadFile(empty, &size, 5);
    // An empty file is a success, unlike a missing one: the buffer exists and holds just the 5
    // extra zero bytes asked for.
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0u, size);
    EXPECT_EQ(0, std::memcmp(data.get(), "\0\0\0\0\0", 5));

    size = 99;
    // Linux lets a folder be opened for reading, so a successful open alone does not prove that
    // there is a file.
    EXPECT_EQ(nullptr, Utilities::ReadFile(folders.Resources(), &size, 100)); // a directory
    EXPECT_EQ(0u, size);
    std::filesystem::create_directory(folders.Resources() + "/fonts");
    EXPECT_EQ(nullptr, Utilities::ReadFile(Utilities::GetResourcePath("./fonts/"), &size, 0));

    // The length is given because the text contains a NUL, at which the constructor would
    // otherwise stop.
    std::string const content("text\0with a NUL", 15);
    std::string const normal = folders.WriteResource("normal.bin", content);
    data = Utilities::ReadFile(normal, &size, 100);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(15u, size);
    EXPECT_EQ(content, std::string(data.get(), size));
    EXPECT_EQ(std::string(100, '\0'), std::string(data.get() + size, 100)); // zeroed extra
    EXPECT_NE(nullptr, Utilities::ReadFile(normal, nullptr, 0));
}

TEST(UtilitiesFiles, AFifoReadsAsMissingWithoutWaitingForAWriter)
{
    TempFolders folders;
    std::string const fifo = folders.Resources() + "/sysconfig.xml";
    // Nothing opens the writing end, so a read that waited would hang the whole run instead of
    // failing one check.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600)) << std::strerror(errno);
    unsigned size = 99;
    EXPECT_EQ(nullptr, Utilities::ReadFile(fifo, &size, 1)); // a blocking open never returns
    EXPECT_EQ(0u, size);
}

TEST(UtilitiesFiles, WithoutHomeTheUserFolderComesFromThePasswordDatabaseOrIsNone)
{
    TempFolders folders;
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    // An empty folder takes back the one set for the test, so that the lookup below decides.
    Utilities::SetUserFolder("");

    std::string const home = folders.Root() + "/passwd-home";
    std::filesystem::create_directories(home);
    // The lookup refers to a local string, so it must be taken out again before the test returns.
    Utilities::SetHomeLookup([&] { return home; });
    // glibc provides program_invocation_short_name, the running program's name without its
    // folders.
    std::string const expected = home + "/Documents/" + program_invocation_short_name;
    EXPECT_EQ(expected, Utilities::GetUserFolder());
    EXPECT_EQ(expected + "/config.xml", Utilities::GetUserPath("config.xml"));
    EXPECT_TRUE(std::filesystem::is_directory(expected));

    // No home anywhere: nothing is saved (no folder in a shared place stands in).
    Utilities::SetHomeLookup([] { return std::string(); });
    // The new lookup takes effect at once, so the folder found before is not remembered.
    EXPECT_EQ("", Utilities::GetUserFolder());
    EXPECT_EQ("", Utilities::GetUserPath("config.xml"));
    EXPECT_EQ("", Utilities::GetUserPath("profiles.qrs"));
    Utilities::SetHomeLookup(nullptr);
}

TEST(UtilitiesFiles, FixFilePath)
{
    struct Case
    {
        char const* in;
        char const* out;
    };
    // Slashes are swapped one for one and doubled ones stay, so the length does not change and the
    // char* overload can work in place.
    Case const cases[] = {
        {"", ""},
        {"fonts\\arial.ttf", "fonts/arial.ttf"},
        {"a\\b\\c", "a/b/c"},
        {"already/forward", "already/forward"},
        {"\\\\mixed/\\", "//mixed//"},
    };
    for (Case const& c : cases)
    {
        std::string s = c.in;
        Utilities::FixFilePath(s);
        EXPECT_EQ(c.out, s);
        std::string buffer = c.in;
        Utilities::FixFilePath(buffer.data());
        EXPECT_STREQ(c.out, buffer.c_str());
    }
    // A null pointer is ignored. The cast selects the char* overload.
    Utilities::FixFilePath(static_cast<char*>(nullptr));
}

TEST(UtilitiesFiles, ContainedNameCheck)
{
    struct Case
    {
        char const* name;
        bool contained;
    };
    // What counts is whether the path climbs above its start at some point. "a/b/../../c" goes to
    // depths 1, 2, 1, 0, 1 and stays inside; "a/../../x" goes to 1, 0, -1 and is refused, although
    // "x" comes back up.
    Case const cases[] = {
        {"./gamedata.xml", true},
        {"screens/s.qrl", true},
        {"./objects/../shared/img", true}, // climbs back, but stays inside
        {"a/b/../../c", true},
        {"a/./b/", true},
        {"", true},
        {"..", false},
        {"../x", false},
        {"./../x", false},
        {"a/../../x", false},
        {"a/b/../../../x", false},
        {"/etc/passwd", false},
        {"\\etc\\passwd", false},
        {"..\\x", false}, // backslashes count as slashes
        {"a\\..\\..\\x", false},
        {"a\\..\\b", true},
        {"..a/b", true}, // a name that only starts with dots
        {"a/..b", true},
        {"...", true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.contained, Utilities::IsContainedName(c.name)) << c.name;
}

TEST(UtilitiesFiles, PathsJoinTheFolderAndTheNameAsGiven)
{
    TempFolders folders;
    EXPECT_EQ(folders.Resources() + "/./gamedata.xml",
              Utilities::GetResourcePath("./gamedata.xml"));
    // Dots inside a contained name are kept, not resolved.
    EXPECT_EQ(folders.Resources() + "/a/../b", Utilities::GetResourcePath("a/../b"));
    // A name that leaves the folder gives an empty path, which ReadFile then treats as a missing
    // file.
    EXPECT_EQ("", Utilities::GetResourcePath("../outside"));
    EXPECT_EQ("", Utilities::GetResourcePath("/etc/passwd"));
    EXPECT_EQ(folders.User() + "/config.xml", Utilities::GetUserPath("config.xml"));
    EXPECT_EQ("", Utilities::GetUserPath("../config.xml"));
    std::string const longName(400, 'n'); // longer than any fixed path buffer
    EXPECT_EQ(folders.Resources() + "/" + longName, Utilities::GetResourcePath(longName));
}

TEST(UtilitiesFiles, UserFolderIsCreatedWithItsParentsUnderHome)
{
    TempFolders folders;
    std::string const home = folders.Root() + "/home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    // With this unset, the user-dirs file is looked for in .config under the HOME set above.
    unsetenv("XDG_CONFIG_HOME");
    Utilities::SetUserFolder("");

    // No ~/Documents yet: it and the process folder are made.
    std::string const expected = home + "/Documents/" + program_invocation_short_name;
    EXPECT_EQ(expected + "/config.xml", Utilities::GetUserPath("config.xml"));
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_EQ(expected + "/profiles.qrs", Utilities::GetUserPath("profiles.qrs")); // exists now

    // XDG_DOCUMENTS_DIR from the user-dirs file, with $HOME expanded, nested deeper.
    TempFolders::WriteFile(home + "/.config/user-dirs.dirs",
                           "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                           "XDG_DOCUMENTS_DIR=\"$HOME/My Files/docs\"\n",
                           false);
    // The file written just now is honoured on the next call, although a folder was already found
    // and made.
    std::string const xdg = home + "/My Files/docs/" + program_invocation_short_name;
    EXPECT_EQ(xdg + "/config.xml", Utilities::GetUserPath("config.xml"));
    EXPECT_TRUE(std::filesystem::is_directory(xdg));

    // An absolute XDG folder is used as it stands.
    TempFolders::WriteFile(home + "/.config/user-dirs.dirs",
                           "XDG_DOCUMENTS_DIR=\"" + folders.Root() + "/abs\"\n", false);
    EXPECT_EQ(folders.Root() + "/abs/" + program_invocation_short_name + "/x",
              Utilities::GetUserPath("x"));
}

TEST(UtilitiesFiles, DestroyFile)
{
    TempFolders folders;
    std::string const path = folders.WriteUser("profiles.qrs", "data");
    EXPECT_TRUE(Utilities::DestroyFile(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(Utilities::DestroyFile(path)); // missing now
    EXPECT_FALSE(Utilities::DestroyFile(""));
}

TEST(UtilitiesFiles, PathExistsAndRenameFile)
{
    TempFolders folders;
    std::string const file = folders.WriteUser("a", "data");
    std::string const folder = folders.User() + "/folder";
    std::filesystem::create_directory(folder);
    // PathExists has to look at the link itself, since a check that followed it would find
    // nothing.
    std::filesystem::create_symlink(folders.User() + "/nowhere", folders.User() + "/link");
    EXPECT_TRUE(Utilities::PathExists(file));
    EXPECT_TRUE(Utilities::PathExists(folder));
    EXPECT_TRUE(Utilities::PathExists(folders.User() + "/link")); // dangling, but there
    EXPECT_FALSE(Utilities::PathExists(folders.User() + "/missing"));
    EXPECT_FALSE(Utilities::PathExists(""));

    // A rename replaces a file of the new name; folders move too.
    folders.WriteUser("b", "old");
    EXPECT_TRUE(Utilities::RenameFile(file, folders.User() + "/b"));
    EXPECT_FALSE(Utilities::PathExists(file));
    // The content tells the moved file from the "old" one that had this name.
    EXPECT_EQ("data", TempFolders::ReadFile(folders.User() + "/b"));
    EXPECT_TRUE(Utilities::RenameFile(folder, folders.User() + "/moved"));
    EXPECT_TRUE(std::filesystem::is_directory(folders.User() + "/moved"));
    EXPECT_FALSE(Utilities::RenameFile(file, folders.User() + "/c")); // gone already
    EXPECT_FALSE(Utilities::RenameFile("", folders.User() + "/c"));
    // The source exists here, so it is the empty new name that makes the call fail.
    EXPECT_FALSE(Utilities::RenameFile(folders.User() + "/b", ""));
}
