#include "app/window_dialogs.h"

#include "panel/exposure_prompt.h"
#include "panel/scene_overlay.h"
#include "render/main_window.h"
#include "render/scene.h"

void startWindowDialogs()
{
    installExposurePrompt();
    makeMainWindowCurrent();
    initSceneOverlay();
    gDrawOverScene = drawSceneOverlay;
}
