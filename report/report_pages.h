#pragma once
// The layout of a method's page, drawn once for both writers: the timeline of
// the four checks and readiness with the exposures marked, the plan of the
// last set-up seen from above, and the summary rows.

#include <string>
#include <utility>
#include <vector>

#include "report/report_canvas.h"
#include "report/report_model.h"

// "Fresnel (run 1, started 2026-12-18T21:57:52.123Z)"
std::string pageTitle(const MethodPage &page);

void drawTimeline(ReportCanvas &canvas, const MethodPage &page, double x, double y, double w, double h);

// "Bench filmed: synthetic Data\Scenes\fresnel.scene" (", then ..." for each
// switch while the method was chosen); "" when the log names none.
std::string benchLine(const MethodPage &page);

// Elements at their places, both beams as traced, plate, object and image;
// a note when the log holds no set-up for the method. The page's plan is its
// set-up as the method was left; an exposure's is the bench as it ended.
void drawSetupPlan(ReportCanvas &canvas, const nlohmann::json &setup, int method, double x, double y, double w,
                   double h);
void drawPlan(ReportCanvas &canvas, const MethodPage &page, double x, double y, double w, double h);

// (label, value) rows: time to the first "Ready", time chosen, exposures.
std::vector<std::pair<std::string, std::string>> summaryRows(const MethodPage &page);

// "12.5 s", "2 min 05.0 s"
std::string formatSeconds(double seconds);
