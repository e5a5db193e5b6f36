// The images of the hedge: the lawn before the hedge, the burrow, the apple and the path,
// pip the hedgehog (one strip of 64 × 64 frames per animation), the game cursors, the
// lane's sign to the hedge and the menu's Quit button.
#include "DemoArt.h"

#include <cmath>
#include <string>
#include <vector>

using namespace demoart;

namespace
{

// Pip's colours: the spines, the darker spine tips, the face and belly, the nose and eyes.
constexpr uint32_t kSpines = 0xFF9A6A3A;
constexpr uint32_t kSpineTips = 0xFF5E3E22;
constexpr uint32_t kFace = 0xFFE0C090;
constexpr uint32_t kDark = 0xFF1A1210;

// The hedge at night, 800 × 600 in a 1024 × 1024 texture: a strip of sky with the moon, the
// hedge along the top, and a flat lawn below y 100 (so it reads back as painted).
void DrawHedgeBackground(Canvas& c)
{
    c.Clear(0xFF000000);
    c.FillRect(0, 0, 800, 50, 0xFF141C3C);
    c.Glow(720, 18, 24, 0x66D8E4FF); // the moon, right of the inventory bar's band
    c.FillCircle(720, 18, 11, 0xFFF2F0DC);
    c.FillRect(0, 46, 800, 100, 0xFF1E3A22);
    for (int x = 0; x < 800; x += 40) // the hedge's rounded top
        c.FillCircle(float(x + 20), 50, 18, 0xFF1E3A22);
    for (int x = 10; x < 800; x += 60) // darker leaves
        c.FillEllipse(float(x), 74, 16, 9, 0xFF16301A);
    c.FillRect(0, 100, 800, 600, 0xFF2F5A2A);
}

// The burrow, 128 × 80 in a 128 × 128 texture: a grey mound with a dark hole.
void DrawBurrow(Canvas& c)
{
    c.FillEllipse(64, 52, 62, 28, 0xFF4A4A40);
    c.FillEllipse(64, 56, 34, 18, 0xFF101010);
}

// The apple, 64 × 64: red, with a stem and a leaf.
void DrawApple(Canvas& c)
{
    c.FillCircle(24, 38, 20, 0xFFC8282A);
    c.FillCircle(40, 38, 20, 0xFFC8282A);
    c.FillCircle(26, 30, 6, 0xFFE86A5A);
    c.Line(32, 20, 35, 6, 3, 0xFF5A3A1A);
    c.FillEllipse(43, 9, 8, 4, 0xFF3C8A32);
}

// The way back to the lane, 160 × 80 in a 256 × 128 texture: a path with an arrow.
void DrawHedgePath(Canvas& c)
{
    c.FillPolygon({30, 80, 130, 80, 110, 20, 50, 20}, 0xFF6A5A40);
    c.FillPolygon({40, 50, 70, 30, 70, 42, 110, 42, 110, 58, 70, 58, 70, 70}, 0xFFE8DFC4);
}

// One frame of pip in the 64 × 64 cell at `left`. `facing` is 1 east, -1 west, 0 the front
// view; `curl` from 0 (standing) to 1 (a ball); `step` moves the legs; `dip` lowers the
// snout; `squash` flattens the body.
struct Pose
{
    float facing = 1;
    float curl = 0;
    float step = 0;
    float dip = 0;
    float squash = 0;
};

void DrawPip(Canvas& c, int left, Pose const& p)
{
    float const cx = float(left) + 32.0f;
    if (p.curl >= 1.0f) // a ball of spines
    {
        c.FillCircle(cx, 42, 18, kSpines);
        for (int i = 0; i < 8; ++i)
        {
            float const a = float(i) * kPi / 4.0f;
            c.Line(cx + 8 * std::cos(a), 42 + 8 * std::sin(a), cx + 17 * std::cos(a),
                   42 + 17 * std::sin(a), 2, kSpineTips);
        }
        return;
    }
    float const rx = 24.0f * (1.0f - 0.25f * p.curl);
    float const ry = 15.0f * (1.0f - 0.2f * p.squash);
    float const cy = 38.0f + 3.0f * p.squash + 4.0f * p.curl;
    // Legs, then the body over them.
    for (float side : {-1.0f, 1.0f})
        c.FillEllipse(cx + side * 12.0f + side * p.step * 3.0f, 54, 4, 4, kDark);
    if (p.facing == 0.0f) // the front: a round body, the face in the middle
    {
        c.FillEllipse(cx, cy, rx, ry + 2, kSpines);
        for (int i = -2; i <= 2; ++i)
            c.Line(cx + float(i) * 8, cy - ry, cx + float(i) * 9, cy - ry - 5, 2, kSpineTips);
        c.FillEllipse(cx, cy + 4 + p.dip, 11, 9, kFace);
        c.FillCircle(cx - 4, cy + 1 + p.dip, 1.8f, kDark);
        c.FillCircle(cx + 4, cy + 1 + p.dip, 1.8f, kDark);
        c.FillCircle(cx, cy + 8 + p.dip, 2.5f, kDark);
        return;
    }
    float const f = p.facing;
    c.FillEllipse(cx - f * 2, cy, rx, ry, kSpines);
    for (int i = -2; i <= 2; ++i) // spines along the back
        c.Line(cx - f * 2 + float(i) * 8, cy - ry + 3, cx - f * 6 + float(i) * 8, cy - ry - 4, 2,
               kSpineTips);
    // The face and snout, pointing the way pip faces.
    float const fx = cx + f * (18.0f - 6.0f * p.curl);
    c.FillEllipse(fx, cy + 4 + p.dip * 0.5f, 10, 8, kFace);
    c.FillPolygon({fx, cy + p.dip, fx + f * 14, cy + 6 + p.dip, fx, cy + 10 + p.dip}, kFace);
    c.FillCircle(fx + f * 14, cy + 6 + p.dip, 2.5f, kDark);
    c.FillCircle(fx + f * 2, cy + 1 + p.dip * 0.5f, 1.8f, kDark);
}

// A strip of frames, one pose a frame, in a texture as wide as the next power of two.
Image PipStrip(char const* name, std::vector<Pose> poses)
{
    int width = 64;
    while (width < 64 * int(poses.size()))
        width *= 2;
    return Image{"pip", name, width, 64, "dxt5", [poses](Canvas& c) {
                     for (std::size_t i = 0; i < poses.size(); ++i)
                         DrawPip(c, int(i) * 64, poses[i]);
                 }};
}

std::vector<Pose> Walk(float facing)
{
    std::vector<Pose> poses;
    for (float step : {-1.0f, 0.0f, 1.0f, 0.0f})
    {
        Pose p;
        p.facing = facing;
        p.step = step;
        poses.push_back(p);
    }
    return poses;
}

std::vector<Pose> Sniff(float facing)
{
    std::vector<Pose> poses;
    for (float dip : {2.0f, 5.0f, 2.0f})
    {
        Pose p;
        p.facing = facing;
        p.dip = dip;
        poses.push_back(p);
    }
    return poses;
}

std::vector<Pose> Curl(std::vector<float> const& curls)
{
    std::vector<Pose> poses;
    for (float curl : curls)
    {
        Pose p;
        p.curl = curl;
        poses.push_back(p);
    }
    return poses;
}

std::vector<Pose> Squash(std::vector<float> const& squashes)
{
    std::vector<Pose> poses;
    for (float squash : squashes)
    {
        Pose p;
        p.squash = squash;
        poses.push_back(p);
    }
    return poses;
}

// The pointer, 32 × 32: a white arrow with a dark rim, its tip at the top-left corner.
void DrawPointer(Canvas& c)
{
    c.FillPolygon({0, 0, 0, 26, 7, 20, 12, 31, 17, 29, 12, 18, 21, 18}, 0xFF202020);
    c.FillPolygon({2, 4, 2, 21, 7, 16, 12, 27, 14, 26, 9, 15, 16, 15}, 0xFFFFFFFF);
}

// An open hand, 32 × 32: a palm and four fingers, with the thumb to the left.
void DrawGrab(Canvas& c)
{
    uint32_t const skin = 0xFFF0C8A0;
    c.FillRoundedRect(7, 13, 27, 31, 6, skin);
    for (int i = 0; i < 4; ++i)
        c.FillRoundedRect(8.0f + float(i) * 5.0f, 2, 12.0f + float(i) * 5.0f, 18, 2, skin);
    c.Line(8, 22, 2, 13, 4, skin);
}

// A hand holding the apple, 48 × 48: a small apple in a blue glove.
void DrawAppleHand(Canvas& c)
{
    uint32_t const glove = 0xFF3A7AD8;
    c.FillRoundedRect(8, 26, 40, 47, 7, glove);
    c.FillCircle(19, 20, 12, 0xFFC8282A);
    c.FillCircle(29, 20, 12, 0xFFC8282A);
    c.Line(24, 9, 26, 2, 2, 0xFF5A3A1A);
    for (int i = 0; i < 3; ++i) // the fingers round the apple's foot
        c.FillRoundedRect(14.0f + float(i) * 7.0f, 22, 19.0f + float(i) * 7.0f, 34, 2, glove);
}

// The lane's sign "to the hedge", 140 × 40 in a 256 × 64 texture: a board pointing left,
// with a small hedgehog on it.
void DrawHedgeSign(Canvas& c)
{
    c.FillPolygon({138, 4, 22, 4, 2, 20, 22, 36, 138, 36}, 0xFF7A5A38);
    c.FillPolygon({132, 9, 26, 9, 12, 20, 26, 31, 132, 31}, 0xFF9A7A50);
    c.Line(44, 20, 100, 20, 4, 0xFF4E3520);
    c.FillEllipse(118, 21, 9, 6, kSpines);
    c.FillCircle(109, 22, 3, kFace);
}

std::vector<Image> HedgeImages()
{
    return {
        {"hedge", "background", 1024, 1024, "dxt1", DrawHedgeBackground},
        {"hedge", "burrow", 128, 128, "dxt5", DrawBurrow},
        {"hedge", "apple", 64, 64, "dxt5", DrawApple},
        {"hedge", "path", 256, 128, "dxt5", DrawHedgePath},
        PipStrip("idle", Squash({0.0f, 0.15f})),
        PipStrip("start", Squash({0.5f, 0.0f})),
        PipStrip("move_e", Walk(1)),
        PipStrip("move_w", Walk(-1)),
        PipStrip("move", Walk(0)),
        PipStrip("stop", Squash({0.0f, 0.4f})),
        PipStrip("show", Curl({1.0f, 0.5f, 0.0f})),
        PipStrip("hide", Curl({0.0f, 0.5f, 1.0f})),
        PipStrip("sniff_e", Sniff(1)),
        PipStrip("sniff_w", Sniff(-1)),
        PipStrip("sniff", Sniff(0)),
        {"lane", "hedge_sign", 256, 64, "dxt5", DrawHedgeSign},
        {"cursors", "pointer", 32, 32, "dxt5", DrawPointer},
        {"cursors", "grab", 32, 32, "dxt5", DrawGrab},
        {"cursors", "apple_hand", 64, 64, "dxt5", DrawAppleHand},
    };
}

// The menu's Quit button, 120 × 48 in a 128 × 64 texture, in its four states: an open door
// with an arrow leading out through it.
std::vector<Image> QuitButton()
{
    static char const* const kStateNames[4] = {"up", "over", "down", "disable"};
    std::vector<Image> images;
    for (int state = 0; state < 4; ++state)
    {
        uint32_t const fill = kButtonStates[state];
        images.push_back(Image{"menu", std::string("quit_") + kStateNames[state], 128, 64, "dxt5",
                               [fill](Canvas& c) {
                                   DrawButton(c, 120, 48, fill, ' ');
                                   c.FillRect(64, 10, 84, 38, 0xFFFFFFFF); // the doorway
                                   c.FillPolygon({64, 10, 74, 14, 74, 42, 64, 38}, fill);
                                   c.Line(36, 24, 58, 24, 4, 0xFFFFFFFF); // the arrow
                                   c.FillPolygon({56, 16, 66, 24, 56, 32}, 0xFFFFFFFF);
                               }});
    }
    return images;
}

Shelf const hedge(HedgeImages);
Shelf const quit(QuitButton);

} // namespace
