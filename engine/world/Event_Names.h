#pragma once
// Names of events, keys and event numbers as error reports show them. The
// texts live in shared areas; each call overwrites the previous result.

const char* GetEventName(int type, int number);
const char* GetKeyName(int key);
const char* GetMouseEventName(int number);
const char* GetOtherEventName(int number);
const char* GetAsyncEventName(int number);
