#pragma once
// A poller thread per station: every half second it fetches the station's
// /state.json and, when the bench answered, its /plan.svg, each with short
// timeouts, a time limit for the whole reply and a size cap, so that a
// station that does not answer holds up no other station and no page. The
// tiles it keeps are read by the classroom's server threads.

#include "station_list.h"
#include "station_state.h"

#include <memory>
#include <string>
#include <vector>

struct PollTimes {
    int intervalMs = 500;   // from the start of one poll to the next
    int connectMs = 1000;
    int readMs = 1000;      // for each read of a reply
    int replyMs = 2000;     // for the whole of a reply
};

void startPolling(const std::vector<Station> &stations, const PollTimes &times);

// Wakes and joins the pollers (a poll under way ends within its limits).
void stopPolling();

// The tiles as the pollers left them, in the stations' order.
std::vector<StationTile> currentTiles();

// The last plan of the station at index; null for none.
std::shared_ptr<const std::string> stationPlan(int index);

// Milliseconds on the monotonic clock, the tiles' time.
long long pollClockMs();
