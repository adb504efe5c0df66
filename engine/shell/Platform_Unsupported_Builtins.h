#pragma once
// Built-ins of other platforms (tiles, layers, push notifications).

void InitWin8Functions();
void InitPushFunctions();
