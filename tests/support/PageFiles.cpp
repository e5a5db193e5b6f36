/*
 * Generates the XML of a page set as text and hands it to the folders' enciphering writer, so a
 * test needs no stored page file.
 */
#include "support/PageFiles.h"

#include "support/TempFolders.h"

namespace quorl::test
{

std::string PageSetXml(unsigned pages, unsigned speed, std::string const& renderMode,
                       unsigned pageWidth, unsigned pageHeight)
{
    std::string xml = "<pages speed=\"" + std::to_string(speed) + "\"";
    if (!renderMode.empty())
        xml += " render_mode=\"" + renderMode + "\"";
    xml += ">";
    // Each right edge equals the next page's left: with width 16, page 2 runs from 32 to 48. Zero
    // pages leave a root without children.
    for (unsigned i = 0; i < pages; ++i)
        xml += "<page left=\"" + std::to_string(i * pageWidth) + "\" right=\"" +
               std::to_string((i + 1) * pageWidth) + "\" top=\"0\" bottom=\"" +
               std::to_string(pageHeight) + "\"/>";
    return xml + "</pages>";
}

std::string WritePageSet(TempFolders const& folders, std::string const& folder,
                         std::string const& name, unsigned pages, unsigned speed,
                         std::string const& renderMode, unsigned pageWidth, unsigned pageHeight)
{
    return folders.WriteEncipheredResource(
        folder + "/" + name + ".xml", PageSetXml(pages, speed, renderMode, pageWidth, pageHeight));
}

} // namespace quorl::test
