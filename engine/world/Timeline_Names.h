#pragma once
// The timeline's name; "<undefined>" when none.
const char* TimeLine_GetName(int index);
