// The images of the player chooser, and the menu's button that leads to it.
#include "DemoArt.h"

#include <cmath>
#include <string>
#include <vector>

using namespace demoart;

namespace
{

// The chooser, 800 × 600 in a 1024 × 1024 texture: one flat colour of deep blue.
void DrawPlayersBackground(Canvas& c)
{
    c.Clear(0xFF000000);
    c.FillRect(0, 0, 800, 600, 0xFF1C2233);
}

// A slot row, 400 × 80 in a 512 × 128 texture: a dark panel inside a white frame, which the
// active player's gold tints.
void DrawRow(Canvas& c)
{
    c.FillRect(0, 0, 400, 80, 0xFFFFFFFF);
    c.FillRect(6, 6, 394, 74, 0xFF2E3550);
}

// The name field's panel, 300 × 50 in a 512 × 64 texture: a darker well with a pale edge.
void DrawField(Canvas& c)
{
    c.FillRect(0, 0, 300, 50, 0xFFB0B8D0);
    c.FillRect(3, 3, 297, 47, 0xFF101420);
}

// The clock's dial, 128 × 128: a pale face with twelve ticks.
void DrawDial(Canvas& c)
{
    c.FillCircle(64.0f, 64.0f, 62.0f, 0xFF5A4A30);
    c.FillCircle(64.0f, 64.0f, 57.0f, 0xFFE8E0C8);
    for (int i = 0; i < 12; ++i)
    {
        float const a = float(i) * kPi / 6.0f;
        float const s = std::sin(a);
        float const k = std::cos(a);
        c.Line(64.0f + 48.0f * s, 64.0f - 48.0f * k, 64.0f + 55.0f * s, 64.0f - 55.0f * k, 2.0f,
               0xFF3A3020);
    }
}

// The dial's hand, 128 × 128 around the dial's centre: pointing up at rest.
void DrawHand(Canvas& c)
{
    c.Line(64.0f, 70.0f, 64.0f, 16.0f, 4.0f, 0xFF202020);
    c.FillCircle(64.0f, 64.0f, 5.0f, 0xFF202020);
}

// The fast-time mark, 128 × 128 around the dial's centre: a red wedge on the rim at the top.
void DrawMark(Canvas& c)
{
    c.FillPolygon({58.0f, 2.0f, 70.0f, 2.0f, 64.0f, 16.0f}, 0xFFD83A3A);
}

// The menu's Players button, 64 × 48 in a 64 × 64 texture, in its four states: a figure.
std::vector<Image> PlayersButton()
{
    static char const* const kStates[4] = {"up", "over", "down", "disable"};
    std::vector<Image> images;
    for (int i = 0; i < 4; ++i)
    {
        uint32_t const fill = kButtonStates[i];
        images.push_back({"menu", std::string("players_") + kStates[i], 64, 64, "dxt5",
                          [fill](Canvas& c)
                          {
                              c.FillRoundedRect(0.0f, 0.0f, 64.0f, 48.0f, 8.0f, fill);
                              c.FillCircle(32.0f, 15.0f, 7.0f, 0xFFFFFFFF);
                              c.FillEllipse(32.0f, 38.0f, 14.0f, 10.0f, 0xFFFFFFFF);
                              c.FillRect(14, 38, 50, 48, fill);
                          }});
    }
    return images;
}

std::vector<Image> PlayersImages()
{
    std::vector<Image> images = {
        {"players", "background", 1024, 1024, "dxt1", DrawPlayersBackground},
        {"players", "row", 512, 128, "dxt1", DrawRow},
        {"players", "field", 512, 64, "dxt1", DrawField},
        {"players", "dial", 128, 128, "dxt5", DrawDial},
        {"players", "hand", 128, 128, "dxt5", DrawHand},
        {"players", "mark", 128, 128, "dxt5", DrawMark},
    };
    for (Image& image : ButtonImages({ButtonArt{"players", "create", 160, 48, 256, 64, '+'},
                                      ButtonArt{"players", "delete", 160, 48, 256, 64, '-'},
                                      ButtonArt{"players", "play", 160, 48, 256, 64, '>'}}))
        images.push_back(image);
    for (Image& image : PlayersButton())
        images.push_back(image);
    return images;
}

Shelf const shelf(PlayersImages);

} // namespace
