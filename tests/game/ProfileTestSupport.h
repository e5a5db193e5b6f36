// Shared set-up of the profile tests: the production registration, a temporary user folder
// and the profiles file in it, read and written enciphered as the engine does.
#pragma once

#include "core/Utilities.h"
#include "game/Profile.h"
#include "game/Registration.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace quorl::test
{

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterAll(); }
    void TearDown() override
    {
        Profile::Shutdown();
        Profile::SetSizeLimit(0);
    }

    std::string FilePath() const { return m_folders.User() + "/" + Profile::kFileName; }
    bool FileExists() const { return Utilities::PathExists(FilePath()); }
    std::string ReadRaw() const { return TempFolders::ReadFile(FilePath()); }
    // The file deciphered.
    std::string ReadPlain() const { return TempFolders::Encipher(ReadRaw()); }
    void WritePlain(std::string const& xml) const
    {
        m_folders.WriteEncipheredUser(Profile::kFileName, xml);
    }
    // Shutdown, then a new start that reads the file.
    static void Restart()
    {
        Profile::Shutdown();
        Profile::Init();
    }

    TempFolders m_folders;
};

} // namespace quorl::test
