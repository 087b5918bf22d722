#pragma once
// The core and the guide back to their start values around every test, and
// a bench laid by hand or from a reference layout section.

#include "evaluation/core_fixture.h"
#include "guide/guide_settings.h"
#include "guide/reference_bench.h"

class GuideTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        resetGuideSettings();
        resetReferenceBench();
    }
    void TearDown() override
    {
        resetGuideSettings();
        resetReferenceBench();
        CoreTest::TearDown();
    }
};

// Puts element type at (x, y) facing angle degrees.
void place(ElementType type, double x, double y, double angle);

// Both beams traced through the element table as it stands.
void trace();

// The frame's simulation and checks on the reference layout of method 0..2,
// as the headless evaluator runs them.
void traceLayout(int method);
