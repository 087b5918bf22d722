#pragma once
// The trainer's side of the live view (serve/): --serve starts it after the
// window is up; at the end of a frame the bench's snapshot (state/) is
// published a few times a second, and at once after training events, which
// go to the event streams as they are published.

#include <string>

extern std::string gServeOption;   // --serve [ADDR:]PORT; "" for no live view

// Whether text is a form --serve takes; else why in error.
bool serveOptionValid(const std::string &text, std::string &error);

// Starts the live view when --serve was given, else when the configuration
// names an address:
//   [LiveView]
//   Address=0.0.0.0:8080    as --serve takes it
//   Token=...               32 or more of A-Z a-z 0-9 - _ . ~ (else one is made
//                           at start for an address beyond the loopback)
// False after saying why.
bool startLiveView();

// At the end of every displayed frame.
void liveViewFrameDone();

// At shutdown, after the run's last training event: the events not yet sent
// go to the streams, which get a moment to send them, then the server stops.
void stopLiveView();
