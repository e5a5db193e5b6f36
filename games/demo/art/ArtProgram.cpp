// Draws the demo game's images as PNG files, and a manifest naming each image with the
// texture format it is converted to:
//     demo-art <output folder>
// writes <output folder>/<layer>/<image>.png and <output folder>/images.txt.
#include "DemoArt.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace demoart
{

// Constructing a Shelf is the whole registration: main later calls every list collected here.
Shelf::Shelf(ImageList list)
{
    Lists().push_back(list);
}

std::vector<ImageList>& Shelf::Lists()
{
    // A function-local static exists from its first use, so a Shelf constructed during static
    // initialisation in another file finds the vector ready.
    static std::vector<ImageList> lists;
    return lists;
}

void DrawClear(Canvas& c)
{
    c.Clear(0x00000000);
}

// Blends each byte separately, whatever channel it holds. Adding 0.5 rounds: 0x00 and 0xFF at t =
// 0.5 give 128. t must stay within 0 to 1, or a result could spill into the neighbouring byte.
uint32_t MixColour(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        float const x = float((a >> shift) & 0xFF);
        float const y = float((b >> shift) & 0xFF);
        out |= uint32_t(x + (y - x) * t + 0.5f) << shift;
    }
    return out;
}

void DrawButton(Canvas& c, int width, int height, uint32_t fill, char sign)
{
    float const w = float(width), h = float(height);
    c.FillRoundedRect(0, 0, w, h, 8, fill);
    float const cx = w / 2.0f, cy = h / 2.0f;
    // The plus sign is this bar and the upright one below; a minus stops here. A character that no
    // test matches leaves the button blank.
    if (sign == '+' || sign == '-')
        c.Line(cx - 12, cy, cx + 12, cy, 5, 0xFFFFFFFF);
    if (sign == '+')
        c.Line(cx, cy - 12, cx, cy + 12, 5, 0xFFFFFFFF);
    if (sign == '<' || sign == '>')
    {
        // The sign of d mirrors the arrow: with 8 the tip lies left of the centre, with -8 right
        // of it.
        float const d = sign == '<' ? 8.0f : -8.0f;
        c.Line(cx + d, cy - 12, cx - d, cy, 5, 0xFFFFFFFF);
        c.Line(cx - d, cy, cx + d, cy + 12, 5, 0xFFFFFFFF);
    }
    if (sign == '=')
        for (float y : {cy - 8, cy, cy + 8})
            c.Line(cx - 14, y, cx + 14, y, 3, 0xFFFFFFFF);
}

std::vector<Image> ButtonImages(std::initializer_list<ButtonArt> buttons)
{
    static char const* const kStateNames[4] = {"up", "over", "down", "disable"};
    std::vector<Image> images;
    for (ButtonArt const& b : buttons)
        for (int state = 0; state < 4; ++state)
        {
            uint32_t const fill = kButtonStates[state];
            // The lambda copies b and fill because main draws long after the initializer list is
            // gone.
            images.push_back(Image{b.folder, std::string(b.name) + "_" + kStateNames[state],
                                   b.textureWidth, b.textureHeight, "dxt5", [b, fill](Canvas& c) {
                                       DrawButton(c, b.width, b.height, fill, b.sign);
                                   }});
        }
    return images;
}

} // namespace demoart

using namespace demoart;

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: demo-art <output folder>\n");
        return 2;
    }
    std::string const out = argv[1];
    // The result is not checked: the folder may already exist, and if it could not be made,
    // opening the manifest fails next.
    mkdir(out.c_str(), 0755);
    FILE* manifest = std::fopen((out + "/images.txt").c_str(), "w");
    if (!manifest)
    {
        std::fprintf(stderr, "demo-art: cannot write %s/images.txt\n", out.c_str());
        return 1;
    }
    std::vector<Image> all;
    for (ImageList list : Shelf::Lists())
    {
        std::vector<Image> const images = list();
        all.insert(all.end(), images.begin(), images.end());
    }
    // The same manifest whatever order the files were linked in.
    std::stable_sort(all.begin(), all.end(), [](Image const& a, Image const& b) {
        return std::string(a.folder) + "/" + a.name < std::string(b.folder) + "/" + b.name;
    });
    for (Image const& image : all)
    {
        mkdir((out + "/" + image.folder).c_str(), 0755);
        Canvas canvas(image.width, image.height);
        image.draw(canvas);
        std::string const path = out + "/" + image.folder + "/" + image.name + ".png";
        if (!canvas.SavePng(path))
        {
            std::fprintf(stderr, "demo-art: cannot write %s\n", path.c_str());
            std::fclose(manifest);
            return 1;
        }
        // Written only once the PNG is saved, as folder/name and format.
        std::fprintf(manifest, "%s/%s %s\n", image.folder, image.name.c_str(), image.format);
    }
    // Buffered lines may reach the disk only now, so a failed close also counts as a failed run.
    return std::fclose(manifest) == 0 ? 0 : 1;
}
