// The panel's column driven frame by frame through a real Dear ImGui context
// without a display: GLUT events go through the input queue, controls are
// found where the frame drew them.

#include "video/scene_list.h"
#include "video/video.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "panel/control_panel.h"
#include "panel/gui_context.h"
#include "panel/input_queue.h"
#include "panel/panel_layout.h"
#include "voice/voice_advice.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_opengl2.h>
#include <string>

namespace {

// Also the limit that the bench list test measures the column against.
const float PANEL_HEIGHT = 530.0f;
const unsigned char CTRL_A = 1;   // GLUT's character for Ctrl+A
const unsigned char ENTER = 13;

// Ctrl+A as X delivers it from a quick typist (or xdotool): Ctrl is let go
// before the letter, whose release then comes as a plain 'a'.
void queueSelectAll(ImGuiGlutInput &input)
{
    // The press arrives as code 1 and the release as 'a', so the queue has to match the two
    // itself, or code 1 would stay down.
    inputSpecialKey(input, GLUT_KEY_CTRL_L, true, 0);
    inputKey(input, CTRL_A, true, GLUT_ACTIVE_CTRL);
    inputSpecialKey(input, GLUT_KEY_CTRL_L, false, GLUT_ACTIVE_CTRL);
    inputKey(input, 'a', false, 0);
}

// Holds one ImGui context per test and plays the panel window's part: events are queued in
// m_input, frame() feeds them in and draws, and controls are then looked up by kind and label
// where the last frame put them.
class PanelFrames : public ::testing::Test {
protected:
    ImGuiContext *m_context = nullptr;
    ImGuiGlutInput m_input = {};

    void SetUp() override
    {
        // The panel's values are globals that outlive a test, so they are reset before the first
        // frame draws them.
        resetLiveVariables();
        resetControlPanel();
        clearHologramSetup();
        m_context = createPanelContext();
        // The width is measured with the context's first font, so the context has to exist by now.
        m_width = panelContentWidth(ImGui::GetIO().Fonts->Fonts[0]);
        // Draws once so that a test's first click() has places to look up.
        frame();
    }

    void TearDown() override
    {
        // The backend is shut down while its context still exists, since it works through the
        // current one.
        ImGui_ImplOpenGL2_Shutdown();   // no GL: no font texture was made
        ImGui::DestroyContext(m_context);
    }

    // One panel frame as the panel window draws it, then its callbacks.
    void frame()
    {
        // Input goes in before NewFrame, which is where ImGui reads the mouse and key state.
        inputApply(m_input);
        ImGuiIO &io = ImGui::GetIO();
        io.DisplaySize = ImVec2(m_width, PANEL_HEIGHT);
        io.DeltaTime = 1.0f / 30.0f;
        ImGui::NewFrame();
        drawPanelWindow(m_width, PANEL_HEIGHT);
        ImGui::Render();
        logPanelItemPlaces(0);
        // Callbacks run after the frame is finished, so what they change is first drawn by the
        // next frame.
        PanelCall calls[MAX_PANEL_CALLS];
        int count = takePanelCalls(calls);
        for (int i = 0; i < count; ++i)
            calls[i].callback(calls[i].id);
    }

    void framesUntilInputIsIn()
    {
        // A frame takes only part of the queue when a button or key changes twice; the bound ends
        // the loop even if the queue never empties.
        for (int i = 0; i < INPUT_QUEUE_SIZE && inputPending(m_input); ++i)
            frame();
        // One frame more, to draw what the callbacks of the last one changed.
        frame();
    }

    // Press and release queued together, as a fast click arrives between frames.
    void click(const char *kind, const char *name)
    {
        // The place is that of the last frame drawn. A failed ASSERT here leaves only click(), and
        // the test itself goes on.
        int x, y, w, h;
        ASSERT_TRUE(panelItemPlace(kind, name, &x, &y, &w, &h)) << kind << " " << name;
        inputMouseMove(m_input, x + w / 2, y + h / 2);
        inputMouseButton(m_input, GLUT_LEFT_BUTTON, GLUT_DOWN, x + w / 2, y + h / 2, 0);
        inputMouseButton(m_input, GLUT_LEFT_BUTTON, GLUT_UP, x + w / 2, y + h / 2, 0);
        framesUntilInputIsIn();
    }

    // Queues both events without drawing, so callers follow it with framesUntilInputIsIn().
    void type(unsigned char key, int modifiers = 0)
    {
        inputKey(m_input, key, true, modifiers);
        inputKey(m_input, key, false, modifiers);
    }

    void typeText(const char *text)
    {
        for (const char *c = text; *c; ++c)
            type(static_cast<unsigned char>(*c));
    }

    // Tells of the last frame only: after a change a new frame has to be drawn before asking.
    bool drawn(const char *kind, const char *name)
    {
        int x, y, w, h;
        return panelItemPlace(kind, name, &x, &y, &w, &h);
    }

private:
    float m_width = 0.0f;
};

TEST_F(PanelFrames, AFastClickOnTheLaserButtonIsNeverLost)
{
    // Controls are found by their label and this one changes with the state, so the second click
    // has to ask for "Laser ON".
    click("button", "Laser OFF");
    EXPECT_TRUE(laserOn);
    EXPECT_TRUE(drawn("button", "Laser ON"));
    click("button", "Laser ON");
    EXPECT_FALSE(laserOn);
    EXPECT_TRUE(drawn("button", "Laser OFF"));
}

TEST_F(PanelFrames, ANumberTypedIntoASpinnerIsClampedAndTakenOnEnter)
{
    click("spinner", "OL1NA = 0.");
    EXPECT_TRUE(panelTextFieldActive());
    // Selecting everything first makes the typed digits replace the old value instead of joining
    // it.
    queueSelectAll(m_input);
    typeText("60");
    framesUntilInputIsIn();
    EXPECT_EQ(ol1NA, 25) << "taken before Enter";
    type(ENTER);
    framesUntilInputIsIn();
    EXPECT_FALSE(panelTextFieldActive());
    // 60 is above the spinner's limit and is taken as 50, which the callback turns into an
    // aperture of 0.50.
    EXPECT_EQ(ol1NA, 50);
    EXPECT_STREQ(panelShownText("OL1NA = 0."), "50");
    EXPECT_DOUBLE_EQ(objectiveNA[0], 0.50);   // the NA callback ran
}

TEST_F(PanelFrames, AClickElsewhereEndsEditingAndTakesTheValue)
{
    click("spinner", "CL1FocalLenght[mm] : ");
    queueSelectAll(m_input);
    typeText("5");
    framesUntilInputIsIn();
    // No Enter here: losing the focus alone has to take the value, and the 5 is raised to the
    // lower limit of 10.
    inputClickOutside(m_input);
    framesUntilInputIsIn();
    EXPECT_FALSE(panelTextFieldActive());
    EXPECT_EQ(cl1FocalLength, 10);
    EXPECT_EQ(collimatorFocalLength[0], 10);
}

TEST_F(PanelFrames, SpinnerArrowsStepByTheSpinnersSpeed)
{
    click("spinner up", "CL2FocalLenght[mm] : ");
    EXPECT_EQ(collimatorFocalLength[1], 115);
    click("spinner down", "OL2NA = 0.");
    // Judged by the value the optics use: a shown 24 is 0.24 there.
    EXPECT_DOUBLE_EQ(objectiveNA[1], 0.24);
}

TEST_F(PanelFrames, RolloutsStartClosedAndOpenOnAClick)
{
    // The field labels differ only in the spaces before the colon, which is what tells the three
    // rollouts apart; they must match the panel's to the character.
    const char *rollouts[] = {"Denisyuk Hologram", "Fresnel Hologram", "Transfer Hologram"};
    const char *firstFields[] = {"optical path length [mm]  :", "optical path length [mm]    : ",
                                 "optical path length [mm]           : "};
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(drawn("field", firstFields[i])) << rollouts[i];
    click("rollout", "Fresnel Hologram");
    EXPECT_FALSE(drawn("field", firstFields[0]));
    EXPECT_TRUE(drawn("field", firstFields[1]));
    EXPECT_FALSE(drawn("field", firstFields[2]));
}

TEST_F(PanelFrames, ShootingDecisionShowsTheEvaluationInTheOpenRollout)
{
    // The readouts are whole numbers: 512 - 500 gives "12", and 2.9 is cut to "2", not rounded to
    // 3.
    hologramSetup.objectPathLength = 512.0;
    hologramSetup.referencePathLength = 500.0;
    hologramSetup.referenceCaliber = 2.9;
    click("rollout", "Denisyuk Hologram");
    click("button", "Shooting Decision");
    EXPECT_STREQ(denisyukReadouts[0].m_text, "12");
    EXPECT_STREQ(denisyukReadouts[1].m_text, "2");
}

TEST_F(PanelFrames, ARadioButtonSetsTheMethodAndPlaysItsIntroduction)
{
    click("radio", "Transfer Hologram");
    EXPECT_EQ(hologramMethod, 2);
    EXPECT_EQ(gVoiceLastCue, VOICE_INTRO_TRANSFER);
}

TEST_F(PanelFrames, EditingAReadoutEchoesItAndKeepsItInPanelText)
{
    click("field", "exposure[uJ/cm2]: ");
    queueSelectAll(m_input);
    typeText("120");
    // Capturing starts after the typing, so the exact comparison below covers just Enter and the
    // frames that follow it; anything else printed there would fail it.
    testing::internal::CaptureStdout();
    type(ENTER);
    framesUntilInputIsIn();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "120\n");
    EXPECT_EQ(panelText, "120");
    EXPECT_STREQ(exposureField.m_text, "120");
}

// h, i and m share their Ctrl codes with Backspace, Tab and Enter.
TEST_F(PanelFrames, LettersOfControlKeysAreTypedAsLetters)
{
    click("field", "exposure[uJ/cm2]: ");
    queueSelectAll(m_input);
    // Taken as control codes these would be 8, 9 and 13: delete, leave the field and confirm.
    typeText("him");
    testing::internal::CaptureStdout();
    type(ENTER);
    framesUntilInputIsIn();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(panelText, "him");
}

TEST(InputQueue, APlainLetterSetsNoControlCode)
{
    // The queue tests need no panel: a bare context is enough, as they look only at the io state
    // that inputApply() writes.
    ImGuiContext *context = ImGui::CreateContext();
    ImGuiIO &io = ImGui::GetIO();
    ImGuiGlutInput input = {};
    inputKey(input, 'm', true, 0);
    inputApply(input);
    EXPECT_TRUE(io.KeysDown[int('m')]);
    EXPECT_FALSE(io.KeysDown[ENTER]) << "Ctrl+M is Enter";
    inputKey(input, 'm', false, 0);
    inputApply(input);
    EXPECT_FALSE(io.KeysDown[int('m')]);
    ImGui::DestroyContext(context);
}

TEST(InputQueue, EachButtonOrKeyChangesOncePerFrame)
{
    ImGuiContext *context = ImGui::CreateContext();
    ImGuiIO &io = ImGui::GetIO();
    ImGuiGlutInput input = {};
    inputMouseButton(input, GLUT_LEFT_BUTTON, GLUT_DOWN, 5, 6, 0);
    inputMouseButton(input, GLUT_RIGHT_BUTTON, GLUT_DOWN, 5, 6, 0);
    inputMouseButton(input, GLUT_LEFT_BUTTON, GLUT_UP, 5, 6, 0);
    inputKey(input, 'a', true, 0);
    // The result is true while events are left for a later frame. Left and right go down together,
    // but the left release would be a second change of the same button.
    EXPECT_TRUE(inputApply(input));   // the left release waits
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_TRUE(io.MouseDown[1]);
    EXPECT_FALSE(inputApply(input));
    EXPECT_FALSE(io.MouseDown[0]);
    EXPECT_TRUE(io.KeysDown[int('a')]);
    EXPECT_TRUE(io.KeysDown[int('A')]);   // shortcuts look for the capital

    // The key is still down from above. Release and new press need a frame each, or ImGui would
    // see one long press.
    inputKey(input, 'a', false, 0);
    inputKey(input, 'a', true, 0);
    EXPECT_TRUE(inputApply(input));
    EXPECT_FALSE(io.KeysDown[int('a')]);
    EXPECT_FALSE(inputApply(input));
    EXPECT_TRUE(io.KeysDown[int('a')]);
    ImGui::DestroyContext(context);
}

TEST(InputQueue, AFrameSeesAShortcutWithItsModifierEvenWhenCtrlIsLetGoFirst)
{
    ImGuiContext *context = ImGui::CreateContext();
    ImGuiIO &io = ImGui::GetIO();
    ImGuiGlutInput input = {};
    queueSelectAll(input);
    bool shortcutSeen = false;
    // Ctrl and the letter must be down in the same frame for a shortcut to count; the bound of 8
    // ends the loop if the queue never empties.
    for (int frame = 0; frame < 8 && inputPending(input); ++frame) {
        inputApply(input);
        shortcutSeen |= io.KeyCtrl && io.KeysDown[int('A')];
    }
    EXPECT_TRUE(shortcutSeen);
    EXPECT_FALSE(io.KeyCtrl);
    EXPECT_FALSE(io.KeysDown[int('A')]);
    // The release came as 'a', yet the code the press set has to be cleared as well.
    EXPECT_FALSE(io.KeysDown[CTRL_A]);
    ImGui::DestroyContext(context);
}

TEST(InputQueue, MovesCollapseToTheNewestPosition)
{
    ImGuiContext *context = ImGui::CreateContext();
    ImGuiGlutInput input = {};
    // Three times as many moves as the queue has places: they fit only if each replaces the one
    // before, leaving room for the button.
    for (int i = 0; i < 3 * INPUT_QUEUE_SIZE; ++i)
        inputMouseMove(input, i, i);
    inputMouseButton(input, GLUT_LEFT_BUTTON, GLUT_DOWN, 7, 8, 0);
    EXPECT_FALSE(inputApply(input));
    // The button event brings its own position, so the pointer ends at 7 and not at the last move.
    EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.x, 7.0f);
    EXPECT_TRUE(ImGui::GetIO().MouseDown[0]);
    ImGui::DestroyContext(context);
}

}  // namespace

// The virtual camera's benches are chosen in the panel; a webcam or a video
// file has no such list.
class PanelBenchList : public PanelFrames {
protected:
    // The video source is global too: left open, it would show the bench list in a later test.
    void TearDown() override
    {
        arVideoReset();
        PanelFrames::TearDown();
    }
};

TEST_F(PanelBenchList, ShownOnlyForTheVirtualCameraAndSwitchesTheBench)
{
    // The header stays open after this click, so a missing list is due to the missing source and
    // not to a closed section.
    click("header", "Camera, bench and guides");
    EXPECT_FALSE(drawn("listbox", "Bench")) << "no video source";
    ASSERT_EQ(arVideoOpen("Data\\_WDM_camera\\WDM_camera_flipV_WebcamPro9000.xml"), 0);
    click("header", "Camera, bench and guides");
    EXPECT_FALSE(drawn("listbox", "Bench")) << "closed again by the second click";
    int x, y, w, h;
    ASSERT_TRUE(panelItemPlace("header", "Camera, bench and guides", &x, &y, &w, &h));
    EXPECT_LE(y + h, PANEL_HEIGHT) << "the table, the Checks and the closed additions fit";
    click("header", "Camera, bench and guides");
    // Gives the column a further frame to scroll before the place of the list is measured.
    frame();
    ASSERT_TRUE(drawn("listbox", "Bench"));
    EXPECT_STREQ(panelShownText("Bench"), "");  // not a control of the table
    ASSERT_TRUE(panelItemPlace("listbox", "Bench", &x, &y, &w, &h));
    EXPECT_LE(y + h, PANEL_HEIGHT) << "opening scrolls them into view";

    // The items are looked up only after this click has opened the list.
    click("listbox", "Bench");
    for (const char *bench : {"Denisyuk", "Fresnel", "Transfer", "Mirror turning", "Power meter"})
        EXPECT_TRUE(drawn("item", bench)) << bench;
    click("item", "Fresnel");
    EXPECT_STREQ(arVideoScenePath(), "Data\\Scenes\\fresnel.scene");
    // Wrapped in a string so that the text is compared and not two pointers.
    EXPECT_EQ(gBenchScenes[currentBenchScene()].label, std::string("Fresnel"));

    arVideoClose();
    // Closing the source changes nothing in the places already noted; new frames have to be drawn
    // for the list to go.
    frame();
    frame();
    EXPECT_FALSE(drawn("listbox", "Bench")) << "gone with the virtual camera";
}
