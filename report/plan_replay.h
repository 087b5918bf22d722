#pragma once
// A set-up from a training log laid out by the guide's plan view: the logged
// elements and beams are put back into the element table and the beam paths,
// as the frame that logged them left them, and the plan is built from there,
// so the report draws the same symbols as the trainer's own plan. Meant for
// the report tool, which has no bench of its own: it overwrites the core's
// element table, beam paths and hologramMethod.

#include <nlohmann/json.hpp>

#include "guide/plan_view.h"

// False (plan untouched) when setup holds no element list.
bool planFromSetup(const nlohmann::json &setup, int method, PlanView &plan);
