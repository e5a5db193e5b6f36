// A started shell (window, GL context, renderer and core class) under SDL's offscreen
// driver, with the drawing area at a chosen size, and read-back of what was drawn.
#pragma once

#include "core/Quorl.h"
#include "sdl/QuorlView.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace quorl::test
{

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(Rgb const& o) const { return r == o.r && g == o.g && b == o.b; }
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};

inline std::ostream& operator<<(std::ostream& os, Rgb const& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Every channel within `tolerance` of the other's.
inline bool Near(Rgb const& a, Rgb const& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class RenderFixture : public ::testing::Test
{
protected:
    // The default drawing area: 4 : 3, so the display area fills it.
    static constexpr unsigned kWidth = 200;
    static constexpr unsigned kHeight = 150;

    void SetUp() override
    {
        ASSERT_TRUE(m_view.Create()) << m_view.Error();
        m_view.Launch();
        Resize(kWidth, kHeight);
    }
    void TearDown() override { m_view.Terminate(); }

    // Sets the windowed size and lets the view follow it (display bounds and viewport).
    void Resize(unsigned width, unsigned height)
    {
        Quorl::SetWindowedSize(width, height);
        m_view.Draw();
        unsigned w = 0;
        unsigned h = 0;
        Quorl::GetWindowedSize(w, h);
        ASSERT_EQ(width, w);
        ASSERT_EQ(height, h);
        m_width = width;
        m_height = height;
    }

    // Clears the drawing area to an opaque colour (0xRRGGBB).
    static void Clear(unsigned rgb)
    {
        glClearColor(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                     float(rgb & 0xFF) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // Reads the whole drawing area back; At() then gives pixels with the origin top left.
    void ReadBack()
    {
        glFinish();
        m_pixels.assign(std::size_t(m_width) * m_height * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, GLsizei(m_width), GLsizei(m_height), GL_RGBA, GL_UNSIGNED_BYTE,
                     m_pixels.data());
    }
    Rgb At(unsigned x, unsigned y) const
    {
        std::size_t const i = (std::size_t(m_height - 1 - y) * m_width + x) * 4;
        return Rgb{m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }

    // Pixel (x, y) within `tolerance` of the colour in every channel. Sprite draws are a
    // little darker than their texels: a white tint modulated by the white modifier is 254.
    ::testing::AssertionResult Is(Rgb const& expected, unsigned x, unsigned y,
                                  int tolerance = 3) const
    {
        Rgb const got = At(x, y);
        if (Near(expected, got, tolerance))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << got << ", expected " << expected;
    }

    QuorlView m_view;
    unsigned m_width = 0;
    unsigned m_height = 0;
    std::vector<unsigned char> m_pixels;
};

} // namespace quorl::test
