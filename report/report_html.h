#pragma once
// The report as one self-contained HTML page: per method page its timeline
// and plan as inline SVG, the summary as a table and the results texts.

#include <iosfwd>
#include <string>

#include "report/report_model.h"

std::string reportHtml(const TrainingReport &report);

// False (with the reason on errors) when the file cannot be written.
bool writeReportHtml(const TrainingReport &report, const std::string &path, std::ostream &errors);
