// The core class's process-wide state and the small helpers everything reads: configuration
// loading, application focus, the display area, the language code and the two times. The
// sequencing that calls into the subsystems is in game/QuorlFrame.cpp.
#include "core/Quorl.h"

#include "core/Config.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/StringTable.h"

#include <chrono>
#include <cmath>
#include <cstring>

namespace quorl
{

GameClock* Quorl::s_gameClock = nullptr;
unsigned Quorl::s_systemTime = 0;
unsigned Quorl::s_frameCount = 0;
Sprite* Quorl::s_keyboardFocus = nullptr;
float Quorl::s_aspectWidth = 4.0f;
float Quorl::s_aspectHeight = 3.0f;
QuorlRect<unsigned> Quorl::s_displayBounds;
QuorlPoint<int> Quorl::s_mouseDisplayPoint;
bool Quorl::s_mouseOverWindow = false;
bool Quorl::s_hasFocus = false;
unsigned Quorl::s_lostFocusColor = 0;

// After the other statics, so that they hold their empty values before these are built.
StaticEventListener<Quorl, Event<EventLayerTransitionArgListType, SafeDispatcher>>
    Quorl::s_layerTransitionListener;
StaticEventListener<Quorl, Event<EventSetWindowedSizeArgListType, Dispatcher>>
    Quorl::s_setWindowedSizeListener;

namespace
{

// SetLanguageCode replaces only the first two characters, so the terminator stays in place.
char s_languageCode[3] = {'e', 'n', '\0'};

double SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

Quorl::TimeSource s_timeSource = &SteadyMilliseconds;
// A separate flag, because a time source may validly return 0 as its first value.
bool s_haveStartTime = false;
double s_startTime = 0.0;

// The last aspect ratio that UpdateWindowSize accepted.
float s_goodAspectWidth = 4.0f;
float s_goodAspectHeight = 3.0f;

// Both values must be positive and finite, as ComputeDisplayBounds divides by either one.
bool IsUsableRatio(float aw, float ah)
{
    return std::isfinite(aw) && std::isfinite(ah) && aw > 0.0f && ah > 0.0f;
}

// x + 0.5 in single precision, negative values as 0, truncated to unsigned.
unsigned RoundedUnsigned(float x)
{
    float const v = x + 0.5f;
    // Written as a negated test so that NaN also gives 0. The upper check below keeps the
    // conversion in range, since casting a float too large for unsigned is undefined.
    if (!(v > 0.0f))
        return 0;
    if (v >= 4294967295.0f)
        return 4294967295u;
    return unsigned(v);
}

} // namespace

void Quorl::LoadConfig()
{
    Config::Load();
    // Uses the language code as it stands after the configuration is loaded; SetLanguageCode by
    // itself does not refresh the title.
    SetWindowTitle(StringTable::GetInstance()->LoadSingleString(s_languageCode[0],
                                                                s_languageCode[1], "title"));
}

void Quorl::SetHasFocus(bool flag)
{
    // Stored before the dispatch, so listeners that read the flag see the new value. The event
    // goes out on each call, even when the flag has not changed.
    s_hasFocus = flag;
    EventAppFocusArgListType e;
    e.hasFocus = flag;
    Event<EventAppFocusArgListType, SafeDispatcher>::Dispatch(e);
}

QuorlRect<unsigned> Quorl::ComputeDisplayBounds(unsigned W, unsigned H, float aw, float ah)
{
    // The width that the full height would need. For 1920 x 1080 at 4:3 it is 1440, giving columns
    // 240 to 1680; for 1000 x 1000 it is 1333, too wide, so the height becomes 750 and the rows
    // 125 to 875.
    unsigned const w = RoundedUnsigned(float(H) * aw / ah);
    if (w == W)
        return QuorlRect<unsigned>(0, W, 0, H);
    if (w > W)
    {
        unsigned h = RoundedUnsigned(ah * float(W) / aw);
        // Rounding must not push h past H, or the unsigned subtraction below would wrap.
        if (h > H)
            h = H;
        unsigned const top = (H - h) >> 1;
        return QuorlRect<unsigned>(0, W, top, top + h);
    }
    unsigned const left = (W - w) >> 1;
    return QuorlRect<unsigned>(left, left + w, 0, H);
}

void Quorl::UpdateWindowSize()
{
    if (IsUsableRatio(s_aspectWidth, s_aspectHeight))
    {
        s_goodAspectWidth = s_aspectWidth;
        s_goodAspectHeight = s_aspectHeight;
    }
    else
    {
        s_aspectWidth = s_goodAspectWidth;
        s_aspectHeight = s_goodAspectHeight;
    }
    unsigned W = 0;
    unsigned H = 0;
    GetWindowSize(W, H);
    s_displayBounds = ComputeDisplayBounds(W, H, s_aspectWidth, s_aspectHeight);
    // Sent after the bounds are stored, so listeners can read the new display area.
    Event<EventUpdateDisplaySizeArgListType, Dispatcher>::Dispatch(
        EventUpdateDisplaySizeArgListType());
}

// Rectangles are relative to the display area's corner and overshoot the window. Bounds 240 to
// 1680 by 0 to 1080 give a layer of 1440 x 1080 with bars from -250 to -1 and from 1440 to 1700.
Quorl::Bars Quorl::ComputeBars(QuorlRect<unsigned> const& b)
{
    Bars bars;
    int const L = int(b.left);
    int const R = int(b.right);
    int const T = int(b.top);
    int const B = int(b.bottom);
    if (L != 0)
    {
        bars.count = 2;
        bars.layerWidth = b.right - b.left;
        bars.layerHeight = b.bottom - b.top;
        bars.rects[0] = QuorlRect<int>(-L - 10, -1, -10, B + 10);
        bars.rects[1] = QuorlRect<int>(R - L, R + 20, -10, B + 10);
    }
    else if (T != 0)
    {
        bars.count = 2;
        bars.layerWidth = b.right;
        bars.layerHeight = b.bottom - b.top;
        bars.rects[0] = QuorlRect<int>(-10, R + 10, -T - 10, -1);
        bars.rects[1] = QuorlRect<int>(-10, R + 10, B - T, B + 20);
    }
    return bars;
}

void Quorl::SetLanguageCode(char const* code)
{
    if (!code)
        return;
    if (std::strlen(code) == 2)
    {
        s_languageCode[0] = code[0];
        s_languageCode[1] = code[1];
    }
}

char const* Quorl::GetLanguageCode()
{
    return s_languageCode;
}

unsigned Quorl::GetRawTime()
{
    double const ms = s_timeSource();
    if (!(ms > 0.0))
        return 0;
    // Going through 64 bits makes large times wrap: 4294967396 ms gives 100. UpdateSystemTime
    // instead stops at the maximum.
    return static_cast<unsigned>(static_cast<std::uint64_t>(ms));
}

void Quorl::UpdateSystemTime()
{
    double const now = s_timeSource();
    // The first call only fixes the origin.
    if (!s_haveStartTime)
    {
        s_haveStartTime = true;
        s_startTime = now;
        s_systemTime = 1;
        return;
    }
    double const elapsed = now - s_startTime;
    unsigned t;
    if (!(elapsed > 0.0))
        t = 0;
    else if (elapsed >= 4294967295.0)
        t = 4294967295u;
    else
        t = unsigned(elapsed);
    // An updated time is never 0, so 0 remains the value before the first update and after
    // ResetTime; 0.4 ms elapsed gives 1.
    s_systemTime = t ? t : 1;
}

void Quorl::SetTimeSource(TimeSource source)
{
    s_timeSource = source ? source : &SteadyMilliseconds;
}

// Leaves the time source as it is; the next UpdateSystemTime takes a new origin and starts at 1
// again.
void Quorl::ResetTime()
{
    s_haveStartTime = false;
    s_startTime = 0.0;
    s_systemTime = 0;
}

void Quorl::OnStaticEvent(EventSetWindowedSizeArgListType const& e)
{
    SetWindowedSize(e.width, e.height);
}

} // namespace quorl
