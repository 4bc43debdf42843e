/*
 * Storage for the sound buffer, aligned to 64 bytes.
 */
#include "synth/sound_buffer.h"

alignas(64) float SoundBuffer[kSoundBufferFloats];
