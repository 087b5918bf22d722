// The component models of the bench, in the bench frame: millimetres, the
// marker's centre at the origin, z up, y along the component's facing angle.
// The beam runs 60 mm above the table, so every optic is centred there.
//
// [SECTION] materials
// [SECTION] shared hardware
// [SECTION] the models

#include "models.h"

#include <cmath>

namespace {

const double BEAM_HEIGHT = 60.0;      // mm above the table, where the beams are drawn
// Must equal the table's value: toFile divides by the scale and the drawing multiplies by it
// again, so a mismatch would change the size of the model on the bench.
const double COMPONENT_SCALE = 0.64;  // the marker table's model scale for every component
const double MASCOT_SCALE = 0.258;    // the marker table's model scale for the mascot

//-----------------------------------------------------------------------------
// [SECTION] materials
//-----------------------------------------------------------------------------

Material matte(const char *name, double r, double g, double b)
{
    // The values follow the field order of Material: colour and alpha, then dif, amb, emi, spc,
    // power, and the two texture names. The helpers below fill the same positions.
    return {name, r, g, b, 1.0, 0.80, 0.60, 0.00, 0.20, 10.0, "", ""};
}

Material shiny(const char *name, double r, double g, double b, double spc, double power)
{
    return {name, r, g, b, 1.0, 0.80, 0.55, 0.05, spc, power, "", ""};
}

Material glowing(const char *name, double r, double g, double b, double emi)
{
    return {name, r, g, b, 1.0, 0.80, 0.60, emi, 0.30, 30.0, "", ""};
}

// The only helper that takes an alpha; the others fix it at 1.0, which is opaque.
Material clear(const char *name, double r, double g, double b, double a, double emi)
{
    return {name, r, g, b, a, 0.70, 0.60, emi, 1.00, 90.0, "", ""};
}

// These are templates. A model gets its own copy the first time it passes one to Model::material,
// and later uses find that copy by name.
const Material BLACK = shiny("black_anodised", 0.10, 0.10, 0.11, 0.35, 25.0);
const Material STEEL = shiny("steel", 0.72, 0.74, 0.78, 0.90, 60.0);
const Material BRASS = shiny("brass", 0.86, 0.68, 0.30, 0.80, 50.0);
const Material GLASS = clear("glass", 0.70, 0.88, 1.00, 0.45, 0.25);
const Material GLASS_EDGE = clear("glass_edge", 0.45, 0.65, 0.70, 0.80, 0.10);
const Material MIRROR = {"mirror", 0.88, 0.92, 1.00, 1.0, 0.55, 0.50, 0.40, 1.00, 100.0, "", ""};

//-----------------------------------------------------------------------------
// [SECTION] shared hardware
//-----------------------------------------------------------------------------

const Xf ALONG_X = rotateY(90);   // local z axis along +x
// Local x stays x, but local y now points down (-z). This matters for shapes that are not round
// about their axis, such as the mascot's smile.
const Xf ALONG_Y = rotateX(-90);  // local z axis along +y

Xf at(double x, double y, double z)
{
    return translate({x, y, z});
}

// Base, post holder with its thumb screw, and the steel post up to topZ.
void addPostStack(Model &model, double topZ)
{
    // The pieces are stacked at heights 0 to 3, 3 to 30 and 30 to topZ, so topZ must be above 30.
    // Callers choose it to reach the underside of what the post carries: a ring of outer radius 22
    // centred at 60 ends at 38, which is wavePlate's value.
    Part &post = model.part("post", 40.0);
    int black = model.material(BLACK);
    addCylinder(post, identity(), 12.0, 0.0, 3.0, black);
    addCylinder(post, identity(), 6.5, 3.0, 30.0, black);
    addCylinder(post, identity(), 4.5, 30.0, topZ, model.material(STEEL), 24);
    // The screw starts at x = 6, half a millimetre inside the holder's radius of 6.5, so no gap
    // shows at the curved wall.
    addCylinder(post, at(6.0, 0, 24.0) * ALONG_X, 1.8, 0.0, 6.0, model.material(BRASS), 12);
}

// A ring mount with its axis along the facing direction, centred on the beam.
void addRingMount(Model &model, double inner, double outer, double thickness)
{
    Part &mount = model.part("mount", 40.0);
    // The tube straddles y = 0: a thickness of 6 runs from -3 to 3. The ring becomes the model's
    // last part, which wavePlate and polariser rely on when they fetch it with parts.back().
    addTube(mount, at(0, 0, BEAM_HEIGHT) * ALONG_Y, inner, outer, -thickness / 2, thickness / 2,
            model.material(BLACK));
}

// A flat quad with texture coordinates (v = 0 at the picture's top), seen from outward.
void addTexturedQuad(Part &part, const V3 (&corners)[4], V3 outward, int material)
{
    // The corners must come as top left, top right, bottom right, bottom left, as seen from
    // outward; another order would turn or mirror the picture. They are bench coordinates already,
    // since no transform is applied.
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    part.polygon(identity(), corners, 4, outward, material, uv);
}

//-----------------------------------------------------------------------------
// [SECTION] the models
//-----------------------------------------------------------------------------

Model laser()
{
    // Drawn 40 mm behind the laser marker: the exit aperture at y = +40 lies
    // over the marker's centre, where the beam starts.
    Model m{"Data/Mqo/Laser.mqo", COMPONENT_SCALE};
    int black = m.material(BLACK), steel = m.material(STEEL);
    int body = m.material(shiny("laser_housing", 0.12, 0.24, 0.58, 0.60, 40.0));
    int glow = m.material(glowing("exit_window", 1.00, 0.15, 0.10, 0.85));
    int led = m.material(glowing("power_led", 0.20, 1.00, 0.30, 0.90));
    Material label = {"warning_label", 1.0, 1.0, 1.0, 1.0, 0.80, 0.70, 0.25, 0.10, 10.0,
                      "laser_label.tga", "laser_label_a.tga"};
    int labelMaterial = m.material(label);

    Part &base = m.part("base", 30.0);
    // The heights build on each other: the base ends at 6, the two supports run from 6 to 42, and
    // the housing starts at 42. Moving one means moving the rest.
    addBox(base, identity(), {0, -45, 3}, {46, 150, 6}, black);
    addBox(base, identity(), {0, -92, 24}, {30, 12, 36}, steel);
    addBox(base, identity(), {0, -2, 24}, {30, 12, 36}, steel);

    Part &housing = m.part("housing", 30.0);
    // The top of the housing is at 78, where the five cooling ribs begin; they reach 83.
    addBox(housing, identity(), {0, -45, 60}, {38, 116, 36}, body);
    for (int i = -2; i <= 2; i++)
        addBox(housing, identity(), {7.0 * i, -45, 80.5}, {2.4, 96, 5}, body);
    addBox(housing, identity(), {0, 15, 60}, {34, 4, 32}, black);

    Part &nose = m.part("aperture", 50.0);
    // Along y the steel nose runs from 17 to 33, starting on the black front plate. The ring
    // around the window runs from 33 to 38 and the glowing window ends at 39.5, just short of the
    // aperture position.
    addCylinder(nose, at(0, 17, BEAM_HEIGHT) * ALONG_Y, 8.0, 0.0, 16.0, steel);
    addTube(nose, at(0, 33, BEAM_HEIGHT) * ALONG_Y, 3.5, 9.0, 0.0, 5.0, black);
    addCylinder(nose, at(0, 35, BEAM_HEIGHT) * ALONG_Y, 3.5, 0.0, 4.5, glow, 20);

    Part &rear = m.part("rear", 50.0);
    addCylinder(rear, at(10, -103, 60) * rotateX(90), 3.0, 0.0, 5.0, steel, 16);
    addSphere(rear, at(-10, -103.5, 68), 2.2, led, 12);
    // The cable leaves the rear at y = -103 and runs back 22 mm to y = -125. A sphere of the
    // cable's own radius rounds the elbow, and the last cylinder drops from 52 to 3.
    addCylinder(rear, at(0, -103, 52) * rotateX(90), 3.0, 0.0, 22.0, black, 16);
    addSphere(rear, at(0, -125, 52), 3.0, black, 16);
    addCylinder(rear, at(0, -125, 3), 3.0, 0.0, 49.0, black, 16);

    // The warning label on both flanks, half a millimetre proud of the housing.
    Part &labels = m.part("labels", 10.0);
    // The label is 32 mm square, so the square picture is not stretched, and at 44 to 76 it lies
    // within the flank's height of 42 to 78. The left list starts at y = -40 because the picture's
    // left edge is at the other end when seen from that side.
    const V3 right[4] = {{19.5, -72, 76}, {19.5, -40, 76}, {19.5, -40, 44}, {19.5, -72, 44}};
    const V3 left[4] = {{-19.5, -40, 76}, {-19.5, -72, 76}, {-19.5, -72, 44}, {-19.5, -40, 44}};
    addTexturedQuad(labels, right, {1, 0, 0}, labelMaterial);
    addTexturedQuad(labels, left, {-1, 0, 0}, labelMaterial);
    return m;
}

Model mirror()
{
    // The glass lies along the facing angle: the tracer reflects the beam
    // about that line, so the drawn beam turns on the drawn surface.
    Model m{"Data/Mqo/Mirror.mqo", COMPONENT_SCALE};
    addPostStack(m, 45.0);
    Part &mount = m.part("mount", 40.0);
    // The axis lies along x, so the flat faces of the disc contain the facing direction y. With
    // ALONG_Y the mirror would stand a quarter turn off the line the tracer uses.
    addTube(mount, at(0, 0, BEAM_HEIGHT) * ALONG_X, 12.7, 16.5, -4.0, 4.0, m.material(BLACK));
    addCylinder(mount, at(0, 0, BEAM_HEIGHT + 16.0), 1.8, 0.0, 4.0, m.material(BRASS), 12);

    Part &glass = m.part("mirror", 30.0);
    Lathe disc;
    disc.profile = {{0, -2.5}, {12.7, -2.5}, {12.7, 2.5}, {0, 2.5}};
    // One material for each of the three profile segments: back face, rim, front face. addCylinder
    // takes a single material, so the disc is a lathe of its own.
    disc.materials = {m.material(MIRROR), m.material(GLASS_EDGE), m.material(MIRROR)};
    disc.segments = 40;
    addLathe(glass, at(0, 0, BEAM_HEIGHT) * ALONG_X, disc);
    return m;
}

Model collimatingLens()
{
    Model m{"Data/Mqo/Colimatelens.mqo", COMPONENT_SCALE};
    addPostStack(m, 37.0);
    // The inner radius equals the lens radius of 20, so the glass fills the ring. The lens is 7
    // thick on the axis and bulges half a millimetre beyond the ring's 6 on either side.
    addRingMount(m, 20.0, 24.0, 6.0);
    Part &lens = m.part("lens", 50.0);
    addLens(lens, at(0, 0, BEAM_HEIGHT) * ALONG_Y, 20.0, 7.0, 2.0, m.material(GLASS), m.material(GLASS_EDGE));
    return m;
}

Model objectiveLens()
{
    // A microscope objective: light enters the wide end and leaves the tip.
    Model m{"Data/Mqo/ObjectLens.mqo", COMPONENT_SCALE};
    int black = m.material(BLACK), steel = m.material(STEEL);
    int chrome = m.material(shiny("chrome", 0.85, 0.86, 0.90, 1.00, 90.0));
    int band = m.material(shiny("objective_band", 0.85, 0.10, 0.10, 0.60, 40.0));
    addPostStack(m, 46.0);

    Part &plate = m.part("plate", 30.0);
    // The plate spans y = -8.5 to -3.5. The dark entrance disc lies on its rear face and the
    // barrel below starts from its front face.
    addBox(plate, identity(), {0, -6, 60}, {30, 5, 30}, black);
    addCylinder(plate, at(0, -8.9, BEAM_HEIGHT) * ALONG_Y, 5.5, 0.0, 0.4, m.material(matte("entrance", 0.02, 0.02, 0.02)), 20);

    Part &barrel = m.part("objective", 35.0);
    Lathe body;
    // Nine points make eight segments, and the material list has to match. The three steel entries
    // cover the rear cap, the narrow neck and the step out to radius 8.5; the chrome ones cover
    // the barrel, the taper and the flat tip at 21.
    body.profile = {{0, -3.5}, {6.5, -3.5}, {6.5, -1}, {8.5, -1}, {8.5, 12}, {7.5, 13}, {4.2, 20}, {2.6, 21}, {0, 21}};
    body.materials = {steel, steel, steel, chrome, chrome, chrome, chrome, chrome};
    addLathe(barrel, at(0, 0, BEAM_HEIGHT) * ALONG_Y, body);
    addTube(barrel, at(0, 0, BEAM_HEIGHT) * ALONG_Y, 8.5, 8.9, 8.0, 10.0, band);
    addTube(barrel, at(0, 0, BEAM_HEIGHT) * ALONG_Y, 8.5, 9.6, 0.0, 3.0, black);

    Part &tip = m.part("front_lens", 50.0);
    // Half the edge thickness is 0.15, so the rim starts at 21.05, just clear of the flat tip at
    // 21, while the bulge reaches 21.8.
    addLens(tip, at(0, 21.2, BEAM_HEIGHT) * ALONG_Y, 2.6, 1.2, 0.3, m.material(GLASS), m.material(GLASS_EDGE));
    return m;
}

Model wavePlate()
{
    Model m{"Data/Mqo/WavePlate.mqo", COMPONENT_SCALE};
    addPostStack(m, 38.0);
    addRingMount(m, 12.5, 22.0, 8.0);
    // Fetches the ring that addRingMount has just added. This must come before the next part()
    // call, which would both change which part is last and possibly move the parts in memory.
    Part &mount = m.parts.back();
    int steel = m.material(STEEL);
    // The graduated bezel with a tick every 10 degrees, longer every 30.
    addTube(mount, at(0, -4.0, BEAM_HEIGHT) * ALONG_Y, 17.0, 21.5, -0.6, 0.0, steel);
    int ticks = m.material(matte("ticks", 0.05, 0.05, 0.05));
    for (int k = 0; k < 36; k++) {
        // The outer end of each tick stays at radius 21.3 and the length grows inward. A long tick
        // is centred at 19.55 and spans 17.8 to 21.3, a short one spans 19.3 to 21.3, both within
        // the bezel's 17 to 21.5.
        double length = k % 3 == 0 ? 3.5 : 2.0;
        // The box is laid out along local x as the radius and then turned about the beam. In depth
        // it covers y = -5.0 to -4.6, resting on the bezel, whose visible face is at -4.6.
        addBox(mount, at(0, -4.8, BEAM_HEIGHT) * rotateY(10.0 * k), {21.3 - length / 2, 0, 0}, {length, 0.4, 0.7},
               ticks);
    }
    addCylinder(mount, at(0, 0, BEAM_HEIGHT + 21.5), 3.5, 0.0, 7.0, m.material(BRASS), 16);

    Part &plate = m.part("retarder", 40.0);
    addCylinder(plate, at(0, -1.0, BEAM_HEIGHT) * ALONG_Y, 12.5, 0.0, 2.0,
                m.material(clear("quartz", 0.75, 1.00, 0.80, 0.50, 0.25)), 40);
    return m;
}

Model polariser()
{
    Model m{"Data/Mqo/Polarizer.mqo", COMPONENT_SCALE};
    addPostStack(m, 40.0);
    addRingMount(m, 12.5, 20.0, 10.0);
    Part &mount = m.parts.back();
    // The turning lever points up and to the side, ending in a red knob.
    Xf lever = at(0, 0, BEAM_HEIGHT) * rotateY(-45);
    addBox(mount, lever, {0, 0, 25.0}, {4, 5, 12}, m.material(BLACK));
    addSphere(mount, lever * at(0, 0, 33.0), 4.0, m.material(shiny("knob_red", 0.85, 0.08, 0.08, 0.70, 50.0)), 16);

    Part &film = m.part("film", 40.0);
    int white = m.material(glowing("axis_line", 0.95, 0.95, 0.95, 0.50));
    // One line on either side of the film. The film ends at y = -0.6 and 0.6 and the lines begin
    // at 0.85 from the centre, so their surfaces do not coincide. At 23 long they fit inside the
    // 25 mm opening.
    addBox(film, identity(), {0, -1.0, BEAM_HEIGHT}, {23, 0.3, 1.4}, white);
    addBox(film, identity(), {0, 1.0, BEAM_HEIGHT}, {23, 0.3, 1.4}, white);
    addCylinder(film, at(0, -0.6, BEAM_HEIGHT) * ALONG_Y, 12.5, 0.0, 1.2,
                m.material(clear("polariser_film", 0.18, 0.16, 0.22, 0.80, 0.05)), 40);
    return m;
}

Model hologramPlate()
{
    Model m{"Data/Mqo/Hologram.mqo", COMPONENT_SCALE};
    int black = m.material(BLACK), brass = m.material(BRASS);
    Material emulsion = {"hologram", 1.0, 1.0, 1.0, 1.0, 0.80, 0.60, 0.30, 0.80, 60.0, "hologram_rainbow.bmp", ""};
    int film = m.material(emulsion);
    addPostStack(m, 31.0);

    Part &holder = m.part("holder", 30.0);
    addBox(holder, identity(), {0, 0, 34}, {66, 12, 6}, black);
    for (int side = -1; side <= 1; side += 2) {
        addBox(holder, identity(), {31.0 * side, 0, 60}, {6, 12, 46}, black);
        // Multiplying the angle by side sends each screw outward: +90 degrees turns local z to +x,
        // -90 to -x.
        addCylinder(holder, at(34.0 * side, 0, 72) * rotateY(90.0 * side), 2.5, 0.0, 5.0, brass, 16);
    }

    // The recorded plate, both faces showing the diffraction colours.
    Part &plate = m.part("plate", 20.0);
    // The glass is 56 wide, exactly the gap between the uprights' inner faces at x = -28 and 28,
    // and stands on the bar's top at 38.
    addBox(plate, identity(), {0, 0, 60}, {56, 2, 44}, m.material(GLASS_EDGE));
    const V3 front[4] = {{-28, -1.2, 82}, {28, -1.2, 82}, {28, -1.2, 38}, {-28, -1.2, 38}};
    // Listed from +x to -x, since the picture's left edge is at +x when seen from behind. Both
    // quads stand 0.2 mm off the glass, whose faces are at y = -1 and 1, so they never share a
    // plane with it.
    const V3 back[4] = {{28, 1.2, 82}, {-28, 1.2, 82}, {-28, 1.2, 38}, {28, 1.2, 38}};
    addTexturedQuad(plate, front, {0, -1, 0}, film);
    addTexturedQuad(plate, back, {0, 1, 0}, film);
    return m;
}

Model beamSplitter()
{
    // A polarising cube: its coating runs along the diagonal at -45 degrees
    // to the facing, the line about which the reflected branch turns.
    Model m{"Data/Mqo/PBS.mqo", COMPONENT_SCALE};
    int black = m.material(BLACK);
    addPostStack(m, 44.0);
    Part &platform = m.part("platform", 30.0);
    addBox(platform, identity(), {0, 0, 46}, {30, 30, 4}, black);
    // h is half the cube's edge and zc puts its underside at 48, the top of the platform. The
    // frame, the coating and the cube are all sized from these two.
    const double h = 12.5, zc = 60.5;
    for (int a = -1; a <= 1; a += 2)
        for (int b = -1; b <= 1; b += 2) {
            // Each pass places one bar in each direction for a pair of signs, so four passes cover
            // the cube's twelve edges. Bars are 26 long against an edge of 25, which fills the
            // corners.
            addBox(platform, identity(), {0, h * a, zc + h * b}, {26, 1.2, 1.2}, black);
            addBox(platform, identity(), {h * a, 0, zc + h * b}, {1.2, 26, 1.2}, black);
            addBox(platform, identity(), {h * a, h * b, zc}, {1.2, 1.2, 26}, black);
        }

    Part &coating = m.part("coating", 10.0);
    // The quad runs from corner (-h, -h) to corner (h, h), so x = y all along it, and (1, -1, 0)
    // is perpendicular to it as polygon needs.
    const V3 diagonal[4] = {{-h, -h, zc - h}, {h, h, zc - h}, {h, h, zc + h}, {-h, -h, zc + h}};
    coating.polygon(identity(), diagonal, 4, {1, -1, 0},
                    m.material(clear("pbs_coating", 0.80, 0.55, 1.00, 0.60, 0.35)));

    Part &cube = m.part("cube", 10.0);
    addBox(cube, identity(), {0, 0, zc}, {25, 25, 25}, m.material(clear("pbs_glass", 0.65, 0.80, 1.00, 0.35, 0.25)));
    return m;
}

Model powerMeter()
{
    // The sensor faces the light that arrives along the facing angle; its
    // cable runs to a hand-held read-out beside it.
    Model m{"Data/Mqo/PowerMeter.mqo", COMPONENT_SCALE};
    int black = m.material(BLACK), steel = m.material(STEEL);
    addPostStack(m, 41.0);

    Part &head = m.part("head", 40.0);
    addCylinder(head, at(0, -7, BEAM_HEIGHT) * ALONG_Y, 20.0, 0.0, 14.0, black, 40);
    // The steel ring stands out to y = -8.2 and the detector disc, of the ring's inner radius,
    // only to -7.6, so the sensor looks recessed by 0.6.
    addTube(head, at(0, -8.2, BEAM_HEIGHT) * ALONG_Y, 11.0, 14.0, 0.0, 1.2, steel);
    addCylinder(head, at(0, -7.6, BEAM_HEIGHT) * ALONG_Y, 11.0, 0.0, 0.6,
                m.material(glowing("detector", 0.85, 0.83, 0.76, 0.25)), 32);
    addCylinder(head, at(0, 7, BEAM_HEIGHT) * ALONG_Y, 4.0, 0.0, 7.0, steel, 16);

    Part &cable = m.part("cable", 50.0);
    addCylinder(cable, at(0, 14, BEAM_HEIGHT) * ALONG_Y, 2.0, 0.0, 6.0, black, 12);
    // Spheres of the cable's radius cover the two bends, where cylinders meeting at right angles
    // would leave a notch.
    addSphere(cable, at(0, 20, BEAM_HEIGHT), 2.0, black, 12);
    addCylinder(cable, at(0, 20, 3), 2.0, 0.0, 57.0, black, 12);
    addSphere(cable, at(0, 20, 3), 2.0, black, 12);
    // The cable ends at x = 34, which is the near side of the read-out case (48 - 28 / 2). Move
    // the case and this length must follow.
    addCylinder(cable, at(0, 20, 3) * ALONG_X, 2.0, 0.0, 34.0, black, 12);

    Part &readout = m.part("readout", 30.0);
    addBox(readout, identity(), {48, 14, 26}, {28, 16, 52}, m.material(shiny("meter_case", 0.22, 0.24, 0.27, 0.40, 30.0)));
    // The display is sunk 0.1 mm into the case, whose front is at y = 6, and stands 0.7 proud of
    // it.
    addBox(readout, identity(), {48, 5.7, 38}, {22, 0.8, 16}, m.material(glowing("display", 0.45, 0.90, 0.35, 0.75)));
    int button = m.material(shiny("button", 0.80, 0.15, 0.10, 0.50, 30.0));
    for (int k = -1; k <= 1; k++)
        addCylinder(readout, at(48.0 + 8.0 * k, 6.0, 20) * rotateX(90), 2.2, 0.0, 1.5, button, 12);
    return m;
}

Model shieldingSlab()
{
    Model m{"Data/Mqo/ShieldingSlab.mqo", COMPONENT_SCALE};
    int black = m.material(BLACK);
    int yellow = m.material(shiny("warning_yellow", 1.00, 0.80, 0.05, 0.30, 20.0));
    Part &foot = m.part("foot", 30.0);
    addBox(foot, identity(), {0, 0, 3}, {64, 34, 6}, black);
    // The two braces stand on the foot at height 6 and touch the board's face at y = 2.5.
    for (int side = -1; side <= 1; side += 2)
        addBox(foot, identity(), {24.0 * side, 8.5, 16}, {4, 12, 20}, black);

    Part &board = m.part("board", 30.0);
    addBox(board, identity(), {0, 0, 46}, {60, 5, 80}, m.material(matte("beam_block", 0.06, 0.06, 0.07)));
    // Stepping k by 2 leaves gaps as wide as the stripes: they are centred at x = -25, -5 and 15,
    // each 10 wide. The inner loop repeats them on both faces of the board.
    for (int k = 0; k < 6; k += 2)
        for (int side = -1; side <= 1; side += 2)
            addBox(board, identity(), {-25.0 + 10.0 * k, 2.7 * side, 81}, {10, 0.4, 8}, yellow);
    return m;
}

Model holoModeSign()
{
    // The hologram-mode marker's model: a small stand showing a hologram.
    Model m{"Data/nijna_HoloMode.mqo", COMPONENT_SCALE};
    // This model is written to Data/ and the picture to Data/Mqo/, so the texture name carries the
    // folder that the plate's model leaves out.
    Material emulsion = {"hologram", 1.0, 1.0, 1.0, 1.0, 0.80, 0.60, 0.30, 0.80, 60.0, "Mqo\\hologram_rainbow.bmp", ""};
    Part &stand = m.part("stand", 30.0);
    // Six segments make a hexagonal foot. Its sides meet at 60 degrees, above the part's facet
    // angle of 30, so they are meant to stay flat.
    addCylinder(stand, identity(), 16.0, 0.0, 6.0, m.material(shiny("stand_violet", 0.40, 0.22, 0.62, 0.50, 30.0)), 6);
    addCylinder(stand, at(0, 0, 6), 3.0, 0.0, 26.0, m.material(STEEL), 16);
    Xf tilt = at(0, 0, 46) * rotateX(-15);
    addBox(stand, tilt, {0, 0.9, 0}, {40, 1.6, 32}, m.material(BLACK));
    Part &picture = m.part("picture", 10.0);
    const V3 face[4] = {{-18, -0.3, 14}, {18, -0.3, 14}, {18, -0.3, -14}, {-18, -0.3, -14}};
    V3 placed[4];
    // addTexturedQuad applies no transform, so the corners are tilted here with the same tilt as
    // the board, keeping the picture 0.4 mm in front of it.
    for (int i = 0; i < 4; i++)
        placed[i] = tilt.apply(face[i]);
    // The difference cancels the tilt's offset and leaves a pure direction, about (0, -0.97,
    // 0.26): the picture leans back and faces slightly upward.
    addTexturedQuad(picture, placed, tilt.apply({0, -1, 0}) - tilt.apply({0, 0, 0}), m.material(emulsion));
    return m;
}

Model mascot()
{
    // Mimora: round head with short rabbit ears, waving, facing the laser (-y).
    Model m{"Data/Mqo/mimora.mqo", MASCOT_SCALE};
    // Selects the other axis mapping in toFile; the shapes below are still built upright in the
    // bench frame.
    m.mascot = true;
    int skin = m.material({"mimora_body", 1.00, 0.72, 0.82, 1.0, 0.85, 0.55, 0.10, 0.25, 20.0, "", ""});
    int cream = m.material({"mimora_belly", 1.00, 0.96, 0.88, 1.0, 0.85, 0.55, 0.10, 0.20, 20.0, "", ""});
    int pink = m.material({"mimora_cheek", 1.00, 0.45, 0.58, 1.0, 0.85, 0.55, 0.15, 0.10, 10.0, "", ""});
    int feet = m.material({"mimora_feet", 0.95, 0.52, 0.66, 1.0, 0.85, 0.55, 0.05, 0.20, 20.0, "", ""});
    int eye = m.material(shiny("mimora_eye", 0.04, 0.04, 0.10, 1.00, 80.0));
    int white = m.material(glowing("mimora_sparkle", 1.00, 1.00, 1.00, 0.80));
    int mouth = m.material(matte("mimora_mouth", 0.55, 0.10, 0.20));

    Part &body = m.part("body", 70.0);
    // Ellipsoids are unit spheres with the half axes as scale. The scale stands rightmost so that
    // it acts first, along the shape's own axes; the turn and the placing follow. This body spans
    // heights 11 to 49 and overlaps the head, which starts at 42.
    addSphere(body, at(0, 0, 30) * scale(17, 15, 19), 1.0, skin, 28);
    addSphere(body, at(0, -10.5, 28) * scale(11, 5, 12.5), 1.0, cream, 20);
    addSphere(body, at(0, 14.5, 22), 5.0, cream, 16);
    for (int side = -1; side <= 1; side += 2)
        addSphere(body, at(8.5 * side, -3, 4) * scale(6.5, 9, 4), 1.0, feet, 20);
    // Left arm raised in a wave, right arm resting.
    addSphere(body, at(-20.5, -2, 48) * rotateY(-40) * scale(4.5, 4.5, 10), 1.0, skin, 16);
    // At 150 degrees local z points down and outward, so this arm hangs, whereas the -40 of the
    // other one points up.
    addSphere(body, at(19.5, -2, 32) * rotateY(150) * scale(4.5, 4.5, 10), 1.0, skin, 16);

    Part &head = m.part("head", 70.0);
    addSphere(head, at(0, 0, 64), 22.0, skin, 32);
    for (int side = -1; side <= 1; side += 2) {
        // The turn follows side, so the ears lean apart. Both spheres hang on this frame: the pink
        // one is shifted within it before the lean, which keeps it on the ear's front, 0.2 mm
        // proud.
        Xf ear = at(11.0 * side, 2, 88) * rotateY(22.0 * side);
        addSphere(head, ear * scale(6, 4, 12), 1.0, skin, 20);
        addSphere(head, ear * at(0, -2.6, 0) * scale(3.2, 1.6, 8), 1.0, pink, 16);
    }

    Part &face = m.part("face", 70.0);
    for (int side = -1; side <= 1; side += 2) {
        addSphere(face, at(8.0 * side, -19.6, 67) * scale(3.6, 2.2, 5.0), 1.0, eye, 16);
        // The 1.3 offset is not multiplied by side, so both sparkles sit on the same side of their
        // eyes, like one light reflected twice.
        addSphere(face, at(8.0 * side + 1.3, -21.4, 69), 1.2, white, 10);
        addSphere(face, at(14.0 * side, -16.4, 60) * scale(3.8, 1.3, 2.4), 1.0, pink, 16);
    }
    Lathe smile;
    for (int k = 0; k <= 12; k++) {
        // Walks a circle of radius 0.8 around radius 4.5, making a bent round bar. It starts at
        // the bottom and goes outward first, as a lathe profile must, and the 13th point at 270
        // degrees repeats the first to close the section.
        double t = -90.0 + 30.0 * k;
        smile.profile.push_back({4.5 + 0.8 * std::cos(t * M_PI / 180.0), 0.8 * std::sin(t * M_PI / 180.0)});
    }
    smile.materials = {mouth};
    smile.segments = 12;
    // ALONG_Y turns local y downward, so the arc from 30 to 150 degrees hangs below its centre:
    // the middle is at height 56.5 and the ends at 58.75, which makes the mouth curve up.
    smile.fromDegrees = 30.0;
    smile.toDegrees = 150.0;
    addLathe(face, at(0, -21.0, 61) * ALONG_Y, smile);
    return m;
}

}  // namespace

// Builds the full set anew on each call. The order only sets the order of writing, but the total
// of 12 is spelled out in main's closing message and has to change along with this list.
std::vector<Model> allModels()
{
    return {laser(),        mirror(),    powerMeter(), beamSplitter(), hologramPlate(), mascot(),
            collimatingLens(), objectiveLens(), wavePlate(), polariser(), shieldingSlab(), holoModeSign()};
}
