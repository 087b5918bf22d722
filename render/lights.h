#pragma once
// The two directional scene lights (w = 0). Their positions are taken in the
// frame of the model-view matrix current when they are applied; the scene
// applies them with the identity, so they shine from fixed camera directions.

// Light 0 position, ambient, diffuse, then the same for light 1. Does not
// enable the lights.
void applyLights();
