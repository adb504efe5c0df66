#pragma once
// The resolution factor of the window sizing as one computation: the factor
// is lowered by half steps while the surface (the larger GUI side times the
// factor) is larger than the larger client side, then raised to at least 1.
// The answer is that loop's value, found without iterating, so a huge factor
// read from the settings file cannot hold up the start; a factor that is not
// a finite number counts as 3, the largest the settings offer.

// `guiSide` and `clientSide` are the larger GUI and client sides, both above 0.
double Sizing_FittedResolution(double factor, double guiSide, double clientSide);
