#pragma once
// The stored view appearance (background, selection and snap colours, crosshair, icon
// style), applied once at start-up.
void applyStoredViewAppearance();
