#pragma once
// Timelines.

void TimeLine_FreeAll();
