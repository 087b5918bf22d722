#pragma once
// Start-up state for every optics test, and helpers to set a bench and aim a beam.

#include <gtest/gtest.h>

#include "optics/beam_trace.h"

class OpticsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Puts element type at (x, y) with a facing angle.
void place(ElementType type, double x, double y, double angle);

// Beam b's head at (x, y), travelling at direction angle theta (degrees).
void aim(int b, double x, double y, double theta);

// Beam b 40 mm before (cx, cy), travelling towards it at direction angle theta.
void aimAt(int b, double cx, double cy, double theta);

// Steps beam b until it commits a vertex or a step reports a non-zero code;
// returns that code.
int stepUntilHit(int b);

// Intensity after n plain steps from 1.0, multiplied in the tracer's order.
double stepIntensity(int n);

double directionAngleOf(const double v[3]);
