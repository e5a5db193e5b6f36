// Test helpers for file fixtures.
//
// TempFolders makes a fresh temporary folder holding a resources folder and a user folder,
// points Utilities at both for its lifetime, and removes everything when it ends. Its
// writers put small generated fixtures there, plain or enciphered with the build's key.
//
// Every test process also starts with HOME, TMPDIR and both engine folders pointed at a
// temporary folder of its own (TempFolders.cpp), so no test reads or writes the real user
// folder and nothing is left in the temporary folder.
#pragma once

#include <string>

namespace quorl::test
{

class TempFolders
{
public:
    TempFolders();
    ~TempFolders();
    TempFolders(TempFolders const&) = delete;
    TempFolders& operator=(TempFolders const&) = delete;

    std::string const& Root() const { return m_root; }
    std::string const& Resources() const { return m_resources; } // "<root>/Resources"
    std::string const& User() const { return m_user; }           // "<root>/user"

    // Writes `bytes` to the name inside the resources or user folder, making sub-folders;
    // returns the full path.
    std::string WriteResource(std::string const& name, std::string const& bytes) const;
    std::string WriteUser(std::string const& name, std::string const& bytes) const;
    // The same, enciphered as the engine's data files are.
    std::string WriteEncipheredResource(std::string const& name, std::string const& xml) const;
    std::string WriteEncipheredUser(std::string const& name, std::string const& xml) const;

    // Writes a file, enciphered when asked, making its folders. False when it cannot.
    static bool WriteFile(std::string const& path, std::string const& bytes, bool encipher);
    // The whole file, or empty when it cannot be read.
    static std::string ReadFile(std::string const& path);
    // The text enciphered (or deciphered) as a whole file.
    static std::string Encipher(std::string text);
    // A new empty folder under $TMPDIR (or /tmp).
    static std::string MakeTemporaryFolder();

private:
    std::string m_root;
    std::string m_resources;
    std::string m_user;
    std::string m_previousResources;
    std::string m_previousUser;
};

} // namespace quorl::test
