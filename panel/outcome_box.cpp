/*
 * Keeps a copy of an exposure's verdict, factor lines and replay picture, and gives the message
 * box one function to measure them and one to draw them. showOutcomeInNextResults fills this state
 * and registers the pair; the box calls them later, so nothing here points into the caller's data.
 * outcomeSize and drawOutcome must agree on the rows, or the box gets the wrong height.
 */
#include "panel/outcome_box.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdint>
#include <imgui.h>
#include <string>
#include <vector>

#include "panel/message_box_window.h"
#include "platform/palette.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"

namespace {

const float PICTURE_SCALE = 1.5f;   // the picture at 288 x 216 px at 100 %
const char *const PICTURE_CAPTION = N_("The hologram as it would replay:");

std::string gVerdictLine;
DoseVerdict gVerdict = DOSE_NONE;
std::vector<std::string> gFactorLines;
ReplayPicture gPicture;
bool gHasPicture = false;
bool gUploaded = false;
GLuint gTexture = 0;   // in the box's own GL context: made and filled there

ImVec2 pictureSize()
{
    return ImVec2(scaledPixels(gPicture.width * PICTURE_SCALE), scaledPixels(gPicture.height * PICTURE_SCALE));
}

void outcomeSize(float, float *width, float *height)
{
    const ImGuiStyle &style = ImGui::GetStyle();
    const ImFont *font = ImGui::GetIO().Fonts->Fonts[0];
    const float line = font->FontSize + style.ItemSpacing.y;
    // No line wraps here, so the wrap width goes unused: the huge limit and the wrap width 0
    // measure each text as one line.
    float w = font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, gVerdictLine.c_str()).x;
    for (const std::string &l : gFactorLines)
        w = std::max(w, font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, l.c_str()).x);
    // Three factors make four text lines; a picture adds one more for its caption.
    float h = style.ItemSpacing.y * 2.0f + line * static_cast<float>(1 + gFactorLines.size());
    if (gHasPicture) {
        w = std::max(w, pictureSize().x);
        h += line + pictureSize().y + style.ItemSpacing.y;
    }
    *width = w + 2.0f;
    *height = h;
}

// The texture name is made once and reused; a new outcome clears gUploaded, so its pixels replace
// the old ones at the first draw.
void uploadPicture()
{
    if (gUploaded)
        return;
    if (gTexture == 0)
        glGenTextures(1, &gTexture);
    glBindTexture(GL_TEXTURE_2D, gTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The alignment is state of the whole GL context; the push and pop keep it from reaching other
    // uploads.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);   // rows of 3-byte pixels, unpadded
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, gPicture.width, gPicture.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 gPicture.rgb.data());
    glPopClientAttrib();
    gUploaded = true;
}

void drawOutcome()
{
    ImGui::Separator();
    const PaletteRgb c = paletteColour(gVerdict == DOSE_WELL ? COLOUR_OK : COLOUR_NG);
    ImGui::TextColored(ImVec4(c.r, c.g, c.b, 1.0f), "%s", gVerdictLine.c_str());
    if (gHasPicture) {
        ImGui::TextUnformatted(_(PICTURE_CAPTION));
        uploadPicture();
        centreNextItem(pictureSize().x);
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(gTexture)), pictureSize());
        noteBoxItem("picture");
    }
    for (const std::string &l : gFactorLines)
        ImGui::BulletText("%s", l.c_str());
}

const BoxAddition OUTCOME_ADDITION = {N_("Results"), outcomeSize, drawOutcome};

}  // namespace

void showOutcomeInNextResults(const ExposureOutcome &outcome, const ReplayPicture *picture)
{
    gVerdictLine = doseVerdictLine(outcome, true);
    gVerdict = outcome.verdict;
    gFactorLines = outcomeFactorLines(outcome, true);
    // When this is false, gPicture keeps its old contents, but nothing reads them.
    gHasPicture = picture && picture->width > 0 && !picture->rgb.empty();
    if (gHasPicture)
        gPicture = *picture;
    gUploaded = false;
    setNextBoxAddition(&OUTCOME_ADDITION);
}
