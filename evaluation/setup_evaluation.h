#pragma once
// The checks of the chosen hologram method (hologramMethod: 0 Denisyuk,
// 1 Fresnel, 2 Transfer) over what the trace delivered, and the console
// report with one line of advice per check. Results go into the evaluation
// half of hologramSetup.

// Derives the incidence angles, the plate-object distance, the irradiances and
// the path difference, runs the method's four checks (all bounds strict) and
// returns readyToExpose. It adds the plate-object distance to
// objectPathLength, so it runs at most once per trace. A method outside 0-2
// runs no checks.
bool evaluateSetup();

// The set-up report of the last evaluation on standard output, only when
// reportEnabled is set.
void printSetupReport();

// The report's text for check 0-3 of method 0-2, passing (ok) or with its
// advice: "incident angle of reference beam\n:Please set within 45±15
// degrees.\n", as printed; "" outside the table.
const char *checkAdvice(int method, int check, bool ok);

// Where the rays diffracted at the two edges of the master hologram cross:
// the edges lie 7 mm either side of position on a plate facing facingAngle
// (degrees), lit along direction, each diffracting by the spacing that
// masterFringes stores for it. Only x and y of position and direction are
// read; the point's z is 0. A zero spacing gives a non-finite point.
void reconstructImagePoint(const double position[3], double facingAngle, const double direction[3],
                           double point[3]);
