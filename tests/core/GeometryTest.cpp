/*
 * Checks the integer and float geometry types at their rounding and overflow edges, and the
 * helpers that delete the objects behind containers of pointers. Rectangles of ints hold inclusive
 * edges, so 0 to 99 spans 100 units. Comparisons are exact except where trigonometry or a change
 * of length leaves a small float error.
 */
#include "core/PointerContainers.h"
#include "core/QuorlPoint.h"
#include "core/QuorlRect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <vector>

using quorl::QuorlPoint;
using quorl::QuorlRect;

TEST(Geometry, RectScaleCentreAndConstrain)
{
    QuorlRect<int> r(0, 99, 0, 49);
    // 100 × 50 scales to 95 × 47.5: columns 2 to 96 are 95 wide, rows 1 to 47 are 47 high.
    r.Scale(0.95f);
    EXPECT_EQ(QuorlRect<int>(2, 96, 1, 47), r);

    QuorlRect<int> huge(-10, 10, -10, 10);
    huge.Scale(1e30f); // saturates instead of overflowing
    EXPECT_EQ(QuorlRect<int>(INT_MIN, INT_MAX, INT_MIN, INT_MAX), huge);

    QuorlRect<int> c(0, 9, 0, 9);
    // The old centre of 0 to 9 counts as 4, so moving it to 10 shifts both edges by 6.
    c.SetCenter(QuorlPoint<int>(10, 10));
    EXPECT_EQ(QuorlRect<int>(6, 15, 6, 15), c);

    QuorlRect<int> f(0, 9, 0, 9);
    f.SetCenter(QuorlPoint<float>(10.9f, -3.7f)); // truncated to (10, -3)
    EXPECT_EQ(QuorlRect<int>(6, 15, -7, 2), f);

    // Centred at the ends of the int range, the far edges saturate.
    QuorlRect<int> edge(-10, 10, -10, 10);
    edge.SetCenter(QuorlPoint<int>(INT_MAX, INT_MIN));
    EXPECT_EQ(QuorlRect<int>(INT_MAX - 10, INT_MAX, INT_MIN, INT_MIN + 10), edge);
    QuorlRect<int> wide(INT_MIN, INT_MAX, 0, 0);
    // The target clamps to INT_MAX and the old centre, (INT_MIN + INT_MAX) / 2, truncates to 0, so
    // the near edge lands on INT_MIN + INT_MAX = −1.
    wide.SetCenter(QuorlPoint<float>(1e30f, 0.0f));
    EXPECT_EQ(QuorlRect<int>(-1, INT_MAX, 0, 0), wide);

    QuorlPoint<float> p(-5.5f, 300.25f);
    QuorlRect<int>(0, 99, 0, 49).Constrain(p);
    EXPECT_EQ(0.0f, p.x);
    EXPECT_EQ(49.0f, p.y);

    QuorlPoint<int> q(120, -4);
    QuorlRect<int>(0, 99, 0, 49).Constrain(q);
    EXPECT_EQ(QuorlPoint<int>(99, 0), q);
}

TEST(Geometry, HeadingAndRotation)
{
    QuorlPoint<float> v;
    quorl::SetVecToHeading(v, 0.0f);
    EXPECT_EQ(0.0f, v.x);
    // −0 compares equal to 0, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(v.x)); // −0
    EXPECT_EQ(1.0f, v.y);
    quorl::SetVecToHeading(v, 90.0f);
    EXPECT_FLOAT_EQ(-1.0f, v.x);
    EXPECT_NEAR(0.0f, v.y, 1e-6f);

    // (c·x + s·y, c·y − s·x): a quarter turn maps (10, 0) to (0, −10); ints truncate.
    QuorlPoint<int> i(10, 0);
    i.Rotate(1.5707964f);
    EXPECT_EQ(QuorlPoint<int>(0, -10), i); // c·10 ≈ −4.4e−7 truncates to 0
    QuorlPoint<int> j(7, 3);
    j.Rotate(0.5f); // (c·7 + s·3, c·3 − s·7) = (7.5813…, −0.7233…) → (7, 0)
    EXPECT_EQ(QuorlPoint<int>(7, 0), j);
    QuorlPoint<float> f(3.0f, 4.0f);
    EXPECT_EQ(5.0f, f.Lengthf());
    EXPECT_EQ(5.0, f.Length());
    f.SetLengthf(10.0f);
    EXPECT_FLOAT_EQ(6.0f, f.x);
    EXPECT_FLOAT_EQ(8.0f, f.y);
    QuorlPoint<float> d = QuorlPoint<float>(6.0f, 8.0f) / QuorlPoint<float>(2.0f, 4.0f);
    EXPECT_EQ(QuorlPoint<float>(3.0f, 2.0f), d);
}

TEST(Geometry, EmptyPointerContainers)
{
    struct Counted
    {
        explicit Counted(int* d) : deaths(d) {}
        ~Counted() { ++*deaths; }
        int* deaths;
    };
    int deaths = 0;
    std::vector<Counted*> v{new Counted(&deaths), nullptr, new Counted(&deaths)};
    // The null entry adds no death; the map's one object later brings the running total to 3.
    quorl::EmptyPointerContainer(v);
    EXPECT_EQ(2, deaths);
    EXPECT_TRUE(v.empty());
    std::map<int, Counted*> m{{1, new Counted(&deaths)}, {2, nullptr}};
    quorl::EmptyPointerMap(m);
    EXPECT_EQ(3, deaths);
    EXPECT_TRUE(m.empty());
}
