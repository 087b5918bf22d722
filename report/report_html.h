#pragma once
// The report as one self-contained HTML page: per method page its timeline
// and plan as inline SVG, the summary as a table and the results texts; a
// room's report starts with the room's table, then each bench's sections.

#include <iosfwd>
#include <string>

#include "report/report_model.h"
#include "report/room_report.h"

std::string reportHtml(const TrainingReport &report);

// False (with the reason on errors) when the file cannot be written.
bool writeReportHtml(const TrainingReport &report, const std::string &path, std::ostream &errors);

std::string roomHtml(const RoomReport &room);
bool writeRoomHtml(const RoomReport &room, const std::string &path, std::ostream &errors);
