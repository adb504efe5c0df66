#pragma once
// Wires the physics folder and the world folder to each other (both sit one
// layer below this one); part of the drawing folder's hook installation.
void Physics_InstallBridge();
