/*
 * Feeds the training event stream from the trainer's side. Starting opens the log, hooks into
 * voice cues and fringe-file writes and sends the start event; the per-frame call compares the
 * filmed scene with the last one seen; finishing sends the exit event and undoes the rest.
 */
#include "app/training_run.h"

#include "video/video.h"
#include "video/video_config.h"
#include "evaluation/fringe_file.h"
#include "markers/marker_table.h"
#include "serve/serve_server.h"
#include "training/training_event.h"
#include "training/training_log.h"
#include "training/training_stream.h"
#include "voice/voice_advice.h"

#include <string>

#ifndef OPTICORA_VERSION
#define OPTICORA_VERSION ""
#endif

namespace {

// Indexed by the video source number, so the order must follow the AR_VIDEO constants.
const char *const VIDEO_SOURCE_NAMES[] = {"synthetic", "camera", "file"};
std::string gBenchSeen;   // the scene filmed at the last frame ("" for another source)

void voicePlayed(int cue)
{
    trainingVoiceCue(cue, voiceCuePaths[cue]);
}

void fringeFileWritten(const char *path, bool ok)
{
    trainingFringeFile(true, path, ok);
}

}  // namespace

void startTrainingRun()
{
    // The events have two readers: the log and the live view.
    if (!openTrainingLog(wallClockMilliseconds()) && !serving())
        return;
    // Read again for the log only: start-up has already opened this source.
    ARVideoConfig video;
    // The range test also guards the index into the names below.
    const bool known = arVideoConfigRead(gCameraParam.m_vconfName, &video) == 0 && video.source >= 0 &&
                       video.source <= AR_VIDEO_FILE;
    const char *name = !known ? ""
                       : video.source == AR_VIDEO_SYNTHETIC ? video.scene
                       : video.source == AR_VIDEO_CAMERA    ? video.device
                                                            : video.file;
    const char *version = OPTICORA_VERSION[0] ? OPTICORA_VERSION : "unversioned";
    setVoicePlayedHook(voicePlayed);
    setFringeFileWrittenHook(fringeFileWritten);
    trainingStart({version, known ? VIDEO_SOURCE_NAMES[video.source] : "", name, gCameraParam.m_cparamName});
    // Remembered now, so that the opening scene is not reported as a switch on the first frame.
    gBenchSeen = arVideoScenePath();
}

void observeTrainingBench()
{
    const char *scene = arVideoScenePath();
    if (gBenchSeen == scene)
        return;
    // An empty path is stored too: going from a scene to a camera and back to the same scene is
    // then an event again.
    gBenchSeen = scene;
    if (scene[0])
        trainingBench(VIDEO_SOURCE_NAMES[AR_VIDEO_SYNTHETIC], scene);
}

void finishTrainingRun()
{
    // Sent first, while the log is still open to take it.
    trainingExit();
    setVoicePlayedHook(nullptr);
    setFringeFileWrittenHook(nullptr);
    closeTrainingLog();
}
