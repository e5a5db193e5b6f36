/*
 * Rasterises shapes into one row-major array of pixels and exports it as PNG. Each soft-edged
 * shape walks its bounding box, samples at pixel centres (x + 0.5, y + 0.5) or on a grid within
 * the pixel, and hands the resulting coverage to Blend, which clips to the canvas and composites
 * over what is there. EraseCircle and GradientRect write pixels directly, so they clip their own
 * loops and replace instead of blending. Since later calls paint over earlier ones, callers draw
 * from back to front.
 */
#include "Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace demoart
{

namespace
{

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Shift 24 gives alpha, 16 red, 8 green and 0 blue.
uint32_t Channel(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFFu;
}

// Mixes all four channels, alpha included. Keep t within [0, 1]: nothing is clamped here, and a
// result above 255 would spill into the next channel. For example, 0x00 and 0xFF at t = 0.5 give
// 127.5, which rounds to 128.
uint32_t Mix(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        float const v = float(Channel(a, shift)) * (1.0f - t) + float(Channel(b, shift)) * t;
        out |= uint32_t(std::lround(v)) << shift;
    }
    return out;
}

} // namespace

// Starts fully transparent. The sizes are widened before multiplying so that the product is not
// formed in int; neither may be negative.
Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(std::size_t(width) * std::size_t(height), 0u)
{
}

void Canvas::Clear(uint32_t argb)
{
    std::fill(m_pixels.begin(), m_pixels.end(), argb);
}

void Canvas::EraseCircle(float cx, float cy, float r)
{
    for (int y = std::max(0, int(cy - r - 1)); y <= std::min(m_height - 1, int(cy + r + 1)); ++y)
        for (int x = std::max(0, int(cx - r - 1)); x <= std::min(m_width - 1, int(cx + r + 1)); ++x)
        {
            float const dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            // A hard edge, unlike the filled shapes: a pixel is cleared whole or left alone,
            // judged by its centre.
            if (dx * dx + dy * dy < r * r)
                m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = 0;
        }
}

// "Over" blending with straight (not premultiplied) alpha. White at alpha 0x80 over opaque black
// has sa = 128/255 and oa = 1, so each colour channel becomes 128 and the result is 0xFF808080.
void Canvas::Blend(int x, int y, uint32_t argb, float coverage)
{
    // The shape loops rely on this check, since most of them do not clip their boxes.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    float const sa = float(Channel(argb, 24)) / 255.0f * Clamp01(coverage);
    if (sa <= 0.0f)
        return;
    uint32_t& dst = m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
    float const da = float(Channel(dst, 24)) / 255.0f;
    float const oa = sa + da * (1.0f - sa);
    uint32_t out = uint32_t(std::lround(oa * 255.0f)) << 24;
    for (int shift = 0; shift < 24; shift += 8)
    {
        float const sc = float(Channel(argb, shift));
        float const dc = float(Channel(dst, shift));
        // Dividing by the output alpha turns the weighted sum back into a straight colour. Over a
        // transparent pixel da is 0, so the source colour is kept unchanged.
        float const oc = oa > 0.0f ? (sc * sa + dc * da * (1.0f - sa)) / oa : 0.0f;
        // The cap stops a rounding error from carrying into the neighbouring channel.
        out |= uint32_t(std::lround(std::min(255.0f, oc))) << shift;
    }
    dst = out;
}

// Right and bottom are exclusive, and edges are hard because every pixel gets full coverage.
void Canvas::FillRect(int left, int top, int right, int bottom, uint32_t argb)
{
    for (int y = std::max(0, top); y < std::min(m_height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(m_width, right); ++x)
            Blend(x, y, argb);
}

void Canvas::GradientRect(int left, int top, int right, int bottom, uint32_t topColor,
                          uint32_t bottomColor)
{
    for (int y = std::max(0, top); y < std::min(m_height, bottom); ++y)
    {
        // Measured from the unclipped top, so a rectangle partly off the canvas keeps its slope.
        // The last row reaches bottomColor exactly: for 0 to 420, row 419 gives 419/419. A single
        // row takes topColor and avoids dividing by zero.
        float const t = bottom - top > 1 ? float(y - top) / float(bottom - top - 1) : 0.0f;
        uint32_t const c = Mix(topColor, bottomColor, t);
        for (int x = std::max(0, left); x < std::min(m_width, right); ++x)
            m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = c;
    }
}

// Both radii must be non-zero, as the offsets are divided by them.
void Canvas::FillEllipse(float cx, float cy, float rx, float ry, uint32_t argb)
{
    int const x0 = int(std::floor(cx - rx - 1));
    int const x1 = int(std::ceil(cx + rx + 1));
    int const y0 = int(std::floor(cy - ry - 1));
    int const y1 = int(std::ceil(cy + ry + 1));
    float const r = std::min(rx, ry);
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            float const dx = (float(x) + 0.5f - cx) / rx;
            float const dy = (float(y) + 0.5f - cy) / ry;
            // Distance to the edge in pixels, approximately, for a one-pixel soft edge.
            float const d = (1.0f - std::sqrt(dx * dx + dy * dy)) * r;
            // Adding 0.5 gives half coverage where the edge passes through the pixel centre; a
            // centre 0.2 pixels outside gets 0.3.
            Blend(x, y, argb, d + 0.5f);
        }
    }
}

void Canvas::FillRoundedRect(float left, float top, float right, float bottom, float radius,
                             uint32_t argb)
{
    for (int y = int(std::floor(top)); y <= int(std::ceil(bottom)); ++y)
    {
        for (int x = int(std::floor(left)); x <= int(std::ceil(right)); ++x)
        {
            float const px = float(x) + 0.5f;
            float const py = float(y) + 0.5f;
            // qx and qy measure how far the pixel lies beyond the corner circles' centres, and are
            // zero between them, so only corners see a diagonal distance.
            float const qx = std::max(std::max(left + radius - px, px - (right - radius)), 0.0f);
            float const qy = std::max(std::max(top + radius - py, py - (bottom - radius)), 0.0f);
            float const outside = std::sqrt(qx * qx + qy * qy) - radius;
            float const edge = std::min(std::min(px - left, right - px), std::min(py - top, bottom - py));
            // The nearer limit wins, corner arc or straight side. On a whole-number side the first
            // pixel inside has d = 0.5 and full coverage, the first outside -0.5 and none, so such
            // sides stay crisp.
            float const d = std::min(-outside, edge);
            Blend(x, y, argb, d + 0.5f);
        }
    }
}

// Points are x, y pairs and the last joins back to the first. Fewer than three points draw
// nothing.
void Canvas::FillPolygon(std::vector<float> const& xy, uint32_t argb)
{
    std::size_t const n = xy.size() / 2;
    if (n < 3)
        return;
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (std::size_t i = 0; i < n; ++i)
    {
        minX = std::min(minX, xy[2 * i]);
        maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    auto inside = [&](float px, float py) {
        bool in = false;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        {
            float const xi = xy[2 * i], yi = xy[2 * i + 1];
            float const xj = xy[2 * j], yj = xy[2 * j + 1];
            // Counts edges crossed by a ray to the right. The one-sided comparison counts a shared
            // corner once and skips horizontal edges, so yj - yi is never zero in the division.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
    for (int y = int(std::floor(minY)); y <= int(std::ceil(maxY)); ++y)
    {
        for (int x = int(std::floor(minX)); x <= int(std::ceil(maxX)); ++x)
        {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(float(x) + (float(sx) + 0.5f) / 4.0f,
                                   float(y) + (float(sy) + 0.5f) / 4.0f);
            // Blending once with the hit share, such as 8 of 16 for half coverage, keeps
            // translucent colours from building up.
            if (hits)
                Blend(x, y, argb, float(hits) / 16.0f);
        }
    }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, uint32_t argb)
{
    float const half = width * 0.5f;
    int const minX = int(std::floor(std::min(x0, x1) - half - 1));
    int const maxX = int(std::ceil(std::max(x0, x1) + half + 1));
    int const minY = int(std::floor(std::min(y0, y1) - half - 1));
    int const maxY = int(std::ceil(std::max(y0, y1) + half + 1));
    float const vx = x1 - x0, vy = y1 - y0;
    float const len2 = vx * vx + vy * vy;
    for (int y = minY; y <= maxY; ++y)
    {
        for (int x = minX; x <= maxX; ++x)
        {
            float const px = float(x) + 0.5f - x0, py = float(y) + 0.5f - y0;
            // The nearest point along the segment, as a fraction of its length. Clamping it makes
            // the ends round, and a zero-length line becomes a dot.
            float t = len2 > 0.0f ? (px * vx + py * vy) / len2 : 0.0f;
            t = Clamp01(t);
            float const dx = px - t * vx, dy = py - t * vy;
            float const d = half - std::sqrt(dx * dx + dy * dy);
            Blend(x, y, argb, d + 0.5f);
        }
    }
}

void Canvas::Glow(float cx, float cy, float r, uint32_t argb)
{
    for (int y = int(cy - r); y <= int(cy + r); ++y)
    {
        for (int x = int(cx - r); x <= int(cx + r); ++x)
        {
            float const dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            float const t = 1.0f - std::sqrt(dx * dx + dy * dy) / r;
            // Squaring makes the fall-off steep: halfway out, a quarter of the colour's alpha
            // remains.
            if (t > 0.0f)
                Blend(x, y, argb, t * t);
        }
    }
}

bool Canvas::SavePng(std::string const& path) const
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports a write error by jumping back here, where setjmp then returns non-zero and
    // the failure branch runs. The null tests come first because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(m_width), png_uint_32(m_height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(m_width) * 4);
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            uint32_t const p = m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
            // PNG wants the bytes as R, G, B, A with straight alpha, which is how the pixels are
            // held, so only the order changes.
            row[std::size_t(x) * 4 + 0] = png_byte(Channel(p, 16));
            row[std::size_t(x) * 4 + 1] = png_byte(Channel(p, 8));
            row[std::size_t(x) * 4 + 2] = png_byte(Channel(p, 0));
            row[std::size_t(x) * 4 + 3] = png_byte(Channel(p, 24));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a failure at this point also counts as a failed save.
    return std::fclose(f) == 0;
}

} // namespace demoart
