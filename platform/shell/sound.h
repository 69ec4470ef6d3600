// The device's sound calls: sndPlaySoundW plays a WAV file of the device's
// file system, MessageBeep the system's beep. Each sound that plays, is
// dropped or fails is a journal line; the samples go to the audio output
// (audio_output.h) when the handheld has connected one.
#pragma once

#include "../base/types.h"

#define SND_SYNC 0x0000u       // return when the sound has played
#define SND_ASYNC 0x0001u      // return at once, the sound plays on
#define SND_NODEFAULT 0x0002u  // no default sound for a missing file (there never is one here)
#define SND_NOSTOP 0x0010u     // do not interrupt a sound still playing: play nothing instead

// Plays the WAV file soundName (a device path; a bare name is looked for in
// \Windows, with ".wav" added when it has no extension). A null name stops
// the sound that is playing. FALSE when the file cannot be read or is not
// a PCM sound (8 or 16 bits, mono or stereo), when a flag is not one of the
// above (ERROR_INVALID_PARAMETER), and with SND_NOSTOP while another sound
// is still playing: a sound plays for the length of its samples on the
// device clock.
BOOL sndPlaySoundW(LPCWSTR soundName, UINT flags);
inline BOOL sndPlaySound(LPCWSTR soundName, UINT flags) { return sndPlaySoundW(soundName, flags); }

// Plays the beep for a message box type (MB_OK, MB_ICONHAND, ... or
// 0xFFFFFFFF for the plain beep); the journal records the type.
BOOL MessageBeep(UINT type);
