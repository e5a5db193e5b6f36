// The garden's hidden things: the owl, the snail, the frog, the feather and the mushroom that
// the player finds, the bush that sheds pollen, the "Found!" panel, and the particle images.
#include "DemoArt.h"

#include <cmath>
#include <vector>

using namespace demoart;

namespace
{

// The owl, 48 × 48 in a 64 × 64 texture: a brown body round its centre, two pale eyes above.
void DrawOwl(Canvas& c)
{
    c.FillEllipse(24, 27, 18, 20, 0xFF8B6A4E);
    c.FillPolygon({8, 12, 14, 2, 18, 12}, 0xFF8B6A4E);
    c.FillPolygon({30, 12, 34, 2, 40, 12}, 0xFF8B6A4E);
    c.FillEllipse(24, 34, 10, 10, 0xFFA88A6A);
    c.FillCircle(17, 18, 5, 0xFFE6E6D2);
    c.FillCircle(31, 18, 5, 0xFFE6E6D2);
    c.FillCircle(17, 18, 2, 0xFF101010);
    c.FillCircle(31, 18, 2, 0xFF101010);
    c.FillPolygon({22, 22, 26, 22, 24, 27}, 0xFFA06E28);
}

// The snail, 48 × 32 in a 64 × 32 texture: a spiral shell on a grey-green foot.
void DrawSnail(Canvas& c)
{
    c.FillRoundedRect(2, 22, 46, 30, 4, 0xFF7C8A6A);
    c.Line(40, 24, 44, 8, 2, 0xFF7C8A6A);
    c.FillCircle(22, 16, 13, 0xFFB0703A);
    c.FillCircle(22, 16, 8, 0xFF8E5426);
    c.FillCircle(22, 16, 3, 0xFFB0703A);
}

// The frog, 48 × 40 in a 64 × 64 texture: a green body with two eyes on top.
void DrawFrog(Canvas& c)
{
    c.FillEllipse(24, 26, 20, 13, 0xFF3F9A3A);
    c.FillCircle(14, 12, 6, 0xFF3F9A3A);
    c.FillCircle(34, 12, 6, 0xFF3F9A3A);
    c.FillCircle(14, 12, 3, 0xFF101010);
    c.FillCircle(34, 12, 3, 0xFF101010);
    c.Line(16, 30, 32, 30, 2, 0xFF245A22);
}

// The feather, 40 × 32 in a 64 × 32 texture: a pale vane along a quill.
void DrawFeather(Canvas& c)
{
    c.FillPolygon({4, 28, 14, 14, 28, 4, 38, 2, 32, 12, 20, 24}, 0xFFE8E2D4);
    c.Line(2, 30, 36, 4, 2, 0xFF9A9080);
}

// A mushroom, 32 × 32: a red cap with white spots on a pale stem.
void DrawMushroom(Canvas& c)
{
    c.FillRoundedRect(11, 14, 21, 31, 3, 0xFFE6DCC8);
    c.FillEllipse(16, 13, 15, 10, 0xFFC0302A);
    c.FillCircle(10, 10, 2.5f, 0xFFF4F0E8);
    c.FillCircle(20, 7, 2.5f, 0xFFF4F0E8);
    c.FillCircle(23, 13, 2, 0xFFF4F0E8);
}

// The bush, 80 × 48 in a 128 × 64 texture: dark leafy mounds.
void DrawBush(Canvas& c)
{
    c.FillEllipse(22, 30, 22, 18, 0xFF1E4A28);
    c.FillEllipse(58, 30, 22, 18, 0xFF1E4A28);
    c.FillEllipse(40, 22, 26, 22, 0xFF24582E);
    c.FillRect(6, 36, 74, 48, 0xFF1E4A28);
}

// The "Found!" panel, 200 × 80 in a 256 × 128 texture: a framed dark plate.
void DrawFoundPanel(Canvas& c)
{
    c.FillRoundedRect(0, 0, 200, 80, 10, 0xFFC8A050);
    c.FillRoundedRect(4, 4, 196, 76, 8, 0xFF2A2440);
}

// A sparkle's star, 16 × 16: four soft white points, drawn additively.
void DrawSparkleStar(Canvas& c)
{
    c.Glow(8, 8, 7, 0xAAFFFFFF);
    c.FillPolygon({8, 0, 9.5f, 6.5f, 16, 8, 9.5f, 9.5f, 8, 16, 6.5f, 9.5f, 0, 8, 6.5f, 6.5f},
                  0xFFFFFFFF);
}

// A grain of pollen, 16 × 16: a round soft glow, drawn additively.
void DrawPollenGlow(Canvas& c)
{
    c.Glow(8, 8, 8, 0xFFFFFFFF);
    c.FillCircle(8, 8, 3, 0xFFFFFFFF);
}

std::vector<Image> GardenItemsImages()
{
    return {
        {"garden", "owl", 64, 64, "dxt5", DrawOwl},
        {"garden", "snail", 64, 32, "dxt5", DrawSnail},
        {"garden", "frog", 64, 64, "dxt5", DrawFrog},
        {"garden", "feather", 64, 32, "dxt5", DrawFeather},
        {"garden", "mushroom", 32, 32, "dxt5", DrawMushroom},
        {"garden", "bush", 128, 64, "dxt5", DrawBush},
        {"found", "clear", 64, 64, "dxt5", DrawClear},
        {"found", "panel", 256, 128, "dxt5", DrawFoundPanel},
        {"particlesystems", "sparkle_star", 16, 16, "dxt5", DrawSparkleStar},
        {"particlesystems", "pollen_glow", 16, 16, "dxt5", DrawPollenGlow},
    };
}

Shelf const items(GardenItemsImages);

} // namespace
