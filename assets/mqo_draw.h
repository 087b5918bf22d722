#pragma once
// Draws a loaded MQO model with the caller's matrices, lights and depth state:
// one triangle-array draw per material group. Every enable, binding and client
// array it changes is restored; it leaves the shade model, the material, the
// current colour and the blend function (source alpha, one minus source alpha)
// as the last group set them. Null draws nothing.

struct MqoModel;

void mqoDrawModel(const MqoModel *model);
