// The images of the garden, the lane and the screens off it, and the menu.
#include "DemoArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace demoart;

namespace
{

// The garden at night, 800 × 600 in the top-left of a 1024 × 1024 texture.
void DrawGardenBackground(Canvas& c)
{
    c.Clear(0xFF000000);
    c.GradientRect(0, 0, 800, 420, 0xFF0B1030, 0xFF2A3A6A);
    // Stars.
    unsigned seed = 7;
    for (int i = 0; i < 90; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        float const x = float((seed >> 8) % 800u);
        seed = seed * 1103515245u + 12345u;
        float const y = float((seed >> 8) % 300u);
        c.FillCircle(x, y, 1.2f, 0xCCFFFFF0);
    }
    // Hills and ground.
    std::vector<float> hills{0, 430};
    for (int x = 0; x <= 800; x += 20)
    {
        hills.push_back(float(x));
        hills.push_back(380.0f + 25.0f * std::sin(float(x) * 0.012f) +
                        12.0f * std::sin(float(x) * 0.041f));
    }
    hills.insert(hills.end(), {800, 430, 800, 600, 0, 600});
    c.FillPolygon(hills, 0xFF1C3A2A);
    c.GradientRect(0, 470, 800, 600, 0xFF23492F, 0xFF112417);
    // A garden path.
    c.FillPolygon({360, 470, 440, 470, 560, 600, 240, 600}, 0xFF5A4C3A);
    // A wall with an arch.
    c.FillRect(0, 300, 140, 480, 0xFF3D3B45);
    c.FillRect(660, 300, 800, 480, 0xFF3D3B45);
    // Bricks, clipped to each wall.
    for (int wall : {0, 660})
        for (int row = 0; row < 9; ++row)
            for (int col = -1; col < 7; ++col)
            {
                int const left = wall + col * 20 + (row % 2) * 10;
                c.FillRect(std::max(left, wall), 300 + row * 20, std::min(left + 18, wall + 140),
                           300 + row * 20 + 18, 0x22FFFFFF);
            }
}

void DrawMoon(Canvas& c)
{
    c.Glow(64, 64, 64, 0x66D8E4FF);
    c.FillCircle(64, 64, 34, 0xFFF2F0DC);
    c.FillCircle(54, 56, 6, 0xFFDCD8C0);
    c.FillCircle(74, 76, 9, 0xFFDCD8C0);
    c.FillCircle(72, 50, 4, 0xFFDCD8C0);
}

void DrawLantern(Canvas& c)
{
    c.Glow(32, 70, 34, 0x88FFC860);
    c.Line(32, 4, 32, 22, 3, 0xFF2A2A2A);
    c.FillRoundedRect(14, 22, 50, 30, 3, 0xFF303030);
    c.FillRoundedRect(17, 30, 47, 108, 4, 0xFF3A3A3A);
    c.FillRoundedRect(21, 34, 43, 104, 3, 0xFFFFD27A);
    c.FillCircle(32, 70, 8, 0xFFFFF4D0);
    c.FillRoundedRect(12, 108, 52, 118, 3, 0xFF303030);
}

void DrawKey(Canvas& c)
{
    c.FillCircle(18, 32, 13, 0xFFD9A93A);
    c.EraseCircle(18, 32, 6); // the ring's hole, so the click mask has a hole too
    c.FillRect(29, 29, 58, 36, 0xFFD9A93A);
    c.FillRect(46, 36, 50, 44, 0xFFD9A93A);
    c.FillRect(53, 36, 57, 42, 0xFFD9A93A);
}

void DrawFlower(Canvas& c)
{
    c.Line(32, 40, 32, 63, 3, 0xFF2E7D32);
    c.FillEllipse(24, 52, 7, 3, 0xFF388E3C);
    for (int i = 0; i < 6; ++i)
    {
        float const a = float(i) * kPi / 3.0f;
        c.FillEllipse(32 + 11 * std::cos(a), 24 + 11 * std::sin(a), 8, 8, 0xFFE57399);
    }
    c.FillCircle(32, 24, 7, 0xFFFFD54F);
}

// A wooden gate of six planks on a frame, with two cross bars and a latch.
struct GateShape
{
    float width, height;       // the frame
    int plankWidth, plankStep; // the planks, from x 8
    int barTop, barBottom, barHeight;
    float latchX, latchY, latchRadius;
};

void DrawGate(Canvas& c, GateShape const& g)
{
    int const w = int(g.width);
    int const h = int(g.height);
    c.FillRoundedRect(2, 4, g.width - 2, g.height - 2, 6, 0xFF6B4A2B);
    for (int plank = 0; plank < 6; ++plank)
        c.FillRect(8 + plank * g.plankStep, 10, 8 + plank * g.plankStep + g.plankWidth, h - 6,
                   0xFF8A6239);
    c.FillRect(6, g.barTop, w - 6, g.barTop + g.barHeight, 0xFF4E3520);
    c.FillRect(6, g.barBottom, w - 6, g.barBottom + g.barHeight, 0xFF4E3520);
    c.FillCircle(g.latchX, g.latchY, g.latchRadius, 0xFFC9B26B);
}

// The garden gate in the wall's opening, 96 × 88 in a 128 × 128 texture.
void DrawGardenGate(Canvas& c)
{
    DrawGate(c, GateShape{96, 88, 10, 14, 24, 62, 6, 78, 46, 4});
}

// The old iron gate at the end of the lane, overgrown, 120 × 180 from (left, top).
void DrawOldGate(Canvas& c, int left, int top)
{
    c.FillRect(left, top, left + 8, top + 180, 0xFF4A4A52);
    c.FillRect(left + 112, top, left + 120, top + 180, 0xFF4A4A52);
    for (int bar = 0; bar < 7; ++bar)
        c.FillRect(left + 16 + bar * 14, top + 10, left + 20 + bar * 14, top + 180, 0xFF5C5C66);
    unsigned seed = 23;
    for (int leaf = 0; leaf < 30; ++leaf)
    {
        seed = seed * 1103515245u + 12345u;
        float const x = float(left + 2) + float((seed >> 8) % 116u);
        seed = seed * 1103515245u + 12345u;
        float const y = float(top + 10) + float((seed >> 8) % 170u);
        c.FillEllipse(x, y, 6, 3, 0xFF2E5A2E);
    }
}

// The lane outside the garden wall at night, 800 × 600 in a 1024 × 1024 texture. The sky
// and the ground are plain gradients (the stars keep to the middle), so they read back as
// the art paints them.
void DrawLaneBackground(Canvas& c)
{
    c.Clear(0xFF000000);
    c.GradientRect(0, 0, 800, 480, 0xFF0A1230, 0xFF24345E);
    unsigned seed = 11;
    for (int i = 0; i < 40; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        float const x = 240.0f + float((seed >> 8) % 340u);
        seed = seed * 1103515245u + 12345u;
        float const y = 20.0f + float((seed >> 8) % 240u);
        c.FillCircle(x, y, 1.2f, 0xCCFFFFF0);
    }
    c.GradientRect(0, 480, 800, 600, 0xFF3A3326, 0xFF1E1A14);
    // The garden wall on the left, with the gate's opening.
    c.FillRect(0, 280, 160, 480, 0xFF3D3B45);
    for (int row = 0; row < 10; ++row)
        for (int col = -1; col < 9; ++col)
        {
            int const left = col * 20 + (row % 2) * 10;
            c.FillRect(std::max(left, 0), 280 + row * 20, std::min(left + 18, 160),
                       280 + row * 20 + 18, 0x22FFFFFF);
        }
    c.FillRect(36, 316, 144, 480, 0xFF15141A);
    // The signpost's post in the middle.
    c.FillRect(556, 280, 564, 490, 0xFF5B4330);
    // The old gate at the end of the lane, overgrown.
    DrawOldGate(c, 660, 290);
}

// The old gate as the lane shows it, 120 × 180 in a 128 × 256 texture: the same gate as the
// lane's background, drawn over it as the sprite that leads there.
void DrawLaneOldGate(Canvas& c)
{
    DrawOldGate(c, 0, 0);
}

// The lane's side of the garden gate, 100 × 140 in a 128 × 256 texture.
void DrawLaneGate(Canvas& c)
{
    DrawGate(c, GateShape{100, 140, 11, 15, 34, 100, 8, 16, 72, 5});
}

// The notice board, 80 × 110 in a 128 × 128 texture.
void DrawNoticeBoard(Canvas& c)
{
    c.FillRect(36, 40, 44, 110, 0xFF5B4330);
    c.FillRoundedRect(2, 2, 78, 56, 4, 0xFF7A5A38);
    c.FillRect(10, 10, 70, 48, 0xFFE8DFC4);
    for (int line = 0; line < 4; ++line)
        c.FillRect(16, 16 + line * 8, 64, 19 + line * 8, 0xFF6E6656);
}

// The notice: a note with a small map of the walk, 300 × 300 in a 512 × 512 texture.
void DrawNotice(Canvas& c)
{
    c.FillRoundedRect(0, 0, 300, 300, 12, 0xFFEDE3C6);
    c.FillRoundedRect(12, 12, 288, 288, 8, 0xFFF7F0DC);
    // The garden, the path and the lane.
    c.FillRoundedRect(40, 150, 130, 250, 10, 0xFF5E8C5A);
    c.Line(130, 200, 260, 200, 8, 0xFFA08660);
    c.FillCircle(260, 200, 12, 0xFF8C6A46);
    c.FillRect(40, 50, 260, 60, 0xFF6E6656);
    c.FillRect(40, 80, 220, 88, 0xFF6E6656);
}

// The pond at night, 800 × 600 in a 1024 × 1024 texture: a plain sky, the far bank and the
// plain water, so the tests read them back as painted.
void DrawPondBackground(Canvas& c)
{
    c.Clear(0xFF000000);
    c.GradientRect(0, 0, 800, 330, 0xFF081028, 0xFF1A2A50);
    c.FillRect(0, 330, 800, 352, 0xFF13261A);
    c.GradientRect(0, 352, 800, 600, 0xFF0A1A2E, 0xFF06101C);
    // Reeds along the near shore, clear of the pick-ups' places.
    for (int x : {40, 52, 210, 224, 590, 604, 760})
        c.Line(float(x), 600, float(x) + 6, 520, 3, 0xFF1E3A22);
}

// The firefly swarm: four frames of 64 × 64 side by side in a 256 × 64 sheet, the five
// flies moving round from frame to frame.
void DrawFireflies(Canvas& c)
{
    static float const kFlies[5][2] = {{14, 20}, {40, 12}, {50, 40}, {22, 48}, {32, 30}};
    for (int frame = 0; frame < 4; ++frame)
        for (int fly = 0; fly < 5; ++fly)
        {
            float const a = float(frame + fly) * kPi / 2.0f;
            float const x = float(frame * 64) + kFlies[fly][0] + 6.0f * std::cos(a);
            float const y = kFlies[fly][1] + 6.0f * std::sin(a);
            c.Glow(x, y, 7, 0x88C8FF60);
            c.FillCircle(x, y, 2.5f, 0xFFF0FF90);
        }
}

// A lantern on the far bank, 64 × 128, from dark (stage 0) to lit (stage 4); only the lit
// stages glow, so the dark one is transparent beside its body.
void DrawPondLantern(Canvas& c, int stage)
{
    float const t = float(stage) / 4.0f;
    if (stage > 0)
        c.Glow(32, 70, 30, MixColour(0x00FFC860, 0x88FFC860, t));
    c.Line(32, 4, 32, 22, 3, 0xFF2A2A2A);
    c.FillRoundedRect(14, 22, 50, 30, 3, 0xFF303030);
    c.FillRoundedRect(17, 30, 47, 108, 4, 0xFF3A3A3A);
    c.FillRoundedRect(21, 34, 43, 104, 3, MixColour(0xFF2A2A30, 0xFFFFD27A, t));
    c.FillRoundedRect(12, 108, 52, 118, 3, 0xFF303030);
}

// The moon's reflection from new to full: four frames of 128 × 128 in a 512 × 128 sheet, a
// faint disc with a lit part that widens.
void DrawReflection(Canvas& c)
{
    for (int phase = 0; phase < 4; ++phase)
    {
        float const cx = float(phase * 128 + 64);
        c.FillCircle(cx, 64, 34, 0x40F2F0DC);
        if (phase > 0)
            c.FillEllipse(cx, 64, 34.0f * float(phase) / 3.0f, 34, 0xFFF2F0DC);
    }
}

// The sparkle on the full reflection: two frames of 64 × 64 in a 128 × 64 sheet.
void DrawSparkle(Canvas& c)
{
    for (int frame = 0; frame < 2; ++frame)
    {
        float const cx = float(frame * 64 + 32);
        float const r = frame == 0 ? 14.0f : 24.0f;
        c.Line(cx - r, 32, cx + r, 32, 3, 0xFFFFFFFF);
        c.Line(cx, 32 - r, cx, 32 + r, 3, 0xFFFFFFFF);
        c.FillCircle(cx, 32, 4, 0xFFFFFFE0);
    }
}

// The firefly jar's glass, 96 × 112 in a 128 × 128 texture.
void DrawJar(Canvas& c)
{
    c.FillRoundedRect(14, 0, 82, 12, 3, 0xFF6B5A48);
    c.FillRoundedRect(4, 12, 92, 112, 16, 0x3098C8E8);
}

// The path back to the lane, 120 × 50 in a 128 × 64 texture.
void DrawPondPath(Canvas& c)
{
    c.FillRoundedRect(0, 0, 120, 50, 12, 0xFF5A4C3A);
    for (int stone = 0; stone < 4; ++stone)
        c.FillEllipse(18.0f + float(stone) * 28.0f, 25, 9, 6, 0xFF7A6A54);
}

// The lane's sign "to the pond", 140 × 40 in a 256 × 64 texture: a board with an arrow.
void DrawPondSign(Canvas& c)
{
    c.FillRoundedRect(0, 0, 140, 40, 4, 0xFF7A5A38);
    c.FillRect(14, 18, 104, 23, 0xFFE8DFC4);
    c.FillPolygon({104, 10, 126, 20, 104, 30}, 0xFFE8DFC4);
}

// The lit lantern's glow, 120 × 144 in a 128 × 256 texture: warm light around the lantern,
// strongest at its flame (the lantern's centre is at (60, 72)).
void DrawLanternGlow(Canvas& c)
{
    c.FillEllipse(60, 72, 58, 70, 0x60FFC050);
    c.Glow(60, 72, 60, 0xAAFFD070);
}

// The loading screen, 800 × 600 in a 1024 × 1024 texture: dark, with a small lit lantern
// in the middle (x 384–416, y 270–330).
void DrawLoadingBackground(Canvas& c)
{
    c.Clear(0xFF000000);
    c.FillRect(0, 0, 800, 600, 0xFF0C0C14);
    c.Glow(400, 305, 40, 0x66FFC860);
    c.Line(400, 270, 400, 280, 2, 0xFF2A2A2A);
    c.FillRoundedRect(388, 280, 412, 285, 2, 0xFF303030);
    c.FillRoundedRect(390, 285, 410, 325, 3, 0xFF3A3A3A);
    c.FillRoundedRect(393, 288, 407, 322, 2, 0xFFFFD27A);
    c.FillRoundedRect(386, 325, 414, 330, 2, 0xFF303030);
}

// The old gate's screen, 800 × 600 in a 1024 × 1024 texture: a flat night sky over flat
// ground (so both read back as painted), stone posts and the iron gate between them, and the
// bell's post on the right.
void DrawGateBackground(Canvas& c)
{
    c.Clear(0xFF000000);
    c.FillRect(0, 0, 800, 430, 0xFF1C2A4C);
    c.FillRect(0, 430, 800, 600, 0xFF2E3A26);
    c.FillRect(250, 170, 290, 500, 0xFF55535E); // the posts
    c.FillRect(510, 170, 550, 500, 0xFF55535E);
    c.FillRect(290, 190, 510, 200, 0xFF4A4A52); // the gate's top rail and bars
    for (int bar = 0; bar < 13; ++bar)
        c.FillRect(300 + bar * 16, 200, 306 + bar * 16, 490, 0xFF5C5C66);
    c.FillRect(634, 300, 646, 500, 0xFF5B4330); // the bell's post and arm
    c.FillRect(610, 226, 646, 234, 0xFF5B4330);
}

// The bell, 64 × 80 in a 64 × 128 texture, hanging from the arm of its post.
void DrawBell(Canvas& c)
{
    c.Line(32, 0, 32, 14, 3, 0xFF2A2A2A);
    c.FillPolygon({20, 18, 44, 18, 52, 62, 12, 62}, 0xFFC9A13A);
    c.FillRoundedRect(6, 58, 58, 68, 4, 0xFFB08A2E);
    c.FillCircle(32, 72, 6, 0xFF8A6A20);
}

// The way back to the lane, 160 × 80 in a 256 × 128 texture: a path with an arrow.
void DrawGatePath(Canvas& c)
{
    c.FillPolygon({30, 80, 130, 80, 110, 20, 50, 20}, 0xFF5A4C3A);
    c.FillPolygon({40, 50, 70, 30, 70, 42, 110, 42, 110, 58, 70, 58, 70, 70}, 0xFFE8DFC4);
}

// The vines over the old gate, 220 × 300 in a 256 × 512 texture: four thick stems (their
// middles at x 30, 80, 140 and 190) with leaves.
void DrawVines(Canvas& c)
{
    unsigned seed = 5;
    for (int leaf = 0; leaf < 60; ++leaf)
    {
        seed = seed * 1103515245u + 12345u;
        float const x = 8.0f + float((seed >> 8) % 204u);
        seed = seed * 1103515245u + 12345u;
        float const y = 10.0f + float((seed >> 8) % 280u);
        c.FillEllipse(x, y, 9, 5, 0xFF2E5A2E);
    }
    for (float x : {30.0f, 80.0f, 140.0f, 190.0f}) // over the leaves
        c.Line(x, 6, x, 294, 14, 0xFF3C7A32);
}

// The opened gate, 220 × 300 in a 256 × 512 texture: the two wings swung back and the lit
// garden seen through the opening.
void DrawOpenGate(Canvas& c)
{
    c.FillRect(40, 0, 180, 300, 0xFFFFE6A0);
    c.FillRect(0, 0, 40, 300, 0xFF4A4A52);
    c.FillRect(180, 0, 220, 300, 0xFF4A4A52);
    for (int bar = 0; bar < 3; ++bar)
    {
        c.FillRect(6 + bar * 12, 10, 10 + bar * 12, 290, 0xFF5C5C66);
        c.FillRect(186 + bar * 12, 10, 190 + bar * 12, 290, 0xFF5C5C66);
    }
}

// The lane's sign "to the meadow", 140 × 40 in a 256 × 64 texture: a board pointing right,
// with a flower on it.
void DrawMeadowSign(Canvas& c)
{
    c.FillPolygon({2, 4, 118, 4, 138, 20, 118, 36, 2, 36}, 0xFF7A5A38);
    c.FillPolygon({8, 9, 114, 9, 128, 20, 114, 31, 8, 31}, 0xFF9A7A50);
    c.Line(30, 20, 96, 20, 4, 0xFF4E3520);
    c.FillCircle(18, 20, 6, 0xFFE8D04A);
}

// The meadow at dusk, 800 × 600 in a 1024 × 1024 texture: a flat dusk sky over flat grass
// (so both read back as painted), and the bell's post on the right.
void DrawMeadowBackground(Canvas& c)
{
    c.Clear(0xFF000000);
    c.FillRect(0, 0, 800, 380, 0xFF8A5A7A);
    c.FillRect(0, 380, 800, 600, 0xFF4A6A30);
    c.FillRect(696, 300, 704, 520, 0xFF5B4330);
    c.FillRect(676, 292, 704, 298, 0xFF5B4330);
}

// A dandelion clock, 48 × 64 in a 64 × 64 texture: a white puff on a stem.
void DrawDandelion(Canvas& c)
{
    c.Line(24, 30, 24, 63, 3, 0xFF5A8A3A);
    c.FillCircle(24, 20, 18, 0xFFF4F4F0);
}

// The meadow's bell, 48 × 64 in a 64 × 64 texture.
void DrawMeadowBell(Canvas& c)
{
    c.Line(24, 0, 24, 10, 3, 0xFF2A2A2A);
    c.FillPolygon({14, 12, 34, 12, 42, 48, 6, 48}, 0xFFC9A13A);
    c.FillRoundedRect(2, 46, 46, 54, 3, 0xFFB08A2E);
    c.FillCircle(24, 58, 5, 0xFF8A6A20);
}

// The kite, 64 × 80 in a 64 × 128 texture: a red diamond with a tail.
void DrawKite(Canvas& c)
{
    c.FillPolygon({32, 2, 62, 30, 32, 62, 2, 30}, 0xFFD83A3A);
    c.Line(32, 2, 32, 62, 2, 0xFF7A1E1E);
    c.Line(2, 30, 62, 30, 2, 0xFF7A1E1E);
    c.Line(32, 62, 26, 78, 2, 0xFFF0E0A0);
}

// The way back from the meadow, 160 × 64 in a 256 × 64 texture: a path with an arrow.
void DrawMeadowPath(Canvas& c)
{
    c.FillPolygon({30, 64, 130, 64, 110, 10, 50, 10}, 0xFF7A6448);
    c.FillPolygon({40, 36, 70, 18, 70, 30, 110, 30, 110, 42, 70, 42, 70, 54}, 0xFFE8DFC4);
}

// The menu, 800 × 600 in a 1024 × 1024 texture: one flat dark colour, so everything on it
// reads back against it.
void DrawMenuBackground(Canvas& c)
{
    c.Clear(0xFF000000);
    c.FillRect(0, 0, 800, 600, 0xFF20183A);
}

// The picture frame, 160 × 160 in a 256 × 256 texture: a wooden frame round a plain mat.
void DrawFrame(Canvas& c)
{
    c.FillRect(0, 0, 160, 160, 0xFF8A6239);
    c.FillRect(14, 14, 146, 146, 0xFF3A3050);
}

// The star, 48 × 48 in a 64 × 64 texture: a gold five-pointed star.
void DrawStar(Canvas& c)
{
    std::vector<float> points;
    for (int i = 0; i < 10; ++i)
    {
        float const a = -kPi / 2.0f + float(i) * kPi / 5.0f;
        float const r = i % 2 == 0 ? 23.0f : 10.0f;
        points.push_back(24.0f + r * std::cos(a));
        points.push_back(25.0f + r * std::sin(a));
    }
    c.FillPolygon(points, 0xFFF2C84B);
}

std::vector<Image> GardenWalkImages()
{
    std::vector<Image> images = {
        {"garden", "background", 1024, 1024, "dxt1", DrawGardenBackground},
        {"garden", "moon", 128, 128, "dxt5", DrawMoon},
        {"garden", "lantern", 64, 128, "dxt5", DrawLantern},
        {"garden", "key", 64, 64, "dxt5", DrawKey},
        {"garden", "flower", 64, 64, "dxt5", DrawFlower},
        {"garden", "gate", 128, 128, "dxt5", DrawGardenGate},
        {"lane", "background", 1024, 1024, "dxt1", DrawLaneBackground},
        {"lane", "garden_gate", 128, 256, "dxt5", DrawLaneGate},
        {"lane", "notice_board", 128, 128, "dxt5", DrawNoticeBoard},
        {"lane", "old_gate", 128, 256, "dxt5", DrawLaneOldGate},
        {"lane", "meadow_sign", 256, 64, "dxt5", DrawMeadowSign},
        {"meadow", "background", 1024, 1024, "dxt1", DrawMeadowBackground},
        {"meadow", "dandelion", 64, 64, "dxt5", DrawDandelion},
        {"meadow", "bell", 64, 64, "dxt5", DrawMeadowBell},
        {"meadow", "kite", 64, 128, "dxt5", DrawKite},
        {"meadow", "path", 256, 64, "dxt5", DrawMeadowPath},
        {"notice", "clear", 64, 64, "dxt5", DrawClear},
        {"notice", "note", 512, 512, "dxt5", DrawNotice},
        {"lane", "pond_sign", 256, 64, "dxt5", DrawPondSign},
        {"pond", "background", 1024, 1024, "dxt1", DrawPondBackground},
        {"pond", "jar", 128, 128, "dxt5", DrawJar},
        {"pond", "path", 128, 64, "dxt5", DrawPondPath},
        {"objects", "fireflies", 256, 64, "dxt5", DrawFireflies},
        {"objects", "lantern_0", 64, 128, "dxt5", [](Canvas& c) { DrawPondLantern(c, 0); }},
        {"objects", "lantern_1", 64, 128, "dxt5", [](Canvas& c) { DrawPondLantern(c, 1); }},
        {"objects", "lantern_2", 64, 128, "dxt5", [](Canvas& c) { DrawPondLantern(c, 2); }},
        {"objects", "lantern_3", 64, 128, "dxt5", [](Canvas& c) { DrawPondLantern(c, 3); }},
        {"objects", "lantern_4", 64, 128, "dxt5", [](Canvas& c) { DrawPondLantern(c, 4); }},
        {"objects", "reflection", 512, 128, "dxt5", DrawReflection},
        {"objects", "sparkle", 128, 64, "dxt5", DrawSparkle},
        {"lantern_glow", "clear", 64, 64, "dxt5", DrawClear},
        {"lantern_glow", "glow", 128, 256, "dxt5", DrawLanternGlow},
        {"loading", "background", 1024, 1024, "dxt1", DrawLoadingBackground},
        {"gate", "background", 1024, 1024, "dxt1", DrawGateBackground},
        {"gate", "bell", 64, 128, "dxt5", DrawBell},
        {"gate", "path", 256, 128, "dxt5", DrawGatePath},
        {"gate_vines", "clear", 64, 64, "dxt5", DrawClear},
        {"gate_vines", "vines", 256, 512, "dxt5", DrawVines},
        {"gate_open", "clear", 64, 64, "dxt5", DrawClear},
        {"gate_open", "open_gate", 256, 512, "dxt5", DrawOpenGate},
        {"menu", "background", 1024, 1024, "dxt1", DrawMenuBackground},
        {"menu", "frame", 256, 256, "dxt5", DrawFrame},
        {"menu", "star", 64, 64, "dxt5", DrawStar},
    };
    return images;
}

std::vector<Image> GardenWalkButtons()
{
    return ButtonImages({ButtonArt{"menu", "add", 160, 48, 256, 64, '+'},
                         ButtonArt{"menu", "remove", 160, 48, 256, 64, '-'},
                         ButtonArt{"menu", "back", 160, 48, 256, 64, '<'},
                         ButtonArt{"garden", "menu", 88, 32, 128, 32, '='}});
}

Shelf const garden(GardenWalkImages);
Shelf const buttons(GardenWalkButtons);

} // namespace
