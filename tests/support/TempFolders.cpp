/*
 * Gives tests throwaway folders at two levels. A process-wide environment first moves HOME, TMPDIR
 * and the engine's folders into one temporary root; each TempFolders object then makes its own
 * root, points the engine there and puts the earlier folders back when it ends. The writers all go
 * through WriteInto and WriteFile, which create parent folders as needed. The engine's folder
 * settings are global, so overlapping objects must end in reverse order of creation.
 */
#include "support/TempFolders.h"

#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quorl::test
{

namespace fs = std::filesystem;

std::string TempFolders::MakeTemporaryFolder()
{
    char const* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so the pattern itself becomes the path
    // returned.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorl-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return std::string();
    return pattern;
}

// The root must be initialised first, as the other two paths are built from it, and the previous
// folders are read before the body overwrites them.
TempFolders::TempFolders()
    : m_root(MakeTemporaryFolder()), m_resources(m_root + "/Resources"), m_user(m_root + "/user"),
      m_previousResources(Utilities::GetResourceFolder()),
      m_previousUser(Utilities::GetUserFolder())
{
    std::error_code ec;
    fs::create_directories(m_resources, ec);
    fs::create_directories(m_user, ec);
    Utilities::SetResourceFolder(m_resources);
    Utilities::SetUserFolder(m_user);
}

TempFolders::~TempFolders()
{
    Utilities::SetResourceFolder(m_previousResources);
    Utilities::SetUserFolder(m_previousUser);
    std::error_code ec;
    // With an empty root no temporary folder was made, so there is nothing to remove.
    if (!m_root.empty())
        fs::remove_all(m_root, ec);
}

std::string TempFolders::Encipher(std::string text)
{
    unsigned position = unsigned(text.size());
    Utilities::CryptBuffer(reinterpret_cast<unsigned char*>(text.data()), unsigned(text.size()),
                           position);
    return text;
}

bool TempFolders::WriteFile(std::string const& path, std::string const& bytes, bool encipher)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string const data = encipher ? Encipher(bytes) : bytes;
    out.write(data.data(), std::streamsize(data.size()));
    // A stream that failed to open or write stays in its failed state, so this one test covers a
    // folder that could not be made, a failed open and a full disk.
    return bool(out.flush());
}

std::string TempFolders::ReadFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace
{

std::string WriteInto(std::string const& folder, std::string const& name, std::string const& bytes,
                      bool encipher)
{
    std::string const path = folder + "/" + name;
    // A failed write marks the test as failed but does not stop it; the path is returned either
    // way.
    EXPECT_TRUE(TempFolders::WriteFile(path, bytes, encipher)) << path;
    return path;
}

} // namespace

std::string TempFolders::WriteResource(std::string const& name, std::string const& bytes) const
{
    return WriteInto(m_resources, name, bytes, false);
}

std::string TempFolders::WriteUser(std::string const& name, std::string const& bytes) const
{
    return WriteInto(m_user, name, bytes, false);
}

std::string TempFolders::WriteEncipheredResource(std::string const& name,
                                                 std::string const& xml) const
{
    return WriteInto(m_resources, name, xml, true);
}

std::string TempFolders::WriteEncipheredUser(std::string const& name, std::string const& xml) const
{
    return WriteInto(m_user, name, xml, true);
}

namespace
{

// Points HOME, TMPDIR and both engine folders at a temporary folder for the whole test
// process. Child processes (death tests, the demo run as a child) and the libraries then
// make their temporary files inside it too, so nothing outlives the process's own cleanup,
// even a child that dies before it can clean up after itself.
class IsolatedFolders : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // This must come before TMPDIR is changed below: the root is made in the outer temporary
        // folder, while folders made later land in the root's tmp and go when it is removed.
        m_root = TempFolders::MakeTemporaryFolder();
        std::error_code ec;
        fs::create_directories(m_root + "/home", ec);
        fs::create_directories(m_root + "/Resources", ec);
        fs::create_directories(m_root + "/tmp", ec);
        setenv("HOME", (m_root + "/home").c_str(), 1);
        setenv("TMPDIR", (m_root + "/tmp").c_str(), 1);
        // If this stayed set, libraries that follow the XDG convention would use it instead of the
        // new HOME.
        unsetenv("XDG_CONFIG_HOME");
        Utilities::SetResourceFolder(m_root + "/Resources");
        Utilities::SetUserFolder(m_root + "/user");
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!m_root.empty())
            fs::remove_all(m_root, ec);
    }

private:
    std::string m_root;
};

::testing::Environment* const s_isolatedFolders =
    ::testing::AddGlobalTestEnvironment(new IsolatedFolders);

} // namespace

} // namespace quorl::test
