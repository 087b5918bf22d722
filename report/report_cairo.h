#pragma once
// The report as a PDF: one A4 landscape page per method page of the report;
// a room's report starts with the room's page, then each bench's pages.

#include <iosfwd>
#include <string>

#include "report/report_model.h"
#include "report/room_report.h"

// False (with the reason on errors) when the file cannot be written.
bool writeReportPdf(const TrainingReport &report, const std::string &path, std::ostream &errors);
bool writeRoomPdf(const RoomReport &room, const std::string &path, std::ostream &errors);
