#pragma once
// The trainer's Japanese voice: twelve recorded sentences under Data/Sound/,
// opened before main and played when a hologram method is picked or "Voice
// Advice" is pressed. Nothing here runs per frame.

enum VoiceCue {
    VOICE_INTRO_DENISYUK = 0,
    VOICE_INTRO_FRESNEL = 1,
    VOICE_INTRO_TRANSFER = 2,
    VOICE_PLACE_LASER = 3,
    VOICE_MIND_LASER_LIGHT = 4,
    VOICE_SPREAD_WITH_OBJECTIVE = 5,
    VOICE_PLACE_PLATE = 6,
    VOICE_OBJECT_NEAR_PLATE = 7,
    VOICE_LIGHT_NOT_COVERING = 8,
    VOICE_TILT_LIGHT = 9,
    VOICE_SHORTEN_PATH_DIFFERENCE = 10,
    VOICE_SET_EXPOSURE = 11,
    VOICE_CUE_COUNT = 12
};

// File of each cue, in cue order, in the system's path form.
extern const char *const voiceCuePaths[VOICE_CUE_COUNT];

// Creates the sound systems and opens every cue's stream. The trainer runs
// it once after reading its options; the first cue runs it when nobody did.
// Failures are silent until a cue is played.
void initVoice();

// Starts cue and returns at once. A play error prints "FMOD error! (%d) %s\n"
// and ends the program with exit status -1. Cues outside 0-11 play nothing.
void playVoice(int cue);

// Called with each cue playVoice started (the trainer logs it); null: none.
void setVoicePlayedHook(void (*hook)(int cue));

// Panel callbacks (the id of the control that fired is not used).
void onHologramMethod(int id);  // introduction of hologramMethod 0-2
void onVoiceAdvice(int id);     // one sentence about the current set-up

// Denisyuk advice once plate and object are reached: caliber, then incidence,
// then path difference, from the last evaluation.
void adviseDenisyuk();

// Mixer channel on which each cue was last started; -1 before its first start.
extern int gVoiceChannels[VOICE_CUE_COUNT];

// Test seam: what playVoice started since the last reset.
extern int gVoiceStartCount;   // cues started
extern int gVoiceLastCue;      // the last one, -1 before any

// Tests: every sound object released and opened again as at start-up, the
// channel handles and the recording back to their start values.
void resetVoice();
