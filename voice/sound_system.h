#pragma once
// The voice's sound library, reduced to the calls the voice advice relies on:
// create and initialise a sound system, open a stream per cue, start it on a
// free channel without blocking, and an error code with a text. SDL_mixer sits
// underneath; no other code calls it.
//
// There is one audio device per process: every system shares the mixer, which
// is opened by the first successful soundSystemInit. When no audio device opens
// at all, the mixer falls back to SDL's silent dummy driver and says so once on
// standard error, so a PC without speakers keeps running. The mixer is closed
// at exit, so its thread has stopped before the SDL libraries are unloaded.

enum SoundResult {
    SOUND_OK = 0,
    SOUND_ERR_MEMORY = 1,          // no free system or stream record, or no memory
    SOUND_ERR_INVALID_PARAM = 2,
    SOUND_ERR_INVALID_HANDLE = 3,  // null system or stream (e.g. one that failed to open)
    SOUND_ERR_UNINITIALIZED = 4,   // the system was never initialised successfully
    SOUND_ERR_OUTPUT_INIT = 5,     // not even the dummy driver opened
    SOUND_ERR_FILE_NOT_FOUND = 6,
    SOUND_ERR_FORMAT = 7,          // not a sound file the mixer can decode
    SOUND_ERR_CHANNEL_ALLOC = 8    // every mixer channel is busy
};

const int SOUND_CHANNEL_FREE = -1;

struct SoundSystem;
struct SoundStream;

int soundSystemCreate(SoundSystem **system);

// Makes sure the shared mixer is open and has at least maxChannels channels.
int soundSystemInit(SoundSystem *system, int maxChannels);

// The path is in the system's Windows form and is mapped like every file open.
// The file is decoded whole here (the cues are short), so playing never reads
// the disk. On failure *sound is null and the reason goes to the debugger output.
int soundSystemCreateStream(SoundSystem *system, const char *path, SoundStream **sound);

// Starts sound on channelId (SOUND_CHANNEL_FREE: any free one) and returns at
// once; the mixer plays it to its end on its own thread. A sound that is still
// playing is not stopped: it plays again on another channel.
int soundSystemPlaySound(SoundSystem *system, int channelId, SoundStream *sound, int *channel);

// Text for a SoundResult; "Unknown error." for any other value.
const char *soundErrorString(int result);

// Tests: frees every stream, closes the mixer and the audio subsystem and
// forgets every system, as before the first create.
void resetSoundSystems();
