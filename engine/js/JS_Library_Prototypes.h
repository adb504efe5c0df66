#pragma once
// The prototypes of the second half of the library (Number, String, RegExp,
// Date), kept where the objects those constructors make can find them. One
// struct, reset when the library starts again for a new game.
class TRObjectBase;

struct JSLibraryPrototypes {
    TRObjectBase* number = nullptr;
    TRObjectBase* string = nullptr;
    TRObjectBase* regExp = nullptr;
    TRObjectBase* date = nullptr;
};
extern JSLibraryPrototypes g_JSLibraryPrototypes;
