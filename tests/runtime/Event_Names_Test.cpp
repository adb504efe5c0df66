#include <gtest/gtest.h>

#include <string>

#include "world/Event_Names.h"

namespace {

TEST(EventNamesTest, EventNames)
{
    struct Case {
        int type;
        int number;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 11, "Alarm Event for alarm 11"},
        {3, 2, " Step Event2"},
        {4, 3, " Step Event<undefined>"},  // collision: the other object's name
        {5, 65, "Keyboard Event for A-key Key"},
        {5, 0, "Keyboard Event for <no key> Key"},
        {6, 4, "Mouse Event for Left Pressed"},
        {6, 25, "Mouse Event for Joystick 1 Button 5"},
        {7, 4, "Other Event: Room Start"},
        {7, 12, "Other Event: User Defined 2"},
        {7, 59, "Other Event: <unknown>"},
        {7, 62, "Async Event: HTTP"},
        {7, 64, "Async Event: <unknown>"},
        {8, 0, "Draw Event"},
        {9, 112, "Key Press Event for F1 Key"},
        {10, 100, "Key Release Event for Keypad-4 Key"},
        {11, 0, "<Unknown Event>"},
        {12, 0, "<Unknown Event>"},
        {13, 0, "<Unknown Event>"},
        {14, 0, "PreCreate Event"},
        {15, 0, "<Unknown Event>"},
        {-1, 0, "<Unknown Event>"},
    };
    for (const Case& c : cases) EXPECT_STREQ(GetEventName(c.type, c.number), c.name) << c.type << "/" << c.number;
}

TEST(EventNamesTest, KeyNames)
{
    struct Case {
        int key;
        const char* name;
    };
    const Case cases[] = {
        {0, "<no key>"},   {1, "<any key>"},  {8, "<Backspace>"}, {13, "<Enter>"},  {27, "<Escape>"},
        {33, "<Page Up>"}, {40, "<Down>"},    {46, "<Delete>"},   {47, "<unknown>"}, {48, "0-key"},
        {57, "9-key"},     {58, "<unknown>"}, {64, "<unknown>"},  {65, "A-key"},    {90, "Z-key"},
        {91, "<unknown>"}, {96, "Keypad-0"},  {105, "Keypad-9"},  {106, "Keypad *"}, {108, "<unknown>"},
        {111, "Keypad /"}, {112, "F1"},       {123, "F12"},       {124, "<unknown>"}, {-5, "<unknown>"},
    };
    for (const Case& c : cases) EXPECT_STREQ(GetKeyName(c.key), c.name) << c.key;
}

TEST(EventNamesTest, NumberedNames)
{
    EXPECT_STREQ(GetMouseEventName(11), "Mouse Leave");
    EXPECT_STREQ(GetMouseEventName(12), "<unknown>");
    EXPECT_STREQ(GetMouseEventName(20), "<unknown>");
    EXPECT_STREQ(GetMouseEventName(21), "Joystick 1 Button 1");
    EXPECT_STREQ(GetMouseEventName(28), "Joystick 1 Button 8");
    EXPECT_STREQ(GetMouseEventName(36), "Joystick 2 Button 1");
    EXPECT_STREQ(GetMouseEventName(43), "Joystick 2 Button 8");
    EXPECT_STREQ(GetMouseEventName(58), "Glob Middle Released");
    EXPECT_STREQ(GetMouseEventName(61), "Mouse Wheel Down");
    EXPECT_STREQ(GetMouseEventName(62), "<unknown>");

    EXPECT_STREQ(GetOtherEventName(9), "No More Health");
    EXPECT_STREQ(GetOtherEventName(10), "User Defined 0");
    EXPECT_STREQ(GetOtherEventName(25), "User Defined 15");
    EXPECT_STREQ(GetOtherEventName(26), "<unknown>");
    EXPECT_STREQ(GetOtherEventName(30), "Close Button");
    EXPECT_STREQ(GetOtherEventName(47), "Outside View 7");
    EXPECT_STREQ(GetOtherEventName(48), "<unknown>");
    EXPECT_STREQ(GetOtherEventName(50), "Boundary View 0");
    EXPECT_STREQ(GetOtherEventName(58), "Animation Update");

    EXPECT_STREQ(GetAsyncEventName(63), "Dialog");
    EXPECT_STREQ(GetAsyncEventName(65), "<unknown>");
    EXPECT_STREQ(GetAsyncEventName(75), "System Event");
    EXPECT_STREQ(GetAsyncEventName(76), "<unknown>");
}

}  // namespace
