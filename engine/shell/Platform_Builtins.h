#pragma once
// The platform built-ins' registrars: InitTrevantFunctions (the 499 names of
// the platform family, after the achievement cache and the callback queue
// are set up), InitWin8Functions (Windows Store names) and InitPushFunctions
// (local push notifications), called by the built-in registration sequence.
void InitTrevantFunctions();
void InitWin8Functions();
void InitPushFunctions();
