#pragma once
// The 25 component markers of the bench, the camera/detection settings and the
// tracking state. The index into gMarkerObjects is the marker index used
// everywhere, and it is also the optical element type.

#include "ar/marker_info.h"
#include "ar/param.h"

struct MqoModel;  // assets/ owns the type; the core only keeps the pointer

enum {
    MK_SWITCH = 0,
    MK_POL_MIRROR = 1,
    MK_POWER_METER = 2,
    MK_LASER = 3,
    MK_PBS = 4,
    MK_MIRROR_1 = 5,
    MK_MIRROR_2 = 6,
    MK_HOLOGRAM_1 = 7,
    MK_OBJECT = 8,
    MK_RESET = 9,
    MK_COLLIMATE_LENS_3 = 10,
    MK_HOLO_MODE = 11,
    MK_COLLIMATE_LENS_1 = 12,
    MK_OBJECT_LENS_1 = 13,
    MK_OBJECT_LENS_2 = 14,
    MK_WAVE_PLATE_1 = 15,
    MK_WAVE_PLATE_2 = 16,
    MK_WAVE_PLATE_ANGLE_1 = 17,
    MK_WAVE_PLATE_ANGLE_2 = 18,
    MK_POLARIZER_1 = 19,
    MK_POLARIZER_ANGLE_1 = 20,
    MK_MIRROR_3 = 21,
    MK_HOLOGRAM_2 = 22,
    MK_COLLIMATE_LENS_2 = 23,
    MK_SHIELDING_SLAB = 24,
    MARKER_COUNT = 25
};

// One base/target relation (filled by marker_geometry).
struct MarkerRelation {
    int baseIndex;
    int targetIndex;
    double relPosition[3];  // target origin in the base frame, mm
    double relDistance;
    double relAxes[9];      // rotation of relTrans, column by column: r00 r10 r20 r01 ...
    double thetaX;          // degrees, [0, 360)
    double thetaY;
    double thetaMean;
    double thetaFolded;
    double baseInverse[3][4];
    double relTrans[3][4];  // base-from-target
};

// The published laser-relative result, in this order.
struct LaserRelation {
    double meanAngle;
    double foldedAngle;
    double distance;
    double x, y, z;
};

// Pattern and tracking members.
class CPatt {
public:
    constexpr CPatt(const char *pattName, int objectId, double pattWidth)
        : m_pattName(pattName), m_pattId(-1), m_objectId(objectId), m_visible(0),
          m_pattWidth(pattWidth), m_pattCenter{0.0, 0.0}, m_pattTrans{} {}

    const char *m_pattName;     // pattern file, backslash form (mapped when opened)
    int m_pattId;               // arLoadPatt id, -1 until loaded
    int m_objectId;             // the drawing dispatches on it
    int m_visible;              // 1 when detected in the current tracking turn
    double m_pattWidth;         // printed side length, mm
    double m_pattCenter[2];     // always (0, 0)
    double m_pattTrans[3][4];   // camera-from-marker pose, mm
};

class CObject : public CPatt {
public:
    constexpr CObject(const char *pattName, int objectId, double pattWidth, const char *mqoName,
                      float modelScale)
        : CPatt(pattName, objectId, pattWidth), m_wmatShowBaseAndTarget{}, m_axis{},
          m_model(nullptr), m_hasModel(mqoName[0] != '\0' ? 1 : 0), m_mqoName(mqoName),
          m_modelScale(modelScale), m_laserRel{} {}

    // Relates markers 9, 13, 7 and 8 to the laser marker; independent of the
    // entry it is invoked on (the frame update calls it on entry 0).
    virtual void updateLaserRelations();

    MarkerRelation m_wmatShowBaseAndTarget;
    double m_axis[4][3];        // X, Y, Z (normal) axes and origin, camera coordinates
    MqoModel *m_model;          // owned by this entry; null when none
    int m_hasModel;             // 1 when m_mqoName names a model to load at start-up
    const char *m_mqoName;      // empty text when none
    float m_modelScale;
    LaserRelation m_laserRel;
};

extern CObject gMarkerObjects[MARKER_COUNT];
// The laser marker's m_visible of this frame (1 or 0), set by the frame
// update, read by the scene drawing.
extern unsigned char laserMarkerVisible;

class CCameraParam {
public:
    const char *m_vconfName;
    int m_xsize;
    int m_ysize;
    int m_thresh;               // binarisation threshold, 0..255
    int m_count;                // tracking turns that found the capture running
    const char *m_cparamName;
    ARParam m_cparam;

    // Applies the pending threshold requests to m_thresh and prints it.
    void m_printThresh();
};

extern CCameraParam gCameraParam;

// Tracking globals.
extern unsigned char cameraCaptureFlg;   // 1 while capture runs
extern int gFlgCameraParamUpdate;        // >= 0: a threshold change is pending
extern int gThreshUpRelative;            // pending relative step
extern int gThreshAbsolute;              // pending absolute threshold; <= 0 means none
extern int gThreshPresets[3];            // 50, 100, 150
extern int gThreshPresetIndex;
extern int gFirstPose;                   // 1 until the first pose of the run
extern unsigned char *gCurrentImage;     // newest frame; the display turn clears it
extern int gFrameCount;                  // copy of m_count
extern int m_infoSwitch;                 // 1000 once any marker was matched

// Chosen detection of marker i the last time it was seen, and its edge angle
// in degrees (-90..90). Not cleared when a marker is lost.
extern ARMarkerInfo gMarkerInfo[MARKER_COUNT];
extern double gMarkerEdgeAngle[MARKER_COUNT];

void storeMarkerInfo(int index, const ARMarkerInfo &info);
void computeEdgeAngle(int index);

// Tests: every run-time member of the table, gCameraParam, the tracking
// globals and the detection copies back to their start values. Model pointers
// are set to null without deleting (the caller owns what it loaded).
void resetMarkerTable();
