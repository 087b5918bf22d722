#pragma once
// The table remembered across frames. A square seen nearly face-on has two
// poses that its corners barely tell apart (ar/pose.h); a camera over the
// table sees every marker so, and one marker alone leaves no other to agree
// with (ar/table_plane.h). But the table stays where it is while the camera
// does: the true pose of a marker on it keeps its face along the table's
// from frame to frame, wherever the marker is moved, while the other pose is
// mirrored about the marker's line of sight and wanders as the marker moves.
//
// So every frame's pose pairs vote for a few remembered faces (camera frame),
// each pose with the share of the pair its edges' fit gives it; votes fade
// with a half-life of about a second of frames, so a moved camera is learnt
// anew. A face becomes the table once it holds enough votes and at least
// twice those of any other: until a marker has moved (or several agree), a
// still marker's two poses hold equal votes and no table is claimed.
//
// Kept per camera: learnt under one camera's parameters (arParam) and one
// view, it is forgotten when either changes (arTableMemoryForget).

#include "ar/table_plane.h"

const int TABLE_MEMORY_MARKERS = 64;

// Votes of one frame's pairs (both poses of each, as arGetTransMatPair gives
// them; a pair of one pose votes whole for it).
void arTableMemoryLearn(const ARPosePair *pairs, int count);

// Whether marker (the caller's index, below TABLE_MEMORY_MARKERS), its square
// centred at centre (pixels), shows a new view since it last did: moved by 2
// pixels or more, or seen for the first time. A marker held still shows the
// same picture frame after frame, and with it the same error of its corners
// (a few tenths of a pixel on some patterns tilt a face-on square's own poses
// by 10 degrees): voting again, it would outvote the table it left. Before
// there is a table, still markers vote all the same: theirs are the votes
// that tell a moving marker's true pose from its mirrored one.
int arTableMemoryNewView(int marker, const double centre[2]);

// 1 and the table's face (camera frame, unit) when one is remembered, else 0.
int arTableMemoryFace(double face[3]);

// A marker lifted off the table or tilted on purpose: its own poses lie off
// the table's face and the pose with its face on the table fits its corners
// clearly worse, frame after frame (a square on the table fits both about
// alike: its own pose has only two more freedoms). Given a frame's own pose
// nearest the table (its face, camera frame, unit), the marker's own best fit
// (the mean squared corner error as arGetTransMat gives it) and the table's
// face and fit, returns 1 while marker (the caller's index, below
// TABLE_MEMORY_MARKERS) counts as off the table: in more than half of its
// recent frames (smoothed over about half a second at 30 frames/s) its own
// face lay more than 8 degrees off the table's and the table's fit was worse
// than its own by more than 0.1 px^2. It takes about 10 such frames to count
// as off, and as many on the table again to count as on. A 29.3 mm marker
// face-on at 450 mm, whose tilt of 10 degrees a single frame's fit forgives
// (ar/table_plane.h), shows so its own.
// A lens calibrated a little off, or a corner drawn a little off, also leaves
// a square on the table with its own pose 5 degrees off it: what is held off
// the table on purpose lies further off.
const double TABLE_MEMORY_OFF_COS = 0.990;  // cos 8 degrees
int arTableMemoryOffTable(int marker, const double ownFace[3], double ownFit, const double tableFace[3],
                          double tableFit);

// Forgets the table when the camera parameters in use differ from those it was
// learnt under, or when view (any text naming what the camera films, such as
// the virtual camera's scene) differs from the last one given. 1 when forgotten.
int arTableMemoryCheckCamera(const char *view);

// Forgets everything (a camera lost and found again may have been moved; tests).
void arTableMemoryForget();
