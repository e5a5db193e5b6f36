/*
 * Checks the base sprite class without drawing anything: defaults, angle, bounds, copying,
 * pressing and dragging, hit tests and click masks. A sprite's bounds fix the size of its masks,
 * UpdateMask merges bits of a texture's mask into them, and HitTest maps a point back to a mask
 * bit through centre, scale, aspect and angle. A hit also leaves an offset behind that a later
 * press or drag uses, so the order of those calls matters. The helpers build textures that carry
 * only mask bits and set or read single bits by mask column and row.
 */
#include "scene/Sprite.h"

#include "SceneTestSupport.h"
#include "core/Texture.h"
#include "scene/Cursor.h"
#include "script/ActionSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace quorl;
using quorl::test::SceneTest;
using quorl::test::TestSprite;

namespace
{

// A texture that only carries a click mask (nothing uploaded).
SharedPtr<Texture> MaskTexture(unsigned width, unsigned height, std::vector<unsigned char> bits)
{
    // The texture takes over this array, so the bits are copied out of the vector. The size passed
    // on is in bytes, not bits.
    std::unique_ptr<unsigned char[]> mask(new unsigned char[bits.size()]);
    std::copy(bits.begin(), bits.end(), mask.get());
    return SharedPtr<Texture>(
        new Texture("mask", std::move(mask), bits.size(), width, height, nullptr));
}

SharedPtr<Texture> SolidTexture(unsigned width, unsigned height)
{
    // Rows are packed without padding and the total is rounded up to whole bytes: 128 × 4 = 512
    // bits take 64 bytes. Multiplying as size_t avoids an overflow in unsigned where size_t is
    // wider.
    return MaskTexture(width, height,
                       std::vector<unsigned char>((std::size_t(width) * height + 7) / 8, 0xFF));
}

// Sets one bit and keeps the others, since UpdateMask merges. x and y count from the left and top
// of the bounds, not in layer units, and must lie inside them: nothing checks this, and a larger x
// would reach the next row or leave the vector.
void SetMaskBit(Sprite& sprite, std::size_t index, int x, int y)
{
    // Masks are only written through UpdateMask; a one-texel-per-bit texture puts one bit.
    QuorlRect<int> const& b = sprite.GetBounds();
    // The bounds include both edges, so 0..9 is 10 columns wide.
    int const w = b.right - b.left + 1;
    std::vector<unsigned char> bits((std::size_t(w) * (b.bottom - b.top + 1) + 7) / 8, 0);
    // Bits run row by row, low bit first: in a mask 10 wide, (5, 5) is bit 55, which is bit 7 of
    // byte 6.
    bits[std::size_t(x + y * w) / 8] |= static_cast<unsigned char>(1u << ((x + y * w) % 8));
    SharedPtr<Texture> texture = MaskTexture(unsigned(w), unsigned(b.bottom - b.top + 1), bits);
    // A source rect of w + 1 columns and h + 1 rows copies w × h bits, placed at the left
    // and top of the bounds.
    QuorlRect<unsigned> rect(0, unsigned(w), 0, unsigned(b.bottom - b.top + 1));
    // UpdateMask starts at position − ((columns − 1) >> 1) − left, and likewise for rows. Adding
    // the same halves here cancels that shift, so the copy starts at column 0 and row 0.
    QuorlPoint<float> position(float(b.left + ((w - 1) >> 1)),
                               float(b.top + ((b.bottom - b.top) >> 1)));
    sprite.UpdateMask(position, texture, rect, index);
}

bool MaskBit(Sprite const& sprite, std::size_t index, int x, int y)
{
    QuorlRect<int> const& b = sprite.GetBounds();
    // GetMask gives null for an index beyond the masks, so the index has to be valid here. The row
    // width must be reckoned as in SetMaskBit, or the two would address different bits.
    return masks::TestBit(*sprite.GetMask(index), x + y * (b.right - b.left + 1));
}

} // namespace

TEST(Sprite, WithoutANodeIsWhiteVisibleUnrotatedOnion)
{
    // TestSprite passes null for each base argument here, so these are the values a sprite has
    // when no element sets them.
    TestSprite sprite;
    EXPECT_EQ(0xFFFFFFFFu, sprite.GetColor());
    EXPECT_TRUE(sprite.IsVisible());
    EXPECT_EQ(0.0f, sprite.GetAngle());
    EXPECT_EQ(Sprite::kClickOnion, sprite.GetClickMode());
    EXPECT_EQ(SpriteDrawData::kNormal, sprite.GetRenderMode());
    EXPECT_EQ(1.0f, sprite.GetScale());
    EXPECT_EQ(1.0f, sprite.GetAspect());
    EXPECT_TRUE(sprite.IsEnabled());
    EXPECT_EQ(1u, sprite.GetServingTicket());
    EXPECT_EQ(0, sprite.GetActiveMask());
    EXPECT_EQ(0u, sprite.GetGlowColor());
    EXPECT_TRUE(sprite.IsSolidGlow());
}

TEST(Sprite, NormalizeAngle)
{
    float const inf = std::numeric_limits<float>::infinity();
    // The result lies from 0 up to but not including a full turn: −0.5 + 6.2831855 = 5.7831855, 13
    // − 2 × 6.2831855 = 0.433629, and a full turn itself gives 0. Infinities and NaN have no
    // remainder and become 0.
    struct Case
    {
        float in;
        float out;
    } const cases[] = {
        {-0.5f, 5.7831855f}, {13.0f, 0.43362904f}, {6.2831855f, 0.0f},
        {-6.2831855f, 0.0f}, {0.0f, 0.0f},         {3.0f, 3.0f},
        {inf, 0.0f},         {-inf, 0.0f},         {std::nanf(""), 0.0f},
    };
    TestSprite sprite;
    for (Case const& c : cases)
    {
        sprite.SetAngle(c.in);
        sprite.NormalizeAngle();
        EXPECT_FLOAT_EQ(c.out, sprite.GetAngle()) << c.in;
    }
    // Far from zero a subtraction changes nothing: the remainder is taken first.
    for (float big : {1e9f, -1e9f, 3e38f, -3e38f, 1000.5f, -1e-30f})
    {
        // For −1e-30, adding a full turn rounds to 6.2831855 in float, which is just outside the
        // range; the result has to stay below it.
        sprite.SetAngle(big);
        sprite.NormalizeAngle();
        EXPECT_GE(sprite.GetAngle(), 0.0f) << big;
        EXPECT_LT(sprite.GetAngle(), 6.2831855f) << big;
        // Near 3e38 even a double cannot hold the small angle beside the large value, so the
        // difference would say nothing about it.
        if (std::fabs(big) < 1e10f)
        {
            // A difference of whole turns leaves a remainder near 0. The turn is the float value
            // widened, not a more exact 2π: over the 1.6e8 turns in 1e9 the two would drift some
            // 28 radians apart.
            EXPECT_NEAR(std::remainder(double(big) - double(sprite.GetAngle()), double(6.2831855f)),
                        0.0, 1e-3)
                << big;
        }
    }
}

TEST(Sprite, SetBoundsCentresAndAllocatesZeroedMasks)
{
    TestSprite sprite;
    // 10 × 5 = 50 bits need 7 bytes per mask, and the centre is (0 + 9) / 2 by (0 + 4) / 2.
    sprite.SetBounds(QuorlRect<int>(0, 9, 0, 4), 3);
    EXPECT_EQ(QuorlPoint<float>(4.5f, 2.0f), sprite.GetCenter());
    ASSERT_EQ(3u, sprite.GetNumMasks());
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(7u, sprite.GetMask(i)->size());
        for (unsigned char byte : *sprite.GetMask(i))
            EXPECT_EQ(0, byte);
    }
    // Valid indexes end at 2; the one past the end gives null.
    EXPECT_EQ(nullptr, sprite.GetMask(3));

    // Bounds left at InitBounds, an absent right edge, and a too large rect: the masks are
    // counted but empty.
    QuorlRect<int> empty;
    sprite.InitBounds(empty);
    EXPECT_EQ(QuorlRect<int>(10000, -10000, 10000, -10000), empty);
    // The InitBounds rect is inverted, 0..−1 has no columns, the third has 4294967295 columns,
    // more than an int can count, and the last asks for 16385 × 16384 bits, just over 2^28.
    for (QuorlRect<int> const& r :
         {empty, QuorlRect<int>(0, -1, 0, 9), QuorlRect<int>(-2147483647, 2147483647, 0, 9),
          QuorlRect<int>(0, 16384, 0, 16383)})
    {
        sprite.SetBounds(r, 2);
        ASSERT_EQ(2u, sprite.GetNumMasks());
        EXPECT_TRUE(sprite.GetMask(0)->empty());
        EXPECT_TRUE(sprite.GetMask(1)->empty());
    }
    sprite.SetBounds(QuorlRect<int>(0, 9, 0, 4), 0);
    EXPECT_EQ(0u, sprite.GetNumMasks());
}

TEST(Sprite, UpdateBoundsWidensByHalfTheImageSpan)
{
    TestSprite sprite;
    QuorlRect<int> bounds;
    // InitBounds leaves the edges inverted, so the first image sets all four. Without it the
    // rect's earlier values would take part in the union.
    sprite.InitBounds(bounds);
    Sprite::TextureData image;
    image.sourceRect = QuorlRect<unsigned>(0, 99, 0, 0);
    image.offset = QuorlPoint<float>(50.0f, 0.0f);
    // Half the span of 99 is 49.5, so x runs from 0.5 to 99.5, cut to 0 and 99.
    sprite.UpdateBounds(bounds, image);
    EXPECT_EQ(QuorlRect<int>(0, 99, 0, 0), bounds);

    // A second image widens only where it reaches further.
    image.sourceRect = QuorlRect<unsigned>(10, 20, 0, 40);
    image.offset = QuorlPoint<float>(-3.0f, 10.0f);
    sprite.UpdateBounds(bounds, image);
    // The second image spans −3 ± 5 by 10 ± 20. Its right edge, 2, lies inside the 99 reached
    // before, so that edge stays.
    EXPECT_EQ(QuorlRect<int>(-8, 99, -10, 30), bounds);

    // An absent right and bottom edge (stored 4294967295) span nothing: point bounds.
    sprite.InitBounds(bounds);
    image.sourceRect = QuorlRect<unsigned>(0, 4294967295u, 0, 4294967295u);
    image.offset = QuorlPoint<float>(7.0f, 8.0f);
    sprite.UpdateBounds(bounds, image);
    EXPECT_EQ(QuorlRect<int>(7, 7, 8, 8), bounds);

    // Offsets beyond the int range saturate.
    sprite.InitBounds(bounds);
    image.sourceRect = QuorlRect<unsigned>(0, 10, 0, 10);
    // Both values lie outside the int range, where a plain float to int conversion is undefined in
    // C++.
    image.offset = QuorlPoint<float>(3e9f, -3e9f);
    sprite.UpdateBounds(bounds, image);
    EXPECT_EQ(2147483647, bounds.right);
    // The smallest int is written as a difference because 2147483648 does not fit an int.
    EXPECT_EQ(-2147483647 - 1, bounds.top);
}

TEST(Sprite, CopyTakesOnlyModesBoundsAndMasks)
{
    TestSprite sprite;
    // The setters give values other than the defaults, so that a field copied or dropped by
    // mistake shows up below.
    sprite.SetColor(0x80FF0000);
    sprite.SetScale(2.0f);
    sprite.SetAspect(3.0f);
    sprite.SetAngle(1.0f);
    sprite.SetName("red");
    sprite.SetVisible(false);
    sprite.SetGlowColor(0xFF00FF00);
    sprite.SetActionSet(SharedPtr<ActionSet>(new ActionSet()));
    sprite.SetRenderMode(SpriteDrawData::kAdditive);
    sprite.SetClickMode(Sprite::kClickPixel);
    sprite.SetBounds(QuorlRect<int>(10, 19, 20, 24), 2);
    sprite.SetActiveMask(1);
    // A single bit in mask 1 tells a real copy from freshly zeroed masks.
    SetMaskBit(sprite, 1, 3, 2);

    std::unique_ptr<Sprite> copy(sprite.Copy(nullptr));
    EXPECT_EQ(0xFFFFFFFFu, copy->GetColor());
    EXPECT_EQ(1.0f, copy->GetScale());
    EXPECT_EQ(1.0f, copy->GetAspect());
    EXPECT_EQ(0.0f, copy->GetAngle());
    EXPECT_EQ("", copy->GetName());
    EXPECT_TRUE(copy->IsVisible());
    EXPECT_EQ(0u, copy->GetGlowColor());
    EXPECT_FALSE(copy->GetActionSet());
    EXPECT_EQ(SpriteDrawData::kAdditive, copy->GetRenderMode());
    EXPECT_EQ(Sprite::kClickPixel, copy->GetClickMode());
    EXPECT_EQ(1, copy->GetActiveMask());
    EXPECT_EQ(sprite.GetBounds(), copy->GetBounds());
    EXPECT_EQ(sprite.GetCenter(), copy->GetCenter());
    ASSERT_EQ(2u, copy->GetNumMasks());
    EXPECT_EQ(*sprite.GetMask(0), *copy->GetMask(0));
    EXPECT_EQ(*sprite.GetMask(1), *copy->GetMask(1));
    EXPECT_TRUE(MaskBit(*copy, 1, 3, 2));
}

TEST(Sprite, SetLocationMovesTheBoundsWithTheCentre)
{
    TestSprite sprite;
    sprite.SetBounds(QuorlRect<int>(0, 9, 0, 4), 0);
    sprite.SetLocation(QuorlPoint<int>(100, 50));
    EXPECT_EQ(QuorlPoint<float>(100.0f, 50.0f), sprite.GetCenter());
    // The bounds keep their spans of 9 and 4. As the edges are whole, 95.5 cannot be stored and
    // the left edge is 96, while the centre is exactly 100.
    EXPECT_EQ(QuorlRect<int>(96, 105, 48, 52), sprite.GetBounds());
}

TEST(Sprite, PressingTwiceUpdatesTheMouseStateOnce)
{
    TestSprite sprite;
    sprite.SetMouseDown(true, nullptr);
    // The second press changes nothing, so UpdateMouseState is not called again; the release below
    // is a change and is.
    sprite.SetMouseDown(true, nullptr);
    EXPECT_TRUE(sprite.IsPressed());
    EXPECT_EQ(1, sprite.mouseStateUpdates);
    sprite.SetMouseDown(false, nullptr);
    EXPECT_EQ(2, sprite.mouseStateUpdates);
}

class SpriteDrag : public SceneTest
{
};

TEST_F(SpriteDrag, FollowsThePointLessTheHitOffsetInsideTheDragRect)
{
    TestSprite sprite;
    sprite.SetBounds(QuorlRect<int>(0, 9, 0, 9), 0);
    sprite.SetClickMode(Sprite::kClickBounds);
    ASSERT_TRUE(sprite.HitTest(QuorlPoint<int>(6, 7)));
    // The offset is the point less the centre cut to whole units: (6, 7) − (4, 4). Drag subtracts
    // it, so the sprite keeps its place under the pointer.
    EXPECT_EQ(QuorlPoint<int>(2, 3), sprite.GetHitOffset());
    sprite.SetDragRect(QuorlRect<int>(0, 100, 0, 50));
    int calls = 0;
    sprite.SetDragCallback(
        [&](Sprite* s)
        {
            ++calls;
            EXPECT_EQ(&sprite, s);
        });
    sprite.Drag(nullptr, QuorlPoint<int>(42, 80));
    // (42, 80) less the offset is (40, 77), and 77 is held at the drag rect's bottom edge, 50.
    EXPECT_EQ(QuorlPoint<float>(40.0f, 50.0f), sprite.GetCenter());
    EXPECT_EQ(1, calls);
    // An empty callback must be accepted; the next drag then moves the sprite without a call. Its
    // target (−22, 7) is held at left edge 0.
    sprite.SetDragCallback(Sprite::DragCallback());
    sprite.Drag(nullptr, QuorlPoint<int>(-20, 10));
    EXPECT_EQ(QuorlPoint<float>(0.0f, 7.0f), sprite.GetCenter());
}

TEST_F(SpriteDrag, SurrogateIsPressedAndDraggedInItsOwnLayersUnits)
{
    Layer display("A"); // one unit per pixel
    // The fixture's display of 800 × 600 gives this layer a scale of 1 and the next one a scale of
    // 2, so points halve on the way from A to B.
    display.SetSize(800, 600);
    Layer half("B"); // one unit per two pixels
    half.SetSize(400, 300);
    TestSprite* handle = new TestSprite();
    display.AddSprite(handle);
    TestSprite* thumb = new TestSprite();
    half.AddSprite(thumb);
    handle->SetBounds(QuorlRect<int>(90, 110, 90, 110), 0);
    handle->SetClickMode(Sprite::kClickBounds);
    thumb->SetBounds(QuorlRect<int>(0, 9, 0, 9), 0);
    thumb->SetDragRect(QuorlRect<int>(0, 90, 0, 400));
    int moves = 0;
    thumb->SetDragCallback([&](Sprite*) { ++moves; });
    handle->SetSurrogate(&half, thumb);

    // SetMouseDown takes no point, so the hit test has to come first: its offset (3, 2) from the
    // centre (100, 100) is what places the press.
    ASSERT_TRUE(handle->HitTest(QuorlPoint<int>(103, 102)));
    handle->SetMouseDown(true, &display);
    // The press point (103, 102) in A is (51, 51) in B; the thumb jumps there.
    EXPECT_TRUE(handle->IsPressed());
    EXPECT_TRUE(thumb->IsPressed());
    EXPECT_EQ(0, handle->mouseStateUpdates);
    EXPECT_EQ(1, thumb->mouseStateUpdates);
    EXPECT_EQ(QuorlPoint<float>(51.0f, 51.0f), thumb->GetCenter());
    // The thumb's centre was put on the press point, so later drags need no offset: the centre
    // goes where the pointer is.
    EXPECT_EQ(QuorlPoint<int>(0, 0), thumb->GetHitOffset());

    handle->Drag(&display, QuorlPoint<int>(150, 81));
    // (150, 81) halves to (75, 40.5), cut to (75, 40).
    EXPECT_EQ(QuorlPoint<float>(75.0f, 40.0f), thumb->GetCenter());
    handle->Drag(&display, QuorlPoint<int>(400, 81));
    // 400 halves to 200, which the thumb's own drag rect holds at 90.
    EXPECT_EQ(QuorlPoint<float>(90.0f, 40.0f), thumb->GetCenter());
    // The jump at the press counts as a move, followed by the two drags.
    EXPECT_EQ(3, moves);
    // The handle passes the drag on and stays where it was.
    EXPECT_EQ(QuorlPoint<float>(100.0f, 100.0f), handle->GetCenter());

    handle->SetMouseDown(false, &display);
    EXPECT_FALSE(handle->IsPressed());
    EXPECT_FALSE(thumb->IsPressed());
    EXPECT_EQ(2, thumb->mouseStateUpdates);
    EXPECT_EQ(0, handle->mouseStateUpdates);
}

TEST_F(SpriteDrag, ADeadSurrogateIsForgotten)
{
    TestSprite handle;
    handle.SetBounds(QuorlRect<int>(0, 9, 0, 9), 0);
    TestSprite* thumb = new TestSprite();
    handle.SetSurrogate(nullptr, thumb);
    EXPECT_TRUE(handle.HasSurrogate());
    // The handle does not own its surrogate and must notice the deletion; from here on it handles
    // presses and drags itself.
    delete thumb;
    EXPECT_FALSE(handle.HasSurrogate());
    handle.SetMouseDown(true, nullptr);
    EXPECT_EQ(1, handle.mouseStateUpdates);
    handle.SetDragRect(QuorlRect<int>(0, 100, 0, 100));
    handle.Drag(nullptr, QuorlPoint<int>(20, 20));
    // No hit test ran, so the offset is still (0, 0) and the centre lands on the point.
    EXPECT_EQ(QuorlPoint<float>(20.0f, 20.0f), handle.GetCenter());
}

TEST(ClickMode, Keywords)
{
    // Only an exact keyword counts. Other case, a trailing space, a shortened word, an empty text
    // and null all give 5, the value of onion.
    struct Case
    {
        char const* text;
        int mode;
    } const cases[] = {
        {"bounds", 0}, {"first", 1},  {"firstlast", 2}, {"last", 3},  {"none", 4},
        {"onion", 5},  {"pixel", 6},  {"updown", 7},    {"Pixel", 5}, {"", 5},
        {nullptr, 5},  {"pixel ", 5}, {"bound", 5},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.mode, Sprite::ParseClickMode(c.text)) << (c.text ? c.text : "(null)");
}

TEST(HitTest, GeometryAndMaskTable)
{
    // Bounds 0..9 × 0..9: the centre 4.5 truncates to 4. Mask bits at (5, 5), (0, 5) and
    // (7, 5).
    TestSprite sprite;
    sprite.SetBounds(QuorlRect<int>(0, 9, 0, 9), 1);
    // At scale and aspect 1 and without a turn, point x reads mask column x − 4 + 5, the 4 being
    // the cut centre and the 5 half the width; y works alike.
    SetMaskBit(sprite, 0, 5, 5);
    SetMaskBit(sprite, 0, 0, 5);
    SetMaskBit(sprite, 0, 7, 5);
    ASSERT_TRUE(MaskBit(sprite, 0, 5, 5));
    ASSERT_FALSE(MaskBit(sprite, 0, 6, 5));

    struct Case
    {
        int x, y;
        float scale, aspect, angle;
        bool hit;
    } const cases[] = {
        {4, 4, 1, 1, 0, true},        // reads mask pixel (5, 5)
        {5, 4, 1, 1, 0, false},       // (6, 5)
        {-1, 4, 1, 1, 0, true},       // column 0
        {9, 4, 1, 1, 0, false},       // column 10: outside
        {6, 4, 1, 1, 0, true},        // (7, 5)
        {4, 4, 0.0005f, 1, 0, false}, // a scale near 0 never hits
        {4, 4, -0.0005f, 1, 0, false},
        {4, 4, 1, 0.0005f, 0, false}, // nor an aspect near 0
        {4, 4, std::nanf(""), 1, 0, false},
        {0, 4, -2, 1, 0, true},         // scale -2 mirrors through the centre: (7, 5)
        {8, 4, -2, 1, 0, false},        // (3, 5)
        {4, 6, 1, 1, 1.5707964f, true}, // a quarter turn: (0, 2) from the centre reads (7, 5)
        {6, 4, 1, 1, 1.5707964f, false},
        {5, 4, 1, 2, 0, true},  // aspect 2 halves x: int(1 / 2) = 0 reads (5, 5)
        {7, 4, 1, 2, 0, false}, // int(3 / 2) = 1 reads (6, 5)
        {8, 4, 1, 2, 0, true},  // int(4 / 2) = 2 reads (7, 5)
    };
    for (Case const& c : cases)
    {
        // All three are set for every case, so nothing carries over. Scale divides the distance
        // from the centre: x = 0 at scale −2 gives −4 / −2 = 2, column 7.
        sprite.SetScale(c.scale);
        sprite.SetAspect(c.aspect);
        sprite.SetAngle(c.angle);
        EXPECT_EQ(c.hit, sprite.HitTest(QuorlPoint<int>(c.x, c.y)))
            << c.x << "," << c.y << " scale " << c.scale << " aspect " << c.aspect << " angle "
            << c.angle;
    }
}

TEST(HitTest, ModesMasksAndVisibility)
{
    TestSprite sprite;
    sprite.SetBounds(QuorlRect<int>(0, 9, 0, 9), 1);
    SetMaskBit(sprite, 0, 5, 5);
    QuorlPoint<int> const onBit(4, 4);
    // (2, 2) reads mask pixel (3, 3), which is clear but inside the bounds, so it tells mask modes
    // from the bounds mode.
    QuorlPoint<int> const offBit(2, 2);
    EXPECT_TRUE(sprite.HitTest(onBit));
    EXPECT_EQ(QuorlPoint<int>(0, 0), sprite.GetHitOffset());
    EXPECT_FALSE(sprite.HitTest(offBit));

    sprite.SetClickMode(Sprite::kClickBounds);
    EXPECT_TRUE(sprite.HitTest(offBit));
    // A hit by bounds stores the offset too: (2, 2) − (4, 4).
    EXPECT_EQ(QuorlPoint<int>(-2, -2), sprite.GetHitOffset());
    EXPECT_FALSE(sprite.HitTest(QuorlPoint<int>(10, 4)));

    sprite.SetClickMode(Sprite::kClickNone);
    EXPECT_FALSE(sprite.HitTest(onBit));
    sprite.SetClickMode(Sprite::kClickPixel);
    // An active mask of −1 selects none, so a mode that reads masks must miss and not index with
    // it.
    sprite.SetActiveMask(-1);
    EXPECT_FALSE(sprite.HitTest(onBit));
    // An active index beyond the masks misses.
    sprite.SetActiveMask(1);
    EXPECT_FALSE(sprite.HitTest(onBit));
    sprite.SetActiveMask(0);
    sprite.SetVisible(false);
    EXPECT_FALSE(sprite.HitTest(onBit));
    sprite.SetVisible(true);
    EXPECT_TRUE(sprite.HitTest(onBit));
    EXPECT_TRUE(sprite.PerformHitTest(onBit));
}

TEST(HitTest, CursorModeFilter)
{
    // The modes' cursor files do not exist: their names are all a hit test reads.
    TestSprite sprite;
    sprite.SetBounds(QuorlRect<int>(0, 9, 0, 9), 1);
    sprite.SetClickMode(Sprite::kClickBounds);
    struct Case
    {
        char const* filter;
        char const* mode;
        char const* temporary; // null: none
        bool hit;
    } const cases[] = {
        {"M", "M", nullptr, true},
        {"M", "N", nullptr, false},
        {"M", "", nullptr, false},
        {"M", "M", "A", true},  // the saved mode counts
        {"A", "M", "A", false}, // the temporary one does not
        {"", "M", nullptr, true},
        {"", "M", "A", true},
        {"", "", nullptr, true},
    };
    for (Case const& c : cases)
    {
        // The cursor is one shared instance; shutting it down drops a temporary mode left by the
        // case before.
        Cursor::Shutdown();
        Cursor::GetInstance()->SetMode(c.mode, nullptr, nullptr);
        if (c.temporary)
            Cursor::GetInstance()->SetTempMode(c.temporary, nullptr, nullptr);
        sprite.SetCursorModeFilter(c.filter);
        EXPECT_EQ(c.hit, sprite.HitTest(QuorlPoint<int>(4, 4)))
            << c.filter << " in " << c.mode << (c.temporary ? " under " : "")
            << (c.temporary ? c.temporary : "");
    }
    // The last case's mode must not reach hit tests that run later.
    Cursor::Shutdown();
}

TEST(HitTest, UnallocatedMasksHitOnlyInBoundsMode)
{
    TestSprite sprite;
    // 20001 × 20001 bits are too many, so the mask is counted but left empty. Onion then has no
    // bits to read, while bounds uses the rectangle alone.
    sprite.SetBounds(QuorlRect<int>(0, 20000, 0, 20000), 1);
    ASSERT_TRUE(sprite.GetMask(0)->empty());
    EXPECT_FALSE(sprite.HitTest(QuorlPoint<int>(10000, 10000)));
    sprite.SetClickMode(Sprite::kClickBounds);
    EXPECT_TRUE(sprite.HitTest(QuorlPoint<int>(10000, 10000)));
    EXPECT_TRUE(sprite.HitTest(QuorlPoint<int>(0, 20000)));

    // Far points and far centres saturate instead of overflowing.
    EXPECT_FALSE(sprite.HitTest(QuorlPoint<int>(-2147483647 - 1, 2147483647)));
    // The centre is now beyond the int range as well, so the distance from the point has to be
    // limited before it is used as a mask position.
    sprite.SetCenter(QuorlPoint<float>(3e9f, -3e9f));
    EXPECT_FALSE(sprite.HitTest(QuorlPoint<int>(-2147483647 - 1, 2147483647)));
}

TEST(UpdateMask, CopiesSourceSpanColumnsAndRows)
{
    // A file rect of left 0, right 100 (stored 0..99) copies 99 columns; top 0, bottom 3
    // (stored 0..2) copies 2 rows.
    SharedPtr<Texture> texture = SolidTexture(128, 4);
    TestSprite sprite;
    // The bounds are 110 × 5, larger than the copy, so bits written outside the expected area
    // would be seen.
    sprite.SetBounds(QuorlRect<int>(0, 109, 0, 4), 1);
    Sprite::TextureData image;
    image.texture = texture;
    image.sourceRect = QuorlRect<unsigned>(0, 99, 0, 2);
    // x0 = x − (98 >> 1) − left = 0, y0 = y − (1 >> 1) − top = 1.
    image.offset = QuorlPoint<float>(49.0f, 1.0f);
    sprite.UpdateMask(image, 0);
    int set = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 110; ++x)
        {
            bool const expected = x < 99 && (y == 1 || y == 2);
            EXPECT_EQ(expected, MaskBit(sprite, 0, x, y)) << x << "," << y;
            set += MaskBit(sprite, 0, x, y);
        }
    // 99 columns × 2 rows.
    EXPECT_EQ(198, set);
    // Another index beyond the masks does nothing.
    sprite.UpdateMask(image, 1);
}

TEST(UpdateMask, UnionOfImagesAndTheStartClampedAtZero)
{
    SharedPtr<Texture> texture = SolidTexture(8, 8);
    TestSprite sprite;
    // The first rect's 3 columns would start at −5 − 1 = −6. Clamping moves the start without
    // dropping columns, so all 3 land at 0 to 2.
    sprite.SetBounds(QuorlRect<int>(0, 9, 0, 0), 1);
    // Starts left of the bounds: clamped to column 0.
    sprite.UpdateMask(QuorlPoint<float>(-5.0f, 0.0f), texture, QuorlRect<unsigned>(0, 3, 0, 1), 0);
    // Two columns start at 8 − (1 >> 1) = 8 and fill 8 and 9; the bits set before stay.
    sprite.UpdateMask(QuorlPoint<float>(8.0f, 0.0f), texture, QuorlRect<unsigned>(0, 2, 0, 1), 0);
    std::string row;
    for (int x = 0; x < 10; ++x)
        row += MaskBit(sprite, 0, x, 0) ? '1' : '0';
    EXPECT_EQ("1110000011", row);
}

TEST(UpdateMask, DegenerateAndAbsentRectsFinishAtOnce)
{
    SharedPtr<Texture> texture = SolidTexture(64, 64);
    TestSprite sprite;
    sprite.SetBounds(QuorlRect<int>(0, 63, 0, 63), 1);
    sprite.UpdateMask(QuorlPoint<float>(32, 32), texture, QuorlRect<unsigned>(5, 5, 0, 10), 0);
    // Right is less than left here: in unsigned arithmetic 5 − 9 wraps to 4294967292, which must
    // not be taken as a column count.
    sprite.UpdateMask(QuorlPoint<float>(32, 32), texture, QuorlRect<unsigned>(9, 5, 0, 10), 0);
    sprite.UpdateMask(QuorlPoint<float>(32, 32), texture,
                      QuorlRect<unsigned>(0, 4294967295u, 0, 4294967295u), 0);
    for (unsigned char byte : *sprite.GetMask(0))
        EXPECT_EQ(0, byte);
    // A texture without a mask copies nothing; nor does an empty pointer.
    SharedPtr<Texture> bare(new Texture("bare", nullptr, 0, 64, 64, nullptr));
    sprite.UpdateMask(QuorlPoint<float>(32, 32), bare, QuorlRect<unsigned>(0, 10, 0, 10), 0);
    sprite.UpdateMask(QuorlPoint<float>(32, 32), SharedPtr<Texture>(),
                      QuorlRect<unsigned>(0, 10, 0, 10), 0);
    for (unsigned char byte : *sprite.GetMask(0))
        EXPECT_EQ(0, byte);
}

TEST(FilterMask, SmoothAndGrowOnTheSpritesMasks)
{
    // Two bits three apart on row 0 of mask 0; one bit in the middle of mask 1.
    TestSprite sprite;
    sprite.SetBounds(QuorlRect<int>(0, 20, 0, 20), 2);
    SetMaskBit(sprite, 0, 2, 0);
    SetMaskBit(sprite, 0, 6, 0);
    SetMaskBit(sprite, 1, 10, 10);
    // Smoothing joins bits 2 and 6 across the gap, and only in the mask named by the index.
    sprite.FilterMask(Sprite::kFilterSmooth, 0);
    for (int x = 2; x <= 6; ++x)
        EXPECT_TRUE(MaskBit(sprite, 0, x, 0)) << x;
    EXPECT_FALSE(MaskBit(sprite, 1, 10, 11));
    sprite.FilterAllMasks(Sprite::kFilterGrow);
    int bits = 0;
    for (int y = 0; y <= 20; ++y)
        for (int x = 0; x <= 20; ++x)
            bits += MaskBit(sprite, 1, x, y);
    // 61 bits make a diamond reaching five from its centre: 1 + 4 × (1 + 2 + 3 + 4 + 5).
    EXPECT_EQ(61, bits);
    // An index beyond the two masks must be ignored.
    sprite.FilterMask(Sprite::kFilterGrow, 7);

    // ExpandMask changes the mask it is given, here a copy. Growing reached row 5 above the centre
    // at (10, 10); one more step sets (10, 4), which is bit 4 × 21 + 10.
    masks::Mask one(*sprite.GetMask(1));
    sprite.ExpandMask(one);
    EXPECT_TRUE(masks::TestBit(one, 10 + 4 * 21));
}
