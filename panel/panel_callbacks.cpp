// What the panel's controls do.
//
// [SECTION] Readout tables - what each method's readouts show
// [SECTION] Buttons
// [SECTION] Control callbacks

#include "panel/panel_callbacks.h"

#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "panel/control_panel.h"
#include "panel/notices.h"
#include "platform/translate.h"
#include "voice/voice_advice.h"

#include <GL/freeglut.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>

//-----------------------------------------------------------------------------
// [SECTION] Readout tables
//-----------------------------------------------------------------------------

namespace {

enum PanelButtonId { BUTTON_SHUTTER = 1, BUTTON_DECISION = 2, BUTTON_LASER = 3, BUTTON_HIDE = 4 };

// What "Shooting Decision" writes, in the order it writes them.
enum ReadoutValue { READ_PATH, READ_CALIBER, READ_INCIDENCE, READ_ZERO, READ_RATIO, READ_POWER };

struct ReadoutWrite {
    int field;            // index into the method's read-outs
    ReadoutValue value;
};

const ReadoutWrite DENISYUK_WRITES[] = {
    {0, READ_PATH},        // "optical path length [mm]  :"
    {1, READ_CALIBER},     // "beam caliber [mm]          :"
    {2, READ_INCIDENCE},   // "refence angle [degrees]  :"
};

// Fresnel and Transfer write the same way: the reference incidence goes to
// the objective / illumination angle, the reference angle shows 0, and the
// ratio is reference over object in both.
const ReadoutWrite FRESNEL_TRANSFER_WRITES[] = {
    {0, READ_PATH},        // "optical path length [mm] ..."
    {1, READ_CALIBER},     // "beam caliber [mm] ..."
    {3, READ_INCIDENCE},   // "objective angle [degrees] : " / "illumination angle [degrees]      : "
    {2, READ_ZERO},        // "reference angle [degrees] ..."
    {4, READ_RATIO},       // "beam ratio [Obj:Ref] ... = 1:"
    {5, READ_POWER},       // "light power [uW/cm2] ..."
};

struct MethodReadouts {
    TextField *fields;
    const ReadoutWrite *writes;
    int writeCount;
};

const MethodReadouts METHOD_READOUTS[] = {
    {denisyukReadouts, DENISYUK_WRITES, 3},
    {fresnelReadouts, FRESNEL_TRANSFER_WRITES, 6},
    {transferReadouts, FRESNEL_TRANSFER_WRITES, 6},
};
const int METHOD_COUNT = static_cast<int>(sizeof METHOD_READOUTS / sizeof METHOD_READOUTS[0]);

double readoutValue(ReadoutValue value)
{
    const HologramSetup &s = hologramSetup;
    switch (value) {
    case READ_PATH:
        return std::fabs(s.objectPathLength - s.referencePathLength);
    case READ_CALIBER:
        return s.referenceCaliber;
    case READ_INCIDENCE:
        return s.referenceIncidence;
    case READ_ZERO:
        return 0.0;
    case READ_RATIO:
        return s.referenceIrradiance / s.objectIrradiance;
    case READ_POWER:
        return s.referenceIrradiance + s.objectIrradiance;
    }
    return 0.0;
}

//-----------------------------------------------------------------------------
// [SECTION] Buttons
//-----------------------------------------------------------------------------

void switchLaser()
{
    if (laserOn) {
        buttonSetName(laserButton, "Laser OFF");
        laserOn = false;
    } else {
        buttonSetName(laserButton, "Laser ON");
        laserOn = true;
    }
}

// The scene takes the space the panel used.
void hidePanelForScene()
{
    hideControlPanel();
    autoSetViewport();
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Control callbacks
//-----------------------------------------------------------------------------

void onObjectiveNA(int)
{
    objectiveNA[0] = ol1NA / 100.0;
    objectiveNA[1] = ol2NA / 100.0;
}

void onCollimatorFocalLength(int)
{
    collimatorFocalLength[0] = cl1FocalLength;
    collimatorFocalLength[1] = cl2FocalLength;
    collimatorFocalLength[2] = cl3FocalLength;
}

void onPanelControl(int id)
{
    switch (id) {
    case BUTTON_SHUTTER:
        shutterRequested = true;   // the exposure step takes it up in a later frame
        break;
    case BUTTON_DECISION:
        updateReadouts(hologramMethod);
        break;
    case BUTTON_LASER:
        switchLaser();
        break;
    case BUTTON_HIDE:
        hidePanelForScene();
        break;
    default:
        break;
    }
}

void updateReadouts(int method)
{
    if (method < 0 || method >= METHOD_COUNT)
        return;
    const MethodReadouts &readouts = METHOD_READOUTS[method];
    for (int i = 0; i < readouts.writeCount; ++i) {
        const ReadoutWrite &write = readouts.writes[i];
        textFieldSetFloatVal(readouts.fields[write.field], static_cast<float>(readoutValue(write.value)));
    }
}

void onPanelText(int)
{
    std::printf("%s\n", panelText.c_str());
    std::fflush(stdout);
}

void onPanelExit(int)
{
    std::exit(0);
}

void onVoiceAdviceButton(int id)
{
    const int started = gVoiceStartCount;
    onVoiceAdvice(id);
    if (gVoiceStartCount == started)
        showNotice(_("Voice advice speaks of Denisyuk set-ups only: the Checks above give this method's advice"));
}
