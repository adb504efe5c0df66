#pragma once
// The legacy game globals (score, lives, health and their captions).

void GameGlobals_Reset();
