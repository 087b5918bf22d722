#pragma once
// The trainer's command line, parsed before anything opens a window (so that
// --help and --version need no display). Every option of the trainer is one
// line in trainer_options.cpp, bound to the variable of the module it sets.

// Returns -1 to go on, else the exit status (0 after --help or --version, 2
// after a bad command line). argv keeps argv[0] and, in order, the words that
// are no option (the screen-mode words among them) for the screen-mode rule.
int parseTrainerOptions(int &argc, char **argv);
