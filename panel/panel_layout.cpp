// The control panel's column: its controls, their state and how each is drawn.
//
// [SECTION] Live variables and controls
// [SECTION] The control table
// [SECTION] Sizes
// [SECTION] Start values
// [SECTION] Drawing
// [SECTION] Item places for scripted tests

#include "panel/panel_layout.h"

#include "evaluation/outcome.h"
#include "optics/live_variables.h"
#include "panel/bench_list.h"
#include "panel/camera_list.h"
#include "panel/checks_section.h"
#include "panel/guide_section.h"
#include "panel/hover_tip.h"
#include "panel/gui_context.h"
#include "panel/control_panel.h"
#include "panel/panel_callbacks.h"
#include "panel/table_section.h"
#include "platform/debug_output.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"
#include "voice/voice_advice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <imgui.h>

//-----------------------------------------------------------------------------
// [SECTION] Live variables and controls
//-----------------------------------------------------------------------------

int ol1NA = 25;
// In hundredths, like ol1NA: onObjectiveNA divides by 100, so 25 becomes 0.25 in objectiveNA.
int ol2NA = 25;
int cl1FocalLength = 80;
int cl2FocalLength = 110;
int cl3FocalLength = 90;
// One string for all text fields: drawTextField stores the finished edit here and queues
// onPanelText, which prints it after the frame.
std::string panelText;

// Holds the untranslated label. switchLaser replaces it with another untranslated one, and
// drawButton translates whichever it finds.
Button laserButton = {N_("Laser OFF")};
// The write tables of the callbacks address these fields by index, so their order matters: index 2
// receives the reference incidence.
TextField denisyukReadouts[3] = {
    {N_("optical path length [mm]  :"), ""},
    {N_("beam caliber [mm]          :"), ""},
    {N_("refence angle [degrees]  :"), ""},
};
// Fresnel and Transfer share one write table, so indices 0 to 5 must mean the same in both arrays.
// The incidence goes to index 3, and index 2 shows 0.
TextField fresnelReadouts[6] = {
    {N_("optical path length [mm]    : "), ""},
    {N_("beam caliber [mm]            : "), ""},
    {N_("reference angle [degrees] : "), ""},
    {N_("objective angle [degrees] : "), ""},
    {N_("beam ratio [Obj:Ref]          = 1:"), ""},
    {N_("light power [uW/cm2]        : "), ""},
};
TextField transferReadouts[7] = {
    {N_("optical path length [mm]           : "), ""},
    {N_("beam caliber [mm]                   : "), ""},
    {N_("reference angle [degrees]        : "), ""},
    {N_("illumination angle [degrees]      : "), ""},
    {N_("beam ratio [Obj:Ref]                 = 1:"), ""},
    {N_("light power [uW/cm2]               : "), ""},
    {N_("brewster's difference [degrees] : "), ""},   // never written
};
// This text is the only store of the recommended exposure; recommendedExposure parses it anew at
// each call.
TextField exposureField = {N_("exposure[uJ/cm2]: "), "80"};

namespace {

// Limits, speeds and values come from the table at build.
IntSpinner ol1Spinner = {&ol1NA, 0, 0, 0.0f, {}};
// The variable's address is fixed here, but both limits are 0 until resetControlPanel runs, and a
// value set before that would be clamped to 0.
IntSpinner ol2Spinner = {&ol2NA, 0, 0, 0.0f, {}};
IntSpinner cl1Spinner = {&cl1FocalLength, 0, 0, 0.0f, {}};
IntSpinner cl2Spinner = {&cl2FocalLength, 0, 0, 0.0f, {}};
IntSpinner cl3Spinner = {&cl3FocalLength, 0, 0, 0.0f, {}};

// The position is the value of hologramMethod and also the index into the callbacks' read-out
// table: 0 Denisyuk, 1 Fresnel, 2 Transfer.
const char *const METHOD_ITEMS[] = {N_("Denisyuk Hologram"), N_("Fresnel Hologram"), N_("Transfer Hologram")};
// One further along than METHOD_ITEMS because "None" takes 0: Fresnel is 2 here and 1 there.
const char *const OPTICAL_MODEL_ITEMS[] = {N_("None"), N_("Denisyuk Hologram"), N_("Fresnel Hologram"), N_("Transfer Hologram")};
const char *const LASER_COLOR_ITEMS[] = {N_("Red"), N_("Green"), N_("Blue")};

//-----------------------------------------------------------------------------
// [SECTION] The control table
//-----------------------------------------------------------------------------

enum ControlKind {
    CONTROL_SPINNER,
    CONTROL_SEPARATOR,
    CONTROL_RADIO_PANEL,   // an embossed panel holding one radio group
    CONTROL_BUTTON,
    CONTROL_ROLLOUT,       // closed at start, holds read-out fields
    CONTROL_STATIC_TEXT,
    CONTROL_TEXT_FIELD,
    CONTROL_LISTBOX
};

// One row of the column. The kind decides which members count; the rest stay null or 0. The
// pointers refer to variables and arrays that outlive the table, and the row owns none of them.
struct PanelControl {
    ControlKind kind;
    // Untranslated: panelShownText compares it and the item log prints it, so it must not depend
    // on the window's language. It is translated where it is measured or drawn.
    const char *label;
    // Handed to the callback and not unique in the table; the row's place, not this id, keeps the
    // ImGui items apart.
    int id;
    void (*callback)(int id);
    IntSpinner *spinner;         // spinner: its state
    int minValue, maxValue;      // spinner limits
    float speed;                 // spinner speed
    int startValue;              // spinner value, set after the limits
    int *value;                  // radio group / listbox live variable
    const char *const *items;    // radio buttons / listbox items
    int itemCount;
    TextField *fields;           // rollout read-outs / the text field
    int fieldCount;
    Button *button;              // a button whose label changes
    const char *tip;             // what it does, unit and range, its key: the tooltip
};

// The empty braces set every member to null or 0. Later code relies on that: it tests button,
// callback and tip for null instead of looking at the kind.
constexpr PanelControl control(ControlKind kind, const char *label, int id = -1, void (*callback)(int) = nullptr)
{
    PanelControl c{};
    c.kind = kind;
    c.label = label;
    c.id = id;
    c.callback = callback;
    return c;
}

// The control with its tooltip.
constexpr PanelControl tip(PanelControl c, const char *text)
{
    c.tip = text;
    return c;
}

constexpr PanelControl spinner(const char *label, int id, void (*callback)(int), IntSpinner *state, int minValue,
                               int maxValue, float speed, int startValue)
{
    PanelControl c = control(CONTROL_SPINNER, label, id, callback);
    c.spinner = state;
    c.minValue = minValue;
    c.maxValue = maxValue;
    c.speed = speed;
    c.startValue = startValue;
    return c;
}

constexpr PanelControl separator()
{
    return control(CONTROL_SEPARATOR, "");
}

constexpr PanelControl radioPanel(const char *label, int id, void (*callback)(int), int *value,
                                  const char *const *items, int itemCount)
{
    PanelControl c = control(CONTROL_RADIO_PANEL, label, id, callback);
    c.value = value;
    c.items = items;
    c.itemCount = itemCount;
    return c;
}

// With a state, the button shows the state's name, and label is just the name it starts with and
// is looked up by. Without one, label is what it shows.
constexpr PanelControl button(const char *label, int id, void (*callback)(int), Button *state = nullptr)
{
    PanelControl c = control(CONTROL_BUTTON, label, id, callback);
    c.button = state;
    return c;
}

// The row's callback serves all its fields: leaving any of them after an edit echoes that field's
// text.
constexpr PanelControl rollout(const char *label, TextField *fields, int fieldCount)
{
    PanelControl c = control(CONTROL_ROLLOUT, label, -1, onPanelText);
    c.fields = fields;
    c.fieldCount = fieldCount;
    return c;
}

constexpr PanelControl textField(const char *label, TextField *field)
{
    PanelControl c = control(CONTROL_TEXT_FIELD, label, -1, onPanelText);
    c.fields = field;
    c.fieldCount = 1;
    return c;
}

// No callback: a choice shows in the live variable and in the changed result of the frame.
constexpr PanelControl listbox(const char *label, int *value, const char *const *items, int itemCount)
{
    PanelControl c = control(CONTROL_LISTBOX, label);
    c.value = value;
    c.items = items;
    c.itemCount = itemCount;
    return c;
}

// Top to bottom. Two focal-length spinners share id 4. The labels are the
// table's; the tooltips say what they mean.
const PanelControl CONTROLS[] = {
    tip(spinner(N_("OL1NA = 0."), 1, onObjectiveNA, &ol1Spinner, 10, 50, 1.0f, 25),
        N_("Numerical aperture of objective lens 1, in hundredths: 25 is NA 0.25 (10 to 50, the arrows step 1). "
           "It sets how wide the lens spreads the beam.")),
    tip(spinner(N_("OL2NA = 0."), 2, onObjectiveNA, &ol2Spinner, 10, 50, 1.0f, 25),
        N_("Numerical aperture of objective lens 2, in hundredths: 25 is NA 0.25 (10 to 50, the arrows step 1).")),
    separator(),
    tip(spinner(N_("CL1FocalLenght[mm] : "), 3, onCollimatorFocalLength, &cl1Spinner, 10, 300, 5.0f, 80),
        N_("Focal length of collimator lens 1 in mm (10 to 300, the arrows step 5).")),
    tip(spinner(N_("CL2FocalLenght[mm] : "), 4, onCollimatorFocalLength, &cl2Spinner, 10, 300, 5.0f, 110),
        N_("Focal length of collimator lens 2 in mm (10 to 300, the arrows step 5).")),
    tip(spinner(N_("CL3FocalLenght[mm] : "), 4, onCollimatorFocalLength, &cl3Spinner, 10, 300, 5.0f, 90),
        N_("Focal length of collimator lens 3 in mm (10 to 300, the arrows step 5).")),
    separator(),
    tip(radioPanel(N_("Hologram Method"), -1, onHologramMethod, &hologramMethod, METHOD_ITEMS, 3),
        N_("The hologram the bench is judged for: the Checks below follow it, and a choice plays its voice "
           "introduction.")),
    tip(button(N_("Voice Advice"), 0, onVoiceAdviceButton),
        N_("One spoken sentence of advice on a Denisyuk set-up, captioned over the video.")),
    separator(),
    tip(button(N_("Shooting Decision"), 2, onPanelControl),
        N_("Writes the last evaluation's figures into the method's read-outs below.")),
    tip(rollout(N_("Denisyuk Hologram"), denisyukReadouts, 3),
        N_("Read-outs of the Denisyuk set-up, filled by \"Shooting Decision\".")),
    tip(rollout(N_("Fresnel Hologram"), fresnelReadouts, 6),
        N_("Read-outs of the Fresnel set-up, filled by \"Shooting Decision\".")),
    tip(rollout(N_("Transfer Hologram"), transferReadouts, 7),
        N_("Read-outs of the Transfer set-up, filled by \"Shooting Decision\".")),
    separator(),
    tip(button(N_("Shatter On"), 1, onPanelControl),
        N_("Shatter On: opens the shutter. The window asks for the exposure time in seconds (it suggests the time "
           "that gives the exposure below), then exposes the plate. Key s does not do this.")),
    separator(),
    tip(button(N_("Laser OFF"), 3, onPanelControl, &laserButton),
        N_("Switches the laser on or off: while it is on, the beams are traced and drawn and the checks measure.")),
    separator(),
    control(CONTROL_STATIC_TEXT, N_("Sensitive material")),
    tip(textField(N_("exposure[uJ/cm2]: "), &exposureField),
        N_("The exposure the plate's material needs, in microjoules per square centimetre (80 at start): the "
           "exposure's suggested time and verdict use it.")),
    separator(),
    tip(listbox(N_("Optical Model"), &opticalModel, OPTICAL_MODEL_ITEMS, 4),
        N_("Lays out a method's reference bench from the layout file in place of the tracked markers (keys 1, 2, 3); "
           "\"None\" or key r goes back to the markers.")),
    separator(),
    tip(listbox(N_("Laser Color"), &laserColor, LASER_COLOR_ITEMS, 3),
        N_("The laser's colour: red, green or blue light (its wavelength and coherence length).")),
    separator(),
    tip(button(N_("GUI Hide"), 4, onPanelControl), N_("Hides this panel (as key x); key z shows it again.")),
    separator(),
    tip(button(N_("Exit"), 0, onPanelExit), N_("Ends the trainer (as Esc).")),
};
const int CONTROL_COUNT = static_cast<int>(sizeof CONTROLS / sizeof CONTROLS[0]);

// The text field the exposure shows at start.
const int EXPOSURE_START_VALUE = 80;

bool gAdditionsOpen = false;   // as the last frame drew them

// Where the Checks section (with its Safety slot) ended in the column, in
// the column's pixels at the scale it was drawn at; 0 before the first frame.
float gChecksBottom = 0.0f;
// The scale that goes with gChecksBottom; 0 marks that no frame has been drawn, which
// panelChecksBottom tests.
int gChecksBottomScale = 0;
bool gChecksIntoView = false;  // asked: scroll the column so that they show

// Callbacks fired during the current frame.
PanelCall gCalls[MAX_PANEL_CALLS];
// Entries of gCalls in use; takePanelCalls sets it back to 0.
int gCallCount = 0;
bool gTextFieldActive = false;

// Queues the call instead of making it, so that a callback which renames a button or hides the
// panel cannot act between two rows of a frame being drawn. A null callback adds nothing, and
// calls beyond MAX_PANEL_CALLS are dropped.
void fire(void (*callback)(int), int id)
{
    if (callback && gCallCount < MAX_PANEL_CALLS)
        gCalls[gCallCount++] = {callback, id};
}

//-----------------------------------------------------------------------------
// [SECTION] Sizes
//-----------------------------------------------------------------------------

const float SPINNER_FIELD_WIDTH = 48.0f;  // px at 100 %: a focal length in mm
const float READOUT_FIELD_WIDTH = 64.0f;  // px at 100 %: a readout's number
const float PANEL_INDENT = 10.0f;         // radio group and rollout contents

// The width of a text as the window shows it, in its language.
float textWidth(const ImFont *font, const char *text)
{
    // Takes the font as an argument and asks it directly, so that the size does not depend on
    // which font a window has pushed.
    return font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, _(text)).x;
}

float itemsWidth(const ImFont *font, const PanelControl &c)
{
    float width = 0.0f;
    for (int i = 0; i < c.itemCount; ++i)
        width = std::max(width, textWidth(font, c.items[i]));
    return width;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Start values
//-----------------------------------------------------------------------------

// The build's first steps: each spinner gets its limits, then its value.
void resetControlPanel()
{
    for (const PanelControl &c : CONTROLS) {
        if (c.kind == CONTROL_SPINNER) {
            c.spinner->m_speed = c.speed;
            // On the first run the old limits are 0 and 0: setting the value first would store 0
            // where the table says 80.
            spinnerSetLimits(*c.spinner, c.minValue, c.maxValue);
            // This writes the live variable but fires no callback, so the arrays that
            // onObjectiveNA and onCollimatorFocalLength fill are not touched here.
            spinnerSetIntVal(*c.spinner, c.startValue);
        } else if (c.kind == CONTROL_ROLLOUT) {
            for (int i = 0; i < c.fieldCount; ++i)
                textFieldSetText(c.fields[i], "");
        } else if (c.button) {
            // The laser button is the one row with a state; the others have nothing to put back.
            buttonSetName(*c.button, c.label);
        }
    }
    // The loop passes over the exposure field, which is neither a spinner nor a rollout and has no
    // button.
    textFieldSetIntVal(exposureField, EXPOSURE_START_VALUE);
    panelText.clear();
    resetChecksSection();
    resetGuideSection();
    resetTableSection();
    // Calls still waiting from an earlier frame are dropped, not run against the fresh values.
    gCallCount = 0;
    gTextFieldActive = false;
    gAdditionsOpen = false;
    gChecksBottom = 0.0f;
    gChecksBottomScale = 0;
    gChecksIntoView = false;
}

// The widest row decides, measured in the window's language and at the current scale. Each case
// adds up what its draw function lays side by side, so a change to a row's layout there needs the
// same change here.
float panelContentWidth(const ImFont *font)
{
    const ImGuiStyle &style = ImGui::GetStyle();
    // With a 13 px font and 2 px of padding above and below, an arrow is 17 px square. A spinner
    // row with gaps of 8 px then needs its label plus 8 + 48 + 2 * 25 = 106 px at 100 %.
    const float frame = font->FontSize + style.FramePadding.y * 2.0f;   // square arrow buttons
    const float gap = style.ItemSpacing.x;
    float width = 0.0f;
    for (const PanelControl &c : CONTROLS) {
        float row = 0.0f;
        switch (c.kind) {
        case CONTROL_SPINNER:
            row = textWidth(font, c.label) + gap + scaledPixels(SPINNER_FIELD_WIDTH) + 2.0f * (gap + frame);
            break;
        case CONTROL_RADIO_PANEL:
            row = scaledPixels(PANEL_INDENT) + frame + gap + itemsWidth(font, c);
            break;
        case CONTROL_ROLLOUT:
            // Closed rollouts count as well, so opening one does not ask for a wider column.
            for (int i = 0; i < c.fieldCount; ++i)
                row = std::max(row, scaledPixels(PANEL_INDENT) + textWidth(font, c.fields[i].m_label) + gap + scaledPixels(READOUT_FIELD_WIDTH));
            break;
        case CONTROL_TEXT_FIELD:
            row = textWidth(font, c.label) + gap + scaledPixels(READOUT_FIELD_WIDTH);
            break;
        case CONTROL_LISTBOX:
            // The last frame term is the arrow square at the combo's right end.
            row = textWidth(font, c.label) + gap + itemsWidth(font, c) + style.FramePadding.x * 2.0f + frame;
            break;
        default:
            // Separators come here too; their empty label leaves just the padding, which does not
            // decide the width.
            row = textWidth(font, c.label) + style.FramePadding.x * 2.0f;
            break;
        }
        width = std::max(width, row);
    }
    // Room for the scrollbar is kept even while none shows, so that rows are not narrowed when a
    // section opens. Rounding up avoids losing part of a pixel.
    return std::ceil(width + style.WindowPadding.x * 2.0f + style.ScrollbarSize);
}

//-----------------------------------------------------------------------------
// [SECTION] Drawing
//-----------------------------------------------------------------------------

namespace {

// Declared ahead because the draw functions below call them, while their bodies stand with the
// place lists at the end.
void noteItem(const char *kind, const char *name);
void noteRect(const char *kind, const char *name, ImVec2 min, ImVec2 max);

void tipOf(const PanelControl &c)
{
    hoverTip(c.tip ? _(c.tip) : nullptr);
}

// The item of a radio group or listbox its live variable names; a value
// outside the items (set by other code) shows none.
const char *chosenItem(const PanelControl &c)
{
    // The live variable indexes the items, so its range is tested first: with three items, -1 and
    // 3 both give an empty text.
    return (*c.value >= 0 && *c.value < c.itemCount) ? c.items[*c.value] : "";
}

// Label on the left, as the NA spinners need ("OL1NA = 0." then 25). With
// a column (> 0) the field starts there, so that the fields of a group line
// up whatever their translated labels' widths; the English labels are padded
// with spaces for that and follow on directly.
void rowLabel(const char *label, float column = 0.0f)
{
    // Lowers the label by the frame's padding so that its text lines up with the text inside the
    // field beside it.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(_(label));
    if (column > 0.0f)
        ImGui::SameLine(column);
    else
        ImGui::SameLine();
}

// Where the fields of a translated group start: after its widest label.
float fieldColumn(const TextField *fields, int count)
{
    // A column of 0 makes rowLabel put the field straight after its label.
    if (!translating())
        return 0.0f;
    const ImFont *font = ImGui::GetFont();
    float widest = 0.0f;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, textWidth(font, fields[i].m_label));
    // The cursor's x already contains the indent, so this has to be called after Indent, as
    // drawRollout does.
    return ImGui::GetCursorPosX() + widest + ImGui::GetStyle().ItemSpacing.x;
}

bool drawSpinner(const PanelControl &c)
{
    IntSpinner &s = *c.spinner;
    bool changed = false;
    rowLabel(c.label);
    ImGui::SetNextItemWidth(scaledPixels(SPINNER_FIELD_WIDTH));
    // Typing changes the spinner's text in place; the live variable keeps its old value until the
    // field is left.
    ImGui::InputText("##value", s.m_text, sizeof s.m_text, ImGuiInputTextFlags_CharsDecimal);
    if (ImGui::IsItemActive())
        gTextFieldActive = true;
    noteItem("spinner", c.label);
    tipOf(c);
    // This asks about the last item submitted, so it must stay ahead of the arrow buttons. For
    // OL1NA, "99" becomes 50, while "2.5" is no whole number and puts the old value back. The
    // callback fires in both cases.
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        spinnerSetText(s, s.m_text);
        changed = true;
    }
    // A held arrow keeps stepping. The matching pop is needed, or the buttons of the rows below
    // would repeat too.
    ImGui::PushButtonRepeat(true);
    ImGui::SameLine();
    if (ImGui::ArrowButton("##up", ImGuiDir_Up)) {
        // The step is clamped: a focal length of 298 with speed 5 stops at 300, not 303.
        spinnerStep(s, 1);
        changed = true;
    }
    noteItem("spinner up", c.label);
    tipOf(c);
    ImGui::SameLine();
    if (ImGui::ArrowButton("##down", ImGuiDir_Down)) {
        spinnerStep(s, -1);
        changed = true;
    }
    noteItem("spinner down", c.label);
    tipOf(c);
    ImGui::PopButtonRepeat();
    // One call for the row, even if the field and an arrow both changed it in this frame.
    if (changed)
        fire(c.callback, c.id);
    return changed;
}

bool drawRadioPanel(const PanelControl &c)
{
    bool changed = false;
    ImDrawList *drawList = ImGui::GetWindowDrawList();
    drawList->ChannelsSplit(2);   // the frame goes behind the buttons
    drawList->ChannelsSetCurrent(1);
    ImGui::BeginGroup();
    ImGui::TextUnformatted(_(c.label));
    ImGui::Indent(scaledPixels(PANEL_INDENT));
    for (int i = 0; i < c.itemCount; ++i) {
        // A click on the button already chosen counts too and fires the callback again. The value
        // is written at once, so the queued callback reads the new choice.
        if (ImGui::RadioButton(_(c.items[i]), *c.value == i)) {
            *c.value = i;
            fire(c.callback, c.id);
            changed = true;
        }
        noteItem("radio", c.items[i]);
    }
    ImGui::Unindent(scaledPixels(PANEL_INDENT));
    // Closing the group turns the title and the buttons into one item, so the tooltip and the
    // rectangle below cover all of them.
    ImGui::EndGroup();
    tipOf(c);
    // The frame's size is known only after the buttons are laid out. Merging paints channel 0
    // before channel 1, so the frame drawn last still lies underneath.
    drawList->ChannelsSetCurrent(0);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 max = ImGui::GetItemRectMax();
    // Stretches the frame to the column's right edge instead of the longest label. The content
    // region counts from the window, the draw list from the screen, hence the added window
    // position.
    max.x = ImGui::GetWindowContentRegionMax().x + ImGui::GetWindowPos().x;
    drawList->AddRect(ImVec2(min.x - pad.x, min.y - pad.y), ImVec2(max.x - 1.0f, max.y + pad.y),
                      ImGui::GetColorU32(ImGuiCol_Border));
    drawList->ChannelsMerge();
    ImGui::Dummy(ImVec2(0.0f, pad.y));   // room for the frame's lower edge
    return changed;
}

bool drawButton(const PanelControl &c)
{
    // "###" keeps the id when a label changes ("Laser OFF" / "Laser ON").
    const char *name = c.button ? c.button->m_name : c.label;
    char label[256];
    // The fixed id is the same for each button; the row number pushed by drawPanelControls tells
    // them apart.
    std::snprintf(label, sizeof label, "%s###button", _(name));
    bool pressed = ImGui::Button(label, ImVec2(-1.0f, 0.0f));
    // Noted under the name it shows, so the laser button's place appears as "Laser ON" or "Laser
    // OFF" depending on its state.
    noteItem("button", name);
    tipOf(c);
    if (pressed)
        fire(c.callback, c.id);
    return pressed;
}

// A text field of the text kind: the trainee's edit goes to panelText and
// to the callback when the field is left or Enter is pressed.
bool drawTextField(const PanelControl &c, TextField &field, const char *label, float column = 0.0f)
{
    rowLabel(label, column);
    ImGui::SetNextItemWidth(scaledPixels(READOUT_FIELD_WIDTH));
    // The fields of a rollout share one row id and the same "##text", so the field's address has
    // to tell them apart.
    ImGui::PushID(&field);
    ImGui::InputText("##text", field.m_text, sizeof field.m_text);
    ImGui::PopID();
    if (ImGui::IsItemActive())
        gTextFieldActive = true;
    noteItem("field", label);
    tipOf(c);
    // True in the one frame in which an edited field loses the focus; leaving it unchanged fires
    // nothing.
    if (!ImGui::IsItemDeactivatedAfterEdit())
        return false;
    panelText = field.m_text;
    fire(c.callback, c.id);
    return true;
}

bool drawRollout(const PanelControl &c)
{
    char header[256];
    // What follows "###" is the untranslated label, so the open or closed state does not hang on
    // the language.
    std::snprintf(header, sizeof header, "%s###%s", _(c.label), c.label);
    bool open = ImGui::CollapsingHeader(header);
    noteItem("rollout", c.label);
    tipOf(c);
    if (!open)
        return false;
    bool changed = false;
    ImGui::Indent(scaledPixels(PANEL_INDENT));
    const float column = fieldColumn(c.fields, c.fieldCount);
    // The |= makes the call each time. Written as changed || drawTextField, an edit in one field
    // would leave the fields after it undrawn for that frame.
    for (int i = 0; i < c.fieldCount; ++i)
        changed |= drawTextField(c, c.fields[i], c.fields[i].m_label, column);
    ImGui::Unindent(scaledPixels(PANEL_INDENT));
    return changed;
}

bool drawListbox(const PanelControl &c)
{
    bool changed = false;
    rowLabel(c.label);
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo("##list", _(chosenItem(c)))) {
        for (int i = 0; i < c.itemCount; ++i) {
            // Choosing the current item again also reports a change.
            if (ImGui::Selectable(_(c.items[i]), *c.value == i)) {
                *c.value = i;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    noteItem("listbox", c.label);
    tipOf(c);
    return changed;
}

// What came beyond the table: the video source, the bench and the guide
// switches, closed at start so that the table and the Checks fit the window.
const char *const ADDITIONS_HEADER = N_("Camera, bench and guides");

bool drawAdditions()
{
    char header[256];
    std::snprintf(header, sizeof header, "%s###additions", _(ADDITIONS_HEADER));
    const bool open = ImGui::CollapsingHeader(header);
    noteItem("header", ADDITIONS_HEADER);
    hoverTip(_("The video source, the bench the virtual camera films, and the guide switches."));
    // True only in the frame in which the header goes from closed to open; scrolling on every open
    // frame would hold the column in place against the user.
    const bool opened = open && !gAdditionsOpen;
    gAdditionsOpen = open;
    if (!open)
        return false;
    bool changed = drawCameraList();
    // The call stands before the ||, so the section is drawn even if an earlier one already
    // changed.
    changed = drawBenchList() || changed;
    changed = drawGuideSwitches() || changed;
    // They open below the window's bottom at the default size: bring them in.
    if (opened)
        ImGui::SetScrollHereY(1.0f);
    // The virtual table's header comes last, below what opening brings in, so
    // the column above stays where it always opened.
    changed = drawTableSection() || changed;
    return changed;
}

// Draws the whole column and returns whether a control changed in this frame. The loop takes the
// table in order; the Checks follow it, then the additions.
bool drawPanelControls()
{
    // Cleared before any row is drawn, then raised by whichever field is being edited, including
    // fields of other sections through panelNoteTextFieldActive.
    gTextFieldActive = false;
    bool changed = false;
    for (int row = 0; row < CONTROL_COUNT; ++row) {
        const PanelControl &c = CONTROLS[row];
        // Rows reuse inner ids such as "##value" and "##list", so the row number makes them
        // unique. Inserting a row shifts the ids of all rows after it.
        ImGui::PushID(row);
        switch (c.kind) {
        case CONTROL_SPINNER:
            changed |= drawSpinner(c);
            break;
        case CONTROL_SEPARATOR:
            ImGui::Separator();
            break;
        case CONTROL_RADIO_PANEL:
            changed |= drawRadioPanel(c);
            break;
        case CONTROL_BUTTON:
            changed |= drawButton(c);
            break;
        case CONTROL_ROLLOUT:
            changed |= drawRollout(c);
            break;
        case CONTROL_STATIC_TEXT:
            ImGui::TextUnformatted(_(c.label));
            break;
        case CONTROL_TEXT_FIELD:
            changed |= drawTextField(c, *c.fields, c.label);
            break;
        case CONTROL_LISTBOX:
            changed |= drawListbox(c);
            break;
        }
        ImGui::PopID();
    }
    drawChecksSection();
    drawStrayWarnings();
    // The cursor's y includes the scrolled distance, so the result is a depth in the column and
    // does not change as the user scrolls.
    gChecksBottom = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
    gChecksBottomScale = gUiScale;
    if (gChecksIntoView) {
        // Aligns the place reached so far with the window's bottom edge, which is why it must come
        // before the additions are drawn. The request is then used up.
        ImGui::SetScrollHereY(1.0f);
        gChecksIntoView = false;
    }
    changed |= drawAdditions();
    return changed;
}

}  // namespace

namespace {

// panelContentWidth reads the window padding and the frame padding back from the style, so
// changing them here also changes the column's width.
void tightenPanelStyle(ImGuiStyle &style)
{
    style.FramePadding.y = 2.0f;
    style.ItemSpacing.y = 2.0f;
    style.WindowPadding = ImVec2(6.0f, 6.0f);
}

const GuiLook PANEL_LOOK = {FONT_LATIN, tightenPanelStyle};

}  // namespace

ImGuiContext *createPanelContext()
{
    return createImGuiContext(PANEL_LOOK);
}

// Needs the panel's ImGui context to be current, with a frame begun. The window is pinned to the
// origin at the given size in each call; the position and size apply just to the Begin that
// follows.
bool drawPanelWindow(float width, float height)
{
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::Begin("##controlPanel", nullptr, flags);
    bool changed = drawPanelControls();
    ImGui::End();
    return changed;
}

// Lets the sections drawn from other files use the same queue, so their callbacks also wait until
// the frame is drawn.
void panelFire(void (*callback)(int id), int id)
{
    fire(callback, id);
}

void panelNoteItem(const char *kind, const char *name)
{
    noteItem(kind, name);
}

// The rectangle is given by two corners, not by a corner and a size; noteRect works out the size.
void panelNoteRect(const char *kind, const char *name, float x0, float y0, float x1, float y1)
{
    noteRect(kind, name, ImVec2(x0, y0), ImVec2(x1, y1));
}

// calls must have room for MAX_PANEL_CALLS entries. The queue is emptied before the caller runs
// anything, so no call is handed out twice, and one queued meanwhile waits for the next take.
int takePanelCalls(PanelCall *calls)
{
    int count = gCallCount;
    std::copy(gCalls, gCalls + count, calls);
    gCallCount = 0;
    return count;
}

int panelChecksBottom()
{
    if (gChecksBottomScale <= 0)
        return 0;
    // After a change of scale the last measurement is converted until a new frame replaces it: 700
    // px drawn at scale 100 give 1050 at 150.
    return static_cast<int>(std::ceil(gChecksBottom * gUiScale / gChecksBottomScale));
}

void bringChecksIntoView()
{
    // Just a request: the next drawPanelControls carries it out once it knows where the Checks
    // end.
    gChecksIntoView = true;
}

// Returns the untranslated name, and an empty text for a method outside 0 to 2; it never returns
// null.
const char *hologramMethodName(int method)
{
    return method >= 0 && method < 3 ? METHOD_ITEMS[method] : "";
}

double recommendedExposure()
{
    char *end = nullptr;
    const double value = std::strtod(exposureField.m_text, &end);
    // strtod reads the leading number and the rest is ignored, so "80 uJ" gives 80. An empty text,
    // "abc", "0", "-5", "inf" and a number too large for a double all fall back to the default.
    const bool number = end != exposureField.m_text && std::isfinite(value) && value > 0;
    return number ? value : DEFAULT_RECOMMENDED_EXPOSURE;
}

void panelNoteTextFieldActive()
{
    gTextFieldActive = true;
}

bool panelTextFieldActive()
{
    // Speaks of the last frame drawn, since the flag is rebuilt in each one.
    return gTextFieldActive;
}

// Looks a row up by its table label, not by what it shows: "Laser OFF" finds the laser button even
// while it reads "Laser ON". The first match wins, so "Denisyuk Hologram" meets the rollout and
// gives an empty text.
const char *panelShownText(const char *label)
{
    for (const PanelControl &c : CONTROLS) {
        if (std::strcmp(c.label, label) != 0)
            continue;
        switch (c.kind) {
        case CONTROL_SPINNER:
            return c.spinner->m_text;
        case CONTROL_BUTTON:
            return c.button ? c.button->m_name : c.label;
        case CONTROL_TEXT_FIELD:
            return c.fields->m_text;
        case CONTROL_RADIO_PANEL:
        case CONTROL_LISTBOX:
            return chosenItem(c);
        default:
            return "";
        }
    }
    return "";
}

//-----------------------------------------------------------------------------
// [SECTION] Item places for scripted tests
//-----------------------------------------------------------------------------

namespace {

struct ItemPlace {
    const char *kind;
    char name[BUTTON_NAME_SIZE + 16];   // a copy: the laser button's name changes
    int x, y, w, h;
};
// The table, the Checks, the additions and a full parts tray (20 parts).
const int MAX_ITEM_PLACES = 128;

// Two lists, so that a frame's places can be compared with those last written and the log stays
// quiet while nothing moves.
ItemPlace gPlaces[MAX_ITEM_PLACES];     // this frame
ItemPlace gLogged[MAX_ITEM_PLACES];     // as last written
int gPlaceCount = 0;
int gLoggedCount = 0;
int gLoggedOffset = -1;

void noteRect(const char *kind, const char *name, ImVec2 min, ImVec2 max)
{
    // A full list ignores further items, which then can be neither logged nor found.
    if (gPlaceCount == MAX_ITEM_PLACES)
        return;
    ItemPlace &p = gPlaces[gPlaceCount++];
    // The pointer is kept and read again in later frames through gLogged, so kind must be a text
    // that lives on, such as a literal; the name is copied.
    p.kind = kind;
    std::snprintf(p.name, sizeof p.name, "%s", name);
    p.x = static_cast<int>(min.x);
    p.y = static_cast<int>(min.y);
    // The size is cut from the unrounded difference: from 10.6 to 20.4 gives x 10 and width 9.
    p.w = static_cast<int>(max.x - min.x);
    p.h = static_cast<int>(max.y - min.y);
}

void noteItem(const char *kind, const char *name)
{
    noteRect(kind, name, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
}

bool samePlace(const ItemPlace &a, const ItemPlace &b)
{
    return std::strcmp(a.kind, b.kind) == 0 && std::strcmp(a.name, b.name) == 0 && a.x == b.x && a.y == b.y &&
           a.w == b.w && a.h == b.h;
}

}  // namespace

// Answers from the list last written, so it needs a logPanelItemPlaces after the frame. The x is
// the column's own, without the offset the log adds. When nothing matches, the outputs are left as
// they were.
bool panelItemPlace(const char *kind, const char *name, int *x, int *y, int *w, int *h)
{
    for (int i = 0; i < gLoggedCount; ++i) {
        const ItemPlace &p = gLogged[i];
        if (std::strcmp(p.kind, kind) == 0 && std::strcmp(p.name, name) == 0) {
            *x = p.x;
            *y = p.y;
            *w = p.w;
            *h = p.h;
            return true;
        }
    }
    return false;
}

// Closes a frame's collection: writes the whole list if anything differs from the last one
// written, then empties it.
void logPanelItemPlaces(int offsetX)
{
    bool moved = gPlaceCount != gLoggedCount || offsetX != gLoggedOffset;
    // Reached only with equal counts, so the same index is valid in both lists.
    for (int i = 0; !moved && i < gPlaceCount; ++i)
        moved = !samePlace(gPlaces[i], gLogged[i]);
    if (moved) {
        for (int i = 0; i < gPlaceCount; ++i) {
            const ItemPlace &p = gPlaces[i];
            debugPrint("panel %s \"%s\" at (%d, %d) size (%d, %d)\n", p.kind, p.name, p.x + offsetX, p.y, p.w, p.h);
        }
        std::copy(gPlaces, gPlaces + gPlaceCount, gLogged);
        gLoggedCount = gPlaceCount;
        gLoggedOffset = offsetX;
    }
    // Emptied even when nothing moved; otherwise the next frame's items would be added behind this
    // one's.
    gPlaceCount = 0;
}
