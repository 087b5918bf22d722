#pragma once
// The box around a loaded model's vertices, in the model's own (scaled) units.

struct MqoModel;

// False for null or a model without vertices (min and max untouched).
bool mqoModelBounds(const MqoModel *model, float min[3], float max[3]);
