// Over the video: the paused hint and the part held on the virtual table.
//
// [SECTION] The held part
// [SECTION] Labels and drawing

#include "panel/table_overlay.h"

#include <cmath>
#include <cstdio>
#include <imgui.h>

#include "vcam/virtual_camera.h"
#include "guide/bench_parts.h"
#include "markers/marker_table.h"
#include "platform/ui_scale.h"
#include "platform/palette.h"
#include "platform/translate.h"
#include "render/picture_pixels.h"
#include "vtable/table_edit.h"

//-----------------------------------------------------------------------------
// [SECTION] The held part
//-----------------------------------------------------------------------------

namespace {

const char *const PAUSED_HINT = N_("Paused \xE2\x80\x94 right click to resume");
const float OUTLINE_WIDTH = 3.0f;   // px at 100 %: as thick as the ghosts' rings
// A part turned by the wheel shows its place this long after the last notch:
// long enough to read the angle between notches, short enough to be gone
// when the hand moves on.
const long TURN_SHOWN_MS = 1500;

int gTurnedPart = -1;     // the part the wheel turned last, -1 for none
long gTurnedAtMs = 0;     // when, on the clock given to noteTableTurn

// The part whose place shows: the one held, else the one the wheel turned
// within TURN_SHOWN_MS of now (its place now). False for none.
bool shownPart(long nowMs, HeldPart &shown)
{
    shown = vtableHeld();
    if (shown.part >= 0)
        return true;
    if (gTurnedPart < 0 || nowMs - gTurnedAtMs > TURN_SHOWN_MS)
        return false;
    shown = HeldPart{gTurnedPart, HOLD_TURN, false, 0, 0, 0};
    return vtablePartPlace(gTurnedPart, &shown.x, &shown.y, &shown.angle) == 1;
}

ImU32 heldColour()
{
    const PaletteRgb c = paletteColour(COLOUR_HELD_PART);
    return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, 1.0f));
}

// A text on a dark box, its top centre at (x, y); the box's bottom.
float boxedText(float x, float y, const char *text, ImU32 border)
{
    ImDrawList *list = ImGui::GetForegroundDrawList();
    const ImVec2 size = ImGui::CalcTextSize(text);
    const float pad = scaledPixels(4.0f);
    const ImVec2 a(x - size.x * 0.5f - pad, y), b(x + size.x * 0.5f + pad, y + size.y + 2.0f * pad);
    list->AddRectFilled(a, b, IM_COL32(0, 0, 0, 190), pad);
    if (border)
        list->AddRect(a, b, border, pad, 0, scaledPixels(1.5f));
    list->AddText(ImVec2(a.x + pad, a.y + pad), IM_COL32(255, 255, 255, 255), text);
    return b.y;
}

// The held print's square on the table, as the camera sees it.
void drawHeldOutline(const HeldPart &held, ImU32 colour)
{
    const Scene *scene = vcamScene();
    if (!scene || held.offTable)
        return;
    const double half = scene->marker[held.part].width / 2.0;
    const double c = std::cos(held.angle * M_PI / 180.0), s = std::sin(held.angle * M_PI / 180.0);
    const double corner[4][2] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
    ImVec2 points[4];
    for (int i = 0; i < 4; i++) {
        const double p[3] = {held.x + c * corner[i][0] - s * corner[i][1], held.y + s * corner[i][0] + c * corner[i][1],
                             0.0};
        double u, v;
        if (vcamTableToImage(p, &u, &v) != 1)
            return;
        pictureToWindow(u, v, &points[i].x, &points[i].y);
    }
    ImGui::GetForegroundDrawList()->AddPolyline(points, 4, colour, ImDrawFlags_Closed, scaledPixels(OUTLINE_WIDTH));
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Labels and drawing
//-----------------------------------------------------------------------------

void noteTableTurn(int part, long nowMs)
{
    gTurnedPart = part;
    gTurnedAtMs = nowMs;
}

bool heldPartLabel(bool translated, long nowMs, char *out, int size)
{
    HeldPart held;
    if (!shownPart(nowMs, held))
        return false;
    const int element = vtablePartElement(held.part);
    const char *name = element >= 0 ? translateIf(translated, benchParts[element].name)
                                    : vcamScene()->marker[held.part].name;
    double rel[3];
    if (held.offTable)
        std::snprintf(out, size, translateIf(translated, N_("%s: off the table (release: back to the tray)")), name);
    else if (vtableInLaserFrame(held.x, held.y, held.angle, rel))
        std::snprintf(out, size, translateIf(translated, N_("%s: x %.0f mm, y %.0f mm, %.0f\xC2\xB0")), name, rel[0],
                      rel[1], rel[2]);
    else
        std::snprintf(out, size, translateIf(translated, N_("%s: place the laser first")), name);
    return true;
}

float drawTableOverlay(float x, float y, float width, long nowMs)
{
    float top = 0.0f;
    if (!cameraCaptureFlg)
        top = boxedText(x + width * 0.5f, y + scaledPixels(8.0f), _(PAUSED_HINT), 0) - y;
    HeldPart held;
    char label[128];
    if (!vtableActive() || !shownPart(nowMs, held) || !heldPartLabel(true, nowMs, label, sizeof label))
        return top;
    const ImU32 colour = heldColour();
    drawHeldOutline(held, colour);
    // Beside the print, below it: the cursor and the model stand above it.
    const double p[3] = {held.x, held.y, 0.0};
    double u, v;
    float wx = x + width * 0.5f, wy = y + scaledPixels(40.0f);
    if (!held.offTable && vcamTableToImage(p, &u, &v) == 1) {
        pictureToWindow(u, v, &wx, &wy);
        wy += scaledPixels(22.0f);
    }
    boxedText(wx, wy, label, colour);
    return top;
}
