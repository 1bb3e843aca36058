#include "image.h"

TImage transparentByBottomLeft(TImage image)
{
    if (image.empty())
        return image;
    const std::uint32_t key = image.at(0, image.height - 1) | 0xFF000000u;
    for (std::uint32_t& pixel : image.argb) {
        pixel |= 0xFF000000u;
        if (pixel == key)
            pixel = 0;
    }
    return image;
}
