#pragma once
// Speaker layouts: for a device's output format, how many output channels
// it has, which channel feeds each output position, and the 512-row panning
// table that gives every channel's gain for a sound from each direction.
// Built once per device, before its thread starts.
//
// Layouts by format: mono 1 output (front-centre); stereo 2 (front-left,
// front-right); quad 4 (front-left, front-right, back-left, back-right);
// 5.1 6 and 7.1 8 (front-left, front-right, front-centre, LFE, then the
// back and side pairs). A 6.1 format gets 6 outputs for its 7 channels and
// is never opened by our devices.
#include <cstdint>

struct ALCdevice_struct;

void Mixer_SetupSpeakerLayout(ALCdevice_struct* device);
// Radians of a pan position: 0 ahead, positive to the right, negative left.
float Mixer_PanPositionToAngle(int32_t position);
// Moves speakers to the angles the option `option` names ("fl=-30, fr=30";
// degrees), then sorts the first `count` by angle, channels along.
void Mixer_ParseSpeakerAngles(const char* option, float* angles, int32_t* channels, int32_t count);
// The same from a given text (at most 255 characters are read).
void Mixer_ApplySpeakerAngles(const char* option, const char* text, float* angles, int32_t* channels, int32_t count);

// The mixer's configuration: no file is read, so every look-up answers the
// default it is given.
const char* Mixer_ConfigString(const char* section, const char* name, const char* defaultText);
float Mixer_ConfigValue(const char* section, const char* name, float defaultValue);
