// The levels' images: the menu's Levels button and the night walk's hint button. The level
// screens and the level pictures reuse the garden's and the menu's images.
#include "DemoArt.h"

namespace
{

using demoart::ButtonArt;
using demoart::ButtonImages;
using demoart::Image;

std::vector<Image> LevelsImages()
{
    return ButtonImages({ButtonArt{"menu", "levels", 300, 60, 512, 64, '>'},
                         ButtonArt{"nightwalk", "hint", 96, 40, 128, 64, '+'}});
}

demoart::Shelf const shelf(LevelsImages);

} // namespace
