// Captions for the voice: each cue's sentence over the scene while it plays.
//
// [SECTION] Sentences - each cue's sentence, from its sound file's name
// [SECTION] Captions shown

#include "panel/captions.h"

#include "panel/gui_context.h"
#include "platform/app_clock.h"
#include "platform/debug_output.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"
#include "voice/voice_advice.h"

#include <algorithm>
#include <cstring>
#include <imgui.h>

//-----------------------------------------------------------------------------
// [SECTION] Sentences
//-----------------------------------------------------------------------------

namespace {

const long CAPTION_MS = 6000;   // long enough to read the longest sentence twice

// In cue order; the Japanese is the recording's file name.
const char *const ENGLISH[VOICE_CUE_COUNT] = {
    N_("Now we will build the optical set-up of a Denisyuk hologram."),
    N_("Now we will build the optical set-up of a Fresnel hologram."),
    N_("Now we will build the optical set-up of a transfer hologram."),
    N_("Starting from the laser's marker, lay out the optical components."),
    N_("Lay out the optical components, minding the light from the laser."),
    N_("Send the laser light into the objective lens to spread it."),
    N_("Place the recording material where the spreading light falls."),
    N_("Place the object as close to the recording material as you can."),
    N_("The light does not cover the whole hologram."),
    N_("Tilt the light that illuminates the hologram."),
    N_("Bring the object closer to the hologram to shorten the path difference between reference and object beams."),
    N_("Measure the light at the hologram, then set the exposure time that gives the material its best exposure, "
       "and record."),
};

// A cue's caption is its sound file's name without the folder and the suffix.
const char SOUND_FOLDER[] = "Data\\Sound\\";
const char SOUND_SUFFIX[] = ".wav";
const size_t SENTENCE_SIZE = 512;  // bytes for one caption, with room to spare

char gJapanese[VOICE_CUE_COUNT][SENTENCE_SIZE];
bool gSentencesMade = false;
int gSeenStarts = 0;
int gCue = -1;          // the caption shown, -1 for none
long gShownUntil = 0;   // ms

// Cuts folder and suffix from each sound path on first use: the folder, 20 bytes of name and
// ".wav" leave those 20 bytes. A path without the folder or the suffix keeps its text at that end.
void makeSentences()
{
    if (gSentencesMade)
        return;
    for (int cue = 0; cue < VOICE_CUE_COUNT; cue++) {
        const char *name = voiceCuePaths[cue];
        if (std::strncmp(name, SOUND_FOLDER, sizeof SOUND_FOLDER - 1) == 0)
            name += sizeof SOUND_FOLDER - 1;
        // Capped at 511 bytes so that the terminator still fits in the buffer.
        size_t length = std::min(std::strlen(name), SENTENCE_SIZE - 1);
        // The length test keeps the comparison from starting before the name when it is shorter
        // than the suffix.
        if (length >= sizeof SOUND_SUFFIX - 1 &&
            std::strcmp(name + length - (sizeof SOUND_SUFFIX - 1), SOUND_SUFFIX) == 0)
            length -= sizeof SOUND_SUFFIX - 1;
        std::memcpy(gJapanese[cue], name, length);
        gJapanese[cue][length] = '\0';
    }
    gSentencesMade = true;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Captions shown
//-----------------------------------------------------------------------------

const char *captionJapanese(int cue)
{
    makeSentences();
    return cue >= 0 && cue < VOICE_CUE_COUNT ? gJapanese[cue] : "";
}

const char *captionEnglish(int cue)
{
    return cue >= 0 && cue < VOICE_CUE_COUNT ? ENGLISH[cue] : "";
}

void addCaptionGlyphs(ImFontGlyphRangesBuilder &builder)
{
    // Taking the glyphs from the very strings that are drawn keeps the font complete when a cue
    // path changes. This has to happen before the font atlas is built.
    for (int cue = 0; cue < VOICE_CUE_COUNT; cue++)
        builder.AddText(captionJapanese(cue));
}

bool updateCaptions()
{
    const long now = platform::clock();
    // When several cues start between two calls, only the last one gets a caption.
    if (gVoiceStartCount != gSeenStarts) {
        gSeenStarts = gVoiceStartCount;
        gCue = gVoiceLastCue;
        // A start while a caption is showing replaces it and begins a full period: seen at 10000
        // ms, the cue disappears at the first update from 16000 ms on.
        gShownUntil = now + CAPTION_MS;
        debugPrint("caption \"%s\" / \"%s\"\n", captionJapanese(gCue), captionEnglish(gCue));
    }
    if (gCue >= 0 && now >= gShownUntil)
        gCue = -1;
    return gCue >= 0;
}

void drawCaptions(float x, float y, float width, float height, ImFont *font)
{
    if (gCue < 0)
        return;
    const float margin = scaledPixels(8.0f);
    ImGui::SetNextWindowPos(ImVec2(x + width * 0.5f, y + height - margin), ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(width - 2.0f * margin, height));
    beginOverlayBox("##caption");
    ImGui::PushTextWrapPos(width - 4.0f * margin);
    if (font)
        ImGui::PushFont(font);
    ImGui::TextUnformatted(captionJapanese(gCue));
    if (font)
        ImGui::PopFont();
    // The second line in the window's language, unless that is the first's.
    const char *second = _(captionEnglish(gCue));
    if (std::strcmp(second, captionJapanese(gCue)) != 0) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.85f, 0.85f, 0.85f, 1.0f));
        ImGui::TextUnformatted(second);
        ImGui::PopStyleColor();
    }
    ImGui::PopTextWrapPos();
    endOverlayBox();
}

void resetCaptions()
{
    // Adopting the present count keeps a cue started before the reset from being taken for a new
    // one.
    gSeenStarts = gVoiceStartCount;
    gCue = -1;
    gShownUntil = 0;
}
