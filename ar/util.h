#pragma once
// Matrix and timing helpers. Matrices are 3x4 [R|t], read as 4x4 with a bottom
// row (0, 0, 0, 1).

// d = a * b. Returns 0.
int arUtilMatMul(const double a[3][4], const double b[3][4], double d[3][4]);

// d = inverse of s (Gauss-Jordan with partial pivoting). Returns 0, also for a
// singular s (pivot below 1e-10), whose result is then all zero (so an all-zero
// s gives zero).
int arUtilMatInv(const double s[3][4], double d[3][4]);

// Solves the n x n system a x = b in place (partial pivoting; b becomes x,
// a is overwritten). False when singular (a pivot below 1e-12).
bool arUtilSolve(double *a, double *b, int n);

// Wall clock at millisecond resolution: arUtilTimer gives the seconds since the
// last reset (since the epoch before any reset).
void arUtilTimerReset();
double arUtilTimer();

// Sleeps ms milliseconds.
void arUtilSleep(int ms);

// The timer's reference back to the epoch (tests).
void arUtilReset();
