/*
 * Checks the small maths and time helpers: products and inverses of 3 x 4 poses, and a timer with
 * a sleep. Products are compared with a matrix worked out by hand, inverses by multiplying back to
 * the identity.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ar/util.h"
#include "ar_test_support.h"

namespace {

TEST(UtilTest, MatMulTreatsPosesAsFourByFour)
{
    const double a[3][4] = {{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 30}};
    const double b[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
    double d[3][4];
    EXPECT_EQ(arUtilMatMul(a, b, d), 0);
    // With an implied last row 0 0 0 1, the translation is a applied to (1, 2, 3): the turn gives
    // (-2, 1, 3), and adding (10, 20, 30) gives (8, 21, 33).
    const double expected[3][4] = {{0, -1, 0, 8}, {1, 0, 0, 21}, {0, 0, 1, 33}};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) EXPECT_DOUBLE_EQ(d[r][c], expected[r][c]);
    // The result may overwrite an operand.
    double in[3][4];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) in[r][c] = a[r][c];
    // Here in is both operand and result, so no entry may be overwritten while the product still
    // needs it.
    arUtilMatMul(in, b, in);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) EXPECT_DOUBLE_EQ(in[r][c], expected[r][c]);
}

TEST(UtilTest, InverseTimesMatrixIsIdentity)
{
    const double poses[][3][4] = {
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {{0.6, 0.8, 0, -4}, {-0.8, 0.6, 0, 7}, {0, 0, 1, 500}},
        {{0.36, 0.48, -0.8, 12}, {-0.8, 0.6, 0, -3}, {0.48, 0.64, 0.6, 450}},
        {{2, 1, 0, 5}, {0, 3, 1, 6}, {1, 0, 4, 7}},  // not a rotation: still invertible
        {{0, 0, 1, 1}, {1, 0, 0, 2}, {0, 1, 0, 3}},  // needs pivoting
    };
    for (const auto &m : poses) {
        double inv[3][4], id1[3][4], id2[3][4];
        EXPECT_EQ(arUtilMatInv(m, inv), 0);
        arUtilMatMul(inv, m, id1);
        arUtilMatMul(m, inv, id2);
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 4; c++) {
                EXPECT_NEAR(id1[r][c], r == c ? 1.0 : 0.0, 1e-12);
                EXPECT_NEAR(id2[r][c], r == c ? 1.0 : 0.0, 1e-12);
            }
        }
    }
}

TEST(UtilTest, SingularInverseIsZero)
{
    const double zero[3][4] = {};
    const double flat[3][4] = {{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 0, 7}};
    for (const auto *m : {&zero, &flat}) {
        double inv[3][4];
        for (auto &row : inv)
            for (double &v : row) v = 9.0;
        // The return value is 0 here as well, so the all-zero matrix is what tells a caller that
        // there was no inverse; the 9s prove that it is written.
        EXPECT_EQ(arUtilMatInv(*m, inv), 0);
        for (auto &row : inv)
            for (double v : row) EXPECT_EQ(v, 0.0);
    }
}

TEST(UtilTest, TimerCountsSecondsAndSleepTakesMilliseconds)
{
    arUtilTimerReset();
    const double start = arUtilTimer();
    EXPECT_GE(start, 0.0);
    EXPECT_LT(start, 0.5);
    arUtilSleep(30);
    // Milliseconds, not microseconds: at least most of the 30 ms passed.
    EXPECT_GE(arUtilTimer(), 0.025);
    arUtilSleep(0);
    // A negative time must return at once; taken as unsigned it would be a very long sleep.
    arUtilSleep(-5);
}

}  // namespace
