#pragma once
// Steam integration.

void Steam_Shutdown();
