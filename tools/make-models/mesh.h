#pragma once
// A small solid-modelling kit for the component models: lathe solids, boxes
// and textured quads, written as Metasequoia text (MQO). Shapes are built in
// the bench frame (millimetres, x right, y along the component's facing, z up
// from the table) and turned into the model's own axes when written.
//
// [SECTION] Vectors and transforms
// [SECTION] Materials, faces and parts
// [SECTION] Solids
// [SECTION] Models and the MQO writer

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Vectors and transforms
//-----------------------------------------------------------------------------

struct V3 {
    double x, y, z;
};

V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, double s);
double dot(V3 a, V3 b);
V3 cross(V3 a, V3 b);

// Linear part with a positive determinant (keeps the faces' winding) and an offset.
struct Xf {
    double m[3][3];
    V3 t;
    V3 apply(V3 p) const;
};

Xf identity();
Xf translate(V3 t);
Xf rotateX(double degrees);
Xf rotateY(double degrees);
Xf rotateZ(double degrees);
Xf scale(double sx, double sy, double sz);
Xf operator*(const Xf &a, const Xf &b);   // a after b

//-----------------------------------------------------------------------------
// [SECTION] Materials, faces and parts
//-----------------------------------------------------------------------------

struct Material {
    std::string name;
    double r, g, b, a;
    double dif, amb, emi, spc, power;
    std::string texture;      // empty: none
    std::string alphaPlane;   // empty: none
};

struct Face {
    int n;
    int v[4];
    int material;
    bool hasUv;
    double uv[4][2];
};

// One MQO object: shared vertices (so the loader can smooth across faces),
// and its smoothing angle.
struct Part {
    std::string name;
    double facet = 40.0;
    std::vector<V3> vertices;
    std::vector<Face> faces;
    std::map<std::tuple<long, long, long>, int> index;

    int vertex(V3 p);
    // Adds a triangle or quad in local coordinates, wound so that it faces
    // along outward (the loader's normals follow the winding), then placed by xf.
    void polygon(const Xf &xf, const V3 *points, int n, V3 outward, int material, const double (*uv)[2] = nullptr);
};

//-----------------------------------------------------------------------------
// [SECTION] Solids
//-----------------------------------------------------------------------------

// A solid of revolution about the local z axis. The profile runs in (radius,
// height) from the bottom of the axis outward, up and back in (the solid on
// its left); one material per profile segment, or one for all.
struct Lathe {
    std::vector<std::pair<double, double>> profile;
    std::vector<int> materials;
    int segments = 32;
    double fromDegrees = 0.0, toDegrees = 360.0;
};
void addLathe(Part &part, const Xf &xf, const Lathe &lathe);

// Axis-aligned box in local coordinates, centred on centre.
void addBox(Part &part, const Xf &xf, V3 centre, V3 size, int material);

// Helpers on top of the lathe: a cylinder from z0 to z1, a tube (ring), a
// sphere, and a biconvex lens of radius r with centre and edge thicknesses.
void addCylinder(Part &part, const Xf &xf, double radius, double z0, double z1, int material, int segments = 32);
void addTube(Part &part, const Xf &xf, double inner, double outer, double z0, double z1, int material,
             int segments = 40);
void addSphere(Part &part, const Xf &xf, double radius, int material, int segments = 24);
void addLens(Part &part, const Xf &xf, double radius, double centre, double edge, int faceMaterial, int edgeMaterial);

//-----------------------------------------------------------------------------
// [SECTION] Models and the MQO writer
//-----------------------------------------------------------------------------

struct Model {
    Model(const std::string &file, double fileScale) : path(file), scale(fileScale) {}

    std::string path;         // file written, relative to the output root
    double scale;             // the marker table's scale: file units x scale = mm
    bool mascot = false;      // drawn turned a further -90 degrees and lifted 18 mm
    std::vector<Material> materials;
    std::vector<Part> parts;

    int material(const Material &m);
    Part &part(const std::string &name, double facet = 40.0);
};

// Writes the model in the loader's subset of the MQO text format.
bool writeMqo(const Model &model, const std::string &path);
