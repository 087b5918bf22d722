// The panel's "Camera" list, what the source gives, and "Record video".
//
// [SECTION] Labels and texts
// [SECTION] The list and the button
// [SECTION] Choices

#include "panel/camera_list.h"
#include "platform/translate.h"

#include <cstdio>
#include <fstream>
#include <imgui.h>
#include <sstream>
#include <vector>

#include "video/camera_list.h"
#include "video/video.h"
#include "video/video_record.h"
#include "markers/marker_table.h"
#include "panel/hover_tip.h"
#include "panel/panel_layout.h"
#include "panel/recording.h"
#include "platform/format_text.h"
#include "platform/paths.h"

// [SECTION] Labels and texts

namespace {

bool gListed = false;  // the devices are looked up once, when the list is first drawn
std::vector<CameraDevice> gCameras;
// Besides these values, -3 is set on the first draw for a source that is neither the virtual
// camera nor known by its index.
int gChosen = -2;      // -1 the virtual camera, else a device index; -2 not known yet

// A file that cannot be opened gives an empty string, the same as an empty file, so callers see no
// error.
std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The index comes first, which keeps two cameras of the same name distinguishable in the list.
std::string deviceLabel(const CameraDevice &c)
{
    return std::to_string(c.index) + ": " + c.name;
}

// What the source gives, as the driver agreed to it: "1280×720 MJPEG 30 fps",
// and the size the trainer scales it to when that differs. "" when nothing is open.
std::string sourceModeText()
{
    // A 1280×720 MJPEG source at 30 fps, scaled to 640×480, reads "1280×720 MJPEG 30 fps, scaled
    // to 640×480". An empty format or a rate of 0 is left out.
    ARVideoMode mode;
    int width = 0, height = 0;
    if (arVideoInqMode(&mode) < 0 || arVideoInqSize(&width, &height) < 0)
        return "";
    std::string text = formatText("%d×%d", mode.width, mode.height);
    if (mode.format[0])
        text += std::string(" ") + mode.format;
    if (mode.rate > 0)
        text = formatText(_("%s %g fps"), text.c_str(), mode.rate);
    if (mode.width != width || mode.height != height)
        text = formatText(_("%s, scaled to %d×%d"), text.c_str(), width, height);
    return text;
}

}  // namespace

// [SECTION] The list and the button

std::string keepVideoConfiguration(const char *vconf, const std::string &text)
{
    // Both failures print their reason and return "", so the caller needs to report only the
    // success.
    const std::string path = keptDataPath(vconf);
    if (path.empty()) {
        std::printf("Camera choice: no folder to keep it in\n");
        return "";
    }
    if (!replaceWholeFile(path, text)) {
        std::printf("Camera choice: cannot write %s\n", path.c_str());
        return "";
    }
    return path;
}

bool drawCameraList()
{
    // The device list is not refreshed afterwards: a camera plugged in later does not appear while
    // the program runs.
    if (!gListed) {
        gCameras = arCameraList();
        gListed = true;
    }
    // Runs once, since the result is never -2 again. From then on only a successful onCameraChoice
    // changes gChosen.
    if (gChosen == -2)
        gChosen = arVideoIsSynthetic() ? -1 : -3;  // -3: a file or a camera of the configuration
    // "As configured" is the fallback label; the loop replaces it when a listed device has the
    // chosen index. With -3 nothing matches, so no entry is highlighted either.
    std::string current = gChosen == -1 ? _("Virtual camera") : _("As configured");
    for (const CameraDevice &c : gCameras)
        if (c.index == gChosen)
            current = deviceLabel(c);
    bool chosen = false;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(_("Camera"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo("##camera", current.c_str())) {
        if (ImGui::Selectable(_("Virtual camera"), gChosen == -1)) {
            // gChosen is left alone here. The combo goes on showing the old source until the
            // callback has really switched.
            panelFire(onCameraChoice, -1);
            chosen = true;
        }
        panelNoteItem("item", "Virtual camera");
        for (const CameraDevice &c : gCameras) {
            const std::string label = deviceLabel(c);
            ImGui::PushID(c.index);
            if (ImGui::Selectable(label.c_str(), c.index == gChosen)) {
                panelFire(onCameraChoice, c.index);
                chosen = true;
            }
            panelNoteItem("item", label.c_str());
            ImGui::PopID();
        }
        if (gCameras.empty()) {
            ImGui::TextDisabled("%s", _("(no camera found)"));
            panelNoteItem("item", "(no camera found)");
        }
        ImGui::EndCombo();
    }
    panelNoteItem("listbox", "Camera");
    hoverTip(_("Where the frames come from: the virtual camera's table, or a webcam found on this computer."));
    const std::string mode = sourceModeText();
    if (!mode.empty()) {
        ImGui::TextDisabled("%s", mode.c_str());
        panelNoteItem("text", "camera mode");
        hoverTip(_("What the video source gives: frame size, pixel format and frame rate, as the camera agreed "
                   "to them (set them in the video configuration; opticora --list-cameras shows what a camera "
                   "offers)."));
    }
    const char *record = arVideoRecording() ? N_("Stop recording") : N_("Record video");
    char button[256];
    // ImGui takes the ID from "###record" alone, so the button stays the same widget when its
    // label changes with the recording state or language. The untranslated text in record is still
    // needed for panelNoteItem.
    std::snprintf(button, sizeof button, "%s###record", _(record));
    if (ImGui::Button(button)) {
        panelFire(onRecordVideo, 0);
        chosen = true;
    }
    panelNoteItem("button", record);
    hoverTip(_("Records the camera's frames as they come, with each frame's time, into the videos folder "
               "(lossless, or Motion-JPEG when ticked); replay the file with OPTICORA_VIDEO=file:FILE."));
    // The tick box disappears while recording. Toggling it also makes the function return true, as
    // pressing the record button does, though neither changes the source.
    if (!arVideoRecording()) {
        ImGui::SameLine();
        // The form is chosen before a recording starts.
        chosen |= ImGui::Checkbox(_("Motion-JPEG"), &gRecordMotionJpeg);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", _("Motion-JPEG: about a tenth of the lossless size, for long recordings; "
                                      "lossless (off) keeps every pixel for replaying to the tracker"));
        panelNoteItem("checkbox", "Motion-JPEG");
    }
    return chosen;
}

// [SECTION] Choices

void onRecordVideo(int)
{
    toggleRecording();
}

void onCameraChoice(int id)
{
    // Picking the current source again neither reopens the device nor rewrites the configuration.
    if (id == gChosen)
        return;
    const char *vconf = gCameraParam.m_vconfName;
    std::string text = readText(findPath(vconf));
    // The existing configuration text is the starting point, with its source changed to id. If
    // that yields nothing, a device gets a new configuration at the current frame size, while the
    // virtual camera (-1) has no such fallback and the choice is dropped below.
    std::string config = arConfigWithSource(text, id);
    if (config.empty())
        config = id >= 0 ? arCameraConfig(id, gCameraParam.m_xsize, gCameraParam.m_ysize) : "";
    // The empty test comes first, so an empty configuration is never passed to the switch. On
    // failure gChosen keeps its old value, which lets the same entry be picked again.
    if (config.empty() || arVideoSwitchSource(config.c_str()) < 0) {
        std::printf("Camera choice: the video source stays as it was\n");
        return;
    }
    // Recorded only after the switch succeeded, and before the file is written: if the write
    // fails, the new source stays in use for this run but the choice is not kept.
    gChosen = id;
    const std::string kept = keepVideoConfiguration(vconf, config);
    if (!kept.empty())
        std::printf("Camera choice kept in %s\n", kept.c_str());
}
