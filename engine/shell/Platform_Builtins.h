#pragma once
// Platform built-ins: the store platform's family and the built-ins of other
// platforms (tiles, layers, push notifications).

void InitTrevantFunctions();
void InitWin8Functions();
void InitPushFunctions();
