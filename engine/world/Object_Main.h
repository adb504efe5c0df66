#pragma once
// Object types and their event code holders.

void EventCode_FreeAll();
