// Generated page sets for flipbook tests: the enciphered page file of a set of pages without
// images, written into a temporary resources folder, so flipbooks, actions and characters
// can be tested headless.
#pragma once

#include <string>

namespace quorl::test
{

class TempFolders;

// The page file's XML text: `pages` pages, page i with the source rect of column i of a
// sheet of pageWidth × pageHeight pages (left i × pageWidth, right (i + 1) × pageWidth, top
// 0, bottom pageHeight, as the file writes them), no image and no anchor; the root's
// `speed`, and its `render_mode` unless that is empty.
std::string PageSetXml(unsigned pages, unsigned speed = 1, std::string const& renderMode = "",
                       unsigned pageWidth = 16, unsigned pageHeight = 8);

// Writes it enciphered as "<folder>/<name>.xml" into the folders' resources; returns the path.
std::string WritePageSet(TempFolders const& folders, std::string const& folder,
                         std::string const& name, unsigned pages, unsigned speed = 1,
                         std::string const& renderMode = "", unsigned pageWidth = 16,
                         unsigned pageHeight = 8);

} // namespace quorl::test
