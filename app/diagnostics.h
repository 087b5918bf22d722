#pragma once
// Console reports switched by keys: the video-background drawing-mode report
// and the list of markers detected in the last tracking turn.

void debugReportMode();
void printDetectedMarkers();
