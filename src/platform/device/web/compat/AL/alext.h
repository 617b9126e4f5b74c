// OpenAL Soft's extension header, for the browser build: emscripten's OpenAL
// has no such header and none of these extensions, which the audio device asks
// for at run time before it uses them. Only the names our code mentions.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

typedef void (*LPALCDEVICEPAUSESOFT)(ALCdevice* device);
typedef void (*LPALCDEVICERESUMESOFT)(ALCdevice* device);
