// The sound systems the voice plays its cues through, over one shared SDL_mixer output.
//
// [SECTION] Records
// [SECTION] The shared mixer - opened once, a silent output when no device opens
// [SECTION] Systems, streams and playback
// [SECTION] Errors and reset

#include "voice/sound_system.h"

#include "platform/debug_output.h"
#include "platform/paths.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

//-----------------------------------------------------------------------------
// [SECTION] Records
//-----------------------------------------------------------------------------

struct SoundSystem {
    bool m_initialised;
};

struct SoundStream {
    Mix_Chunk *m_chunk;
};

namespace {
// Fixed records: the voice creates 15 systems and 12 streams once, at start-up.
const int MAX_SYSTEMS = 16;  // room above the 15 the voice creates
const int MAX_STREAMS = 32;  // room above the 12 the voice opens

// Output format of the shared mixer; the cues (16 kHz mono) are converted once
// when they are opened.
const int MIXER_FREQUENCY = 22050;  // Hz, above the cues' 16 kHz
const int MIXER_CHANNELS = 2;       // stereo; the mono cues play on both sides
const int MIXER_BUFFER = 1024;      // sample frames per mix: about 46 ms of delay, small against a spoken cue

// Messages by SoundResult code, in code order.
const char *const RESULT_TEXTS[] = {
    "No error.",
    "Out of sound objects or memory.",
    "Invalid argument.",
    "Invalid sound system or sound (it was never created or opened).",
    "Sound system not initialised.",
    "No audio output could be opened, not even a silent one.",
    "Sound file not found or not readable.",
    "Unsupported or damaged sound file.",
    "No free mixer channel.",
};

SoundSystem gSystems[MAX_SYSTEMS];
int gSystemCount = 0;
SoundStream gStreams[MAX_STREAMS];
int gStreamCount = 0;
bool gMixerOpen = false;
bool gCloseAtExit = false;

//-----------------------------------------------------------------------------
// [SECTION] The shared mixer
//-----------------------------------------------------------------------------

void closeMixer()
{
    if (gMixerOpen)
        Mix_CloseAudio();
    gMixerOpen = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The mixer thread must be stopped before exit unloads the SDL libraries under
// it, or it calls into them half-way through exit and crashes.
void markMixerOpen()
{
    gMixerOpen = true;
    if (!gCloseAtExit)
        gCloseAtExit = std::atexit(closeMixer) == 0;
}

// The sound library under SDL prints its own errors while it probes for a
// card; SDL's error text says what matters, once.
void silentAlsaError(const char *, int, const char *, int, const char *, ...)
{
}

// On failure, reason receives SDL's text (read before the subsystem quits).
bool tryOpenMixer(char *reason, size_t size)
{
    snd_lib_error_set_handler(silentAlsaError);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        Mix_OpenAudio(MIXER_FREQUENCY, AUDIO_S16SYS, MIXER_CHANNELS, MIXER_BUFFER) == 0)
        return true;
    std::snprintf(reason, size, "%s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

bool openMixer()
{
    if (gMixerOpen)
        return true;
    char reason[256];
    if (tryOpenMixer(reason, sizeof reason)) {
        markMixerOpen();
        return true;
    }
    const char *driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) {
        debugPrint("Voice: audio output failed: %s\n", reason);
        return false;
    }
    // The driver is chosen from the environment when the audio subsystem
    // starts, so the fallback goes through it too.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char dummyReason[256];
    if (!tryOpenMixer(dummyReason, sizeof dummyReason)) {
        debugPrint("Voice: audio output failed: %s; dummy driver: %s\n", reason, dummyReason);
        return false;
    }
    markMixerOpen();
    // stderr: standard output may be parsed (test listings, reports).
    std::fprintf(stderr, "Voice: no audio device could be opened (%s); the voice advice stays silent.\n",
                 reason);
    return true;
}
}

//-----------------------------------------------------------------------------
// [SECTION] Systems, streams and playback
//-----------------------------------------------------------------------------

int soundSystemCreate(SoundSystem **system)
{
    if (!system)
        return SOUND_ERR_INVALID_PARAM;
    *system = nullptr;
    if (gSystemCount >= MAX_SYSTEMS)
        return SOUND_ERR_MEMORY;
    *system = &gSystems[gSystemCount++];
    (*system)->m_initialised = false;
    return SOUND_OK;
}

int soundSystemInit(SoundSystem *system, int maxChannels)
{
    if (!system)
        return SOUND_ERR_INVALID_HANDLE;
    if (maxChannels <= 0)
        return SOUND_ERR_INVALID_PARAM;
    if (!openMixer())
        return SOUND_ERR_OUTPUT_INIT;
    if (Mix_AllocateChannels(-1) < maxChannels && Mix_AllocateChannels(maxChannels) < maxChannels)
        return SOUND_ERR_MEMORY;
    system->m_initialised = true;
    return SOUND_OK;
}

int soundSystemCreateStream(SoundSystem *system, const char *path, SoundStream **sound)
{
    if (sound)
        *sound = nullptr;
    if (!system)
        return SOUND_ERR_INVALID_HANDLE;
    if (!path || !sound)
        return SOUND_ERR_INVALID_PARAM;
    if (!system->m_initialised)
        return SOUND_ERR_UNINITIALIZED;
    if (gStreamCount >= MAX_STREAMS)
        return SOUND_ERR_MEMORY;
    // Opening the file first gives a useful text ("Couldn't open ..."); the
    // mixer alone only reports a null source.
    SDL_RWops *file = SDL_RWFromFile(findPath(path).c_str(), "rb");
    if (!file) {
        debugPrint("Voice: %s\n", SDL_GetError());
        return SOUND_ERR_FILE_NOT_FOUND;
    }
    Mix_Chunk *chunk = Mix_LoadWAV_RW(file, 1);
    if (!chunk) {
        debugPrint("Voice: %s: %s\n", path, Mix_GetError());
        return SOUND_ERR_FORMAT;
    }
    SoundStream *stream = &gStreams[gStreamCount++];
    stream->m_chunk = chunk;
    *sound = stream;
    return SOUND_OK;
}

int soundSystemPlaySound(SoundSystem *system, int channelId, SoundStream *sound, int *channel)
{
    if (!system || !sound)
        return SOUND_ERR_INVALID_HANDLE;
    if (!system->m_initialised || !gMixerOpen)
        return SOUND_ERR_UNINITIALIZED;
    if (channelId < SOUND_CHANNEL_FREE || channelId >= Mix_AllocateChannels(-1))
        return SOUND_ERR_INVALID_PARAM;
    int started = Mix_PlayChannel(channelId, sound->m_chunk, 0);
    if (started < 0) {
        debugPrint("Voice: %s\n", Mix_GetError());
        return SOUND_ERR_CHANNEL_ALLOC;
    }
    if (channel)
        *channel = started;
    return SOUND_OK;
}

//-----------------------------------------------------------------------------
// [SECTION] Errors and reset
//-----------------------------------------------------------------------------

const char *soundErrorString(int result)
{
    const int count = static_cast<int>(sizeof RESULT_TEXTS / sizeof RESULT_TEXTS[0]);
    if (result < 0 || result >= count)
        return "Unknown error.";
    return RESULT_TEXTS[result];
}

void resetSoundSystems()
{
    for (int i = 0; i < gStreamCount; ++i)
        Mix_FreeChunk(gStreams[i].m_chunk);  // halts any channel still playing it
    std::memset(gStreams, 0, sizeof gStreams);
    gStreamCount = 0;
    std::memset(gSystems, 0, sizeof gSystems);
    gSystemCount = 0;
    closeMixer();
}
