// Renders MQO models under a (virtual) X display to one PNG: a row per model,
// a column per turntable angle, each model standing on its marker as the
// trainer draws it (turned from the file's y-up axes to the marker's z-up
// frame), with the 29.3 mm marker and the 60 mm beam line for scale.
//
//   model-preview [--angles N] [--cell WxH] --out FILE.png [--scale S] [--mascot] MODEL.mqo ...
//
// --scale applies to the models after it (default 0.64); --mascot to the next
// model only: it is drawn turned a further -90 degrees and lifted 18 mm, as
// the trainer draws the object's mascot.
//
// [SECTION] Models in the marker's frame
// [SECTION] Drawing a cell - marker, beam, lights, the model, its label
// [SECTION] Command line

#include "assets/mqo_draw.h"
#include "assets/mqo_model.h"
#include "assets/texture_pool.h"
#include "platform/command_line.h"
#include "harness/gl_harness.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Models in the marker's frame
//-----------------------------------------------------------------------------

namespace {

// One model to draw, with the scale and mascot setting that were in force at its place on the
// command line.
struct Entry {
    std::string path;
    double scale;
    bool mascot;
};

// The limits start inverted, so the first point added replaces all six.
struct Bounds {
    double min[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double max[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
};

// Model axes to the marker frame, as the trainer's component drawing turns them.
void toMarkerFrame(const float *p, bool mascot, double *out)
{
    // This must give the same result as applyDrawingTransform, or the camera would be aimed beside
    // the drawn model. A file point (0, 10, 0) becomes (0, 0, 10) for a component and (10, 0, 18)
    // for the mascot.
    if (mascot) {
        out[0] = p[1];
        out[1] = -p[2];
        out[2] = -p[0] + 18.0;
    } else {
        out[0] = p[0];
        out[1] = -p[2];
        out[2] = p[1];
    }
}

void applyDrawingTransform(bool mascot)
{
    // OpenGL applies the last call to the vertices first: the mascot is turned by -90, then tipped
    // upright, then lifted. The lift comes first in the code so that it acts along the marker's z
    // axis.
    if (mascot)
        glTranslated(0, 0, 18.0);
    glRotated(90, 1, 0, 0);
    if (mascot)
        glRotated(-90, 0, 0, 1);
}

Bounds modelBounds(const MqoModel &model, bool mascot)
{
    Bounds b;
    auto add = [&](const float *p) {
        double q[3];
        toMarkerFrame(p, mascot, q);
        for (int k = 0; k < 3; k++) {
            b.min[k] = std::min(b.min[k], q[k]);
            b.max[k] = std::max(b.max[k], q[k]);
        }
    };
    for (int i = 0; i < model.objectCount; i++)
        for (int g = 0; g < model.objects[i].groupCount; g++) {
            const MqoMaterialGroup &group = model.objects[i].groups[g];
            // A group keeps its vertices in one of two arrays, chosen by useTexture, so the other
            // one must not be read.
            for (int v = 0; v < group.vertexCount; v++)
                add(group.useTexture ? group.texturedVertices[v].position : group.vertices[v].position);
        }
    // Widens the box to at least 20 mm either side of the marker and from the table up to the
    // beam. It also gives a model without vertices a usable box in place of the inverted start
    // values.
    for (int k = 0; k < 3; k++)   // the marker and the beam line are in the picture too
        b.min[k] = std::min(b.min[k], k == 2 ? 0.0 : -20.0), b.max[k] = std::max(b.max[k], k == 2 ? 60.0 : 20.0);
    return b;
}

//-----------------------------------------------------------------------------
// [SECTION] Drawing a cell
//-----------------------------------------------------------------------------

void drawMarkerAndBeam()
{
    glDisable(GL_LIGHTING);
    const double outer = 29.3 / 2, inner = outer * 0.5;
    glColor3d(0.05, 0.05, 0.05);
    glRectd(-outer, -outer, outer, outer);
    glColor3d(0.95, 0.95, 0.95);
    // Raises the light square 0.05 mm above the dark one so that they do not fight for the same
    // depth. The opposite translation below restores the matrix, since no push is used here.
    glTranslated(0, 0, 0.05);
    glRectd(-inner, -inner, inner, inner);
    glTranslated(0, 0, -0.05);
    glLineWidth(2.0f);
    glColor3d(1.0, 0.1, 0.1);
    glBegin(GL_LINES);
    glVertex3d(0, -70, 60);
    glVertex3d(0, 70, 60);
    glEnd();
    glEnable(GL_LIGHTING);
}

void setLights()
{
    // The fourth component is 0, which makes both lights directional: they have a direction but no
    // distance.
    const float position0[4] = {0, 20, 50, 0}, position1[4] = {-10, 20, 10, 0};
    const float ambient[4] = {0.1f, 0.1f, 0.1f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, position0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, position1);
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

void drawCell(const MqoModel &model, const Bounds &b, bool mascot, int column, int angles, int cellW, int cellH)
{
    glViewport(column * cellW, 0, cellW, cellH);
    glScissor(column * cellW, 0, cellW, cellH);
    // glClear ignores the viewport and obeys only the scissor box. Without it, each new column
    // would wipe the ones already drawn in the row.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    double centre[3], radius = 0;
    for (int k = 0; k < 3; k++) {
        centre[k] = (b.min[k] + b.max[k]) / 2;
        radius = std::max(radius, (b.max[k] - b.min[k]) / 2);
    }
    // Frames the model by a sphere around the box's centre. With a largest half extent of 30 the
    // radius is 42.4, and the distance 42.4 / sin(15°) * 1.05, about 172, leaves a margin of five
    // percent.
    radius *= std::sqrt(2.0);
    // A narrow lens, looking down on the model as a camera over the table does.
    const double fov = 30.0, elevation = 28.0 * M_PI / 180.0;
    // Spreads the columns evenly over a full turn from -35 degrees; four angles give -35, 55, 145
    // and 235.
    double azimuth = (-35.0 + 360.0 * column / angles) * M_PI / 180.0;
    double distance = radius / std::sin(fov / 2 * M_PI / 180.0) * 1.05;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov, static_cast<double>(cellW) / cellH, distance / 20, distance * 4);
    // Has to come before gluLookAt. Light positions are transformed by the matrix current at the
    // call, which is the identity here, so the lights stay fixed to the camera while the view goes
    // round. It also switches back on the lighting and depth test that drawLabel turned off.
    setLights();
    gluLookAt(centre[0] + distance * std::cos(elevation) * std::sin(azimuth),
              centre[1] - distance * std::cos(elevation) * std::cos(azimuth),
              centre[2] + distance * std::sin(elevation), centre[0], centre[1], centre[2], 0, 0, 1);
    drawMarkerAndBeam();
    glPushMatrix();
    applyDrawingTransform(mascot);
    mqoDrawModel(&model);
    glPopMatrix();
}

void drawLabel(const std::string &text, int height)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, glutGet(GLUT_WINDOW_WIDTH), height);
    // The colour is set before the position because glWindowPos stores the current colour for the
    // bitmap text that follows. Window coordinates count from the bottom, so height - 16 is near
    // the top.
    glColor3d(1, 1, 1);
    glWindowPos2i(6, height - 16);
    glutBitmapString(GLUT_BITMAP_HELVETICA_12, reinterpret_cast<const unsigned char *>(text.c_str()));
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Command line
//-----------------------------------------------------------------------------

int main(int argc, char **argv)
{
    CLI::App app;
    commandLineInit(app, "model-preview", "Turntable pictures of MQO models in one PNG, a row per model.");
    int angles = 4, cellW = 240, cellH = 180;
    std::string out, cell;
    std::vector<std::string> models;
    std::vector<double> scales;
    app.add_option("MODEL", models, "MQO model files")->required();
    app.add_option("--angles", angles, "turntable angles, one column each (default 4)")->check(wholeIn(1, 64));
    app.add_option("--cell", cell, "size of one picture (default 240x180)")
        ->type_name("WxH")
        ->check(textCheck("WxH of whole numbers from 16 to 4096", [](const std::string &t) {
            int w, h;
            return commandLineSize(t, 16, 4096, w, h);
        }));
    app.add_option("--out", out, "PNG written")->type_name("FILE.png")->required();
    // Each --scale takes exactly one value. If extra arguments were allowed, the option would try
    // to swallow the model paths behind it.
    app.add_option("--scale", scales, "scale of the models after it (default 0.64)")
        ->type_name("S")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(numberBetween(0, 1000));
    CLI::Option *mascotFlag = app.add_flag("--mascot", "the next model is the mascot: turned and lifted as the trainer draws it")
                                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    const int parsed = commandLineParse(app, argc, argv);
    if (parsed >= 0)
        return parsed;
    if (!cell.empty())
        commandLineSize(cell, 16, 4096, cellW, cellH);
    // --scale and --mascot apply by position: replay the command line in order.
    std::vector<Entry> entries;
    double scale = 0.64;
    bool mascot = false;
    size_t nextModel = 0, nextScale = 0;
    // Each occurrence has its own entry, and the two indices step through the collected values in
    // step with it. For "a.mqo --scale 0.258 --mascot b.mqo c.mqo", a gets 0.64, b gets 0.258 as
    // the mascot, and c keeps 0.258 without it.
    for (const CLI::Option *option : app.parse_order()) {
        if (option->get_name() == "--scale") {
            scale = scales[nextScale++];
        } else if (option == mascotFlag) {
            mascot = true;
        } else if (option->get_name() == "MODEL") {
            entries.push_back({models[nextModel++], scale, mascot});
            mascot = false;
        }
    }

    // The window holds a single row and is reused for every model; the rows are gathered in sheet,
    // so the picture can be taller than the window.
    int window = glHarnessCreateWindow(angles * cellW, cellH, "model-preview");
    if (!window) {
        std::fprintf(stderr, "model-preview: no window (is DISPLAY set?)\n");
        return 1;
    }
    mqoInitLoader();
    GlPixels sheet;
    sheet.width = angles * cellW;
    sheet.height = cellH * static_cast<int>(entries.size());
    sheet.rgb.resize(static_cast<size_t>(sheet.width) * sheet.height * 3);
    int status = 0;
    for (size_t row = 0; row < entries.size(); row++) {
        const Entry &e = entries[row];
        MqoModel *model = mqoCreateModel(e.path.c_str(), e.scale);
        if (!model) {
            // A model that cannot be opened leaves its row blank and sets the exit status to 1,
            // but the others are still drawn and the PNG is still written.
            std::fprintf(stderr, "model-preview: cannot open %s\n", e.path.c_str());
            status = 1;
            continue;
        }
        Bounds b = modelBounds(*model, e.mascot);
        for (int column = 0; column < angles; column++)
            drawCell(*model, b, e.mascot, column, angles, cellW, cellH);
        drawLabel(e.path, cellH);
        // Read before the swap, since the back buffer's contents are undefined afterwards.
        GlPixels pixels = glHarnessReadBack();
        size_t rowBytes = static_cast<size_t>(sheet.width) * 3;
        for (int y = 0; y < cellH && y < pixels.height; y++)
            std::memcpy(&sheet.rgb[(row * cellH + y) * rowBytes], pixels.at(0, y), std::min<size_t>(rowBytes, pixels.width * 3));
        glutSwapBuffers();
        // mqoDeleteModel does not free the structure itself, so std::free follows it, in that
        // order.
        mqoDeleteModel(model);
        std::free(model);
    }
    mqoClearTexturePool();
    if (!glHarnessWritePng(sheet, out)) {
        std::fprintf(stderr, "model-preview: cannot write %s\n", out.c_str());
        return 1;
    }
    glHarnessDestroyWindow(window);
    return status;
}
