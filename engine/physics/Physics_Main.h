#pragma once
// The physics world glue.

void Physics_EnableAsserts();
