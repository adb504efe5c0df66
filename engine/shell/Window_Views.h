#pragma once
// Window-to-view mappings.

void View_ResetMappings();
