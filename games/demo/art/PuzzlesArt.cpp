// The images of the two puzzle screens, beams and pipes, and their rows on the menu. Beam
// and pipe drawings are white, so the colours that the scripts and the lines give them tint
// them; cells are 96 × 96 in 128 × 128 textures.
#include "DemoArt.h"

#include <string>
#include <vector>

using namespace demoart;

namespace
{

constexpr uint32_t kScreen = 0xFF141828; // both puzzle screens' flat background
constexpr uint32_t kTile = 0xFF2A3040;
constexpr uint32_t kTileEdge = 0xFF1E2330;
constexpr uint32_t kWhite = 0xFFFFFFFF;

void DrawPuzzleBackground(Canvas& c)
{
    c.Clear(0xFF000000);
    c.FillRect(0, 0, 800, 600, kScreen);
}

// A floor tile with a darker edge.
void DrawTile(Canvas& c, uint32_t fill)
{
    c.FillRect(0, 0, 96, 96, kTileEdge);
    c.FillRect(3, 3, 93, 93, fill);
}

// --- beams -----------------------------------------------------------------------------------

void DrawWall(Canvas& c)
{
    c.FillRect(0, 0, 96, 96, 0xFF4A3C30);
    for (int row = 0; row < 4; ++row)
        for (int brick = 0; brick < 3; ++brick)
        {
            int const shift = row % 2 ? 16 : 0;
            c.FillRect(brick * 32 + shift - 14, row * 24 + 2, brick * 32 + shift + 14, row * 24 + 22,
                       0xFF6A5440);
        }
}

// The source look: a lamp on a tile.
void DrawSourceLook(Canvas& c)
{
    DrawTile(c, kTile);
    c.FillCircle(48, 48, 20, 0xFF8A7A50);
    c.FillCircle(48, 48, 12, 0xFFF0E0A0);
}

// The destination look: a light plate round a dark target ring; the marker's colour tints it.
void DrawDestinationLook(Canvas& c)
{
    c.FillRect(0, 0, 96, 96, 0xFFE0E0E0);
    c.FillCircle(48, 48, 26, 0xFF404858);
    c.FillCircle(48, 48, 16, 0xFFE0E0E0);
}

// The mirror look at angle 0: a "/" from the lower left to the upper right, its silver face
// toward the lower right and its dark back toward the upper left.
void DrawMirrorLook(Canvas& c)
{
    DrawTile(c, kTile);
    c.Line(14, 78, 78, 14, 10, 0xFF303038);
    c.Line(20, 84, 84, 20, 6, 0xFFD8E4F0);
}

// The full beam: a bar across the whole cell, vertical at angle 0.
void DrawFullBeam(Canvas& c)
{
    c.FillRect(0, 0, 16, 96, kWhite);
}

// The half beam: from the centre to the top edge at angle 0.
void DrawHalfBeam(Canvas& c)
{
    c.FillRect(0, 0, 16, 48, kWhite);
}

// --- pipes -----------------------------------------------------------------------------------

// A pipe tile with white pipes from the centre toward the sides named ("udlr").
void DrawPipes(Canvas& c, std::string const& sides)
{
    DrawTile(c, kTile);
    for (char side : sides)
    {
        switch (side)
        {
        case 'u': c.FillRect(36, 0, 60, 60, kWhite); break;
        case 'd': c.FillRect(36, 36, 60, 96, kWhite); break;
        case 'l': c.FillRect(0, 36, 60, 60, kWhite); break;
        case 'r': c.FillRect(36, 36, 96, 60, kWhite); break;
        default: break;
        }
    }
}

void DrawPipeSource(Canvas& c)
{
    DrawPipes(c, "u");
    c.FillCircle(48, 48, 24, kWhite);
}

void DrawPipeEnd(Canvas& c)
{
    DrawPipes(c, "d");
    c.FillCircle(48, 48, 18, kWhite);
}

// --- the menu's rows -------------------------------------------------------------------------

void DrawBeamsIcon(Canvas& c)
{
    c.Line(10, 24, 32, 24, 4, 0xFFFFC040);
    c.Line(32, 24, 32, 40, 4, 0xFFFFC040);
    c.Line(24, 32, 40, 16, 4, 0xFFD8E4F0);
    c.Line(40, 24, 54, 24, 4, 0xFF60A0FF);
}

void DrawPipesIcon(Canvas& c)
{
    c.FillRect(14, 20, 38, 28, kWhite);
    c.FillRect(30, 20, 38, 44, kWhite);
    c.FillCircle(16, 24, 6, kWhite);
}

std::vector<Image> IconButtons(char const* name, void (*icon)(Canvas&))
{
    static char const* const kStateNames[4] = {"up", "over", "down", "disable"};
    std::vector<Image> images;
    for (int state = 0; state < 4; ++state)
    {
        uint32_t const fill = kButtonStates[state];
        images.push_back(Image{"menu", std::string(name) + "_" + kStateNames[state], 64, 64,
                               "dxt5", [fill, icon](Canvas& c) {
                                   DrawButton(c, 60, 48, fill, ' ');
                                   icon(c);
                               }});
    }
    return images;
}

std::vector<Image> PuzzlesImages()
{
    std::vector<Image> images = {
        {"beams", "background", 1024, 1024, "dxt1", DrawPuzzleBackground},
        {"beams", "floor", 128, 128, "dxt1", [](Canvas& c) { DrawTile(c, kTile); }},
        {"beams", "wall", 128, 128, "dxt1", DrawWall},
        {"beams", "source", 128, 128, "dxt5", DrawSourceLook},
        {"beams", "destination", 128, 128, "dxt5", DrawDestinationLook},
        {"beams", "mirror", 128, 128, "dxt5", DrawMirrorLook},
        {"beams", "beam_full", 16, 128, "dxt5", DrawFullBeam},
        {"beams", "beam_half", 16, 128, "dxt5", DrawHalfBeam},
        {"pipes", "background", 1024, 1024, "dxt1", DrawPuzzleBackground},
        {"pipes", "source", 128, 128, "dxt5", DrawPipeSource},
        {"pipes", "end", 128, 128, "dxt5", DrawPipeEnd},
        {"pipes", "angle", 128, 128, "dxt5", [](Canvas& c) { DrawPipes(c, "dr"); }},
        {"pipes", "joint", 128, 128, "dxt5", [](Canvas& c) { DrawPipes(c, "dlr"); }},
        {"pipes", "none", 128, 128, "dxt5", [](Canvas& c) { DrawTile(c, kTile); }},
    };
    for (auto const& list : {IconButtons("beams_icon", DrawBeamsIcon),
                             IconButtons("pipes_icon", DrawPipesIcon)})
        images.insert(images.end(), list.begin(), list.end());
    for (Image const& back : ButtonImages({ButtonArt{"beams", "back", 160, 48, 256, 64, '<'},
                                           ButtonArt{"pipes", "back", 160, 48, 256, 64, '<'}}))
        images.push_back(back);
    return images;
}

Shelf const shelf(PuzzlesImages);

} // namespace
