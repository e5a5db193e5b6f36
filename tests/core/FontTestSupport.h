// Test helpers for fonts and the string table: DejaVu Sans copied into the temporary
// resources folder of a TempFolders, and a fixture that runs the font library around a test.
#pragma once

#include "core/Font.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace quorl::test
{

inline char const* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Copies DejaVu Sans to fonts/<name> in the resources folder.
inline void AddDejaVu(TempFolders const& folders, std::string const& name = "DejaVuSans.ttf")
{
    std::string const bytes = TempFolders::ReadFile(kDejaVuSans);
    ASSERT_FALSE(bytes.empty()) << "fonts-dejavu-core is missing: " << kDejaVuSans;
    folders.WriteResource("fonts/" + name, bytes);
}

// Temporary folders with DejaVu Sans in fonts/, and the font library running.
class FontFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddDejaVu(m_folders);
        Font::Init();
    }
    void TearDown() override { Font::Shutdown(); }

    TempFolders m_folders;
};

} // namespace quorl::test
