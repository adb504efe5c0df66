#pragma once
// Asynchronous event delivery.

void Async_PostMapEvent(int map, int subType);
