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
    // The one "length" accessor pair every Array shares: its getter and
    // setter read and write the store of the array they are called on, so
    // one pair serves all (kept alive by the Array prototype).
    TRObjectBase* arrayLength = nullptr;
};
extern JSLibraryPrototypes g_JSLibraryPrototypes;
