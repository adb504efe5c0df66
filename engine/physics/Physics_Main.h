#pragma once
// What the shell asks of physics at start-up: debug mode turns on the reports
// of Box2D's checks that our guards catch.
#include "physics/Physics_World.h"
