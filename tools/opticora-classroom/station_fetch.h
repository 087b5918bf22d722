#pragma once
// One station's connection, kept alive from poll to poll, and a GET on it
// whose reply is read with the caps of reply_reader.h.

#include "station_list.h"
#include "station_state.h"

#include <functional>
#include <string>

struct StationLink {
    Station station;
    int connectMs = 1000;
    int readMs = 1000;     // for each read and write
    int fd = -1;           // the open connection, -1 for none
};

// GETs path with at most cap bytes of body; httpStatus 0 when the station
// did not answer, or not as HTTP does. The socket is handed to exposed as
// soon as it is open and -1 when the request ends, so that another thread
// can shut it to cut the request off.
StationReply stationGet(StationLink &link, const std::string &path, size_t cap, const std::function<void(int)> &exposed);

void stationClose(StationLink &link);

// A long GET (an event stream) on a connection of its own: its body goes to
// take piece by piece, each at most cap bytes, until the reply ends, take
// returns false, nothing comes for link.readMs or the station closes; the
// headers are capped as stationGet's. extra: more request header lines, each
// ending "\r\n". Returns the reply's status, 0 for none.
int stationStream(StationLink &link, const std::string &path, const std::string &extra, size_t cap,
                  const std::function<bool(const char *, size_t)> &take, const std::function<void(int)> &exposed);
