#pragma once
// The Steam integration's life: started by the Steam registrar when the data
// file carries an app id, serviced once per step, ended by the run's
// shutdown. The state below is read by the built-ins and the handlers.
#include <cstdint>

#include "ext/Steam_Loader.h"

struct SteamState {
    bool initialised = false;
    bool failed = false;          // a start was tried and failed; never cleared
    const char* errorText = nullptr;
    SteamInterfaces interfaces;   // zeroed by each start
    bool statsReady = false;      // the current statistics arrived
    bool storePending = false;    // a change waits to be stored
};
SteamState& Steam();

// The app id the start reads (the data file header's).
void Steam_SetAppId(int32_t appId);

void Steam_Init();
bool Steam_IsInitialised();
void Steam_Process();
void Steam_Shutdown();

// Handed to the client interface: writes the text to the debug console.
void SteamWarningMessageHook(int severity, const char* text);

// Forgets every start and failure (tests and a start-up run again).
void Steam_ResetForTest();
