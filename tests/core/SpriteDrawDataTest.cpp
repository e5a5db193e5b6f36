// Reading a render mode from an element's `render_mode`.
#include "core/SpriteDrawData.h"

#include "support/XmlText.h"

#include <gtest/gtest.h>

using namespace quorl;

// Matching is exact: a different case or a trailing space counts as an unknown name and gives the
// untextured mode. An empty or absent attribute gives the caller's default instead.
TEST(SpriteDrawData, ParseRenderModeTable)
{
    using M = SpriteDrawData::RenderMode;
    struct Case
    {
        char const* element;
        M expected;
    };
    // The default passed is no-blend, so that it shows where it is taken.
    Case const cases[] = {
        {"<m render_mode=\"normal\"/>", SpriteDrawData::kNormal},
        {"<m render_mode=\"additive\"/>", SpriteDrawData::kAdditive},
        {"<m render_mode=\"no_blend\"/>", SpriteDrawData::kNoBlend},
        {"<m render_mode=\"no_texture\"/>", SpriteDrawData::kUntextured},
        {"<m render_mode=\"Normal\"/>", SpriteDrawData::kUntextured},
        {"<m render_mode=\"additive \"/>", SpriteDrawData::kUntextured},
        {"<m render_mode=\"\" other=\"normal\"/>", SpriteDrawData::kNoBlend},
        {"<m/>", SpriteDrawData::kNoBlend},
    };
    for (Case const& c : cases)
    {
        XmlDocument const doc(test::ParseXml(c.element));
        // A null element also yields the default, so without this check a failed parse could pass
        // the rows that expect no-blend.
        ASSERT_TRUE(doc) << c.element;
        EXPECT_EQ(c.expected, SpriteDrawData::ParseRenderMode(doc.Get(), SpriteDrawData::kNoBlend))
            << c.element;
    }
    // Additive differs from the loop's default, which shows that the argument itself comes back.
    EXPECT_EQ(SpriteDrawData::kAdditive,
              SpriteDrawData::ParseRenderMode(nullptr, M(SpriteDrawData::kAdditive)));
}
