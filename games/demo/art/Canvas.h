// A small RGBA canvas for drawing the demo game's images: filled shapes with soft edges,
// gradients and "over" blending, written out as PNG. Colours are 0xAARRGGBB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demoart
{

class Canvas
{
public:
    Canvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Every pixel becomes the colour (no blending).
    void Clear(uint32_t argb);
    // Makes pixels inside the circle fully transparent.
    void EraseCircle(float cx, float cy, float r);
    // Blends a colour over one pixel with an extra coverage factor in [0, 1].
    void Blend(int x, int y, uint32_t argb, float coverage = 1.0f);

    void FillRect(int left, int top, int right, int bottom, uint32_t argb);
    // Vertical gradient over the rectangle (right and bottom exclusive), replacing pixels.
    void GradientRect(int left, int top, int right, int bottom, uint32_t topColor,
                      uint32_t bottomColor);
    void FillEllipse(float cx, float cy, float rx, float ry, uint32_t argb);
    void FillCircle(float cx, float cy, float r, uint32_t argb) { FillEllipse(cx, cy, r, r, argb); }
    void FillRoundedRect(float left, float top, float right, float bottom, float radius,
                         uint32_t argb);
    // A filled polygon (even-odd rule), edges smoothed by 4 × 4 supersampling.
    void FillPolygon(std::vector<float> const& xy, uint32_t argb);
    // A thick line with round ends.
    void Line(float x0, float y0, float x1, float y1, float width, uint32_t argb);
    // A radial glow: alpha falls off from the centre to radius r.
    void Glow(float cx, float cy, float r, uint32_t argb);

    // Writes an 8-bit RGBA PNG; false on any failure.
    bool SavePng(std::string const& path) const;

private:
    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
};

} // namespace demoart
