#include "voice/voice_advice.h"

#include "markers/marker_table.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"

#include <cmath>

namespace {
// Introduction per hologram method, in method order.
const int INTRO_CUES[] = {VOICE_INTRO_DENISYUK, VOICE_INTRO_FRESNEL, VOICE_INTRO_TRANSFER};
const int METHOD_COUNT = static_cast<int>(sizeof INTRO_CUES / sizeof INTRO_CUES[0]);
const int METHOD_DENISYUK = 0;  // the only method the voice advises on

// Denisyuk advice bounds, all strict: the incidence window is that of the
// evaluation's Denisyuk check 0.
const double MIN_REFERENCE_CALIBER = 10.0;     // mm
const double MIN_REFERENCE_INCIDENCE = 120.0;  // degrees, absolute value
const double MAX_REFERENCE_INCIDENCE = 150.0;
const double MAX_PATH_DIFFERENCE = 100.0;      // mm, signed
}

void onHologramMethod(int)
{
    // Guards the array index: a method outside 0-2 plays nothing.
    if (hologramMethod >= 0 && hologramMethod < METHOD_COUNT)
        playVoice(INTRO_CUES[hologramMethod]);
}

void onVoiceAdvice(int)
{
    // Order matters: the laser test comes before the method test, so methods 1 and 2 can still get
    // the laser cue but nothing further.
    if (gMarkerObjects[MK_LASER].m_visible == 0)
        playVoice(VOICE_PLACE_LASER);
    else if (hologramMethod != METHOD_DENISYUK)
        return;
    else if (!hologramSetup.plateReached)
        playVoice(VOICE_PLACE_PLATE);
    else if (!hologramSetup.objectReached)
        playVoice(VOICE_OBJECT_NEAR_PLATE);
    else
        adviseDenisyuk();
}

void adviseDenisyuk()
{
    // Drops the sign: -135 becomes 135 and passes, while -160 becomes 160 and gets the tilt cue.
    const double incidence = std::fabs(hologramSetup.referenceIncidence);
    if (hologramSetup.referenceCaliber < MIN_REFERENCE_CALIBER)
        playVoice(VOICE_LIGHT_NOT_COVERING);
    else if (incidence < MIN_REFERENCE_INCIDENCE || incidence > MAX_REFERENCE_INCIDENCE)
        playVoice(VOICE_TILT_LIGHT);
    else if (hologramSetup.pathDifference > MAX_PATH_DIFFERENCE)
        playVoice(VOICE_SHORTEN_PATH_DIFFERENCE);
    else
        playVoice(VOICE_SET_EXPOSURE);
}
