#pragma once

namespace quorl
{

// Which mouse button an input event concerns; the shell only ever passes the primary one.
enum MouseButton
{
    kMouseButtonPrimary = 0,
    kMouseButtonSecondary = 1,
    kMouseButtonOther = 2
};

} // namespace quorl
