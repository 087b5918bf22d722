#include "voice/voice_advice.h"

#include "voice/sound_system.h"

#include <cstdio>
#include <cstdlib>

const char *const voiceCuePaths[VOICE_CUE_COUNT] = {
    "Data\\Sound\\これからデニシュークホログラムの光学系を構築していきます.wav",
    "Data\\Sound\\これからフレネルホログラムの光学系を構築していきます.wav",
    "Data\\Sound\\これからトランスファホログラムの光学系を構築していきます.wav",
    "Data\\Sound\\レーザー発振きのマーカーを~光学素子を並べていってください.wav",
    "Data\\Sound\\レーザー発振器からの光に注意しながら，光学素子を並べていってください.wav",
    "Data\\Sound\\対物レンズにレーザーこうを入しゃさせて光をひろげてください.wav",
    "Data\\Sound\\発散した光の先に，記録材料をせっちしてください.wav",
    "Data\\Sound\\記録材料に，なるべく近づけた場所に撮影対象をせっちしてください.wav",
    "Data\\Sound\\光が，ホログラム全体に照明されていません.wav",
    "Data\\Sound\\ホログラムに照明する光に傾きを持たせてください.wav",
    "Data\\Sound\\撮影対象をホログラムに近づけて，参照こうと物体こうのこうろさを小さくしてください.wav",
    "Data\\Sound\\ホログラムに照明される光強度を測定した後，露光量が感光材料に最適な値になるよう，露光時間を設定して撮影してください.wav",
};

int gVoiceChannels[VOICE_CUE_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int gVoiceStartCount = 0;
int gVoiceLastCue = -1;

static void (*gVoicePlayedHook)(int cue) = nullptr;

namespace {
// System k serves cue k; the last three are initialised and never used.
const int VOICE_SYSTEM_COUNT = 15;
const int VOICE_MAX_CHANNELS = 100;  // the shared mixer's channels: every cue can play at once

SoundSystem *gVoiceSystems[VOICE_SYSTEM_COUNT] = {};
SoundStream *gVoiceSounds[VOICE_CUE_COUNT] = {};
}

void initVoice()
{
    int result = SOUND_OK;
    for (int k = 0; k < VOICE_SYSTEM_COUNT; ++k)
        result = soundSystemCreate(&gVoiceSystems[k]);
    if (result != SOUND_OK)
        return;
    for (int k = 0; k < VOICE_SYSTEM_COUNT; ++k)
        result = soundSystemInit(gVoiceSystems[k], VOICE_MAX_CHANNELS);
    if (result != SOUND_OK)
        return;
    // A cue that does not open stays silent here and fails when it is played.
    for (int k = 0; k < VOICE_CUE_COUNT; ++k)
        soundSystemCreateStream(gVoiceSystems[k], voiceCuePaths[k], &gVoiceSounds[k]);
}

void playVoice(int cue)
{
    if (cue < 0 || cue >= VOICE_CUE_COUNT)
        return;
    // The trainer starts the voice once its options are read (so --help
    // never opens the sound card); anyone else gets it on the first cue.
    if (!gVoiceSystems[0])
        initVoice();
    int result = soundSystemPlaySound(gVoiceSystems[cue], SOUND_CHANNEL_FREE, gVoiceSounds[cue],
                                      &gVoiceChannels[cue]);
    if (result != SOUND_OK) {
        std::printf("FMOD error! (%d) %s\n", result, soundErrorString(result));
        std::exit(-1);
    }
    ++gVoiceStartCount;
    gVoiceLastCue = cue;
    if (gVoicePlayedHook)
        gVoicePlayedHook(cue);
}

void setVoicePlayedHook(void (*hook)(int cue))
{
    gVoicePlayedHook = hook;
}

void resetVoice()
{
    resetSoundSystems();
    for (SoundSystem *&system : gVoiceSystems)
        system = nullptr;
    for (int k = 0; k < VOICE_CUE_COUNT; ++k) {
        gVoiceSounds[k] = nullptr;
        gVoiceChannels[k] = -1;
    }
    gVoiceStartCount = 0;
    gVoiceLastCue = -1;
    initVoice();
}
