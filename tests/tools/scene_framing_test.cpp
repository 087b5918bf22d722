// Every bundled scene frames its whole bench: while the laser marker is seen
// the trainer draws each component's model on the bench (in the laser's frame,
// the laser body 40 mm behind its marker), and each model's bounding box,
// projected through the scene's camera as the display projects it, lies
// inside the picture with a margin, at every second of the scene's timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vcam/scene.h"
#include "vcam/virtual_camera.h"
#include "assets/mqo_model.h"
#include "markers/marker_table.h"
#include "platform/paths.h"
#include "harness/gl_harness.h"

namespace {

const double MARGIN = 10.0;          // px between a drawn model and the frame's edge
const double LASER_BODY_Y = -40.0;   // mm: the laser model stands behind its marker
const double OBJECT_LIFT = 18.0;     // mm: the mascot stands on its base

// The components the bench drawing shows (the dials, switch, reset and mode
// markers are never drawn there).
bool drawnOnBench(int index)
{
    return index != MK_SWITCH && index != MK_RESET && index != MK_HOLO_MODE &&
           index != MK_WAVE_PLATE_ANGLE_1 && index != MK_WAVE_PLATE_ANGLE_2 && index != MK_POLARIZER_ANGLE_1;
}

struct Box {
    float min[3] = {1e30f, 1e30f, 1e30f};
    float max[3] = {-1e30f, -1e30f, -1e30f};
    void add(const float *p)
    {
        for (int i = 0; i < 3; i++) {
            min[i] = std::min(min[i], p[i]);
            max[i] = std::max(max[i], p[i]);
        }
    }
    bool empty() const { return min[0] > max[0]; }
};

// Bounding box of the drawn (visible) objects of a model file.
Box modelBox(const CObject &entry)
{
    Box box;
    MqoModel *model = mqoCreateModel(entry.m_mqoName, static_cast<double>(entry.m_modelScale));
    if (!model)
        return box;
    for (int o = 0; o < model->objectCount; o++) {
        const MqoObject &object = model->objects[o];
        if (!object.visible)
            continue;
        for (int g = 0; g < object.groupCount; g++) {
            const MqoMaterialGroup &group = object.groups[g];
            for (int v = 0; v < group.vertexCount; v++)
                box.add(group.useTexture ? group.texturedVertices[v].position : group.vertices[v].position);
        }
    }
    mqoDeleteModel(model);
    std::free(model);
    return box;
}

// A model point to the laser frame as the bench drawing turns it: rotate 90
// degrees about x (models are built y up), the facing angle about the table
// normal and, for the mascot, -90 degrees about z first.
void benchPoint(int index, const double place[4], const double v[3], double out[3])
{
    double p[3] = {v[0], v[1], v[2]};
    if (index == MK_OBJECT) {
        const double x = p[0];
        p[0] = p[1];
        p[1] = -x;
    }
    const double a = place[3] * M_PI / 180.0;
    const double x = p[0] * std::cos(a) + p[2] * std::sin(a);
    const double z = -p[0] * std::sin(a) + p[2] * std::cos(a);
    out[0] = place[0] + x;
    out[1] = place[1] - z;
    out[2] = place[2] + p[1] + (index == MK_OBJECT ? OBJECT_LIFT : 0.0);
}

// The marker table entry a scene marker's print belongs to, or -1.
int markerIndex(const SceneMarker &marker)
{
    for (int i = 0; i < MARKER_COUNT; i++)
        if (std::strcmp(gMarkerObjects[i].m_pattName, marker.pattName) == 0)
            return i;
    return -1;
}

std::vector<std::string> bundledScenes()
{
    std::vector<std::string> paths;
    for (const auto &entry : std::filesystem::directory_iterator(mapPath("Data\\Scenes")))
        if (entry.path().extension() == ".scene")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class SceneFraming : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sWindow = glHarnessCreateWindow(64, 64); }
    static void TearDownTestSuite()
    {
        glHarnessDestroyWindow(sWindow);
        vcamReset();
    }
    static int sWindow;
};
int SceneFraming::sWindow = 0;

TEST_F(SceneFraming, EveryDrawnModelLiesInsideThePictureOfEveryBundledScene)
{
    ASSERT_NE(sWindow, 0);
    Box boxes[MARKER_COUNT];
    for (int i = 0; i < MARKER_COUNT; i++)
        if (drawnOnBench(i))
            boxes[i] = modelBox(gMarkerObjects[i]);

    const std::vector<std::string> scenes = bundledScenes();
    ASSERT_GE(scenes.size(), 5u) << "the four layout scenes and the power meter scene";
    static Scene scene;
    for (const std::string &path : scenes) {
        SCOPED_TRACE(path);
        ASSERT_EQ(sceneLoad(path.c_str(), &scene), 0);
        ASSERT_EQ(vcamOpen(&scene), 0);
        const ARParam &param = *vcamParam();
        const int laser = sceneFindMarker(&scene, "laser");
        ASSERT_GE(laser, 0) << "a bench scene has the laser";
        for (int s = 0; s <= static_cast<int>(scene.loop); s++) {
            const long frame = std::lround(s * scene.rate);
            double trans[3][4];
            ASSERT_EQ(vcamMarkerPose(laser, frame, trans), 1);
            double lx, ly, la;
            sceneMarkerPlace(&scene, laser, s, &lx, &ly, &la);
            for (int m = 0; m < scene.markerNum; m++) {
                const int index = markerIndex(scene.marker[m]);
                double x, y, angle;
                if (index < 0 || !drawnOnBench(index) || sceneMarkerPlace(&scene, m, s, &x, &y, &angle) != 1)
                    continue;
                SCOPED_TRACE(std::string(scene.marker[m].name) + " at " + std::to_string(s) + " s");
                const Box &box = boxes[index];
                ASSERT_FALSE(box.empty()) << gMarkerObjects[index].m_mqoName;
                // Its place in the laser marker's frame, as tracking measures it.
                const double c = std::cos(la * M_PI / 180.0), sn = std::sin(la * M_PI / 180.0);
                double place[4] = {c * (x - lx) + sn * (y - ly), -sn * (x - lx) + c * (y - ly), 0, angle - la};
                if (index == MK_LASER)
                    place[0] = 0, place[1] = LASER_BODY_Y, place[3] = 0;
                for (int k = 0; k < 8; k++) {
                    const double corner[3] = {(k & 1) ? box.max[0] : box.min[0], (k & 2) ? box.max[1] : box.min[1],
                                              (k & 4) ? box.max[2] : box.min[2]};
                    double p[3], q[3];
                    benchPoint(index, place, corner, p);
                    for (int r = 0; r < 3; r++)
                        q[r] = trans[r][0] * p[0] + trans[r][1] * p[1] + trans[r][2] * p[2] + trans[r][3];
                    ASSERT_GT(q[2], 0.0) << "in front of the camera";
                    double u[3];
                    for (int r = 0; r < 3; r++)
                        u[r] = param.mat[r][0] * q[0] + param.mat[r][1] * q[1] + param.mat[r][2] * q[2] + param.mat[r][3];
                    const double px = u[0] / u[2], py = u[1] / u[2];
                    EXPECT_GE(px, MARGIN) << "corner " << k;
                    EXPECT_LE(px, param.xsize - MARGIN) << "corner " << k;
                    EXPECT_GE(py, MARGIN) << "corner " << k;
                    EXPECT_LE(py, param.ysize - MARGIN) << "corner " << k;
                }
            }
        }
        vcamClose();
    }
}

}  // namespace
