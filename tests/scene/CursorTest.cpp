// The game cursor without a GL context: the mode table, cursor files good and bad, the
// placement maths, pickup cursors on their hosts, and the ticks.
#include "scene/Cursor.h"

#include "CursorTestSupport.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/AttachedObject.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

// An image of 9 × 5 units around its centre; the file has no texture, which does not matter
// to the cursor.
std::string const kImage = "<static image=\"none\" right=\"9\" bottom=\"5\"/>";

class CursorTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RegisterAll();
        RegisterProbeSprite();
        s_probeLog.clear();
        for (char const* name : {"M", "N", "A", "B"})
            WriteCursorFile(m_folders, name, std::string("<cursor>") + kImage + "</cursor>");
    }
    void TearDown() override
    {
        Cursor::Shutdown();
        SceneTest::TearDown();
    }

    static Cursor& C() { return *Cursor::GetInstance(); }

    // Runs the operations, separated by spaces: "X" sets mode X, "~X" sets temporary mode
    // X, "!" restores. Then describes the state as "mode/permanent/saved" with "t" after it
    // while a temporary mode is active.
    static std::string Run(std::string const& operations)
    {
        std::istringstream in(operations);
        std::string op;
        while (in >> op)
        {
            if (op == "!")
                C().RestoreMode();
            else if (op[0] == '~')
                C().SetTempMode(op.substr(1), nullptr, nullptr);
            else
                C().SetMode(op, nullptr, nullptr);
        }
        std::string state =
            C().GetMode().name + "/" + C().GetPermanentModeName() + "/" + C().GetSavedMode().name;
        return C().IsTemporary() ? state + " t" : state;
    }

    TempFolders m_folders;
};

} // namespace

TEST_F(CursorTest, ModeTable)
{
    struct Case
    {
        char const* operations;
        char const* state;
    } const cases[] = {
        {"", "//"},
        {"M", "M/M/"},
        {"M ~A", "A/M/M t"},    // routing and hit tests still see M
        {"M ~A ~B", "B/M/M t"}, // only the first temporary mode saves
        {"M ~A ~B !", "M/M/"},  // A was never saved
        {"M ~A M", "M/M/"},     // the saved mode comes back
        {"M ~A ~M", "M/M/"},    // so does a temporary mode of its name
        {"M ~A N", "N/N/"},     // another name loads it and drops M
        {"M ~A A", "A/A/"},     // the temporary data become permanent
        {"M ~M", "M/M/"},       // the current name does nothing
        {"M ~A ~A", "A/M/M t"},
        {"M !", "M/M/"}, // nothing to restore
        {"M ~A ! !", "M/M/"},
        {"M ~A  ! ~B", "B/M/M t"},
        {"M ~A ~B ~M", "M/M/"},
    };
    for (Case const& c : cases)
    {
        Cursor::Shutdown();
        EXPECT_EQ(c.state, Run(c.operations)) << c.operations;
        // Every current mode came from its file.
        EXPECT_EQ(!C().GetMode().name.empty(), C().GetMode().sprite != nullptr) << c.operations;
    }
}

TEST_F(CursorTest, TheSavedModeAndTheCurrentNameAreNotReadAgain)
{
    WriteCursorFile(m_folders, "M", "<cursor anchorX=\"5\">" + kImage + "</cursor>");
    C().SetMode("M", nullptr, nullptr);
    Sprite const* const image = C().GetMode().sprite;
    C().SetTempMode("A", nullptr, nullptr);
    WriteCursorFile(m_folders, "M", "<cursor anchorX=\"9\"/>");
    C().SetMode("M", nullptr, nullptr);
    EXPECT_EQ(5, C().GetMode().anchorX);
    EXPECT_EQ(image, C().GetMode().sprite);
    C().SetMode("M", nullptr, nullptr);
    EXPECT_EQ(5, C().GetMode().anchorX);

    C().SetTempMode("A", nullptr, nullptr);
    C().RestoreMode();
    EXPECT_EQ(image, C().GetMode().sprite);

    // A new name is read.
    C().SetTempMode("A", nullptr, nullptr);
    C().SetMode("N", nullptr, nullptr);
    EXPECT_EQ("N", C().GetMode().name);
    EXPECT_NE(nullptr, C().GetMode().sprite);
    EXPECT_TRUE(C().GetSavedMode().name.empty());
    EXPECT_EQ(nullptr, C().GetSavedMode().sprite);
}

TEST_F(CursorTest, CursorFilesGoodAndBad)
{
    // Outside the resources folder: found only by a name that climbs out of it.
    ASSERT_TRUE(TempFolders::WriteFile(m_folders.Root() + "/outside.xml",
                                       "<cursor>" + kImage + "</cursor>", true));
    m_folders.WriteEncipheredResource("inside.xml", "<cursor>" + kImage + "</cursor>");
    m_folders.WriteResource("cursors/plain.xml", "<cursor>" + kImage + "</cursor>");
    struct Case
    {
        char const* name;
        char const* file; // null: none written
        bool image;
        int anchorX, anchorY;
        unsigned width, height;
    } const cases[] = {
        {"good",
         "<cursor anchorX=\"-3\" anchorY=\"4\" layer_width=\"800\" "
         "layer_height=\"600\"><static image=\"i\" right=\"9\" bottom=\"5\"/></cursor>",
         true, -3, 4, 800, 600},
        {"missing", nullptr, false, 0, 0, 0, 0},
        {"plain", nullptr, false, 0, 0, 0, 0}, // not enciphered: does not parse
        {"malformed", "<cursor anchorX=\"2\"><static", false, 0, 0, 0, 0},
        {"empty", "<cursor anchorX=\"2\"/>", false, 2, 0, 0, 0},
        {"unknown", "<cursor><shape/><static/></cursor>", false, 0, 0, 0, 0},
        {"named", "<cursor sprite=\"nothing\"><static/></cursor>", false, 0, 0, 0, 0},
        {"unnamed", "<cursor sprite=\"\"><static/></cursor>", true, 0, 0, 0, 0},
        {"huge",
         "<cursor anchorX=\"99999999999\" anchorY=\"-99999999999\" "
         "layer_width=\"-1\" layer_height=\"99999999999\"><static/></cursor>",
         true, INT_MAX, INT_MIN, 4294967295u, 4294967295u},
        {"../../outside", nullptr, false, 0, 0, 0, 0},
        {"..\\..\\outside", nullptr, false, 0, 0, 0, 0},
        {"../inside", nullptr, true, 0, 0, 0, 0},
    };
    // A document open around the loads (a layer loading in stages) stays the newest.
    XmlDocument outer(ParseXml("<layer/>"));
    unsigned const open = XmlNode::GetNumOpenFiles();
    for (Case const& c : cases)
    {
        if (c.file)
            WriteCursorFile(m_folders, c.name, c.file);
        Cursor::CursorData data;
        data.anchorX = 77;
        Cursor::LoadCursorData(data, c.name, nullptr, nullptr);
        EXPECT_EQ(c.name, data.name);
        EXPECT_EQ(c.image, data.sprite != nullptr) << c.name;
        EXPECT_EQ(c.anchorX, data.anchorX) << c.name;
        EXPECT_EQ(c.anchorY, data.anchorY) << c.name;
        EXPECT_EQ(c.width, data.layer_width) << c.name;
        EXPECT_EQ(c.height, data.layer_height) << c.name;
        EXPECT_EQ(open, XmlNode::GetNumOpenFiles()) << c.name;
        if (data.sprite)
        {
            EXPECT_EQ(c.name, data.sprite->GetName());
        }
    }
    Cursor::CursorData data;
    data.name = "old";
    Cursor::LoadCursorData(data, "", nullptr, nullptr);
    EXPECT_TRUE(data.name.empty());
    EXPECT_EQ(nullptr, data.sprite);
}

// A cursor file's `sprite` names a sprite as scripts do, against the layer and sprite
// handed to the mode or pickup operation; the image is a copy of what it finds.
TEST_F(CursorTest, SpriteAttributeCopiesTheSpriteItNames)
{
    TestLayer layer("room");
    auto* const lamp = new TestSprite();
    lamp->SetName("lamp");
    lamp->SetBounds(QuorlRect<int>(0, 7, 0, 3), 0);
    layer.AddSprite(lamp);
    auto* const actor = new TestSprite();
    actor->SetName("actor");
    actor->SetBounds(QuorlRect<int>(0, 11, 0, 13), 0);
    layer.AddSprite(actor);
    WriteCursorFile(m_folders, "copy", "<cursor sprite=\"lamp\"><shape/></cursor>");
    WriteCursorFile(m_folders, "self", "<cursor sprite=\"(sprite)\"/>");
    WriteCursorFile(m_folders, "gone", "<cursor sprite=\"nowhere:lamp\">" + kImage + "</cursor>");
    struct Case
    {
        char const* mode;
        Sprite const* original; // null: no image
    } const cases[] = {{"copy", lamp}, {"self", actor}, {"gone", nullptr}};
    for (Case const& c : cases)
    {
        Cursor::CursorData data;
        Cursor::LoadCursorData(data, c.mode, &layer, actor);
        ASSERT_EQ(c.original != nullptr, data.sprite != nullptr) << c.mode;
        if (!data.sprite)
            continue;
        EXPECT_NE(c.original, data.sprite) << c.mode;
        EXPECT_TRUE(c.original->GetBounds() == data.sprite->GetBounds()) << c.mode;
        EXPECT_EQ(999u, data.sprite->GetType()) << c.mode;
    }
}

TEST_F(CursorTest, DataMoveAndClear)
{
    Cursor::CursorData a;
    Cursor::LoadCursorData(a, "M", nullptr, nullptr);
    a.anchorX = 3;
    a.layer_width = 10;
    Sprite* const image = a.sprite;
    Cursor::CursorData b;
    Cursor::LoadCursorData(b, "N", nullptr, nullptr);
    a.TransferTo(b); // b's own image is deleted (ASan)
    EXPECT_EQ("M", b.name);
    EXPECT_EQ(image, b.sprite);
    EXPECT_EQ(3, b.anchorX);
    EXPECT_EQ(10u, b.layer_width);
    EXPECT_TRUE(a.name.empty());
    EXPECT_EQ(nullptr, a.sprite);
    EXPECT_EQ(0, a.anchorX);
    b.Clear();
    EXPECT_TRUE(b.name.empty());
    EXPECT_EQ(nullptr, b.sprite);
    EXPECT_EQ(0u, b.layer_width);
}

TEST_F(CursorTest, PlacementInLayerSpaceAndDisplayUnits)
{
    struct Case
    {
        char const* file;
        unsigned displayW, displayH;
        int x, y;
        float cx, cy;            // expected image centre
        unsigned layerW, layerH; // expected layer size
    } const cases[] = {
        // 800 × 600 over 1600 × 1200: the pointer's position, halved, with half the anchor.
        {"<cursor layer_width=\"800\" layer_height=\"600\">", 1600, 1200, 400, 300, 200, 150, 800,
         600},
        {"<cursor anchorX=\"10\" anchorY=\"-6\" layer_width=\"800\" layer_height=\"600\">", 1600,
         1200, 400, 300, 205, 147, 800, 600},
        {"<cursor anchorX=\"1\" layer_width=\"800\" layer_height=\"600\">", 1600, 1200, 400, 300,
         200.5f, 150, 800, 600},
        // Only one of the two sizes: display units.
        {"<cursor anchorX=\"10\" anchorY=\"-6\" layer_width=\"800\">", 1600, 1200, 400, 300, 410,
         294, 1600, 1200},
        {"<cursor anchorX=\"-20\">", 200, 150, 5, 7, -15, 7, 200, 150},
    };
    for (Case const& c : cases)
    {
        Cursor::Shutdown();
        WriteCursorFile(m_folders, "P", std::string(c.file) + kImage + "</cursor>");
        Quorl::s_displayBounds = QuorlRect<unsigned>(30, 30 + c.displayW, 0, c.displayH);
        C().SetMode("P", nullptr, nullptr);
        C().SetPosition(QuorlPoint<int>(c.x, c.y));
        C().Draw();
        Sprite const* image = C().GetMode().sprite;
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(QuorlPoint<float>(c.cx, c.cy), image->GetCenter()) << c.file;
        // The bounds follow the truncated centre.
        QuorlRect<int> const& r = image->GetBounds();
        EXPECT_EQ(int(c.cx), (r.left + r.right) / 2) << c.file;
        unsigned w = 0;
        unsigned h = 0;
        Quorl::GetLayerSize(w, h);
        EXPECT_EQ(c.layerW, w) << c.file;
        EXPECT_EQ(c.layerH, h) << c.file;
    }
}

TEST_F(CursorTest, HugeAnchorsAndSizesSaturate)
{
    Quorl::s_displayBounds = QuorlRect<unsigned>(0, 3, 0, 2);
    struct Case
    {
        char const* file;
        QuorlPoint<int> pointer;
        bool towardsMin; // x towards INT_MIN and y towards INT_MAX, else the other way
    } const cases[] = {
        {"<cursor anchorX=\"2147483647\" anchorY=\"-2147483648\">", {INT_MAX, INT_MIN}, false},
        {"<cursor anchorX=\"2147483647\" anchorY=\"-2147483648\" layer_width=\"-1\" "
         "layer_height=\"4294967295\">",
         {INT_MAX, INT_MIN},
         false},
        {"<cursor anchorX=\"-2147483648\" anchorY=\"2147483647\" layer_width=\"4294967295\" "
         "layer_height=\"1\">",
         {INT_MIN, INT_MAX},
         true},
    };
    for (Case const& c : cases)
    {
        Cursor::Shutdown();
        WriteCursorFile(m_folders, "H", std::string(c.file) + kImage + "</cursor>");
        C().SetMode("H", nullptr, nullptr);
        C().SetPosition(c.pointer);
        C().Draw();
        Sprite const* image = C().GetMode().sprite;
        ASSERT_NE(nullptr, image);
        // The bounds end at the int range (UBSan would report an overflow on the way).
        QuorlRect<int> const& r = image->GetBounds();
        if (c.towardsMin)
            EXPECT_TRUE(r.left == INT_MIN && r.bottom == INT_MAX) << c.file;
        else
            EXPECT_TRUE(r.right == INT_MAX && r.top == INT_MIN) << c.file;
    }
}

TEST_F(CursorTest, NothingIsDrawnWhileHiddenOrWithoutADisplayArea)
{
    C().SetMode("M", nullptr, nullptr);
    Sprite const* image = C().GetMode().sprite;
    QuorlPoint<float> const start = image->GetCenter();
    C().Draw(); // not visible before the first move
    EXPECT_EQ(start, image->GetCenter());

    C().SetPosition(QuorlPoint<int>(50, 60));
    for (QuorlRect<unsigned> bounds :
         {QuorlRect<unsigned>(0, 0, 0, 600), QuorlRect<unsigned>(0, 800, 10, 10)})
    {
        Quorl::s_displayBounds = bounds;
        C().Draw();
        EXPECT_EQ(start, image->GetCenter());
    }
    Quorl::s_displayBounds = QuorlRect<unsigned>(0, 800, 0, 600);
    C().Hide();
    C().Draw();
    EXPECT_EQ(start, image->GetCenter());
    C().SetPosition(QuorlPoint<int>(50, 60));
    C().SetGlow(0x80FF0000);
    C().Draw();
    EXPECT_EQ(QuorlPoint<float>(50, 60), image->GetCenter());
    EXPECT_EQ(0x80FF0000u, image->GetGlowColor());
}

TEST_F(CursorTest, TheModeTicksThenTheSavedMode)
{
    WriteCursorFile(m_folders, "pM", "<cursor><probe/></cursor>");
    WriteCursorFile(m_folders, "pA", "<cursor><probe/></cursor>");
    C().Tick();
    C().SetMode("pM", nullptr, nullptr);
    C().Tick();
    C().SetTempMode("pA", nullptr, nullptr);
    C().Tick();
    std::vector<std::string> const expected = {"tick pM", "tick pA", "tick pM"};
    EXPECT_EQ(expected, s_probeLog);
}

TEST_F(CursorTest, PickupIsCarriedWhilePressedAndFallsBackWhenItsHostDies)
{
    WriteCursorFile(m_folders, "grab",
                    "<cursor anchorX=\"3\" anchorY=\"-2\">" + kImage + "</cursor>");
    C().SetMode("M", nullptr, nullptr);
    Sprite const* const modeImage = C().GetMode().sprite;
    std::unique_ptr<TestSprite> host(new TestSprite());
    host->SetLocation(QuorlPoint<float>(100.75f, 80.5f));
    C().SetPickupCursor("grab", nullptr, host.get());
    Cursor::CursorData const* const pickup = C().GetPickupCursor(host.get());
    ASSERT_NE(nullptr, pickup);
    ASSERT_NE(nullptr, pickup->sprite);
    ASSERT_EQ(1u, host->GetAttachedObjects().size());
    EXPECT_EQ(Cursor::s_attachType, host->GetAttachedObjects()[0]->GetType());
    EXPECT_EQ(1u, Cursor::s_attachType);

    // Over its host: at the host's truncated centre plus the anchor.
    C().SetPosition(QuorlPoint<int>(10, 20));
    host->Draw();
    EXPECT_EQ(QuorlPoint<float>(103, 78), pickup->sprite->GetCenter());
    C().Draw();
    EXPECT_EQ(QuorlPoint<float>(10, 20), modeImage->GetCenter());

    // Pressed: the pickup is the pointer and is not drawn over its host.
    C().Pickup(host.get());
    EXPECT_EQ(pickup, C().GetCurrentPickup());
    C().SetPosition(QuorlPoint<int>(30, 40));
    host->Draw();
    C().Draw();
    EXPECT_EQ(QuorlPoint<float>(33, 38), pickup->sprite->GetCenter());
    EXPECT_EQ(QuorlPoint<float>(10, 20), modeImage->GetCenter());

    // Released: back over the host.
    C().Pickup(nullptr);
    EXPECT_EQ(nullptr, C().GetCurrentPickup());
    host->Draw();
    EXPECT_EQ(QuorlPoint<float>(103, 78), pickup->sprite->GetCenter());

    // A sprite without a pickup cursor carries nothing.
    TestSprite other;
    C().Pickup(&other);
    EXPECT_EQ(nullptr, C().GetCurrentPickup());

    // The carried host dies: the mode's image is the pointer at once.
    C().Pickup(host.get());
    host.reset();
    EXPECT_EQ(nullptr, C().GetCurrentPickup());
    C().Draw();
    EXPECT_EQ(QuorlPoint<float>(30, 40), modeImage->GetCenter());
}

TEST_F(CursorTest, PickupCursorsAreReplacedClearedAndTickWithTheirHost)
{
    WriteCursorFile(m_folders, "p1", "<cursor><probe/></cursor>");
    WriteCursorFile(m_folders, "p2", "<cursor><probe/></cursor>");
    TestSprite host;
    C().ClearPickupCursor(&host);                // none yet: nothing
    C().SetPickupCursor("p1", nullptr, nullptr); // no host: nothing
    C().SetPickupCursor("p1", nullptr, &host);
    C().Pickup(&host);
    C().SetPickupCursor("p2", nullptr, &host);
    EXPECT_EQ(nullptr, C().GetCurrentPickup()); // the carried one went
    ASSERT_EQ(1u, host.GetAttachedObjects().size());
    EXPECT_EQ("p2", C().GetPickupCursor(&host)->name);
    host.Tick();
    C().Tick(); // no mode: nothing
    std::vector<std::string> const expected = {"tick p2"};
    EXPECT_EQ(expected, s_probeLog);

    C().ClearPickupCursor(&host);
    EXPECT_TRUE(host.GetAttachedObjects().empty());
    EXPECT_EQ(nullptr, C().GetPickupCursor(&host));

    // At shutdown every host gives its pickup cursor back.
    TestSprite second;
    C().SetPickupCursor("p1", nullptr, &host);
    C().SetPickupCursor("p2", nullptr, &second);
    Cursor::Shutdown();
    EXPECT_TRUE(host.GetAttachedObjects().empty());
    EXPECT_TRUE(second.GetAttachedObjects().empty());
}

TEST_F(CursorTest, ClearedAndSetAgainWhileTheHostWalksItsRecords)
{
    WriteCursorFile(m_folders, "old", "<cursor>" + kImage + "</cursor>");
    WriteCursorFile(m_folders, "new", "<cursor>" + kImage + "</cursor>");
    TestSprite host;
    C().SetPickupCursor("old", nullptr, &host);
    C().Pickup(&host);
    // A record after the pickup's that swaps the pickup cursor during the tick walk.
    AttachedObject swapper(
        99, "swapper", nullptr,
        [](Sprite* h, AttachedObject const*)
        {
            C().ClearPickupCursor(h);
            C().SetPickupCursor("new", nullptr, h);
        },
        AttachedObject::Callback(), AttachedObject::Callback(), AttachedObject::Callback());
    host.AttachObject(&swapper);
    host.Tick();
    // The old record's late destroy callback deleted the old data only (ASan).
    ASSERT_NE(nullptr, C().GetPickupCursor(&host));
    EXPECT_EQ("new", C().GetPickupCursor(&host)->name);
    EXPECT_EQ(nullptr, C().GetCurrentPickup());
    ASSERT_EQ(2u, host.GetAttachedObjects().size());
    EXPECT_EQ(&swapper, host.GetAttachedObjects()[0]);
    host.DetachObject(&swapper);
    C().Pickup(&host);
    EXPECT_EQ(C().GetPickupCursor(&host), C().GetCurrentPickup());

    // The record taken off by someone else during a walk: clearing leaves the data to the
    // late callback, and the table is free at once.
    AttachedObject detacher(
        99, "detacher", nullptr,
        [](Sprite* h, AttachedObject const*)
        {
            h->DetachObject(std::string()); // the pickup's record has no name
            C().ClearPickupCursor(h);
            EXPECT_EQ(nullptr, C().GetPickupCursor(h));
            EXPECT_EQ(nullptr, C().GetCurrentPickup());
        },
        AttachedObject::Callback(), AttachedObject::Callback(), AttachedObject::Callback());
    host.AttachObject(&detacher);
    host.Tick();
    ASSERT_EQ(1u, host.GetAttachedObjects().size());
    EXPECT_EQ(&detacher, host.GetAttachedObjects()[0]);
    host.DetachObject(&detacher);
}
