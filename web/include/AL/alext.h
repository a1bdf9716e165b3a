#pragma once
// The browser's OpenAL (Web Audio) has no extensions header. The game asks at run time whether
// the loopback and pause extensions exist (they do not here), so only their names are needed.
#include <AL/al.h>
#include <AL/alc.h>

#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_SHORT_SOFT 0x1402

typedef ALCdevice*(ALC_APIENTRY* LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar* deviceName);
typedef void(ALC_APIENTRY* LPALCRENDERSAMPLESSOFT)(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);
typedef void(ALC_APIENTRY* LPALCDEVICEPAUSESOFT)(ALCdevice* device);
typedef void(ALC_APIENTRY* LPALCDEVICERESUMESOFT)(ALCdevice* device);

// The effects header's context attribute, named for the loopback path, which never runs here.
#define ALC_MAX_AUXILIARY_SENDS 0x20003
