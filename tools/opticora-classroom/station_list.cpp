// The room's stations: NAME=URL words and station files, checked.
//
// [SECTION] Names, hosts and ports
// [SECTION] Stations - one station, a station file, the list as a whole

#include "station_list.h"

#include "platform/format_text.h"

#include <arpa/inet.h>
#include <cctype>
#include <sstream>
#include <set>

#include "platform/paths.h"
#include "serve/serve_address.h"

//-----------------------------------------------------------------------------
// [SECTION] Names, hosts and ports
//-----------------------------------------------------------------------------

namespace {

const char SCHEME[] = "http://";
const size_t LINE_MAX = 4096;  // bytes: a station line is a name and an address; a longer one is refused

bool tokenCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '~';
}

bool hostCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

bool pathCharacter(char c)
{
    return tokenCharacter(c) || c == '/';
}

// Printable UTF-8 or ASCII, no control characters: the name is shown as text.
bool nameUsable(const std::string &name)
{
    if (name.empty() || name.size() > STATION_NAME_MAX)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            return false;
    return name.front() != ' ' && name.back() != ' ';
}

bool parsePort(const std::string &text, int &port)
{
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

bool parseHostPort(const std::string &text, Station &station, std::string &error)
{
    std::string portText;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        unsigned char address[16];
        if (close == std::string::npos ||
            inet_pton(AF_INET6, text.substr(1, close - 1).c_str(), address) != 1) {
            error = "needs [IPv6 address] in brackets";
            return false;
        }
        station.host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') {
                error = "needs :PORT after the ]";
                return false;
            }
            portText = text.substr(close + 2);
        }
    } else {
        const size_t colon = text.find(':');
        station.host = text.substr(0, colon);
        if (colon != std::string::npos)
            portText = text.substr(colon + 1);
        if (station.host.empty() || station.host.size() > 253) {
            error = "needs a host";
            return false;
        }
        for (char c : station.host)
            if (!hostCharacter(c)) {
                error = "needs a host of letters, digits, - and .";
                return false;
            }
    }
    station.port = 80;
    if (!portText.empty() || text.back() == ':')
        if (!parsePort(portText, station.port)) {
            error = "needs a port from 1 to 65535";
            return false;
        }
    return true;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Stations
//-----------------------------------------------------------------------------

bool parseStation(const std::string &text, Station &station, std::string &error)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        error = "needs NAME=URL";
        return false;
    }
    Station parsed;
    parsed.name = trimmedText(text.substr(0, equals));
    if (!nameUsable(parsed.name)) {
        error = "needs a name of 1 to " + std::to_string(STATION_NAME_MAX) + " bytes without control characters";
        return false;
    }
    std::string url = trimmedText(text.substr(equals + 1));
    const size_t n = sizeof SCHEME - 1;
    if (url.size() <= n || url.compare(0, n, SCHEME) != 0) {
        error = "needs a URL starting with http://";
        return false;
    }
    url = url.substr(n);
    const size_t query = url.find('?');
    std::string rest = url.substr(0, query);
    const size_t slash = rest.find('/');
    if (!parseHostPort(rest.substr(0, slash), parsed, error))
        return false;
    if (slash != std::string::npos) {
        parsed.path = rest.substr(slash);
        for (char c : parsed.path)
            if (!pathCharacter(c)) {
                error = "needs a path of letters, digits and - _ . ~ /";
                return false;
            }
        if (parsed.path.find("/../") != std::string::npos || parsed.path.find("//") != std::string::npos) {
            error = "needs a plain path";
            return false;
        }
        while (!parsed.path.empty() && parsed.path.back() == '/')
            parsed.path.pop_back();
    }
    if (query != std::string::npos) {
        const std::string given = url.substr(query + 1);
        const std::string key = "token=";
        if (given.compare(0, key.size(), key) != 0 || given.size() == key.size()) {
            error = "takes no query but ?token=TOKEN";
            return false;
        }
        parsed.token = given.substr(key.size());
        for (char c : parsed.token)
            if (!tokenCharacter(c)) {
                error = "needs a token of letters, digits and - _ . ~";
                return false;
            }
    }
    station = parsed;
    return true;
}

bool readStationFile(const std::string &path, std::vector<Station> &stations, std::string &error)
{
    // A regular file only: a device or a pipe would be read without end.
    std::string text;
    if (!readWholeFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (line.size() > LINE_MAX) {
            error = where + "line longer than " + std::to_string(LINE_MAX) + " bytes";
            return false;
        }
        line = trimmedText(line);
        if (line.empty() || line[0] == '#')
            continue;
        Station station;
        std::string why;
        if (!parseStation(line, station, why)) {
            error = where + why;
            return false;
        }
        stations.push_back(station);
        if (stations.size() > STATIONS_MAX)
            break;
    }
    return true;
}

bool checkStations(const std::vector<Station> &stations, std::string &error)
{
    if (stations.empty()) {
        error = "no station: give --station NAME=URL or --stations FILE";
        return false;
    }
    if (stations.size() > STATIONS_MAX) {
        error = "more than " + std::to_string(STATIONS_MAX) + " stations";
        return false;
    }
    std::set<std::string> names;
    for (const Station &s : stations)
        if (!names.insert(s.name).second) {
            error = "two stations named \"" + s.name + "\"";
            return false;
        }
    return true;
}

std::string stationUrl(const Station &station)
{
    return std::string(SCHEME) + urlHost(station.host) + ":" +
           std::to_string(station.port) + station.path + "/";
}
