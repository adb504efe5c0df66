#pragma once
// What the layer family's routines share: the count report in the family's
// words, the layer named by an argument, and the element of a kind named by an
// argument, all in the target room.
#include <cstdint>

#include "runtime/Args.h"
#include "runtime/RValue.h"
#include "world/Layer_Builtins.h"
#include "world/Layer_Main.h"

// True when argc is `want`; otherwise `text` (or "<name>() - wrong number of
// arguments" when `text` is null) is shown without stopping the game.
bool LayerArgs_Count(int argc, int want, const char* name, const char* text = nullptr);
// A string names a layer by name, anything else by id.
CLayer* LayerArgs_Layer(CRoom* room, const RValue* args, int index);
// The element whose id is argument `index`, when it is of `kind`; the room's
// last-found element is updated.
CLayerElementBase* LayerArgs_Element(const RValue* args, int index, LayerElementType kind);
// The element of any kind destroyed, and its layer when it is dynamic and left
// empty (the destroy rows of every element family).
void LayerArgs_DestroyElement(const RValue* args, int index);

template <typename T>
T* LayerArgs_ElementAs(const RValue* args, int index, LayerElementType kind)
{
    return static_cast<T*>(LayerArgs_Element(args, index, kind));
}

// The element families keep their rows beside their routines
// (LayerElement_Builtins.cpp, Tilemap_Builtins.cpp).
LayerBuiltinRows LayerElement_BuiltinRows(LayerRowRun run);
LayerBuiltinRows Tilemap_BuiltinRows(LayerRowRun run);

// The head of an element routine: the result -1, the count (reported with
// `text`, or in the family's words when null), then the result `notFound`
// and the element of the first argument when it is of `kind`.
template <typename T>
T* LayerArgs_ElementHead(RValue& result, int argc, int want, const char* name, const char* text, const RValue* args,
                         LayerElementType kind, double notFound)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, want, name, text)) return nullptr;
    Result_SetReal(result, notFound);
    return LayerArgs_ElementAs<T>(args, 0, kind);
}

template <int N>
LayerBuiltinRows LayerArgs_Rows(const BuiltinTableRow (&rows)[N])
{
    return {rows, N};
}
