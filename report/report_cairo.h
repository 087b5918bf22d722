#pragma once
// The report as a PDF: one A4 landscape page per method page of the report.

#include <iosfwd>
#include <string>

#include "report/report_model.h"

// False (with the reason on errors) when the file cannot be written.
bool writeReportPdf(const TrainingReport &report, const std::string &path, std::ostream &errors);
