#include "js/JS_Number.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "js/JS_Builtin_Objects.h"
#include "js/JS_Library_Prototypes.h"
#include "js/JS_Property.h"
#include "runtime/GC_Main.h"
#include "runtime/Args.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"

JSLibraryPrototypes g_JSLibraryPrototypes;

namespace {

constexpr uint32_t kMethod = PROP_CONFIGURABLE | PROP_WRITABLE;
constexpr char kLowerDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr char kUpperDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

TRObjectBase* AsObject(CInstance* i) { return reinterpret_cast<TRObjectBase*>(i); }

// "[[PrimitiveValue]]" of a Number object; false for anything else.
bool ThisNumber(CInstance* self, double* value)
{
    TRObjectBase* o = AsObject(self);
    if (!JS_IsClass(o, "Number")) return false;
    const RValue* v = o->FindSlotByName("[[PrimitiveValue]]");
    *value = v && v->Kind() == VALUE_REAL ? v->val : 0.0;
    return true;
}

std::string DecimalText(double value)
{
    char text[64];
    const int n = JS_NumberToText(value, text);
    return std::string(text, n > 0 ? size_t(n) : 0);
}

// ToInteger wrapped to 32 bits, as the radix argument is read.
int32_t ToInt32Integer(const RValue* v)
{
    const double d = std::fmod(JS_ToInteger(v), 4294967296.0);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(d)));
}

bool IsUndefined(const RValue& v) { return v.Kind() == VALUE_UNDEFINED || v.Kind() == VALUE_UNSET; }

std::string Format(double value, std::chars_format form, int digits)
{
    char text[512];
    const auto r = std::to_chars(text, text + sizeof text, value, form, digits);
    return r.ec == std::errc() ? std::string(text, r.ptr) : std::string();
}

std::string RadixText(double value, int radix)
{
    std::string out;
    if (value < 0) out += '-';
    double integral;
    const double fraction = std::modf(std::fabs(value), &integral);
    if (integral == 0) out += '0';
    else JS_NumberToRadixInteger(integral, out, radix);
    if (fraction != 0) {
        out += '.';
        JS_NumberToRadixFraction(fraction, out, radix);
    }
    return out;
}

// The three formats share their this and value rules: a this that is no
// Number is a TypeError, NaN prints "NaN" and the infinities their names.
bool FormatThis(RValue& result, CInstance* self, double* value)
{
    if (!ThisNumber(self, value)) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    if (std::isnan(*value) || std::isinf(*value)) {
        Result_SetString(result, DecimalText(*value).c_str());
        return false;
    }
    return true;
}

void SetText(RValue& result, const std::string& text) { Result_SetString(result, text.c_str()); }

}  // namespace

void JS_NumberToRadixInteger(double value, std::string& out, int radix)
{
    const size_t start = out.size();
    while (value > 0) {
        out += kLowerDigits[static_cast<int>(std::fmod(value, radix))];
        value = std::floor(value / radix);
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
}

void JS_NumberToRadixFraction(double fraction, std::string& out, int radix)
{
    for (int n = 0; fraction > 0 && n < kRadixFractionDigits; ++n) {
        double digit;
        fraction = std::modf(fraction * radix, &digit);
        out += kLowerDigits[static_cast<int>(digit)];
    }
}

int JS_RadixDigitValue(int character, int radix)
{
    const char c = static_cast<char>(character & 0xFF);
    for (int i = 0; i < radix && i < 36; ++i)
        if (kLowerDigits[i] == c || kUpperDigits[i] == c) return i;
    return -1;
}

bool JS_IsRadixDigit(int character, int radix) { return JS_RadixDigitValue(character, radix) >= 0; }

std::string JS_FormatFixed(double value, int digits) { return Format(value, std::chars_format::fixed, digits); }
std::string JS_FormatExponential(double value, int digits)
{
    return Format(value, std::chars_format::scientific, digits);
}
std::string JS_FormatPrecision(double value, int digits) { return Format(value, std::chars_format::general, digits); }

TRObjectBase* JS_NewNumberObject(double value)
{
    TRObjectBase* o = JS_NewPlainObject(g_JSLibraryPrototypes.number);
    o->m_className = "Number";
    o->AddRealProperty("[[PrimitiveValue]]", value, 0);
    return o;
}

void JS_NumberObjectFor(RValue* result, const RValue* value)
{
    JS_SetObjectValue(result, JS_NewNumberObject(value->Kind() == VALUE_REAL ? value->val : 0.0));
}

void JS_NumberCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return Result_SetReal(result, 0.0);
    RValue n;
    RValue_InitUnset(&n);
    const int status = JS_ToNumber(&n, &args[0]);
    if (status == kConvertThrew) return;
    if (status != kConvertDone || n.Kind() != VALUE_REAL) return JS_ThrowTypeError("Could not convert to a number");
    Result_SetReal(result, n.val);
}

void JS_CreateNumberObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    double value = 0.0;
    if (argc >= 1) {
        RValue n;
        RValue_InitUnset(&n);
        const int status = JS_ToNumber(&n, &args[0]);
        if (status == kConvertThrew) return;
        value = n.Kind() == VALUE_REAL ? n.val : std::nan("");
    }
    RValue_Free(&result);
    JS_SetObjectValue(&result, JS_NewNumberObject(value));
}

void JS_Number_toString(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    double value;
    if (!ThisNumber(self, &value))
        return JS_ThrowTypeError("Cannot use Number.prototype.toString on an object which is not of type Number.");
    const int32_t radix = argc == 1 && !IsUndefined(args[0]) ? ToInt32Integer(&args[0]) : 10;
    if (radix == 10) return SetText(result, DecimalText(value));
    if (radix < 2 || radix > 36)
        return JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
    if (std::isnan(value) || std::isinf(value)) return SetText(result, DecimalText(value));
    SetText(result, RadixText(value, radix));
}

void JS_Number_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    double value;
    if (!ThisNumber(self, &value)) return JS_ThrowTypeError("NoMessage");
    SetText(result, DecimalText(value));
}

void JS_Number_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    double value;
    if (!ThisNumber(self, &value)) return JS_ThrowTypeError("NoMessage");
    Result_SetReal(result, value);
}

void JS_Number_toFixed(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    const double d = argc >= 1 ? JS_ToInteger(&args[0]) : 0;
    if (d < 0 || d > 20)
        return JS_ThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
    double value;
    if (!FormatThis(result, self, &value)) return;
    if (value >= 1e21) return SetText(result, DecimalText(value));
    SetText(result, JS_FormatFixed(value, static_cast<int>(d)));
}

void JS_Number_toExponential(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    const double d = argc >= 1 && !IsUndefined(args[0]) ? JS_ToInteger(&args[0]) : 5;
    if (d < 0 || d > 20)
        return JS_ThrowRangeError("Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
    double value;
    if (!FormatThis(result, self, &value)) return;
    SetText(result, JS_FormatExponential(value, static_cast<int>(d)));
}

void JS_Number_toPrecision(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    double value;
    if (argc < 1 || IsUndefined(args[0])) {
        if (!ThisNumber(self, &value)) return JS_ThrowTypeError("NoMessage");
        return SetText(result, DecimalText(value));
    }
    const double p = JS_ToInteger(&args[0]);
    if (p < 1 || p > 20)
        return JS_ThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
    if (!FormatThis(result, self, &value)) return;
    const int precision = static_cast<int>(p);
    std::string text = JS_FormatPrecision(value, precision);
    // "%g" drops trailing zeros; the precision asks for them back.
    if (precision > static_cast<int>(text.size()) && text.find('.') == std::string::npos)
        text = JS_FormatFixed(value, precision - static_cast<int>(text.size()));
    SetText(result, text);
}

void JS_InitNumber()
{
    TRObjectBase* proto = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    proto->m_className = "Number";
    g_JSLibraryPrototypes.number = proto;
    static const BuiltinTableRow kProto[] = {
        {"toString", JS_Number_toString, 0},           {"toLocaleString", JS_Number_toLocaleString, 0},
        {"valueOf", JS_Number_valueOf, 0},             {"toFixed", JS_Number_toFixed, 1},
        {"toExponential", JS_Number_toExponential, 1}, {"toPrecision", JS_Number_toPrecision, 1},
    };
    for (const BuiltinTableRow& r : kProto) JS_AddMethod(proto, r.name, r.routine, r.argumentCount, kMethod);
    proto->AddRealProperty("[[PrimitiveValue]]", 0.0, 0);
    CScriptRef* ctor = JS_NewBuiltinFunction(JS_NumberCall, 0);
    ctor->m_constructRoutine = reinterpret_cast<void*>(&JS_CreateNumberObject);
    // Number reaches the Object prototype directly: no call, apply or bind.
    ctor->m_prototype = g_JSLibraryObjects.objectPrototype;
    GC_WriteBarrier(ctor, ctor->m_prototype);
    static const struct {
        const char* name;
        uint64_t bits;
    } kConstants[] = {
        {"MAX_VALUE", 0x7FEFFFFFFFFFFFFFull},         {"MIN_VALUE", 0x0000000000000001ull},
        {"NaN", 0x7FFFFFFFFFFFFFFFull},               {"NEGATIVE_INFINITY", 0xFFF0000000000000ull},
        {"POSITIVE_INFINITY", 0x7FF0000000000000ull},
    };
    for (const auto& c : kConstants) ctor->AddRealProperty(c.name, std::bit_cast<double>(c.bits), 0);
    JS_LinkConstructor(ctor, proto, 0);
    if (TRObjectBase* global = g_JSLibraryObjects.globalObject) JS_PutObjectProperty(global, "Number", ctor, 0);
}
