// The names error reports give events, keys and event numbers, against
// tables: every event type, the numbered families' edges and their gaps, and
// a collision event naming the other object by its name when it exists.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "world/Event_Names.h"
#include "world/Object_Main.h"

namespace {

struct Name {
    int number;
    const char* text;
};

struct EventCase {
    int type, number;
    const char* text;
};

void ExpectEventNames(const EventCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const EventCase& c = cases[i];
        EXPECT_EQ(std::string(GetEventName(c.type, c.number)), c.text) << c.type << "/" << c.number;
    }
}

TEST(EventNamesTest, EventNames)
{
    const EventCase cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 11, "Alarm Event for alarm 11"},
        {3, 1, " Step Event1"},
        {3, 2, " Step Event2"},
        {4, 3, " Step Event<undefined>"},  // collision: no object 3 yet
        {5, 65, "Keyboard Event for A-key Key"},
        {5, 0, "Keyboard Event for <no key> Key"},
        {6, 4, "Mouse Event for Left Pressed"},
        {6, 22, "Mouse Event for Joystick 1 Button 2"},
        {6, 25, "Mouse Event for Joystick 1 Button 5"},
        {6, 12, "Mouse Event for <unknown>"},
        {7, 0, "Other Event: Outside Room"},
        {7, 4, "Other Event: Room Start"},
        {7, 12, "Other Event: User Defined 2"},
        {7, 59, "Other Event: <unknown>"},
        {7, 62, "Async Event: HTTP"},
        {7, 64, "Async Event: <unknown>"},
        {8, 0, "Draw Event"},
        {9, 112, "Key Press Event for F1 Key"},
        {10, 96, "Key Release Event for Keypad-0 Key"},
        {10, 100, "Key Release Event for Keypad-4 Key"},
        {11, 0, "<Unknown Event>"},
        {12, 0, "<Unknown Event>"},
        {13, 0, "<Unknown Event>"},
        {14, 0, "PreCreate Event"},
        {15, 0, "<Unknown Event>"},
        {-1, 0, "<Unknown Event>"},
    };
    ExpectEventNames(cases, std::size(cases));

    // A collision event names the other object by its name once it exists.
    Object_Add(3, "obj_wall", -1);
    const EventCase collisions[] = {
        {4, 3, " Step Eventobj_wall"},
        {4, 9, " Step Event<undefined>"},
    };
    ExpectEventNames(collisions, std::size(collisions));
    Object_FreeAll();
}

TEST(EventNamesTest, KeyNames)
{
    const Name names[] = {
        {0, "<no key>"},    {1, "<any key>"},    {8, "<Backspace>"}, {9, "<Tab>"},       {13, "<Enter>"},
        {16, "<Shift>"},    {17, "<Ctrl>"},      {18, "<Alt>"},      {27, "<Escape>"},   {32, "<Space>"},
        {33, "<Page Up>"},  {34, "<Page Down>"}, {35, "<End>"},      {36, "<Home>"},     {37, "<Left>"},
        {38, "<Up>"},       {39, "<Right>"},     {40, "<Down>"},     {45, "<Insert>"},   {46, "<Delete>"},
        {106, "Keypad *"},  {107, "Keypad +"},   {109, "Keypad -"},  {110, "Keypad ."},  {111, "Keypad /"},
        {48, "0-key"},      {57, "9-key"},       {65, "A-key"},      {90, "Z-key"},      {96, "Keypad-0"},
        {105, "Keypad-9"},  {112, "F1"},         {123, "F12"},       {2, "<unknown>"},   {47, "<unknown>"},
        {58, "<unknown>"},  {64, "<unknown>"},   {91, "<unknown>"},  {108, "<unknown>"}, {124, "<unknown>"},
        {-1, "<unknown>"},  {-5, "<unknown>"},
    };
    for (const Name& n : names) EXPECT_STREQ(GetKeyName(n.number), n.text) << n.number;
}

TEST(EventNamesTest, MouseNames)
{
    const Name names[] = {
        {0, "Left Button"},          {3, "No Button"},           {6, "Middle Pressed"},
        {9, "Middle Released"},      {10, "Mouse Enter"},        {11, "Mouse Leave"},
        {16, "Joystick 1 Left"},     {19, "Joystick 1 Down"},    {21, "Joystick 1 Button 1"},
        {28, "Joystick 1 Button 8"}, {31, "Joystick 2 Left"},    {34, "Joystick 2 Down"},
        {36, "Joystick 2 Button 1"}, {43, "Joystick 2 Button 8"}, {50, "Glob Left Button"},
        {55, "Glob Middle Pressed"}, {58, "Glob Middle Released"}, {60, "Mouse Wheel Up"},
        {61, "Mouse Wheel Down"},    {12, "<unknown>"},          {20, "<unknown>"},
        {29, "<unknown>"},           {35, "<unknown>"},          {44, "<unknown>"},
        {59, "<unknown>"},           {62, "<unknown>"},          {-1, "<unknown>"},
    };
    for (const Name& n : names) EXPECT_STREQ(GetMouseEventName(n.number), n.text) << n.number;
}

TEST(EventNamesTest, OtherAndAsyncNames)
{
    const Name other[] = {
        {0, "Outside Room"},       {1, "Intersect Boundary"}, {2, "Game Start"},     {3, "Game End"},
        {4, "Room Start"},         {5, "Room End"},           {6, "No More Lives"},  {7, "Animation End"},
        {8, "End Of Path"},        {9, "No More Health"},     {10, "User Defined 0"}, {25, "User Defined 15"},
        {30, "Close Button"},      {40, "Outside View 0"},    {47, "Outside View 7"}, {50, "Boundary View 0"},
        {57, "Boundary View 7"},   {58, "Animation Update"},  {26, "<unknown>"},     {39, "<unknown>"},
        {48, "<unknown>"},         {59, "<unknown>"},         {-1, "<unknown>"},
    };
    for (const Name& n : other) EXPECT_STREQ(GetOtherEventName(n.number), n.text) << n.number;
    const Name async[] = {
        {60, "Image Loaded"}, {61, "Sound Loaded"}, {62, "HTTP"},     {63, "Dialog"},   {66, "IAP"},
        {67, "Cloud"},        {68, "Networking"},   {69, "Steam"},    {70, "Social"},   {71, "Push"},
        {72, "Save-Load"},    {73, "Audio Recording"}, {74, "Audio Playback"}, {75, "System Event"},
        {64, "<unknown>"},    {65, "<unknown>"},    {76, "<unknown>"}, {59, "<unknown>"},
    };
    for (const Name& n : async) EXPECT_STREQ(GetAsyncEventName(n.number), n.text) << n.number;
}

}  // namespace
