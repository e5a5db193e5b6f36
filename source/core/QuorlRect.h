// Rectangle stored as left, right, top, bottom (horizontal pair first). Whether right and
// bottom are inclusive depends on the use; each user says which.
#pragma once

#include "core/QuorlPoint.h"
#include "core/Truncate.h"

namespace quorl
{

template <typename T> struct QuorlRect
{
    T left = T();
    T right = T();
    T top = T();
    T bottom = T();

    QuorlRect() = default;
    QuorlRect(T l, T r, T t, T b) : left(l), right(r), top(t), bottom(b) {}

    bool operator==(QuorlRect const& o) const
    {
        return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
    }
    bool operator!=(QuorlRect const& o) const { return !(*this == o); }

    // Moves the rectangle, size unchanged, so that its integer centre (truncating toward
    // zero) equals p; a float point is truncated to int first. Edges moved beyond the int
    // range saturate.
    void SetCenter(QuorlPoint<int> const& p)
    {
        long long const l = int(left);
        long long const r = int(right);
        long long const t = int(top);
        long long const b = int(bottom);
        long long const dx = p.x - (l + r) / 2;
        long long const dy = p.y - (t + b) / 2;
        left = T(TruncateToInt(double(l + dx)));
        right = T(TruncateToInt(double(r + dx)));
        top = T(TruncateToInt(double(t + dy)));
        bottom = T(TruncateToInt(double(b + dy)));
    }
    void SetCenter(QuorlPoint<float> const& p)
    {
        SetCenter(QuorlPoint<int>(TruncateToInt(p.x), TruncateToInt(p.y)));
    }

    // Scales about the centre in single precision, truncating each edge toward zero (and
    // saturating at the int range).
    void Scale(float f)
    {
        float const cx = (float(left) + float(right)) * 0.5f;
        float const cy = (float(top) + float(bottom)) * 0.5f;
        int const l = TruncateToInt(cx - (cx - float(left)) * f);
        int const r = TruncateToInt(cx + (float(right) - cx) * f);
        int const t = TruncateToInt(cy - (cy - float(top)) * f);
        int const b = TruncateToInt(cy + (float(bottom) - cy) * f);
        left = T(l);
        right = T(r);
        top = T(t);
        bottom = T(b);
    }

    // Clamps p into the rectangle with inclusive edges (x against left then right, then y).
    void Constrain(QuorlPoint<float>& p) const
    {
        if (p.x < float(left))
            p.x = float(left);
        if (p.x > float(right))
            p.x = float(right);
        if (p.y < float(top))
            p.y = float(top);
        if (p.y > float(bottom))
            p.y = float(bottom);
    }
    void Constrain(QuorlPoint<int>& p) const
    {
        if (p.x < int(left))
            p.x = int(left);
        if (p.x > int(right))
            p.x = int(right);
        if (p.y < int(top))
            p.y = int(top);
        if (p.y > int(bottom))
            p.y = int(bottom);
    }
};

} // namespace quorl
