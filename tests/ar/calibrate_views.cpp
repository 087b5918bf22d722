/*
 * Films a synthetic chessboard into numbered PNG files and checks a solved camera file against the
 * lens it was filmed through. The lens is saved first because the scene takes it by file name; the
 * board is then painted as a marker's design and rendered once per viewpoint. Both functions use
 * the same VIEW_ constants, so filming and checking cannot drift apart.
 */
#include "calibrate_views.h"

#include <gtest/gtest.h>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "ar/param.h"
#include "vcam/scene.h"
#include "vcam/virtual_camera.h"

bool filmBoardViews(const std::string &dir, int count)
{
    const std::string camera = dir + "/lens.dat";
    ARParam lens = {640, 480, {{VIEW_FX, 0, VIEW_CX, 0}, {0, VIEW_FY, VIEW_CY, 0}, {0, 0, 1, 0}},
                    {VIEW_CX, VIEW_CY, 0.0, 1.0}};
    EXPECT_EQ(arParamSave(camera.c_str(), 1, &lens), 0);

    // The board as one printed design, white round it: 256 pixels a side, one
    // per texel of the virtual camera's print, so every square is 28 texels.
    const int side = 256, sq = 28, left = (side - 9 * sq) / 2, top = (side - 7 * sq) / 2;
    // The scene keeps a bare pointer to these pixels, so they are static like the scene itself.
    static std::vector<unsigned char> design;
    design.assign(side * side, 255);
    for (int r = 0; r < 7; r++)
        for (int c = 0; c < 9; c++)
            if ((r + c) % 2 == 0)
                for (int y = 0; y < sq; y++)
                    for (int x = 0; x < sq; x++)
                        design[(top + r * sq + y) * side + left + c * sq + x] = 0;
    static Scene scene;
    sceneInit(&scene);
    std::snprintf(scene.cparamName, sizeof scene.cparamName, "%s", camera.c_str());
    scene.margin = 0.0;
    // The width is that of the whole 256 texel design, margins included: 18 * 256 / 28 is about
    // 164.6 mm, which makes each square 18 mm.
    const int board = sceneAddMarker(&scene, "board", "Data\\Patt\\patt.Laser", VIEW_SQUARE * side / sq, 0, 0, 0);
    if (board < 0) {
        ADD_FAILURE() << "no board";
        return false;
    }
    scene.marker[board].design = design.data();
    scene.marker[board].designSize = side;

    // Seen obliquely from every side, and off the axis so the board also
    // falls near the frame's edges and corners.
    const double places[10][6] = {
        {0, -220, 420, 0, 40, 0},      {220, -80, 400, -40, -30, 0},  {-220, -100, 400, 50, 20, 0},
        {170, 170, 420, 30, 50, 0},    {-180, 150, 420, 40, -40, 0},  {0, 0, 520, 80, 60, 0},
        {60, -60, 480, -80, -60, 0},   {-230, 40, 380, -60, 60, 0},   {100, -230, 380, 60, -50, 0},
        {40, 230, 400, 20, 70, 0},
    };
    std::vector<unsigned char> image(640 * 480 * 3);
    for (int v = 0; v < count && v < 10; v++) {
        for (int i = 0; i < 3; i++) {
            scene.eye[i] = places[v][i];
            scene.target[i] = places[v][3 + i];
        }
        // Opened again for each view, after the eye and target have changed.
        if (vcamOpen(&scene) < 0 || vcamRender(0, image.data()) < 0) {
            ADD_FAILURE() << "view " << v;
            return false;
        }
        char name[32];
        std::snprintf(name, sizeof name, "/view_%02d.png", v);
        if (!cv::imwrite(dir + name, cv::Mat(480, 640, CV_8UC3, image.data()))) {
            ADD_FAILURE() << "cannot write " << dir << name;
            return false;
        }
    }
    vcamClose();
    return true;
}

void expectTheViewsLens(const std::string &path)
{
    ARParam p;
    // Stops here on failure, before the unset fields of p are compared.
    ASSERT_EQ(arParamLoad(path.c_str(), 1, &p), 0) << path;
    // Checks both sizes in one number: 640 * 1000 + 480.
    EXPECT_EQ(p.xsize * 1000 + p.ysize, 640480);
    EXPECT_NEAR(p.mat[0][0], VIEW_FX, VIEW_FX * 0.01);
    EXPECT_NEAR(p.mat[1][1], VIEW_FY, VIEW_FY * 0.01);
    EXPECT_NEAR(p.mat[0][2], VIEW_CX, 2.0);
    EXPECT_NEAR(p.mat[1][2], VIEW_CY, 2.0);
}
