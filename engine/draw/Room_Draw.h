#pragma once
// The room draw's application-surface record.

void AppSurface_Reset();
