#pragma once
// opticora-eval's command line.
#include <string>

struct EvalOptions {
    std::string layout;  // empty: the reference layout file
    int method = 0;
    int model = -1;  // method + 1 unless given
    int color = 0;
    int na[2] = {25, 25};
    int focal[3] = {80, 110, 90};
    int frames = 2;
    bool hasMasterFringes = false;
    double masterFringes[4] = {0, 0, 0, 0};
    std::string fringes;
    double exposure = 0;  // 0: no exposure frame
    std::string fringesOut;
    bool json = false;
    std::string planOut;  // empty: no plan view written
};

// Returns -1 when the options are good, else the exit status (0 after --help
// or --version, 2 after a bad command line).
int parseEvalOptions(int argc, char **argv, EvalOptions &o);
