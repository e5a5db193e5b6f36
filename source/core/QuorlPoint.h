// Two-dimensional point and vector. Used with int, unsigned int and float; the length,
// rotation and division helpers are meant for float (Rotate also for int, truncating).
#pragma once

#include "core/Truncate.h"

#include <cmath>
#include <type_traits>

namespace quorl
{

template <typename T> struct QuorlPoint
{
    T x = T();
    T y = T();

    QuorlPoint() = default;
    QuorlPoint(T px, T py) : x(px), y(py) {}

    bool operator==(QuorlPoint const& o) const { return x == o.x && y == o.y; }
    bool operator!=(QuorlPoint const& o) const { return !(*this == o); }
    QuorlPoint operator+(QuorlPoint const& o) const { return QuorlPoint(x + o.x, y + o.y); }
    QuorlPoint operator-(QuorlPoint const& o) const { return QuorlPoint(x - o.x, y - o.y); }
    QuorlPoint& operator+=(QuorlPoint const& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    QuorlPoint& operator-=(QuorlPoint const& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }

    // Component-wise division.
    QuorlPoint operator/(QuorlPoint const& o) const { return QuorlPoint(x / o.x, y / o.y); }

    // Square root in double precision of the single-precision sum of squares.
    double Length() const
    {
        float const sum = float(x) * float(x) + float(y) * float(y);
        return std::sqrt(double(sum));
    }
    float Lengthf() const { return sqrtf(float(x) * float(x) + float(y) * float(y)); }

    // Scale to length l. A zero vector becomes NaN (callers never pass one).
    void SetLength(double l)
    {
        double const f = l / Length();
        x = T(x * f);
        y = T(y * f);
    }
    void SetLengthf(float l)
    {
        float const f = l / Lengthf();
        x = T(x * f);
        y = T(y * f);
    }

    // (x, y) becomes (c·x + s·y, c·y − s·x), in single precision; int points truncate toward
    // zero, saturating at the int range.
    void Rotate(float a)
    {
        float const s = sinf(a);
        float const c = cosf(a);
        float const nx = c * float(x) + s * float(y);
        float const ny = c * float(y) - s * float(x);
        if constexpr (std::is_same_v<T, int>)
        {
            x = TruncateToInt(nx);
            y = TruncateToInt(ny);
        }
        else
        {
            x = T(nx);
            y = T(ny);
        }
    }
};

// v = (−sin(h), cos(h)) for a heading h in degrees: 0 points down the screen, 90 to −x.
inline void SetVecToHeading(QuorlPoint<float>& v, float degrees)
{
    float const a = degrees * 0.017453292f;
    v.x = -sinf(a);
    v.y = cosf(a);
}

} // namespace quorl
