// The registration of the profile section kinds: one call registers the seven kinds in id
// order (current_screen 0, flags 1, hints 2, inventory 3, item_list 4, levels 5, tokens 6)
// and stores each id in its class's s_sectionId. Called once by the start-up registration;
// later calls do nothing.
#pragma once

namespace quorl
{

void RegisterProfileSections();

} // namespace quorl
