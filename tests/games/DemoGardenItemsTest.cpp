// The garden as a hidden-object screen, played from the built Resources through the shell's
// entry points under a fake clock: the list of four lines in the bottom-left corner, the
// things found with a click (crossed off, then gone, glittering where they were), "Found!"
// once all are found, the same list again after a visit to the menu and in the player's next
// run, and the bush that sheds pollen when shaken. Pixels are read only in the regions the demo's map gives these.
#include "DemoPlay.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/RandNum.h"
#include "core/StringTable.h"
#include "game/Profile.h"
#include "game/profileSections/ItemList.h"
#include "scene/ParticleSys.h"
#include "scene/Sprite.h"
#include "support/RunInChild.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

// A state of the default generator under which the mushrooms' line is among the four.
constexpr unsigned kChoiceSeed = 1;

struct Thing
{
    char const* sprite;
    char const* key; // its line's text
    int x, y;        // a point of it, its centre
};
Thing const kThings[] = {
    {"owl", "item_owl", 100, 272},
    {"snail", "item_snail", 730, 350},
    {"frog", "item_frog", 584, 564},
    {"feather", "item_feather", 300, 400},
    {"mushroom_1", "item_mushroom", 536, 464},
    {"mushroom_2", "item_mushroom", 628, 516},
};

// The line's text of a thing's sprite.
std::string ThingKey(std::string const& sprite)
{
    for (Thing const& t : kThings)
        if (sprite == t.sprite)
            return t.key;
    return std::string();
}

// The four lines' boxes (layer units; right and bottom exclusive).
constexpr int kLineLeft = 8, kLineRight = 236, kLineTop = 508, kLineHeight = 22;

// What a line shows, read back: its ink (pixels clearly brighter than the dark grass behind).
struct LineLook
{
    int brightest = 0; // the highest channel of any pixel
    int inkLeft = -1;  // the first and last layer column with ink
    int inkRight = -1;
    int inkColumns = 0;  // columns with ink
    bool struck = false; // a row of grey across the whole ink
    bool operator==(LineLook const& o) const
    {
        return brightest == o.brightest && inkLeft == o.inkLeft && inkRight == o.inkRight &&
               inkColumns == o.inkColumns && struck == o.struck;
    }
};

class GardenItems : public DemoPlay
{
protected:
    void SetUp() override
    {
        // The garden chooses its list when it is first built, from the default generator.
        RandNum::GetDefault()->SetState(kChoiceSeed);
        DemoPlay::SetUp();
    }

    static Layer* Garden()
    {
        for (Layer* layer : Layer::s_layers)
            if (layer->GetName() == "garden")
                return layer;
        return nullptr;
    }
    static Sprite* GardenSprite(char const* name)
    {
        Layer* const garden = Garden();
        return garden ? garden->GetSprite(name) : nullptr;
    }
    // The display keys of the list, in its order.
    static std::vector<std::string> Listed()
    {
        std::vector<std::string> keys;
        profileSections::ItemList const* const list = profileSections::ItemList::GetActive();
        profileSections::ItemList::ItemDisplayData data;
        for (unsigned i = 0; list && list->GetItemDisplayData(i, Garden(), data); ++i)
            keys.push_back(data.displayKey);
        return keys;
    }
    static Thing const& ThingOf(std::string const& sprite)
    {
        for (Thing const& t : kThings)
            if (sprite == t.sprite)
                return t;
        return kThings[0];
    }

    // Ink: every channel above the threshold (the grass behind is far darker).
    LineLook Look(int line, int inkAbove = 100) const
    {
        LineLook look;
        int const top = kLineTop + line * kLineHeight;
        std::vector<int> greyInRow(size_t(kLineHeight), 0);
        for (int x = kLineLeft; x < kLineRight; ++x)
        {
            bool ink = false;
            for (int y = top; y < top + kLineHeight; ++y)
            {
                Rgb const c = Pixel(x, y);
                int const high = std::max({c.r, c.g, c.b});
                look.brightest = std::max(look.brightest, high);
                int const low = std::min({c.r, c.g, c.b});
                ink = ink || low > inkAbove;
                if (low > inkAbove)
                    ++greyInRow[size_t(y - top)];
            }
            if (ink)
            {
                if (look.inkLeft < 0)
                    look.inkLeft = x;
                look.inkRight = x;
                ++look.inkColumns;
            }
        }
        int const span = look.inkRight - look.inkLeft + 1;
        for (int n : greyInRow)
            look.struck = look.struck || (look.inkLeft >= 0 && n * 10 >= span * 8);
        return look;
    }
    // The ink columns the table's text (with the suffix) takes in a line's box, drawn by the
    // font alone.
    static LineLook Expected(std::string const& key, std::wstring const& suffix)
    {
        StringData& entry = (*StringTable::GetInstance())[key];
        LineLook look;
        if (!entry.font)
            return look;
        unsigned const w = kLineRight - kLineLeft, h = kLineHeight;
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[w * h]());
        entry.font->DrawString(entry.text + suffix, w, h, buffer.get(), 0, 1, 0, false);
        for (unsigned x = 0; x < w; ++x)
        {
            bool ink = false;
            for (unsigned y = 0; y < h; ++y)
                ink = ink || buffer[y * w + x] > 110;
            if (ink)
            {
                if (look.inkLeft < 0)
                    look.inkLeft = int(x) + kLineLeft;
                look.inkRight = int(x) + kLineLeft;
                ++look.inkColumns;
            }
        }
        return look;
    }
    // The line shows the table's text with the suffix: white while something is left to find,
    // grey and struck through once all of it is found.
    ::testing::AssertionResult Shows(int line, std::string const& key, std::wstring const& suffix,
                                     bool found) const
    {
        // Grey text has fainter edges; the stroke across a found line fills the gaps.
        LineLook const look = Look(line, found ? 75 : 100);
        LineLook const expected = Expected(key, suffix);
        auto const fail = [&](char const* what)
        {
            return ::testing::AssertionFailure()
                   << "line " << line << " (" << key << "): " << what << "; brightest "
                   << look.brightest << ", ink " << look.inkLeft << "…" << look.inkRight << " in "
                   << look.inkColumns << " columns, expected " << expected.inkLeft << "…"
                   << expected.inkRight << " in " << expected.inkColumns;
        };
        if (expected.inkLeft < 0 || look.inkLeft < 0)
            return fail("no text");
        if (std::abs(look.inkLeft - expected.inkLeft) > 2 ||
            std::abs(look.inkRight - expected.inkRight) > 2 ||
            (!found &&
             std::abs(look.inkColumns - expected.inkColumns) > expected.inkColumns / 8 + 2))
            return fail("another text");
        if (found != look.struck)
            return fail(found ? "not struck through" : "struck through");
        if (found ? (look.brightest > 150 || look.brightest < 110) : look.brightest < 200)
            return fail(found ? "not grey" : "not white");
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Blank(int line) const
    {
        LineLook const look = Look(line);
        if (look.inkLeft >= 0)
            return ::testing::AssertionFailure() << "line " << line << " shows something";
        return ::testing::AssertionSuccess();
    }
    static bool Found(char const* sprite)
    {
        profileSections::ItemList const* const list = profileSections::ItemList::GetActive();
        return list && list->FoundItem(GardenSprite(sprite));
    }
};

TEST_F(GardenItems, TheListedThingsAreFoundCrossedOffAndGoneUntilFoundShows)
{
    EnterGarden();
    Frames(2);

    // The owl, always, and three of the other four lines; the two mushrooms make one line.
    std::vector<std::string> const listed = Listed();
    ASSERT_EQ(4u, listed.size());
    EXPECT_EQ(1, std::count(listed.begin(), listed.end(), "item_owl"));
    ASSERT_EQ(1, std::count(listed.begin(), listed.end(), "item_mushroom"))
        << "the seed no longer lists the mushrooms";
    std::vector<Thing> unlisted;
    for (Thing const& t : kThings)
        if (std::find(listed.begin(), listed.end(), t.key) == listed.end())
            unlisted.push_back(t);
    ASSERT_EQ(1u, unlisted.size());

    auto const suffixOf = [](std::string const& key, int left)
    { return key == "item_mushroom" && left > 1 ? std::wstring(L" x2") : std::wstring(); };
    auto const expectLines = [&](std::vector<int> const& leftOf, char const* when)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Shows(i, listed[size_t(i)], suffixOf(listed[size_t(i)], leftOf[size_t(i)]),
                              leftOf[size_t(i)] == 0))
                << when;
    };
    std::vector<int> left;
    for (std::string const& key : listed)
        left.push_back(key == "item_mushroom" ? 2 : 1);
    expectLines(left, "at the start");

    // An unlisted thing takes no click: nothing changes.
    LineLook before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = Look(i);
    Click(unlisted[0].x, unlisted[0].y);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(before[i] == Look(i))
            << "line " << i << " after a click on " << unlisted[0].sprite;
    EXPECT_FALSE(Found(unlisted[0].sprite));
    EXPECT_TRUE(GardenSprite(unlisted[0].sprite)->IsVisible());

    // Each listed thing in the list's order (the mushrooms one by one): it is found, its line
    // counts down or is crossed off, and the thing is no longer drawn.
    std::vector<char const*> order;
    for (std::string const& key : listed)
        for (Thing const& t : kThings)
            if (key == t.key)
                order.push_back(t.sprite);
    EXPECT_TRUE(Paints(Colour(0x8B6A4E), 100, 262)); // the owl's head, between its eyes
    for (size_t n = 0; n < order.size(); ++n)
    {
        Thing const& t = ThingOf(order[n]);
        ASSERT_TRUE(GardenSprite(t.sprite)->IsVisible()) << t.sprite;
        EXPECT_EQ((std::vector<std::string>{"garden"}), Stack()) << t.sprite;
        Click(t.x, t.y);
        EXPECT_TRUE(Found(t.sprite)) << t.sprite;
        EXPECT_FALSE(GardenSprite(t.sprite)->IsVisible()) << t.sprite;
        size_t const line = size_t(std::find(listed.begin(), listed.end(), t.key) - listed.begin());
        --left[line];
        if (std::string(t.sprite) == "owl")
        {
            EXPECT_FALSE(Paints(Colour(0x8B6A4E), 100, 262)) << "the owl is still drawn";
        }
        if (n + 1 < order.size())
            expectLines(left, t.sprite);
    }

    // All found: "Found!" is on top, and the garden below no longer reacts.
    ASSERT_TRUE(FramesUntil({"garden", "found"})) << ::testing::PrintToString(Stack());
    EXPECT_TRUE(Paints(Colour(0x2A2440), 320, 180)); // the panel's plate
    expectLines(left, "all found");
    Click(748, 24); // the menu button, under the overlay's blocked pointer
    EXPECT_EQ((std::vector<std::string>{"garden", "found"}), Stack());
    Click(400, 210); // the panel
    ASSERT_TRUE(FramesUntil({"garden"})) << ::testing::PrintToString(Stack());
    EXPECT_FALSE(Paints(Colour(0x2A2440), 320, 180));

    // To the menu and back: the garden is built anew with the same list, all crossed off and
    // every found thing hidden again; the unlisted one is still there. A list found whole
    // says so again each time it is built: "Found!" is back on top.
    Click(748, 24);
    ASSERT_TRUE(FramesUntil({"menu"})) << ::testing::PrintToString(Stack());
    Click(210, 500); // Back
    ASSERT_TRUE(FramesUntil({"garden", "found"})) << ::testing::PrintToString(Stack());
    EXPECT_EQ(listed, Listed());
    for (char const* sprite : order)
    {
        EXPECT_TRUE(Found(sprite)) << sprite;
        EXPECT_FALSE(GardenSprite(sprite)->IsVisible()) << sprite;
    }
    EXPECT_TRUE(GardenSprite(unlisted[0].sprite)->IsVisible());
    // The found things glitter again where they were.
    for (char const* sprite : order)
    {
        auto const* const glitter = ParticleSys::FindInstance("found_" + std::string(sprite));
        ASSERT_NE(nullptr, glitter) << sprite;
        EXPECT_EQ(GardenSprite(sprite), glitter->GetHost()) << sprite;
    }
    Click(400, 210);
    ASSERT_TRUE(FramesUntil({"garden"})) << ::testing::PrintToString(Stack());
    expectLines(left, "after coming back");
}

TEST_F(GardenItems, AFoundThingGlittersAndTheBushShedsPollenWhenShaken)
{
    EnterGarden();
    ParticleSys::SeedRandNum(7);
    Frames(30);

    // Pixels of a region, every second one, and how many of them have grown much brighter
    // since: the additive sparkle and pollen over the dark garden.
    auto const snap = [this](int left, int top, int right, int bottom)
    {
        std::vector<int> sums;
        for (int y = top; y < bottom; y += 2)
            for (int x = left; x < right; x += 2)
            {
                Rgb const c = Pixel(x, y);
                sums.push_back(c.r + c.g + c.b);
            }
        return sums;
    };
    auto const brighter = [](std::vector<int> const& before, std::vector<int> const& now)
    {
        int n = 0;
        for (size_t i = 0; i < before.size(); ++i)
            n += now[i] > before[i] + 150 ? 1 : 0;
        return n;
    };
    std::vector<int> const owlBefore = snap(28, 200, 172, 344);
    std::vector<int> const pollenBefore = snap(580, 290, 700, 404);
    auto const sparkles = [&] { return brighter(owlBefore, snap(28, 200, 172, 344)); };
    auto const pollenAbove = [&] { return brighter(pollenBefore, snap(580, 290, 700, 404)); };
    // Bands just outside the two regions, where neither may stray.
    std::vector<int> const aroundBefore = snap(540, 250, 578, 452);
    std::vector<int> const besideBefore = snap(702, 250, 740, 452);
    std::vector<int> const overBefore = snap(580, 250, 700, 288);
    std::vector<int> const aroundOwlBefore = snap(28, 170, 172, 198);
    auto const strays = [&]
    {
        return brighter(aroundBefore, snap(540, 250, 578, 452)) +
               brighter(besideBefore, snap(702, 250, 740, 452)) +
               brighter(overBefore, snap(580, 250, 700, 288)) +
               brighter(aroundOwlBefore, snap(28, 170, 172, 198));
    };

    Frames(30);
    EXPECT_EQ(0, sparkles());
    EXPECT_EQ(0, pollenAbove());
    ParticleSys::ParticleSystemInstance const* const puff = ParticleSys::FindInstance("pollen");
    ASSERT_NE(nullptr, puff);
    EXPECT_FALSE(puff->IsActive());
    EXPECT_EQ(GardenSprite("bush"), puff->GetHost());

    // The owl, found, glitters where it sat.
    Click(100, 272, 1);
    Frames(30);
    EXPECT_FALSE(GardenSprite("owl")->IsVisible());
    ASSERT_NE(nullptr, ParticleSys::FindInstance("found_owl"));
    EXPECT_LT(5, sparkles());

    // A shake of the bush: pressed, then the pointer 40 units to each side a few times.
    MoveTo(640, 428);
    Quorl::MouseDown(At(640, 428), kMouseButtonPrimary);
    Frames(1);
    for (int i = 0; i < 4; ++i)
    {
        MoveTo(600, 428);
        MoveTo(680, 428);
    }
    MoveTo(640, 428);
    Quorl::MouseUp(At(640, 428), kMouseButtonPrimary);
    Frames(1);
    EXPECT_TRUE(puff->IsActive() || puff->GetNumLive() > 0);
    int most = 0, strayed = 0;
    for (int i = 0; i < 30; ++i)
    {
        Frames(1);
        most = std::max(most, pollenAbove());
        strayed += strays();
    }
    EXPECT_LT(3, most);
    EXPECT_EQ(0, strayed);

    // Three seconds on, the puff is over; the sparkle goes on.
    Frames(180);
    EXPECT_EQ(0, pollenAbove());
    EXPECT_FALSE(puff->IsActive());
    EXPECT_EQ(0u, puff->GetNumLive());
    EXPECT_LT(5, sparkles());
}

} // namespace

namespace
{

// One run of the demo inside a child, on the test's user folder; what fails is printed and
// makes the exit code 1, since nothing inside a child reaches the test framework.
class GardenRun : public GardenItems
{
public:
    // Started, then on from the chooser with Play, as a returning player goes on.
    GardenRun()
    {
        SetUp();
        PlayFromTheChooser();
    }
    ~GardenRun() override
    {
        if (m_view.Window())
            TearDown(); // the shell's exit path saves the profiles
    }
    void TestBody() override {}
    using GardenItems::Blank;
    using GardenItems::Click;
    using GardenItems::Frames;
    using GardenItems::FramesUntil;
    using GardenItems::Listed;

    void Check(bool ok, std::string const& what)
    {
        if (!ok)
        {
            std::fprintf(stderr, "run failed: %s\n", what.c_str());
            m_code = 1;
        }
    }
    static bool IsFound(char const* sprite) { return Found(sprite); }
    static bool IsShown(char const* sprite)
    {
        Sprite const* const s = GardenSprite(sprite);
        return s && s->IsVisible();
    }
    int Code() const { return m_code; }

private:
    int m_code = 0;
};

std::string ProfilesPath()
{
    return Utilities::GetUserPath("profiles.qrs");
}

} // namespace

TEST(GardenItemsSaved, TheListAndWhatWasFoundComeBackForThePlayerInTheNextRun)
{
    Utilities::SetResourceFolder(QUORL_GAME_DIR "/Resources");
    Utilities::DestroyFile(ProfilesPath());
    // One player, as the player chooser leaves the file.
    ASSERT_TRUE(TempFolders::WriteFile(
        ProfilesPath(), "<profiles active=\"0\"><profile name=\"Player\" slot=\"0\"/></profiles>",
        true));

    // The first run: the owl found, then the window closed.
    ASSERT_EQ(0, ExitCodeOf(RunInChild(
                     []
                     {
                         GardenRun run;
                         run.Check(run.FramesUntil({"garden"}), "the garden first");
                         run.Check(GardenRun::Listed().size() == 4, "four lines");
                         run.Click(100, 272);
                         run.Check(GardenRun::IsFound("owl"), "the owl found");
                         return run.Code();
                     })));

    // The player's file holds the garden's block: the listed items in list order, the owl's
    // found flag set and the others' clear.
    std::string const text = TempFolders::Encipher(TempFolders::ReadFile(ProfilesPath()));
    size_t const block = text.find("<block name=\"garden\">");
    ASSERT_NE(std::string::npos, block) << text;
    std::string const items = text.substr(block, text.find("</block>", block) - block);
    std::vector<std::string> saved;
    for (size_t at = items.find("<item "); at != std::string::npos;
         at = items.find("<item ", at + 1))
    {
        std::string const item = items.substr(at, items.find("/>", at) - at);
        size_t const name = item.find("name=\"") + 6;
        saved.push_back(item.substr(name, item.find('"', name) - name));
        EXPECT_NE(std::string::npos,
                  item.find(saved.back() == "owl" ? "found=\"1\"" : "found=\"0\""))
            << item;
    }
    ASSERT_LE(4u, saved.size()) << items;
    EXPECT_EQ(1, std::count(saved.begin(), saved.end(), "owl")) << items;

    // The next run comes back to the garden with the same lines in the same order, the owl
    // found and hidden, the rest still to find.
    std::vector<std::string> lines;
    for (std::string const& sprite : saved)
    {
        std::string const key = ThingKey(sprite);
        if (std::find(lines.begin(), lines.end(), key) == lines.end())
            lines.push_back(key);
    }
    ASSERT_EQ(4u, lines.size()) << items;
    ASSERT_EQ(0, ExitCodeOf(RunInChild(
                     [&]
                     {
                         GardenRun run;
                         run.Check(run.FramesUntil({"garden"}), "the garden restored");
                         run.Check(GardenRun::Listed() == lines,
                                   "the same lines in the same order");
                         run.Check(GardenRun::IsFound("owl") && !GardenRun::IsShown("owl"),
                                   "the owl found and hidden");
                         for (std::string const& sprite : saved)
                             if (sprite != "owl")
                                 run.Check(!GardenRun::IsFound(sprite.c_str()) &&
                                               GardenRun::IsShown(sprite.c_str()),
                                           sprite + " still to find");
                         return run.Code();
                     })));

    // Within one run, the profiles ended and started again: a refresh while there are none
    // shows no lines; the garden entered again comes back as it was.
    ASSERT_EQ(0, ExitCodeOf(RunInChild(
                     [&]
                     {
                         GardenRun run;
                         run.Check(run.FramesUntil({"garden"}), "the garden restored");
                         Profile::Shutdown();
                         Event<EventUpdateItemListArgListType, SafeDispatcher>::Dispatch(
                             EventUpdateItemListArgListType());
                         run.Frames(1);
                         for (int i = 0; i < 4; ++i)
                             run.Check(run.Blank(i), "no line without the profiles");
                         Profile::Init();
                         run.Click(748, 24);
                         run.Check(run.FramesUntil({"menu"}), "the menu");
                         run.Click(210, 500);
                         run.Check(run.FramesUntil({"garden"}), "the garden again");
                         run.Check(GardenRun::Listed() == lines, "the same lines again");
                         run.Check(GardenRun::IsFound("owl") && !GardenRun::IsShown("owl"),
                                   "the owl still found and hidden");
                         return run.Code();
                     })));
}
