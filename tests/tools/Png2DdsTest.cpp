// The png2dds tool run on generated PNG images; its output loaded and drawn by the engine.
#include "core/SpriteDrawData.h"
#include "core/Texture.h"
#include "sdl/RenderTestSupport.h"
#include "support/TempFolders.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

// RGBA bytes, row after row.
bool WritePng(std::filesystem::path const& path, unsigned width, unsigned height,
              std::vector<unsigned char> const& rgba)
{
    png_image image;
    // libpng's simplified interface wants the structure zeroed, with the version set, before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows of width × 4 bytes. The call returns nonzero on
    // success.
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

int RunTool(std::string const& args)
{
    // The tool's path is quoted to survive spaces, but the arguments go to the shell as they are,
    // so callers quote paths themselves and can add redirections.
    int const status = std::system((std::string("\"") + QUORL_PNG2DDS + "\" " + args).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(std::filesystem::path const& p)
{
    return "\"" + p.string() + "\"";
}

class Png2Dds : public RenderFixture
{
protected:
    // Each test gets its own resources folder, where the tool writes its output and the engine
    // then finds it by bare name.
    TempFolders m_resources;
};

} // namespace

// 16 × 8: the left half opaque (red above green), the right half fully transparent.
TEST_F(Png2Dds, ConvertsEachFormatWithAMaskFromTheAlpha)
{
    std::vector<unsigned char> rgba(16 * 8 * 4, 0);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
        {
            unsigned char* p = &rgba[(y * 16 + x) * 4];
            // The colours change at row 4 and the alpha at column 8, both on block edges, so each
            // 4 × 4 block holds a single colour and compression should not blend them.
            p[0] = y < 4 ? 255 : 0;
            p[1] = y < 4 ? 0 : 255;
            p[3] = 255;
        }
    std::filesystem::path const png = std::filesystem::path(m_resources.Root()) / "halves.png";
    ASSERT_TRUE(WritePng(png, 16, 8, rgba));

    for (char const* format : {"dxt1", "dxt3", "dxt5"})
    {
        SCOPED_TRACE(format);
        // A separate name for each format keeps one pass from finding the previous pass's texture.
        std::string const name = std::string("art_") + format;
        ASSERT_EQ(0, RunTool(std::string(format) + " " + Quoted(png) + " " +
                             Quoted(std::filesystem::path(m_resources.Resources()) / name)));
        SharedPtr<Texture> const t = Texture::Get(name);
        ASSERT_TRUE(t);
        EXPECT_EQ(16u, t->GetWidth());
        EXPECT_EQ(8u, t->GetHeight());
        // One bit per pixel: 16 × 8 / 8 = 16 bytes.
        ASSERT_EQ(16u, t->GetMaskSize());
        for (unsigned y = 0; y < 8; ++y)
            for (unsigned x = 0; x < 16; ++x)
                EXPECT_EQ(x < 8, t->MaskBit(x + y * 16)) << x << "," << y;

        Quorl::SetLayerSize(kWidth, kHeight);
        Clear(0xFFFFFF);
        SpriteDrawData d;
        d.texture = t;
        d.sourceRect = QuorlRect<int>(0, 15, 0, 7);
        // The position is the sprite's centre: 17.5 − 7.5 = 10 and 13.5 − 3.5 = 10 give the top
        // left pixel.
        d.position = QuorlPoint<float>(17.5f, 13.5f); // pixels 10…25 × 10…17
        Quorl::DrawSprite(d);
        ReadBack();
        // Less the offset of 10, the three samples are texels (2, 1) in red, (2, 6) in green and
        // (12, 2) in the transparent half, where the white background must show.
        EXPECT_TRUE(Is(Rgb{255, 0, 0}, 12, 11));
        EXPECT_TRUE(Is(Rgb{0, 255, 0}, 12, 16));
        EXPECT_TRUE(Is(Rgb{255, 255, 255}, 22, 12));
    }
}

TEST_F(Png2Dds, RefusesSizesTheEngineCannotLoadAndBadArguments)
{
    std::filesystem::path const png = std::filesystem::path(m_resources.Root()) / "odd.png";
    // The image is readable and opaque, but its width of 6 is not a multiple of four. The tool
    // must exit with 1 and leave neither output file behind.
    ASSERT_TRUE(WritePng(png, 6, 4, std::vector<unsigned char>(6 * 4 * 4, 255)));
    std::filesystem::path const out = std::filesystem::path(m_resources.Resources()) / "odd";
    EXPECT_EQ(1, RunTool("dxt1 " + Quoted(png) + " " + Quoted(out) + " 2>/dev/null"));
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".dds"));
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".qrm"));

    EXPECT_EQ(1,
              RunTool("dxt1 " + Quoted(std::filesystem::path(m_resources.Root()) / "missing.png") +
                      " " + Quoted(out) + " 2>/dev/null"));
    // Wrong usage has its own exit code, 2, apart from the 1 for an unusable image.
    EXPECT_EQ(2, RunTool("bc7 " + Quoted(png) + " " + Quoted(out) + " 2>/dev/null"));
    // The shell consumes the redirection, so the tool runs with no arguments at all.
    EXPECT_EQ(2, RunTool("2>/dev/null"));
}
