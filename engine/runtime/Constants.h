#pragma once
// Built-in constants.

void InitConstants();
void Constant_FreeAll();
