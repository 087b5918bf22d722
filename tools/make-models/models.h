#pragma once
#include "mesh.h"

#include <vector>

// Every model file the marker table names, ready to write.
std::vector<Model> allModels();
