// Textures loaded from generated files through the real GL context: formats, sizes, masks
// and the shared cache.
#include "core/Texture.h"

#include "sdl/RenderTestSupport.h"
#include "support/DdsFiles.h"
#include "support/TempFolders.h"

#include <filesystem>
#include <fstream>

using namespace quorl;
using namespace quorl::test;

namespace
{

class TextureTest : public RenderFixture
{
protected:
    void Write(std::string const& name, std::string const& bytes)
    {
        m_resources.WriteResource(name, bytes);
    }

    // Holds the files that Texture::Get looks up by name. It lives until the fixture is destroyed,
    // which is after TearDown has ended the view.
    TempFolders m_resources;
};

} // namespace

TEST_F(TextureTest, CompressedFormatsLoadWithTheirSize)
{
    struct Case
    {
        DdsFormat format;
        unsigned w, h, bytes;
    };
    // The byte counts follow from 4 × 4 blocks of 8 bytes for DXT1 and 16 for DXT3 and DXT5. 16 ×
    // 8 in DXT1 is 4 × 2 blocks, so 64 bytes; 256 × 128 in DXT5 is 64 × 32 × 16 = 32768. The 1 × 2
    // image still takes one whole block, 8 bytes.
    for (Case const c : {Case{DdsFormat::Dxt1, 16, 8, 64}, Case{DdsFormat::Dxt3, 8, 32, 256},
                         Case{DdsFormat::Dxt5, 256, 128, 32768}, Case{DdsFormat::Dxt1, 1, 2, 8}})
    {
        // Size and format together make each name unique, so no case can be handed another's
        // texture.
        std::string const name = "images/t" + std::to_string(c.w) + "x" + std::to_string(c.h) +
                                 "_" + std::to_string(int(c.format));
        Write(name + ".dds", SolidTexture(c.format, c.w, c.h, 0xFF336699));
        SharedPtr<Texture> const t = Texture::Get(name);
        ASSERT_TRUE(t) << name;
        EXPECT_EQ(name, t->GetPath());
        EXPECT_EQ(c.w, t->GetWidth());
        EXPECT_EQ(c.h, t->GetHeight());
        TexturePlatformData const* data = t->GetPlatformData();
        ASSERT_NE(nullptr, data);
        EXPECT_NE(0u, data->name);
        EXPECT_FLOAT_EQ(1.0f / float(c.w), data->invWidth);
        EXPECT_FLOAT_EQ(1.0f / float(c.h), data->invHeight);
        EXPECT_EQ(c.bytes, data->dataSize);
        EXPECT_EQ(nullptr, t->GetMask()); // no sidecar
        EXPECT_FALSE(t->MaskBit(0));
    }
}

TEST_F(TextureTest, TrailingDataIsIgnoredAndShortDataRefused)
{
    std::string const good = SolidTexture(DdsFormat::Dxt1, 8, 8, 0xFFFFFFFF);
    Write("long.dds", good + std::string(100, '\x55')); // e.g. mip levels without the flag
    Write("short.dds", good.substr(0, good.size() - 1));
    SharedPtr<Texture> const longer = Texture::Get("long");
    ASSERT_TRUE(longer);
    // Four DXT1 blocks of 8 bytes: the 100 extra bytes are not counted.
    EXPECT_EQ(32u, longer->GetPlatformData()->dataSize);
    EXPECT_FALSE(Texture::Get("short"));
}

TEST_F(TextureTest, FilesThatCannotBeUploadedGiveNothing)
{
    DdsHeader bgra = CompressedHeader(DdsFormat::Dxt1, 4, 4);
    bgra.pfFlags = 0x41;
    bgra.fourCC = std::string(4, '\0');
    bgra.bitCount = 32;
    bgra.masks[0] = 0x00FF0000;
    bgra.masks[1] = 0x0000FF00;
    bgra.masks[2] = 0x000000FF;
    bgra.masks[3] = 0xFF000000;
    // An uncompressed layout with 32 bits per pixel. The 4 × 4 × 4 = 64 bytes are all there, so
    // missing data cannot be the reason for the refusal.
    Write("bgra.dds", DdsFile(bgra, std::string(64, '\0')));
    DdsHeader wide = CompressedHeader(DdsFormat::Dxt5, 300, 128);
    // The data is complete here as well. What sets this file apart is its width: 300 is not a
    // power of two, while the sizes that load in these tests are.
    Write("wide.dds", DdsFile(wide, std::string(Level0Size(DdsFormat::Dxt5, 300, 128), '\0')));
    // Ends after the four magic bytes, before any header field.
    Write("tiny.dds", "DDS ");
    // A file outside the resources folder is not reachable by climbing out of it.
    std::ofstream(std::filesystem::path(m_resources.Root()) / "outside.dds", std::ios::binary)
        << SolidTexture(DdsFormat::Dxt1, 4, 4, 0xFFFFFFFF);

    for (char const* name : {"bgra", "wide", "tiny", "missing", "../outside", ""})
        EXPECT_FALSE(Texture::Get(name)) << name;
}

TEST_F(TextureTest, AnEarlierGLErrorDoesNotFailALoad)
{
    Write("ok.dds", SolidTexture(DdsFormat::Dxt1, 4, 4, 0xFFFFFFFF));
    glEnable(0xFFFF); // leaves GL_INVALID_ENUM behind
    EXPECT_TRUE(Texture::Get("ok"));
    // The old error must be gone too, not merely overlooked, or a later glGetError would report
    // it.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(TextureTest, ClickMaskBitsReadByIndexAndClearBeyondTheSidecar)
{
    // 16 × 8: the mask holds 16 bytes. Bit x + y × 16.
    std::string const image = SolidTexture(DdsFormat::Dxt5, 16, 8, 0xFFFFFFFF);
    // The diagonal gives each row a different pattern, and column 15 sets the last bit of every
    // two-byte row, so a wrong stride or row length shows.
    auto diagonal = [](unsigned x, unsigned y) { return x == y || x == 15; };
    std::string const mask = ClickMask(16, 8, diagonal);
    ASSERT_EQ(16u, mask.size());
    Write("full.dds", image);
    Write("full.qrm", mask);
    Write("short.dds", image);
    Write("short.qrm", mask.substr(0, 5)); // rows 0 and 1, and half of row 2
    Write("long.dds", image);
    Write("long.qrm", mask + std::string(10, '\xFF'));
    Write("empty.dds", image);
    // An empty sidecar still gives a mask of full size with every bit clear, unlike a missing one,
    // for which GetMask is null.
    Write("empty.qrm", "");

    SharedPtr<Texture> const full = Texture::Get("full");
    SharedPtr<Texture> const shortMask = Texture::Get("short");
    SharedPtr<Texture> const longMask = Texture::Get("long");
    SharedPtr<Texture> const empty = Texture::Get("empty");
    ASSERT_TRUE(full && shortMask && longMask && empty);
    for (SharedPtr<Texture> const* t : {&full, &shortMask, &longMask, &empty})
    {
        ASSERT_NE(nullptr, (*t)->GetMask());
        EXPECT_EQ(16u, (*t)->GetMaskSize());
    }
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 16; ++x)
        {
            unsigned const i = x + y * 16;
            EXPECT_EQ(diagonal(x, y), full->MaskBit(i)) << x << "," << y;
            // Five bytes hold bits 0 to 39. In row 2, pixel (2, 2) is bit 34 and stays set, while
            // (15, 2) is bit 47 and reads clear.
            EXPECT_EQ(i < 40 && diagonal(x, y), shortMask->MaskBit(i)) << x << "," << y;
            EXPECT_EQ(diagonal(x, y), longMask->MaskBit(i)) << x << "," << y;
            EXPECT_FALSE(empty->MaskBit(i));
        }
    // Bit 128 is the first one past the mask. It is set in the file's extra 0xFF bytes, so reading
    // on into them would return true.
    EXPECT_FALSE(longMask->MaskBit(16 * 8)); // the file's excess is not part of the mask
    // Cut to 32 bits this index would become 0, whose bit is set, so the check also catches a
    // narrowed index.
    EXPECT_FALSE(full->MaskBit(std::size_t(1) << 40));
}

TEST_F(TextureTest, TexturesAreSharedByNameAndReloadedAfterTheLastRelease)
{
    Write("shared.dds", SolidTexture(DdsFormat::Dxt1, 8, 8, 0xFFFFFFFF));
    SharedPtr<Texture> a = Texture::Get("shared");
    SharedPtr<Texture> b = Texture::Get("shared");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());

    // While it is held the file is not read again.
    Write("shared.dds", SolidTexture(DdsFormat::Dxt1, 16, 16, 0xFFFFFFFF));
    SharedPtr<Texture> c = Texture::Get("shared");
    EXPECT_EQ(a.get(), c.get());
    EXPECT_EQ(8u, c->GetWidth());
    // Copied now because the texture object is gone once the last pointer is reset.
    unsigned const oldName = a->GetPlatformData()->name;

    // All three pointers must be released: one left over would keep the 8 × 8 texture alive and
    // the reload below would return it.
    a.Reset();
    b.Reset();
    c.Reset();
    EXPECT_EQ(GL_FALSE, glIsTexture(oldName)); // the GL texture went with the last one
    SharedPtr<Texture> const reloaded = Texture::Get("shared");
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(16u, reloaded->GetWidth());
}

TEST_F(TextureTest, AFailedLoadIsNotCached)
{
    // Asks for the name before its file exists; the same name must load once the file is written.
    EXPECT_FALSE(Texture::Get("later"));
    Write("later.dds", SolidTexture(DdsFormat::Dxt1, 4, 4, 0xFFFFFFFF));
    EXPECT_TRUE(Texture::Get("later"));
}

// Uses plain TEST, without the fixture, so no view is created and no GL context is made. The file
// itself is valid, which leaves the lack of a context as the cause of the empty result.
TEST(TextureWithoutGL, LoadsNothingWithoutAContext)
{
    TempFolders resources;
    resources.WriteResource("t.dds", SolidTexture(DdsFormat::Dxt1, 4, 4, 0xFFFFFFFF));
    EXPECT_FALSE(Texture::Get("t"));
}
