// The purchase layer through its built-ins: products declared from a list of
// maps or a JSON text, requests ruled by the store status (run, deferred,
// ignored), the store events a store posts from its own thread applied at
// the asynchronous stage with the purchase event (Other 66) and its map, the
// purchase table's entry choice, invalidation and slot reuse, and the
// machine without a store.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ext/Iap_Main.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Error_Report.h"
#include "runtime/Mutex.h"
#include "runtime/Function_Registry.h"
#include "support/Builtin_Call.h"
#include "support/Console_Recorder.h"
#include "support/Script_Errors.h"
#include "support/Values.h"
#include "support/World_Support.h"
#include "world/Instance_Commands.h"
#include "world/Variable_Globals.h"

using namespace world_test;
using builtincall::CallNumbers;
using builtincall::CallValues;
using testvalue::Real;
using testvalue::Str;

namespace {

// ---------------------------------------------------------------- the fake store

std::vector<std::string>& StoreCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
void FakeActivate() { StoreCalls().push_back("activate"); }
void FakeAcquire(const char* product, const char* payload, int32_t index)
{
    StoreCalls().push_back(std::string("acquire ") + product + " " + payload + " " + std::to_string(index));
}
void FakeConsume(const char* product) { StoreCalls().push_back(std::string("consume ") + (product ? product : "-")); }
void FakeQuery(const char* product) { StoreCalls().push_back(std::string("query ") + (product ? product : "-")); }
void FakeRestore() { StoreCalls().push_back("restore"); }
const IapStoreHooks kFakeStore = {FakeActivate, FakeAcquire, FakeConsume, FakeQuery, FakeRestore};

// The store's answers come from a thread of its own, as a platform store's do.
void PostFromThread(int32_t type, const std::string& json)
{
    std::thread t([type, json] {
        if (type == kIapEventStatus) Iap_PostStoreStatus(std::stoi(json));
        else Iap_PostStoreEvent(type, json.empty() ? nullptr : json.c_str());
    });
    t.join();
}

// ---------------------------------------------------------------- Other 66 on an instance

struct Delivered {
    int32_t map;
    std::map<std::string, std::string> values;  // texts as they are, numbers printed
};
std::vector<Delivered>& Events()
{
    static std::vector<Delivered> events;
    return events;
}

void OnPurchaseEvent(CInstance*, CInstance*)
{
    Delivered d{g_PendingBuiltins.iapData, {}};
    if (CDS_Map* m = DsMap_Get(d.map))
        m->ForEachEntry([&](CDS_MapEntry* e) {
            const char* text = e->value.Kind() == VALUE_STRING ? RValue_GetStringText(&e->value) : nullptr;
            d.values[RValue_GetStringText(&e->key)] = text ? text : std::to_string(int64_t(e->value.val));
            return true;
        });
    Events().push_back(d);
}

struct IapTest : WorldTest {
    CRoom* live = nullptr;
    ScriptErrorRecording errors;

    void SetUp() override
    {
        WorldTest::SetUp();
        const int32_t code66 = code.Add("lxs_iap", OnPurchaseEvent);
        code.Install();
        Image image;
        ObjectDef shop("obj_shop");
        shop.events.push_back({EVENT_OTHER, 66, code66});
        ASSERT_NO_FATAL_FAILURE(StartOneRoom(image, {shop}, &live));
        ASSERT_NE(Command_CreateInstance(0, 0, 0), nullptr);

        Function_FreeAll();
        Iap_Register();
        Iap_Reset();
        Iap_SetStore(nullptr);
        StoreCalls().clear();
        Events().clear();
        ScriptErrors().clear();
    }
    void TearDown() override
    {
        Iap_Reset();
        Iap_SetStore(nullptr);
        Function_FreeAll();
        Error_SetAborting(false);
        g_RunRoom = nullptr;
        delete live;
        live = nullptr;
        Ds_FreeAll();
        WorldTest::TearDown();
    }

    static double Call(const char* name, std::vector<RValue> args)
    {
        RValue r = CallValues(name, args);
        for (RValue& a : args) RValue_Free(&a);
        const double v = r.Kind() == VALUE_UNDEFINED ? -1000 : RValue_GetReal(&r);
        RValue_Free(&r);
        return v;
    }
    // A ds_list of product maps (id, price as a number, title).
    static int32_t ProductList(const std::vector<std::string>& ids)
    {
        const int32_t list = DsList_NewIndex();
        for (const std::string& id : ids) {
            const DsMapPair pairs[] = {{"id", 0, id.c_str()}, {"price", 1.5, nullptr}, {"title", 0, "A thing"}};
            const int32_t map = DsMap_CreateFromPairsEx(3, pairs);
            MutexLock ds(Ds_Mutex());
            RValue v = Real(map);
            DsList_Get(list)->Add(&v);
        }
        return list;
    }
    // The store made available through a status event.
    void Available()
    {
        Iap_SetStore(&kFakeStore);
        Call("iap_activate", {Real(ProductList({"gold", "gems"}))});
        PostFromThread(kIapEventStatus, "0");
        Iap_DeliverEvents();
        ASSERT_EQ(Iap_StoreStatus(), kIapAvailable);
        StoreCalls().clear();
        Events().clear();
    }
    static std::map<std::string, std::string> Details(const char* name, RValue which)
    {
        const int32_t map = DsMap_NewIndex();
        EXPECT_EQ(Call(name, {which, Real(map)}), 1) << name;
        std::map<std::string, std::string> out;
        MutexLock ds(Ds_Mutex());
        DsMap_Get(map)->ForEachEntry([&](CDS_MapEntry* e) {
            const char* text = e->value.Kind() == VALUE_STRING ? RValue_GetStringText(&e->value) : nullptr;
            out[RValue_GetStringText(&e->key)] =
                e->value.Kind() == VALUE_STRING ? (text ? text : "<none>") : std::to_string(int64_t(e->value.val));
            return true;
        });
        return out;
    }
};
using Values = std::map<std::string, std::string>;

TEST_F(IapTest, BuiltinsRegisterInTheirOrder)
{
    const char* names[] = {"iap_activate",         "iap_status",          "iap_acquire",       "iap_consume",
                           "iap_is_purchased",     "iap_enumerate_products", "iap_restore_all", "iap_product_details",
                           "iap_purchase_details", "iap_store_status",    "iap_event_queue",   "iap_product_status",
                           "iap_is_downloaded",    "iap_product_files",   "iap_files_purchased"};
    const int counts[] = {1, 0, 2, 1, 1, 1, 0, 2, 2, 0, 0, 1, 1, 2, 0};
    int32_t first = -1;
    ASSERT_TRUE(Function_Find(names[0], &first));
    for (int i = 0; i < 15; ++i) {
        int32_t id = -1;
        ASSERT_TRUE(Function_Find(names[i], &id)) << names[i];
        EXPECT_EQ(id, first + i) << names[i];
        const BuiltinFunctionEntry* entry = nullptr;
        PFUNC_BUILTIN routine = nullptr;
        int32_t count = -1;
        uint8_t flag = 1;
        Function_GetInfo(id, &entry, &routine, &count, &flag);
        EXPECT_EQ(count, counts[i]) << names[i];
        EXPECT_EQ(flag, 0) << names[i];
    }
}

TEST_F(IapTest, WithoutAStoreActivationEndsUnavailableAndRequestsAreIgnored)
{
    ConsoleRecorder main(&g_MainConsole);
    EXPECT_EQ(Call("iap_status", {}), kIapNotActivated);
    Call("iap_activate", {Real(ProductList({"gold"}))});
    EXPECT_EQ(Call("iap_status", {}), kIapActivating);
    Iap_DeliverEvents();
    EXPECT_EQ(Call("iap_status", {}), kIapUnavailable);
    EXPECT_EQ(Call("iap_store_status", {}), kIapUnavailable);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].values, (Values{{"type", "0"}, {"status", "-1"}}));
    EXPECT_EQ(g_PendingBuiltins.iapData, Events()[0].map);  // kept after the delivery
    EXPECT_FALSE(DsMap_IsLive(Events()[0].map));

    EXPECT_EQ(Call("iap_acquire", {Str("gold"), Str("p")}), 0);
    EXPECT_EQ(main.text, "BILLING: Request ignored; Store is not available\n");
    Iap_DeliverEvents();
    EXPECT_EQ(Events().size(), 1u);
    // The entry is kept for the product, not purchased.
    EXPECT_EQ(Call("iap_is_purchased", {Str("gold")}), 0);
    EXPECT_EQ(Details("iap_purchase_details", Real(0)),
              (Values{{"product", "gold"}, {"order", "<none>"}, {"receipt", "<none>"}, {"payload", "<none>"},
                      {"token", "<none>"}, {"status", "-2"}, {"time", "0"}, {"response", "0"}}));
}

TEST_F(IapTest, ProductsComeFromAListOfMapsOrAJsonText)
{
    Call("iap_activate", {Real(ProductList({"a", "b"}))});
    Call("iap_activate", {Real(ProductList({"c"}))});
    ASSERT_EQ(Iap_ProductCount(), 1);
    EXPECT_EQ(Details("iap_product_details", Real(0)),
              (Values{{"id", "c"}, {"title", "A thing"}, {"price", "1.50"}, {"verified", "0"}}));

    // A JSON object's keys are added to the products already declared.
    Call("iap_activate", {Str(R"({"coins": {"title": "Coins", "price": "0.99", "itemType": "consumable"},
                                 "boost": 1})")});
    ASSERT_EQ(Iap_ProductCount(), 3);
    Values coins = Details("iap_product_details", Str("coins"));
    EXPECT_EQ(coins, (Values{{"id", "coins"}, {"title", "Coins"}, {"price", "0.99"}, {"type", "consumable"},
                             {"verified", "0"}}));
    EXPECT_EQ(Details("iap_product_details", Real(2)), (Values{{"id", "boost"}, {"verified", "0"}}));
    const int32_t list = DsList_NewIndex();
    Call("iap_enumerate_products", {Real(list)});
    MutexLock ds(Ds_Mutex());
    ASSERT_EQ(DsList_Get(list)->Size(), 3);
    const char* ids[] = {"c", "coins", "boost"};
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(RValue_GetStringText(DsList_Get(list)->GetItem(i)), ids[i]);
}

TEST_F(IapTest, MissingProductsPurchasesAndListsAreReported)
{
    ConsoleRecorder main(&g_MainConsole);
    Call("iap_activate", {Real(ProductList({"gold"}))});
    Iap_DeliverEvents();
    main.text.clear();
    EXPECT_EQ(Call("iap_acquire", {Str("silver"), Str("")}), -1);
    EXPECT_EQ(Call("iap_acquire", {Real(3), Str("")}), -1);
    Call("iap_consume", {Str("silver")});
    EXPECT_EQ(main.text, "BILLING(R): Error, product silver does not exist\n"
                         "BILLING(R): Error, product 3 does not exist\n"
                         "BILLING(R): Error, product -1 does not exist\n");
    EXPECT_EQ(Call("iap_is_purchased", {}), 0);
    EXPECT_EQ(Call("iap_product_details", {Str("silver"), Real(0)}), 0);
    EXPECT_EQ(Call("iap_purchase_details", {Real(0), Real(0)}), 0);
    EXPECT_EQ(Call("iap_purchase_details", {Str("no-order"), Real(0)}), 0);
    Call("iap_enumerate_products", {Real(999)});
    EXPECT_NE(std::string(Error_GetLast()).find("Data structure with index does not exist."), std::string::npos);
}

TEST_F(IapTest, DeprecatedBuiltinsEndTheGame)
{
    for (const char* name : {"iap_event_queue", "iap_product_status", "iap_is_downloaded", "iap_product_files",
                             "iap_files_purchased"}) {
        Error_SetAborting(false);
        Call(name, {});
        EXPECT_TRUE(Error_IsAborting()) << name;
        EXPECT_NE(std::string(Error_GetLast()).find("IAP routine has been deprecated"), std::string::npos) << name;
    }
}

TEST_F(IapTest, RequestsWaitForTheStoreAndRunOldestFirst)
{
    ConsoleRecorder main(&g_MainConsole);
    Available();
    main.text.clear();
    // A second activation while available is refused.
    Call("iap_activate", {Real(ProductList({"gold", "gems"}))});
    EXPECT_EQ(main.text, "BILLING: Activate request ignored; Store has already loaded\n");
    main.text.clear();

    EXPECT_EQ(Call("iap_acquire", {Str("gold"), Str("pay1")}), 0);
    EXPECT_EQ(Iap_StoreStatus(), kIapBusy);
    EXPECT_EQ(Call("iap_acquire", {Real(1), Str("pay2")}), 1);
    Call("iap_consume", {Str("gold")});
    EXPECT_EQ(StoreCalls(), (std::vector<std::string>{"acquire gold pay1 0"}));
    EXPECT_EQ(main.text, "BILLING: Request deferred, store isn't available right now\n"
                         "BILLING: Request deferred, store isn't available right now\n");
    main.text.clear();

    // The first purchase's answer frees the store: the oldest waiting request runs.
    PostFromThread(kIapEventPurchase, R"({"orderId": "o-1", "productid": "GOLD", "purchaseToken": "t1",
        "developerPayload": "pay1", "purchaseState": 0, "response": 0, "purchaseIndex": 0,
        "purchaseTime": 1700000000})");
    Iap_DeliverEvents();
    EXPECT_EQ(main.text, "BILLING: Executing deferred request=1\n");
    EXPECT_EQ(StoreCalls().back(), "acquire gems pay2 1");
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].values, (Values{{"type", "2"}, {"index", "0"}, {"response", "0"}}));
    // The product id is compared without case to find the entry; the event's own spelling is kept.
    EXPECT_EQ(Call("iap_is_purchased", {Str("GOLD")}), 1);
    Values details = Details("iap_purchase_details", Str("o-1"));
    EXPECT_EQ(details["token"], "t1");
    EXPECT_EQ(details["status"], "0");
    EXPECT_EQ(details["time"], "1700000000");

    // Restore while busy waits too; each answer runs the next.
    Call("iap_restore_all", {});
    PostFromThread(kIapEventProduct, R"({"productId": "gems", "Title": "Gems", "price": "2.00"})");
    Iap_DeliverEvents();
    EXPECT_EQ(StoreCalls().back(), "consume gold");  // the declared id
    PostFromThread(kIapEventConsume, R"({"productId": "GOLD", "token": "t1", "consumed": "TRUE"})");
    Iap_DeliverEvents();
    EXPECT_EQ(StoreCalls().back(), "restore");
    EXPECT_EQ(Iap_StoreStatus(), kIapRestoring);
    PostFromThread(kIapEventRestored, "");
    PostFromThread(7, R"({"x": 1})");
    Iap_DeliverEvents();
    EXPECT_EQ(Iap_StoreStatus(), kIapAvailable);

    ASSERT_EQ(Events().size(), 5u);
    EXPECT_EQ(Events()[1].values, (Values{{"type", "1"}, {"product", "gems"}, {"index", "1"}}));
    EXPECT_EQ(Events()[2].values, (Values{{"type", "3"}, {"product", "GOLD"}, {"consumed", "1"}}));
    EXPECT_EQ(Events()[3].values, (Values{{"type", "4"}}));
    EXPECT_EQ(Events()[4].values, (Values{{"type", "7"}, {"json", R"({"x": 1})"}}));  // untouched
    EXPECT_EQ(Details("iap_product_details", Str("gems")),
              (Values{{"id", "gems"}, {"title", "Gems"}, {"price", "2.00"}, {"verified", "1"}}));
    EXPECT_NE(main.text.find("BILLING(R): Product GOLD has been consumed\nBILLING(R): Invalidating purchase 0\n"),
              std::string::npos);
    // The emptied entry is the next purchase's.
    EXPECT_EQ(Call("iap_purchase_details", {Real(0), Real(0)}), 0);
    EXPECT_EQ(Call("iap_is_purchased", {Str("GOLD")}), 0);
    EXPECT_EQ(Call("iap_acquire", {Str("gold"), Str("again")}), 0);
}

TEST_F(IapTest, APurchaseEventPicksItsEntry)
{
    Available();
    auto acquire = [](const char* product) { return Call("iap_acquire", {Str(product), Str("")}); };
    auto answer = [](const std::string& json) {
        PostFromThread(kIapEventPurchase, json);
        Iap_DeliverEvents();
    };
    ASSERT_EQ(acquire("gold"), 0);
    answer(R"({"orderId": "A", "productId": "gold", "purchaseState": 0, "purchaseIndex": 0})");
    ASSERT_EQ(acquire("gems"), 1);
    // The named entry holds another product: the order id finds entry 0.
    answer(R"({"orderId": "A", "productId": "gold", "purchaseState": 0, "response": 7, "purchaseIndex": 1})");
    EXPECT_EQ(Events().back().values.at("index"), "0");
    EXPECT_EQ(Events().back().values.at("response"), "7");
    // No order id match: the owned purchase of the product.
    answer(R"({"orderId": "B", "productId": "gold", "purchaseState": 0})");
    EXPECT_EQ(Events().back().values.at("index"), "0");
    // Nothing matches: a new entry.
    answer(R"({"orderId": "C", "productId": "gems", "purchaseState": 0})");
    EXPECT_EQ(Events().back().values.at("index"), "2");
    // No product id: nothing is stored; the index read is reported.
    answer(R"({"orderId": "D", "purchaseIndex": 5})");
    EXPECT_EQ(Events().back().values.at("index"), "5");
    EXPECT_EQ(Iap_PurchaseCount(), 3);
    EXPECT_EQ(Details("iap_purchase_details", Real(1))["order"], "<none>");  // still waiting
}

}  // namespace
