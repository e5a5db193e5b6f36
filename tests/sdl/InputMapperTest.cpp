/*
 * Drives an InputMapper with scripted pointer, key and text events and checks which core calls
 * come out, and in what order. Each table row holds a function that feeds events to a new mapper,
 * which reports to a sink that turns every call into a short string. The strings are compared as a
 * whole list, so an extra, missing or reordered call fails the row. Motion is held back until a
 * flush or another event delivers it, which is why many rows call Flush between moves.
 */
#include "sdl/InputMapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using quorl::InputMapper;
using quorl::KeyKind;
using quorl::QuorlPoint;

namespace
{

// Records the core calls as short text, e.g. "move 10,20" or "key 97".
class RecordingSink : public quorl::InputSink
{
public:
    std::vector<std::string> calls;
    void MouseMove(QuorlPoint<int> const& p) override { Add("move", p); }
    void MouseDown(QuorlPoint<int> const& p) override { Add("down", p); }
    void MouseUp(QuorlPoint<int> const& p) override { Add("up", p); }
    void MouseOut() override { calls.push_back("out"); }
    void ShowCursor() override { calls.push_back("show"); }
    void UpdateCursor() override { calls.push_back("update"); }
    void PressEnter() override { calls.push_back("enter"); }
    void PressEscape() override { calls.push_back("escape"); }
    // The character is recorded as a number, so 'a' reads "key 97" and an unprintable one such as
    // Tab stays legible as "key 9".
    void PressKey(wchar_t ch) override { calls.push_back("key " + std::to_string(int(ch))); }

private:
    void Add(char const* what, QuorlPoint<int> const& p)
    {
        calls.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
};

struct Case
{
    char const* name;
    bool fullScreen;
    // Gets a mapper whose area and full-screen flag are already set.
    std::function<void(InputMapper&)> events;
    std::vector<std::string> expected;
};

} // namespace

TEST(InputMapper, EventSequencesTable)
{
    // The drawing area is 100 × 50.
    Case const cases[] = {
        {"move in and out",
         false,
         [](InputMapper& m) {
             m.Motion(10, 20, false);
             m.Flush();
             m.Motion(150, 20, false); // outside: one MouseOut, not passed on
             m.Flush();
             m.Motion(160, 20, false);
             m.Flush();
         },
         {"move 10,20", "out"}},
        {"leave event while up",
         false,
         [](InputMapper& m) {
             // (99, 49) is the last point inside 100 × 50. No flush follows, so the expected
             // "move" before "out" shows that Leave delivers the pending move first.
             m.Motion(99, 49, false);
             m.Leave();
             m.Leave();
         },
         {"move 99,49", "out"}},
        {"press needs the pointer over the area",
         false,
         [](InputMapper& m) {
             m.PrimaryDown(5, 5); // no move yet: not over
             m.PrimaryUp(5, 5);   // not down: ignored
             m.Motion(5, 5, false);
             m.PrimaryDown(5, 5);
             // The release reports its own point, (6, 6), without a move to it first.
             m.PrimaryUp(6, 6);
         },
         {"move 5,5", "down 5,5", "up 6,6"}},
        {"drag out, release outside, leave",
         false,
         [](InputMapper& m) {
             m.Motion(50, 25, false);
             m.PrimaryDown(50, 25);
             m.Motion(-5, 25, true); // drag outside: pointer shown, move still passed on
             m.Flush();
             m.Leave(); // ignored while down
             // The release and the Leave after it give a single "out" between them, placed after
             // the "up".
             m.PrimaryUp(-7, 25);
             m.Leave(); // already out
         },
         {"move 50,25", "down 50,25", "show", "move -5,25", "up -7,25", "out"}},
        {"drag out and back in",
         false,
         [](InputMapper& m) {
             m.Motion(50, 25, false);
             m.PrimaryDown(50, 25);
             m.Motion(120, 25, true);
             m.Flush();
             // Coming back inside during the drag gives one "update" ahead of the move, and the
             // release inside gives no "out".
             m.Motion(90, 25, true);
             m.Flush();
             m.PrimaryUp(90, 25);
         },
         {"move 50,25", "down 50,25", "show", "move 120,25", "update", "move 90,25", "up 90,25"}},
        {"drag without a press is ignored",
         false,
         [](InputMapper& m) {
             m.Motion(50, 25, true);
             m.Flush();
         },
         {}},
        {"moves are coalesced and flushed before buttons and keys",
         false,
         [](InputMapper& m) {
             m.Motion(1, 1, false);
             m.Motion(2, 2, false);
             m.Motion(3, 3, false);
             m.PrimaryDown(3, 3);
             m.Motion(4, 4, true);
             m.Motion(5, 5, true);
             // Only the newest pending point survives: (4, 4) is dropped, and (5, 5) goes out
             // before the key.
             m.Key(KeyKind::Tab);
             m.PrimaryUp(5, 5);
         },
         {"move 3,3", "down 3,3", "move 5,5", "key 9", "up 5,5"}},
        {"full screen: presses use the last moved-to point, no out",
         true,
         [](InputMapper& m) {
             // The point lies far outside 100 × 50 yet is passed on, as the area does not limit
             // moves in full screen.
             m.Motion(500, 400, false);
             m.Flush();
             m.PrimaryDown(1, 1);
             m.Motion(600, 450, true);
             m.Flush();
             m.PrimaryUp(2, 2);
             m.Leave();
         },
         {"move 500,400", "down 500,400", "move 600,450", "up 600,450"}},
        {"text: CR LF gives two enters, escape in place",
         false,
         [](InputMapper& m) {
             // The literal is split after \x1b because a hex escape would otherwise take in the
             // following 'c'. The last two bytes are UTF-8 for U+00E9, hence the single "key 233".
             std::string const text = "a\r\nb\x1b" "c\xC3\xA9";
             m.Text(text.data(), text.size());
         },
         {"key 97", "enter", "enter", "key 98", "escape", "key 99", "key 233"}},
        {"keys",
         false,
         [](InputMapper& m) {
             m.Key(KeyKind::Enter);
             m.Key(KeyKind::Escape);
             m.Key(KeyKind::Backspace);
             m.Key(KeyKind::Tab);
             m.Key(KeyKind::Ignored);
         },
         {"enter", "escape", "key 127", "key 9"}},
    };
    for (Case const& c : cases)
    {
        RecordingSink sink;
        InputMapper mapper(sink);
        mapper.SetArea(100, 50);
        mapper.SetFullScreen(c.fullScreen);
        c.events(mapper);
        // Delivers a move still pending at the end of a row, so that an unwanted one shows up too.
        mapper.Flush();
        EXPECT_EQ(c.expected, sink.calls) << c.name;
    }
}
