#pragma once
// The plan view as a standalone SVG document (UTF-8), laid out on a
// 240 x 240 viewBox and drawn at twice that size. The bench group maps table
// mm to canvas px, so its coordinates are the trace's own; every element
// carries data-element, data-x, data-y and data-angle, every beam data-beam,
// every check data-check and data-ok, for readers other than a browser.

#include <string>

#include "guide/plan_view.h"

std::string planSvg(const PlanView &plan);

// planSvg of the current frame's plan, written to path. False after printing
// why on standard error.
bool writePlanSvg(const char *path, const GhostList *ghosts);
