#pragma once
// The benches the virtual camera can film: the bundled scenes first, under
// their names, then every other scene file in Data\Scenes, by file name,
// then the benches the trainee saved (<state folder>/benches/*.scene), by
// file name. Data\Scenes is looked up as every data file is (beside the
// working directory, the state folder, the install's data), so an installed
// trainer started from anywhere lists the same benches. A list to choose
// from, and the switch to the bench chosen.

#define BENCH_SCENE_MAX 32
#define BENCH_LABEL_MAX 64
#define BENCH_PATH_MAX 256

struct BenchScene {
    char label[BENCH_LABEL_MAX];  // what a list shows
    char path[BENCH_PATH_MAX];    // scene file: backslash form ("Data\Scenes\x.scene"), a saved one absolute
    int method;                   // hologram method 0-2 of a method's bench, else -1
};

extern BenchScene gBenchScenes[BENCH_SCENE_MAX];
extern int gBenchSceneCount;

// Fills gBenchScenes from the bundled table and the folder (mapped like every
// data path) and finds the scene filmed now; a bundled file that is missing is
// left out, names too long for the table are skipped. Returns the count.
int listBenchScenes();

// Index in gBenchScenes of the scene the virtual camera films, or -1 (another
// source, or a scene file outside the list).
int currentBenchScene();

// The virtual camera films the scene file at path from its next frame on, and
// the list's current bench follows (-1 when the file is not listed). 0 / -1
// after printing the problem.
int switchBenchScenePath(const char *path);

// The virtual camera films bench index from its next frame on (arVideoSwitchScene).
// 0, or -1 after printing the problem.
int switchBenchScene(int index);
