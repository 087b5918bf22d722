/*
 * Holds the report switches as plain globals that start at 0 and are cleared together.
 */
#include "markers/report_flags.h"

int flgF1 = 0, flgF2 = 0, flgF3 = 0, flgF4 = 0, flgF5 = 0, flgF6 = 0, flgF7 = 0, flgF8 = 0,
    flgF9 = 0, flgF10 = 0, flgF11 = 0, flgF12 = 0;

void resetReportFlags()
{
    flgF1 = flgF2 = flgF3 = flgF4 = flgF5 = flgF6 = flgF7 = flgF8 = 0;
    flgF9 = flgF10 = flgF11 = flgF12 = 0;
}
