/*
 * Adds the reference ghosts and the virtual table's parts to the live view's bench object, with
 * window pixels where they can be worked out. Ghosts are given in the laser marker's frame and
 * reach the window through its tracked pose and the camera parameters, while parts go through the
 * virtual camera's own projection. Both end in pictureToWindow, so their pixels share one
 * coordinate system.
 */
#include "state/table_state.h"

#include "ar/param.h"
#include "vcam/virtual_camera.h"
#include "guide/bench_parts.h"
#include "guide/guide_frame.h"
#include "markers/marker_table.h"
#include "render/picture_pixels.h"
#include "vtable/table_edit.h"

namespace {

// The window pixel of a point of the laser marker's frame, through its tracked pose.
bool laserFramePixel(double x, double y, double z, double pixel[2])
{
    const CObject &laser = gMarkerObjects[MK_LASER];
    if (!laser.m_visible)
        return false;
    const double (*t)[4] = laser.m_pattTrans;
    double cam[3];
    for (int r = 0; r < 3; r++)
        cam[r] = t[r][0] * x + t[r][1] * y + t[r][2] * z + t[r][3];
    const ARParam &p = gCameraParam.m_cparam;
    double ideal[3];
    for (int r = 0; r < 3; r++)
        ideal[r] = p.mat[r][0] * cam[0] + p.mat[r][1] * cam[1] + p.mat[r][2] * cam[2] + p.mat[r][3];
    // Written as a negated test so that a NaN depth is refused along with zero and negative ones.
    if (!(ideal[2] > 0.0))
        return false;
    double u, v;
    // Dividing by the depth gives the undistorted pixel: (640, 480, 2) becomes (320, 240). The
    // lens distortion is applied after that.
    arParamIdeal2Observ(p.dist_factor, ideal[0] / ideal[2], ideal[1] / ideal[2], &u, &v);
    float wx, wy;
    pictureToWindow(u, v, &wx, &wy);
    pixel[0] = wx;
    pixel[1] = wy;
    return true;
}

nlohmann::ordered_json pixelJson(bool known, const double pixel[2])
{
    // The pixel is read only when known; ghostsJson passes an unset one otherwise.
    return known ? nlohmann::ordered_json::array({pixel[0], pixel[1]}) : nlohmann::ordered_json();
}

nlohmann::ordered_json ghostsJson(const GhostList &list)
{
    nlohmann::ordered_json ghosts = nlohmann::ordered_json::array();
    for (int i = 0; i < list.count; i++) {
        const Ghost &g = list.ghost[i];
        double pixel[2];
        const bool known = laserFramePixel(g.x, g.y, 0.0, pixel);
        ghosts.push_back({{"element", g.element},
                          {"name", benchParts[g.element].name},
                          {"x", g.x},
                          {"y", g.y},
                          {"angle", g.angle},
                          {"inPlace", g.inPlace},
                          {"label", g.label},
                          {"pixel", pixelJson(known, pixel)}});
    }
    return ghosts;
}

nlohmann::ordered_json partsJson()
{
    nlohmann::ordered_json parts = nlohmann::ordered_json::array();
    const Scene *scene = vcamScene();
    // Without a scene the loop does not run, and the result is an empty array.
    for (int i = 0; scene && i < scene->markerNum; i++) {
        double x, y, angle, rel[3], pixel[2] = {0.0, 0.0};
        const bool onTable = vtablePartPlace(i, &x, &y, &angle) == 1;
        nlohmann::ordered_json part = {{"part", i}, {"name", scene->marker[i].name}, {"element", vtablePartElement(i)},
                               {"onTable", onTable}};
        if (onTable) {
            const double point[3] = {x, y, 0.0};
            double u, v;
            const bool seen = vcamTableToImage(point, &u, &v) == 1;
            if (seen) {
                float wx, wy;
                pictureToWindow(u, v, &wx, &wy);
                pixel[0] = wx;
                pixel[1] = wy;
            }
            // A part on the table but not seen gets a null pixel; one off the table has no "pixel"
            // member at all.
            part["pixel"] = pixelJson(seen, pixel);
            if (vtableInLaserFrame(x, y, angle, rel)) {
                part["x"] = rel[0];
                part["y"] = rel[1];
                part["angle"] = rel[2];
            }
        }
        parts.push_back(part);
    }
    return parts;
}

}  // namespace

void addTableState(nlohmann::ordered_json &bench)
{
    // No ghost list leaves "ghosts" out, whereas an empty list gives an empty array.
    if (const GhostList *ghosts = frameGhosts())
        bench["ghosts"] = ghostsJson(*ghosts);
    if (vtableActive())
        bench["table"] = partsJson();
}
