// The images of the things a player carries: the item pictures of the `items` resource layer,
// the inventory bar over the world screens, the two pick-ups by the pond, the options screen
// with its music buttons and volume sliders, and the menu's Options button.
#include "DemoArt.h"

#include <cmath>
#include <vector>

namespace
{

using namespace demoart;

// Each item's own colour, solid in the middle of its picture, so a slot showing it reads
// back as that colour.
constexpr uint32_t kKeyGold = 0xFFE8C050;
constexpr uint32_t kFlowerPink = 0xFFE070A0;
constexpr uint32_t kLilyWhite = 0xFFF4F0DC;
constexpr uint32_t kShellPeach = 0xFFF0A070;
constexpr uint32_t kLilyPad = 0xFF3C7A3C;

// A key: a gold ring, its shaft and two teeth, the ring's middle filled.
void DrawKeyIcon(Canvas& c, float cx, float cy, float s)
{
    c.Line(cx, cy, cx + 20 * s, cy, 6 * s, kKeyGold);
    c.Line(cx + 14 * s, cy, cx + 14 * s, cy + 8 * s, 4 * s, kKeyGold);
    c.Line(cx + 20 * s, cy, cx + 20 * s, cy + 8 * s, 4 * s, kKeyGold);
    c.FillCircle(cx - 6 * s, cy, 12 * s, 0xFFB08A30);
    c.FillCircle(cx - 6 * s, cy, 9 * s, kKeyGold);
    c.FillCircle(cx, cy, 7 * s, kKeyGold);
}

// A flower: five petals round a pink heart.
void DrawFlowerIcon(Canvas& c, float cx, float cy, float s)
{
    for (int i = 0; i < 5; ++i)
    {
        float const a = -kPi / 2.0f + float(i) * 2.0f * kPi / 5.0f;
        c.FillCircle(cx + 13 * s * std::cos(a), cy + 13 * s * std::sin(a), 9 * s, 0xFFF4B8D0);
    }
    c.FillCircle(cx, cy, 10 * s, kFlowerPink);
}

// A water lily: a green pad with a white bloom on it.
void DrawLilyIcon(Canvas& c, float cx, float cy, float s)
{
    c.FillEllipse(cx, cy + 6 * s, 26 * s, 16 * s, kLilyPad);
    for (int i = 0; i < 6; ++i)
    {
        float const a = float(i) * kPi / 3.0f;
        c.FillEllipse(cx + 8 * s * std::cos(a), cy + 6 * s * std::sin(a), 8 * s, 6 * s,
                      0xFFFFFFFF);
    }
    c.FillCircle(cx, cy, 8 * s, kLilyWhite);
}

// A shell: a peach fan with darker ribs.
void DrawShellIcon(Canvas& c, float cx, float cy, float s)
{
    std::vector<float> fan = {cx, cy + 18 * s};
    for (int i = 0; i <= 12; ++i)
    {
        float const a = kPi + float(i) * kPi / 12.0f;
        fan.push_back(cx + 24 * s * std::cos(a));
        fan.push_back(cy + 4 * s + 20 * s * std::sin(a));
    }
    c.FillPolygon(fan, kShellPeach);
    for (int i = 1; i < 6; ++i)
    {
        float const a = kPi + float(i) * kPi / 6.0f;
        c.Line(cx, cy + 18 * s, cx + 22 * s * std::cos(a), cy + 4 * s + 18 * s * std::sin(a),
               1.5f * s, 0xFFC07048);
    }
    c.FillCircle(cx, cy, 6 * s, kShellPeach);
}

// The bar, 320 × 80 in a 512 × 128 texture: a dark translucent panel with three slot wells.
void DrawBar(Canvas& c)
{
    c.Clear(0x00000000);
    c.FillRoundedRect(0, 0, 320, 80, 12, 0xC0101828);
    for (float cx : {88.0f, 160.0f, 232.0f})
        c.FillRoundedRect(cx - 32, 8, cx + 32, 72, 8, 0xFF283850);
}

// The options screen, 800 × 600 in a 1024 × 1024 texture: one flat colour.
void DrawOptionsBackground(Canvas& c)
{
    c.Clear(0xFF000000);
    c.FillRect(0, 0, 800, 600, 0xFF162434);
}

// A slider's track, 400 × 16 in a 512 × 32 texture.
void DrawTrack(Canvas& c)
{
    c.Clear(0x00000000);
    c.FillRoundedRect(0, 0, 400, 16, 8, 0xFF8090A0);
}

// A slider's tick, 24 × 40 in a 32 × 64 texture.
void DrawTick(Canvas& c)
{
    c.Clear(0x00000000);
    c.FillRoundedRect(0, 0, 24, 40, 6, 0xFFF0D060);
}

std::vector<Image> InventoryImages()
{
    // A picture centred in its sprite's box (the texture's top-left corner).
    auto icon = [](void (*draw)(Canvas&, float, float, float), float cx, float cy)
    {
        return [draw, cx, cy](Canvas& c)
        {
            c.Clear(0x00000000);
            draw(c, cx, cy, 1.0f);
        };
    };
    std::vector<Image> images = {
        {"items", "key", 64, 64, "dxt5", icon(DrawKeyIcon, 32, 32)},
        {"items", "flower", 64, 64, "dxt5", icon(DrawFlowerIcon, 32, 32)},
        {"items", "lily", 64, 64, "dxt5", icon(DrawLilyIcon, 32, 32)},
        {"items", "shell", 64, 64, "dxt5", icon(DrawShellIcon, 32, 32)},
        {"pond", "lily", 64, 64, "dxt5", icon(DrawLilyIcon, 30, 25)},
        {"pond", "shell", 64, 64, "dxt5", icon(DrawShellIcon, 30, 25)},
        {"inventory", "clear", 64, 64, "dxt5", DrawClear},
        {"inventory", "bar", 512, 128, "dxt5", DrawBar},
        {"options", "background", 1024, 1024, "dxt1", DrawOptionsBackground},
        {"options", "track", 512, 32, "dxt5", DrawTrack},
        {"options", "tick", 32, 64, "dxt5", DrawTick},
    };
    std::vector<Image> const buttons =
        ButtonImages({ButtonArt{"inventory", "previous", 40, 60, 64, 64, '<'},
                      ButtonArt{"inventory", "next", 40, 60, 64, 64, '>'},
                      ButtonArt{"options", "night", 120, 40, 128, 64, ' '},
                      ButtonArt{"options", "dusk", 120, 40, 128, 64, ' '},
                      ButtonArt{"options", "dawn", 120, 40, 128, 64, ' '},
                      ButtonArt{"options", "back", 160, 48, 256, 64, '<'},
                      ButtonArt{"menu", "options", 56, 56, 64, 64, '='}});
    images.insert(images.end(), buttons.begin(), buttons.end());
    return images;
}

Shelf const shelf(InventoryImages);

} // namespace
