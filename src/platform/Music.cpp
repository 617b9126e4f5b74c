/*
 * Registers the music's clip, volume and fade time with the reflection builder.
 */
#include "platform/Music.h"

#include "platform/Reflect.h"

namespace tw {

void Music::describe(TypeBuilder<Music>& b) {
    b.field("clip", &Music::clip).field("volume", &Music::volume).field("fadeSeconds", &Music::fadeSeconds);
}

}  // namespace tw
