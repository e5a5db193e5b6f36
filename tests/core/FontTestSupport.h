// Test helpers for fonts and the string table: a temporary resources folder holding copies of
// DejaVu Sans, with the FreeType library started for the test and everything undone after.
#pragma once

#include "core/Font.h"
#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quorl::test
{

inline char const* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TempResources
{
public:
    TempResources()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorl-fonts-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        EXPECT_NE(nullptr, made);
        m_root = pattern;
        std::filesystem::create_directories(Resources());
        Utilities::SetResourceFolder(Resources().string());
    }
    ~TempResources()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TempResources(TempResources const&) = delete;
    TempResources& operator=(TempResources const&) = delete;

    std::filesystem::path const& Root() const { return m_root; }
    std::filesystem::path Resources() const { return m_root / "Resources"; }

    // Writes `bytes` to a file at `path` (relative to the resources folder).
    void Write(std::string const& path, std::string const& bytes) const
    {
        std::filesystem::path const full = Resources() / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        ASSERT_TRUE(out.good()) << full;
    }

    // Copies DejaVu Sans to fonts/<name>.
    void AddDejaVu(std::string const& name = "DejaVuSans.ttf") const
    {
        std::ifstream in(kDejaVuSans, std::ios::binary);
        ASSERT_TRUE(in.good()) << "fonts-dejavu-core is missing: " << kDejaVuSans;
        Write("fonts/" + name, std::string(std::istreambuf_iterator<char>(in), {}));
    }

private:
    std::filesystem::path m_root;
};

// A resources folder with DejaVu Sans in fonts/, and the font library running.
class FontFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_resources.AddDejaVu();
        Font::Init();
    }
    void TearDown() override { Font::Shutdown(); }

    TempResources m_resources;
};

} // namespace quorl::test
