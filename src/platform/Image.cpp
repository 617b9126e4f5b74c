/*
 * Registers the image's drawing settings with the reflection builder, each under its own string
 * name.
 */
#include "platform/Image.h"

#include "platform/Reflect.h"

namespace tw {

void Image::describe(TypeBuilder<Image>& b) {
    b.field("color", &Image::color)
        .field("texture", &Image::texture)
        .field("fill", &Image::fill)
        .field("angle", &Image::angle)
        .field("shape", &Image::shape);
}

}  // namespace tw
