/*
 * Holds the marker table, the camera settings and the tracking state that other modules share as
 * globals, with a few functions that change them. A detection goes through storeMarkerInfo and
 * then computeEdgeAngle, which reads the stored copy, so the order matters. Threshold changes wait
 * as requests in globals and take effect when m_printThresh runs. resetMarkerTable puts run-time
 * values back to their start.
 */
#include "markers/marker_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "markers/angle_units.h"

// In marker-index order: pattern file, object id, width (mm), model file, scale.
CObject gMarkerObjects[MARKER_COUNT] = {
    {"Data\\Patt\\patt.Switch_ON", 1000, 29.3, "", 0.64f},
    {"Data\\Patt\\patt.Switch_OFF", 1001, 29.3, "Data\\Mqo\\Mirror.mqo", 0.64f},
    {"Data\\Patt\\patt.PowerMeter", 1002, 29.3, "Data\\Mqo\\PowerMeter.mqo", 0.64f},
    {"Data\\Patt\\patt.Laser", 1003, 29.3, "Data\\Mqo\\Laser.mqo", 0.64f},
    {"Data\\patt.PBS", 1004, 29.3, "Data\\Mqo\\PBS.mqo", 0.64f},
    {"Data\\Patt\\patt.Mirror1", 1005, 29.3, "Data\\Mqo\\Mirror.mqo", 0.64f},
    {"Data\\Patt\\patt.Mirror2", 1006, 29.3, "Data\\Mqo\\Mirror.mqo", 0.64f},
    {"Data\\Patt\\patt.Hologram1", 1007, 29.3, "Data\\Mqo\\Hologram.mqo", 0.64f},
    {"Data\\patt.OBJ_100210_1929", 1009, 29.3, "Data\\Mqo\\mimora.mqo", 0.258f},
    {"Data\\Patt\\patt.Reset", 1099, 80.0, "", 0.64f},
    {"Data\\patt.shatter_01", 1010, 29.3, "Data\\Mqo\\Colimatelens.mqo", 0.64f},
    {"Data\\patt.holo", 1011, 29.3, "Data\\nijna_HoloMode.mqo", 0.64f},
    {"Data\\Patt\\patt.Collimate1", 1012, 29.3, "Data\\Mqo\\Colimatelens.mqo", 0.64f},
    {"Data\\patt.OL1_100210_1929", 1013, 29.3, "Data\\Mqo\\ObjectLens.mqo", 0.64f},
    {"Data\\patt.OL2_100210_1929", 1014, 29.3, "Data\\Mqo\\ObjectLens.mqo", 0.64f},
    {"Data\\Patt\\patt.WavePlate1", 1015, 29.3, "Data\\Mqo\\WavePlate.mqo", 0.64f},
    {"Data\\Patt\\patt.WavePlate2", 1016, 29.3, "Data\\Mqo\\WavePlate.mqo", 0.64f},
    {"Data\\Patt\\patt.WaveplateAngle1", 1017, 29.3, "", 0.64f},
    {"Data\\Patt\\patt.WavePlate_Degree2", 1018, 29.3, "", 0.64f},
    {"Data\\Patt\\patt.Polarizer1", 1019, 29.3, "Data\\Mqo\\Polarizer.mqo", 0.64f},
    {"Data\\Patt\\patt.PolarizerAngle1", 1020, 29.3, "", 0.64f},
    {"Data\\Patt\\patt.Mirror3", 1021, 29.3, "Data\\Mqo\\Mirror.mqo", 0.64f},
    {"Data\\Patt\\patt.Hologram2", 1022, 29.3, "Data\\Mqo\\Hologram.mqo", 0.64f},
    {"Data\\Patt\\patt.CollimateLens2", 1023, 29.3, "Data\\Mqo\\Colimatelens.mqo", 0.64f},
    {"Data\\Patt\\patt.ShieldSlab", 1024, 29.3, "Data\\Mqo\\ShieldingSlab.mqo", 0.64f},
};

// The values fill the members in declaration order: the zeros before 100 are the frame size, 100
// is m_thresh and the zero after it is m_count.
CCameraParam gCameraParam = {
    "Data\\_WDM_camera\\WDM_camera_flipV_WebcamPro9000.xml",
    0,
    0,
    100,
    0,
    "Data\\_camera_para\\camera_para_WebcamPro9000_01_091127_1925.dat",
    {},
};

unsigned char laserMarkerVisible = 0;
unsigned char cameraCaptureFlg = 1;
int gFlgCameraParamUpdate = -1;
int gThreshUpRelative = 0;
int gThreshAbsolute = -1;
int gThreshPresets[3] = {50, 100, 150};
int gThreshPresetIndex = 0;
int gFirstPose = 1;
unsigned char *gCurrentImage = nullptr;
int gFrameCount = 0;
int m_infoSwitch = 0;

ARMarkerInfo gMarkerInfo[MARKER_COUNT];
double gMarkerEdgeAngle[MARKER_COUNT];

void CCameraParam::m_printThresh()
{
    if (gThreshUpRelative != 0) {
        // The step is added first and then clamped: from 100, a step of +200 gives 300 and is cut
        // to 255.
        m_thresh += gThreshUpRelative;
        if (m_thresh < 0)
            m_thresh = 0;
        if (m_thresh > 255)
            m_thresh = 255;
    }
    // After the step, so an absolute request wins.
    if (gThreshAbsolute > 0)
        m_thresh = gThreshAbsolute;
    // The requests are cleared once applied, or the next call would add the same step again.
    gFlgCameraParamUpdate = -1;
    gThreshUpRelative = 0;
    gThreshAbsolute = -1;
    printf("//// in CCameraParam :: m_printThresh() //// \n");
    printf("    ---- this->m_thresh = %d \n", m_thresh);
}

void storeMarkerInfo(int index, const ARMarkerInfo &info)
{
    gMarkerInfo[index] = info;
}

void computeEdgeAngle(int index)
{
    const ARMarkerInfo &info = gMarkerInfo[index];
    double slope[4];
    // Each edge is stored as a*x + b*y + c = 0, so its slope is -a / b.
    for (int j = 0; j < 4; j++)
        slope[j] = -info.line[j][0] / info.line[j][1];  // a vertical edge gives +-inf

    // dir picks the pair of opposite edges and which of them leads.
    static const int leading[4] = {1, 0, 3, 2};
    // dir 0 and 2 use edges 1 and 3, dir 1 and 3 use edges 0 and 2; dir 0 leads with edge 1 and
    // dir 2 with edge 3.
    static const int other[4] = {3, 2, 1, 0};
    // The mask keeps the table index in 0..3 whatever dir holds.
    const int dir = info.dir & 3;
    double p = slope[leading[dir]];
    double q = slope[other[dir]];
    // Near vertical, two almost parallel edges can have slopes of 1000 and -1000, whose mean would
    // read as 0 degrees. Giving q the sign of p yields 1000, about 89.9 degrees, so the leading
    // edge decides the sign.
    if (p * q < 0)
        q = -q;
    gMarkerEdgeAngle[index] = std::atan((p + q) / 2) * DEG_PER_RAD;
}

void resetMarkerTable()
{
    // Members are cleared one by one because an entry also holds its pattern and model names and,
    // having a virtual method, hidden type data; a memset of the whole object would destroy both.
    for (CObject &entry : gMarkerObjects) {
        entry.m_pattId = -1;
        entry.m_visible = 0;
        memset(entry.m_pattTrans, 0, sizeof entry.m_pattTrans);
        entry.m_wmatShowBaseAndTarget = MarkerRelation{};
        memset(entry.m_axis, 0, sizeof entry.m_axis);
        entry.m_model = nullptr;
        entry.m_laserRel = LaserRelation{};
    }
    gCameraParam.m_xsize = 0;
    gCameraParam.m_ysize = 0;
    gCameraParam.m_thresh = 100;
    gCameraParam.m_count = 0;
    gCameraParam.m_cparam = ARParam{};

    laserMarkerVisible = 0;
    cameraCaptureFlg = 1;
    gFlgCameraParamUpdate = -1;
    gThreshUpRelative = 0;
    gThreshAbsolute = -1;
    gThreshPresetIndex = 0;
    gFirstPose = 1;
    gCurrentImage = nullptr;
    gFrameCount = 0;
    m_infoSwitch = 0;

    // The detection copies live outside the table entries, so the loop above does not reach them.
    memset(gMarkerInfo, 0, sizeof gMarkerInfo);
    memset(gMarkerEdgeAngle, 0, sizeof gMarkerEdgeAngle);
}
