// The solid-modelling kit: vectors, transforms, solids and the MQO writer.
//
// [SECTION] Vectors and transforms
// [SECTION] Parts and polygons
// [SECTION] Solids - lathe, box, cylinder, tube, sphere, lens
// [SECTION] Models
// [SECTION] Writing an MQO file

#include "mesh.h"

#include <cmath>

//-----------------------------------------------------------------------------
// [SECTION] Vectors and transforms
//-----------------------------------------------------------------------------

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The linear part acts first and the offset is added last. A direction must not pick up the
// offset, so to turn one, subtract the image of the origin from its image, as holoModeSign does
// for its picture.
V3 Xf::apply(V3 p) const
{
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
}

Xf identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}}; }

Xf translate(V3 t)
{
    Xf x = identity();
    x.t = t;
    return x;
}

namespace {
const double DEG = M_PI / 180.0;  // radians per degree

// Turns counter-clockwise about one axis (0 = x, 1 = y, 2 = z) by writing a plane rotation into
// the next two axes in cyclic order. For axis 1 these are z and x, so 90 degrees takes +z to +x.
Xf rotation(int axis, double degrees)
{
    double c = std::cos(degrees * DEG), s = std::sin(degrees * DEG);
    Xf x = identity();
    int a = (axis + 1) % 3, b = (axis + 2) % 3;
    x.m[a][a] = c;
    x.m[a][b] = -s;
    x.m[b][a] = s;
    x.m[b][b] = c;
    return x;
}
}  // namespace

Xf rotateX(double degrees) { return rotation(0, degrees); }
Xf rotateY(double degrees) { return rotation(1, degrees); }
Xf rotateZ(double degrees) { return rotation(2, degrees); }

Xf scale(double sx, double sy, double sz) { return {{{sx, 0, 0}, {0, sy, 0}, {0, 0, sz}}, {0, 0, 0}}; }

// The linear parts multiply, and b's offset goes through a whole, since b acts first. Thus
// translate * rotate turns a solid about its own origin and then places it; swapped, the solid
// would swing around the bench origin.
Xf operator*(const Xf &a, const Xf &b)
{
    Xf r = {};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 3; k++)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    r.t = a.apply(b.t);
    return r;
}

//-----------------------------------------------------------------------------
// [SECTION] Parts and polygons
//-----------------------------------------------------------------------------

int Part::vertex(V3 p)
{
    // Points are matched on a grid of 0.0001 mm, so corners computed along different routes share
    // one vertex despite rounding. The first point to reach a grid cell keeps its exact
    // coordinates. Sharing spans the whole part, also across separate solids, and holds only while
    // vertices and index grow together here.
    auto key = std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    auto found = index.find(key);
    if (found != index.end())
        return found->second;
    int i = static_cast<int>(vertices.size());
    vertices.push_back(p);
    index[key] = i;
    return i;
}

// Works on the local points: the winding is settled before xf is applied, so outward must be local
// too. This stays right only because xf has a positive determinant. A Face holds four corners, so
// n may not exceed 4.
void Part::polygon(const Xf &xf, const V3 *points, int n, V3 outward, int material, const double (*uv)[2])
{
    // Newell's normal survives the collapsed corners of a lathe's pole. The
    // loader's face normal is (p0 - p1) x (p2 - p1): clockwise seen from outside.
    V3 newell = {0, 0, 0};
    for (int i = 0; i < n; i++) {
        V3 a = points[i], b = points[(i + 1) % n];
        newell = newell + V3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
    }
    // Newell's vector points towards the side from which the corners run counter-clockwise, so a
    // positive dot product means the order must be turned round. Callers may therefore list
    // corners either way. If outward is perpendicular to the face, the given order stands.
    bool reverse = dot(newell, outward) > 0.0;
    Face f = {};
    f.material = material;
    f.hasUv = uv != nullptr;
    for (int i = 0; i < n; i++) {
        // The texture coordinates are read through the same src, so a corner keeps its own pair
        // when the order is reversed.
        int src = reverse ? n - 1 - i : i;
        int v = vertex(xf.apply(points[src]));
        // Two neighbouring corners that merged into one vertex count once. A lathe quad touching
        // the axis has both its axis corners at one point and comes out as a triangle.
        if (f.n > 0 && f.v[f.n - 1] == v)
            continue;
        f.v[f.n] = v;
        if (uv) {
            f.uv[f.n][0] = uv[src][0];
            f.uv[f.n][1] = uv[src][1];
        }
        f.n++;
    }
    // The loop compares neighbours only, so a last corner equal to the first is removed here. A
    // quad collapsed to a line is then down to two corners and is dropped below.
    if (f.n > 1 && f.v[f.n - 1] == f.v[0])
        f.n--;
    if (f.n >= 3)
        faces.push_back(f);
}

//-----------------------------------------------------------------------------
// [SECTION] Solids
//-----------------------------------------------------------------------------

void addLathe(Part &part, const Xf &xf, const Lathe &lathe)
{
    // On a full turn the last column takes the angle of column 0, so the seam closes on identical
    // points. A partial sweep runs on to toDegrees and its two ends stay open, as only the swept
    // surface is built.
    bool full = lathe.toDegrees - lathe.fromDegrees >= 360.0;
    int steps = lathe.segments;
    auto at = [&](int k, int j) {
        double phi = (lathe.fromDegrees + (lathe.toDegrees - lathe.fromDegrees) * (full ? j % steps : j) / steps) * DEG;
        double r = lathe.profile[k].first, h = lathe.profile[k].second;
        return V3{r * std::cos(phi), r * std::sin(phi), h};
    };
    for (size_t k = 0; k + 1 < lathe.profile.size(); k++) {
        double dr = lathe.profile[k + 1].first - lathe.profile[k].first;
        double dh = lathe.profile[k + 1].second - lathe.profile[k].second;
        // With more than one material the list needs an entry for each profile segment, one fewer
        // than the profile points.
        int material = lathe.materials.size() == 1 ? lathe.materials[0] : lathe.materials[k];
        for (int j = 0; j < steps; j++) {
            double mid = (lathe.fromDegrees + (lathe.toDegrees - lathe.fromDegrees) * (j + 0.5) / steps) * DEG;
            // This is the profile step turned a quarter to its right, swung to the middle of the
            // facet. A step outward along the bottom (dr > 0, dh = 0) gives straight down, and a
            // step up the wall gives radially out. A profile listed backwards would turn the solid
            // inside out.
            V3 outward = {std::cos(mid) * dh, std::sin(mid) * dh, -dr};
            V3 quad[4] = {at(k, j), at(k, j + 1), at(k + 1, j + 1), at(k + 1, j)};
            part.polygon(xf, quad, 4, outward, material);
        }
    }
}

void addBox(Part &part, const Xf &xf, V3 c, V3 s, int material)
{
    V3 h = s * 0.5;
    // Each face: outward axis and two in-plane half extents.
    const V3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const V3 &a : axes) {
        V3 u = std::fabs(a.x) > 0 ? V3{0, 1, 0} : V3{1, 0, 0};
        V3 w = cross(a, u);
        V3 centre = c + V3{a.x * h.x, a.y * h.y, a.z * h.z};
        V3 du = {u.x * h.x, u.y * h.y, u.z * h.z};
        // For the negative axes the cross product is negative; fabs drops the sign so that it only
        // selects a half extent. Opposite faces then list their corners in the same order, and
        // polygon turns the one that needs it.
        V3 dw = {std::fabs(w.x) * h.x, std::fabs(w.y) * h.y, std::fabs(w.z) * h.z};
        V3 quad[4] = {centre - du - dw, centre + du - dw, centre + du + dw, centre - du + dw};
        part.polygon(xf, quad, 4, a, material);
    }
}

void addCylinder(Part &part, const Xf &xf, double radius, double z0, double z1, int material, int segments)
{
    Lathe l;
    // z0 must lie below z1, or the caps and the wall would face inward. The two points at radius 0
    // close the ends with triangles.
    l.profile = {{0, z0}, {radius, z0}, {radius, z1}, {0, z1}};
    l.materials = {material};
    l.segments = segments;
    addLathe(part, xf, l);
}

void addTube(Part &part, const Xf &xf, double inner, double outer, double z0, double z1, int material, int segments)
{
    Lathe l;
    // The first point is repeated to close the ring's cross-section. That last step runs downward
    // at the inner radius, so the bore faces the axis.
    l.profile = {{inner, z0}, {outer, z0}, {outer, z1}, {inner, z1}, {inner, z0}};
    l.materials = {material};
    l.segments = segments;
    addLathe(part, xf, l);
}

void addSphere(Part &part, const Xf &xf, double radius, int material, int segments)
{
    Lathe l;
    // Half as many rings as segments gives equal angular steps both ways for an even count: 24
    // segments make 12 rings of 15 degrees. At least 4 segments are needed for a ring between the
    // poles.
    int rings = segments / 2;
    for (int i = 0; i <= rings; i++) {
        double a = -90.0 + 180.0 * i / rings;
        l.profile.push_back({i == 0 || i == rings ? 0.0 : radius * std::cos(a * DEG), radius * std::sin(a * DEG)});
    }
    l.materials = {material};
    l.segments = segments;
    addLathe(part, xf, l);
}

void addLens(Part &part, const Xf &xf, double radius, double centre, double edge, int faceMaterial, int edgeMaterial)
{
    Lathe l;
    const int steps = 6;  // profile points per face: smooth at a lens's size
    // Bulge of each face beyond the edge, falling off as a parabola. With centre 7 and edge 2 it
    // is 2.5, so the upper face stands at 3.5 on the axis, 2.875 at half radius and 1 at the rim.
    double sag = (centre - edge) / 2.0;
    for (int i = 0; i <= steps; i++) {   // lower face, from the axis out
        double r = radius * i / steps;
        l.profile.push_back({r, -(edge / 2.0 + sag * (1.0 - (r / radius) * (r / radius)))});
        if (i > 0)
            l.materials.push_back(faceMaterial);
    }
    // The rim is one straight segment with its own material. In all there are 14 points and 13
    // materials: 6 for the lower face, 1 for the rim, 6 for the upper.
    l.profile.push_back({radius, edge / 2.0});
    l.materials.push_back(edgeMaterial);
    for (int i = steps - 1; i >= 0; i--) {   // upper face, back to the axis
        double r = radius * i / steps;
        l.profile.push_back({r, edge / 2.0 + sag * (1.0 - (r / radius) * (r / radius))});
        l.materials.push_back(faceMaterial);
    }
    addLathe(part, xf, l);
}

//-----------------------------------------------------------------------------
// [SECTION] Models
//-----------------------------------------------------------------------------

int Model::material(const Material &m)
{
    // The name alone decides: a second material with a known name gets the first one's index, and
    // its other values are ignored. Material names must therefore be unique within a model.
    for (size_t i = 0; i < materials.size(); i++)
        if (materials[i].name == m.name)
            return static_cast<int>(i);
    materials.push_back(m);
    return static_cast<int>(materials.size() - 1);
}

// The reference points into the parts vector, so the next call can invalidate it. Finish one part
// before asking for another. Names are not looked up; each call adds a new part.
Part &Model::part(const std::string &name, double facet)
{
    parts.push_back(Part{});
    parts.back().name = name;
    parts.back().facet = facet;
    return parts.back();
}

//-----------------------------------------------------------------------------
// [SECTION] Writing an MQO file
//-----------------------------------------------------------------------------

namespace {
// Bench frame (z up, y along the facing) to the file's axes (y up, facing
// along -z); the mascot's file also lies on its back along -x, as its
// drawing turns it up again.
V3 toFile(const Model &model, V3 p)
{
    // Both mappings have determinant +1 and so keep the winding. Here height 18 lands on file x =
    // 0.
    if (model.mascot)
        return V3{-(p.z - 18.0), p.x, -p.y} * (1.0 / model.scale);
    // At scale 0.64 the bench point (0, 40, 60) becomes (0, 93.75, -62.5).
    return V3{p.x, p.z, -p.y} * (1.0 / model.scale);
}
}  // namespace

bool writeMqo(const Model &model, const std::string &path)
{
    // Binary mode keeps the explicit \r\n pairs as written on every platform.
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    std::fprintf(fp, "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\n");
    std::fprintf(fp, "Scene {\r\n\tpos 0.0000 0.0000 1500.0000\r\n\tlookat 0.0000 0.0000 0.0000\r\n"
                     "\thead -0.5236\r\n\tpich 0.5236\r\n\tortho 0\r\n\tzoom2 5.0000\r\n\tamb 0.250 0.250 0.250\r\n}\r\n");
    std::fprintf(fp, "Material %d {\r\n", static_cast<int>(model.materials.size()));
    // Materials, vertices and faces go out in list order, because the M() and V() numbers below
    // are positions in those lists.
    for (const Material &m : model.materials) {
        std::fprintf(fp, "\t\"%s\" shader(3) col(%.3f %.3f %.3f %.3f) dif(%.3f) amb(%.3f) emi(%.3f) spc(%.3f) power(%.2f)",
                     m.name.c_str(), m.r, m.g, m.b, m.a, m.dif, m.amb, m.emi, m.spc, m.power);
        if (!m.texture.empty()) {
            std::fprintf(fp, " tex(\"%s\")", m.texture.c_str());
            if (!m.alphaPlane.empty())
                std::fprintf(fp, " aplane(\"%s\")", m.alphaPlane.c_str());
        }
        std::fprintf(fp, "\r\n");
    }
    std::fprintf(fp, "}\r\n");
    for (const Part &part : model.parts) {
        std::fprintf(fp, "Object \"%s\" {\r\n\tdepth 0\r\n\tfolding 0\r\n\tscale 1.000000 1.000000 1.000000\r\n"
                         "\trotation 0.000000 0.000000 0.000000\r\n\ttranslation 0.000000 0.000000 0.000000\r\n"
                         "\tvisible 15\r\n\tlocking 0\r\n\tshading 1\r\n\tfacet %.1f\r\n\tcolor 0.898 0.498 0.698\r\n"
                         "\tcolor_type 0\r\n",
                     part.name.c_str(), part.facet);
        std::fprintf(fp, "\tvertex %d {\r\n", static_cast<int>(part.vertices.size()));
        for (const V3 &v : part.vertices) {
            V3 f = toFile(model, v);
            // Adding 0.0 turns a negative zero, which -p.y yields for y = 0, into a plain one, so
            // it does not print as -0.0000.
            std::fprintf(fp, "\t\t%.4f %.4f %.4f\r\n", f.x + 0.0, f.y + 0.0, f.z + 0.0);
        }
        std::fprintf(fp, "\t}\r\n\tface %d {\r\n", static_cast<int>(part.faces.size()));
        for (const Face &face : part.faces) {
            std::fprintf(fp, "\t\t%d V(", face.n);
            for (int i = 0; i < face.n; i++)
                std::fprintf(fp, i ? " %d" : "%d", face.v[i]);
            std::fprintf(fp, ") M(%d)", face.material);
            if (face.hasUv) {
                std::fprintf(fp, " UV(");
                for (int i = 0; i < face.n; i++)
                    std::fprintf(fp, i ? " %.5f %.5f" : "%.5f %.5f", face.uv[i][0], face.uv[i][1]);
                std::fprintf(fp, ")");
            }
            std::fprintf(fp, "\r\n");
        }
        std::fprintf(fp, "\t}\r\n}\r\n");
    }
    std::fprintf(fp, "Eof\r\n");
    // Closing writes out what is still buffered, so a failure at this point, such as a full disk,
    // counts as a failed write.
    return std::fclose(fp) == 0;
}
