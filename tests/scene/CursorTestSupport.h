// Helpers of the cursor tests: cursor files written into a temporary resources folder, and
// a "probe" sprite element whose sprites log their ticks, so a cursor image's ticks can be
// seen from outside.
#pragma once

#include "SceneTestSupport.h"
#include "support/TempFolders.h"

#include <string>
#include <vector>

namespace quorl::test
{

// "./cursors/<name>.xml", enciphered as the engine's data files are.
inline void WriteCursorFile(TempFolders const& folders, std::string const& name,
                            std::string const& xml)
{
    folders.WriteEncipheredResource("cursors/" + name + ".xml", xml);
}

// Each tick of a probe sprite appends "tick <its name>".
inline std::vector<std::string> s_probeLog;

inline Sprite* MakeProbe(Layer*, char const*, XmlNode const*, Clock const* clock)
{
    TestSprite* sprite = new TestSprite(clock);
    sprite->onTick = [](TestSprite* s) { s_probeLog.push_back("tick " + s->GetName()); };
    return sprite;
}

// Registers the "probe" element (after the start-up registration).
inline void RegisterProbeSprite()
{
    Sprite::RegisterSpriteClass("probe", &MakeProbe);
}

} // namespace quorl::test
