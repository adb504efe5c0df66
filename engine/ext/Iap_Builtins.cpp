// The fifteen purchase built-ins, registered in the order scripts' function
// ids depend on. A routine called with fewer arguments than it reads answers
// what it would for a missing product.
#include "ext/Iap_Main.h"

#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Mutex.h"

namespace {

bool IsNumberKind(const RValue& v)
{
    const uint32_t k = v.Kind();
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

void F_IapActivate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetUndefined(result);
    if (argc < 1) return;
    if (IsNumberKind(args[0])) Iap_ActivateFromList(Arg_GetInt32(args, 0));
    else if (args[0].Kind() == VALUE_STRING) Iap_ActivateFromJson(Arg_GetString(args, 0));
}

void F_IapStatus(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, Iap_StoreStatus()); }

void F_IapAcquire(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc < 2) return;
    const char* productText = Arg_GetString(args, 0);
    Result_SetReal(result, Iap_Acquire(Iap_FindProduct(&args[0]), productText, Arg_GetString(args, 1)));
}

void F_IapConsume(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetUndefined(result);
    if (argc < 1) return;
    Iap_Consume(Iap_FindProduct(&args[0]));
}

void F_IapIsPurchased(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (argc < 1 || args[0].Kind() != VALUE_STRING) return;
    Result_SetReal(result, Iap_FindOwnedPurchase(Arg_GetString(args, 0)) >= 0 ? 1 : 0);
}

void F_IapEnumerateProducts(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetUndefined(result);
    MutexLock ds(Ds_Mutex());
    // A bad index is reported by the look-up ("Data structure with index does not exist.").
    CDS_List* list = DsList_Get(argc >= 1 ? Arg_GetInt32(args, 0) : -1);
    if (!list) return;
    for (int32_t i = 0; i < Iap_ProductCount(); ++i) {
        RValue id;
        id.flags = 0;
        RValue_InitString(&id, Iap_Product(i)->id.Get() ? Iap_Product(i)->id.Get() : "");
        list->Add(&id);
        RValue_Free(&id);
    }
}

void F_IapRestoreAll(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetUndefined(result);
    Iap_Restore();
}

void F_IapProductDetails(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (argc < 2) return;
    Result_SetReal(result, Iap_ProductDetails(Iap_FindProduct(&args[0]), Arg_GetInt32(args, 1)) ? 1 : 0);
}

void F_IapPurchaseDetails(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (argc < 2) return;
    Result_SetReal(result, Iap_PurchaseDetails(Iap_FindPurchase(&args[0]), Arg_GetInt32(args, 1)) ? 1 : 0);
}

void F_IapDeprecated(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetUndefined(result);
    Error_Show("IAP routine has been deprecated", true);
}

}  // namespace

void Iap_Register()
{
    struct Row {
        const char* name;
        PFUNC_BUILTIN routine;
        int count;
    };
    static const Row kRows[] = {
        {"iap_activate", F_IapActivate, 1},
        {"iap_status", F_IapStatus, 0},
        {"iap_acquire", F_IapAcquire, 2},
        {"iap_consume", F_IapConsume, 1},
        {"iap_is_purchased", F_IapIsPurchased, 1},
        {"iap_enumerate_products", F_IapEnumerateProducts, 1},
        {"iap_restore_all", F_IapRestoreAll, 0},
        {"iap_product_details", F_IapProductDetails, 2},
        {"iap_purchase_details", F_IapPurchaseDetails, 2},
        {"iap_store_status", F_IapStatus, 0},
        {"iap_event_queue", F_IapDeprecated, 0},
        {"iap_product_status", F_IapDeprecated, 1},
        {"iap_is_downloaded", F_IapDeprecated, 1},
        {"iap_product_files", F_IapDeprecated, 2},
        {"iap_files_purchased", F_IapDeprecated, 0},
    };
    for (const Row& r : kRows) Function_Add(r.name, r.routine, r.count, 0);
}
