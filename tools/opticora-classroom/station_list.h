#pragma once
// The benches a classroom watches, each "NAME=URL": given one by one, or as
// a file of such lines (blank lines and lines starting with # skipped).
// URL is a trainer's bench view as it prints it, http://HOST[:PORT][/PATH],
// with ?token=TOKEN where the trainer listens beyond the loopback. The token
// is kept apart, sent as a bearer header and never shown.

#include <cstddef>
#include <string>
#include <vector>

const size_t STATION_NAME_MAX = 40;   // bytes, to fit a tile's title
const size_t STATIONS_MAX = 256;      // a poller thread each

struct Station {
    std::string name;
    std::string host;    // a name, an IPv4 address or an IPv6 one without its [ ]
    int port = 80;
    std::string path;    // "" or "/PATH" the bench view lies under, no / at the end
    std::string token;   // "" for none
};

// False, with why in error, for a text of no such form.
bool parseStation(const std::string &text, Station &station, std::string &error);

// Adds the stations of a file; false with "FILE:LINE: why" (or why the file
// cannot be read) in error.
bool readStationFile(const std::string &path, std::vector<Station> &stations, std::string &error);

// False, with why in error, for none, too many, or two of one name.
bool checkStations(const std::vector<Station> &stations, std::string &error);

// "http://HOST:PORT/PATH/" without the token, for messages.
std::string stationUrl(const Station &station);
