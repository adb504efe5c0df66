#pragma once
// Keys as scripts see them: SDL's scancodes and keycodes turned into Windows
// virtual-key codes, and back to the physical key for direct polling.

// The virtual-key code of an SDL key (0 when it has none). Letters and the
// punctuation keys follow the layout (keycode) and fall back to the key's
// position; digits and the numeric keypad follow the position, the keypad
// giving the navigation keys while Num Lock is off, as Windows reports them.
// `modState` is SDL's modifier state (SDL_Keymod).
int Keyboard_VirtualKeyOf(int scancode, int keycode, int modState);
// The SDL scancode of a virtual-key code's key (0 when there is none). The
// generic Shift, Control and Alt codes give the left key; keypad codes give
// the keypad key.
int Keyboard_ScancodeOf(int virtualKey);
// Whether the key of a virtual-key code is down now, asked of SDL's keyboard
// state; the generic Shift, Control and Alt codes are down with either side.
bool Keyboard_IsDownNow(int virtualKey);
// The character message a key-down brings besides its key message when the
// layout gives it no printable text: backspace 8, tab 9, enter 13 and escape
// 27, while neither Control nor Alt is held; 0 otherwise.
int Keyboard_ControlCharacterOf(int virtualKey, int modState);
