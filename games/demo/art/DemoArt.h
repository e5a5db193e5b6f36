// What every drawing file of the demo's art program shares: the image record, the shelf each
// file puts its images on, and the pieces that several screens draw alike (clear images, the
// mix of two colours, buttons in their four states).
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace demoart
{

constexpr float kPi = 3.14159265f;

struct Image
{
    char const* folder; // the layer's folder under the Resources' data
    std::string name;
    int width;
    int height;
    char const* format; // dxt1 (opaque), dxt3 or dxt5 (with alpha)
    std::function<void(Canvas&)> draw;
};

// One file's images. A file puts its list on the shelf with a file-level `Shelf` object; the
// program draws every list on the shelf, in the order of the lists' first images' paths.
using ImageList = std::vector<Image> (*)();
class Shelf
{
public:
    explicit Shelf(ImageList list);
    static std::vector<ImageList>& Lists();
};

// A transparent image: an overlay's background, which only gives the layer its size.
void DrawClear(Canvas& c);

// The straight mix of two colours, channel by channel (0 gives a, 1 gives b).
uint32_t MixColour(uint32_t a, uint32_t b, float t);

// The four state colours every button shows: up, over, down and disabled.
constexpr uint32_t kButtonStates[4] = {0xFF3A6EA5, 0xFF5A9AD8, 0xFF1E3A5C, 0xFF707070};

// A button image of `width` × `height` in its state's colour, with its sign in white: '+',
// '-', '<', '>', or '=' (three bars); any other sign draws the plain button.
void DrawButton(Canvas& c, int width, int height, uint32_t fill, char sign);

// A button of the given size in a texture of the given size, drawn in its four states as
// "<name>_up", "<name>_over", "<name>_down" and "<name>_disable".
struct ButtonArt
{
    char const* folder;
    char const* name;
    int width, height, textureWidth, textureHeight;
    char sign;
};
std::vector<Image> ButtonImages(std::initializer_list<ButtonArt> buttons);

} // namespace demoart
