// OpenAL Soft's extension names (loopback devices, device pause, HRTF). The browser's OpenAL has
// none of them and ships no header for them: the names are given here so the same code builds, and
// alcIsExtensionPresent says at run time that they are missing.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_HRTF_SOFT 0x1992
#define ALC_STEREO_SOFT 0x1501
#define ALC_SHORT_SOFT 0x1402
#define ALC_FLOAT_SOFT 0x1406
#endif
