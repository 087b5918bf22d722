/*
 * Multiplies and inverts 3x4 poses, solves small dense systems and keeps a wall-clock stopwatch.
 * Both matrix routines work on local copies, so the output may be the same array as an input,
 * while the solver works inside the caller's arrays. The stopwatch is one unsynchronised start
 * time that reset, read and clear share.
 */
#include "ar/util.h"

#include <chrono>
#include <cmath>
#include <utility>
#include <thread>

int arUtilMatMul(const double a[3][4], const double b[3][4], double d[3][4])
{
    // Into a temporary first so d may be a or b.
    double r[3][4];
    for (int j = 0; j < 3; j++) {
        for (int i = 0; i < 4; i++) {
            double sum = 0.0;
            for (int k = 0; k < 3; k++) sum += a[j][k] * b[k][i];
            // b's implied bottom row is (0, 0, 0, 1), so a's translation enters column 3 alone:
            // shifts of 5 and 7 along one axis give 12.
            if (i == 3) sum += a[j][3];
            r[j][i] = sum;
        }
    }
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 4; i++) d[j][i] = r[j][i];
    return 0;
}

int arUtilMatInv(const double s[3][4], double d[3][4])
{
    double m[4][8];
    for (int j = 0; j < 4; j++) {
        for (int i = 0; i < 4; i++) {
            m[j][i] = (j < 3) ? s[j][i] : (i == 3 ? 1.0 : 0.0);
            m[j][i + 4] = (i == j) ? 1.0 : 0.0;
        }
    }
    // A singular matrix (e.g. the all-zero pose of a marker never seen) gives
    // zero rather than half-eliminated numbers nobody could use.
    bool singular = false;
    for (int col = 0; col < 4 && !singular; col++) {
        int pivot = col;
        for (int j = col + 1; j < 4; j++)
            if (std::fabs(m[j][col]) > std::fabs(m[pivot][col])) pivot = j;
        if (std::fabs(m[pivot][col]) <= 1e-10) {
            singular = true;
            break;
        }
        if (pivot != col)
            for (int i = 0; i < 8; i++) std::swap(m[pivot][i], m[col][i]);
        // Kept aside because the loop below turns m[col][col] itself into 1 before the later
        // columns are divided.
        const double p = m[col][col];
        for (int i = 0; i < 8; i++) m[col][i] /= p;
        for (int j = 0; j < 4; j++) {
            if (j == col) continue;
            const double f = m[j][col];
            if (f == 0.0) continue;
            for (int i = 0; i < 8; i++) m[j][i] -= f * m[col][i];
        }
    }
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 4; i++) d[j][i] = singular ? 0.0 : m[j][i + 4];
    return 0;
}

static long long gTimerStartMs = 0;  // epoch until the first reset

static long long wallMs()
{
    using namespace std::chrono;
    // The system clock can be set back, so a later reading may come out smaller than an earlier
    // one, even negative.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void arUtilTimerReset()
{
    gTimerStartMs = wallMs();
}

double arUtilTimer()
{
    return (double)(wallMs() - gTimerStartMs) / 1000.0;
}

void arUtilSleep(int ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void arUtilReset()
{
    gTimerStartMs = 0;
}

// a is stored row by row, a[r * n + c]. With rows (2 1), (1 3) and b = (5, 10), elimination leaves
// 2.5 x1 = 7.5, and x becomes (1, 3). On false, a and b may already be partly changed.
bool arUtilSolve(double *a, double *b, int n)
{
    for (int col = 0; col < n; col++) {
        int pivot = col;
        for (int r = col + 1; r < n; r++)
            if (std::fabs(a[r * n + col]) > std::fabs(a[pivot * n + col])) pivot = r;
        if (std::fabs(a[pivot * n + col]) < 1e-12) return false;
        if (pivot != col) {
            for (int k = 0; k < n; k++) std::swap(a[col * n + k], a[pivot * n + k]);
            std::swap(b[col], b[pivot]);
        }
        for (int r = col + 1; r < n; r++) {
            const double f = a[r * n + col] / a[col * n + col];
            if (f == 0.0) continue;
            for (int k = col; k < n; k++) a[r * n + k] -= f * a[col * n + k];
            b[r] -= f * b[col];
        }
    }
    for (int r = n - 1; r >= 0; r--) {
        double s = b[r];
        // The rows are taken from the last upwards, so b[k] for k > r already holds solved
        // unknowns.
        for (int k = r + 1; k < n; k++) s -= a[r * n + k] * b[k];
        b[r] = s / a[r * n + r];
    }
    return true;
}
