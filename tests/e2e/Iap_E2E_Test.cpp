// Purchases in a game built with lxpack and run in this process through the
// real start-up and frame loop: the store events reach the game's purchase
// event (Other 66) in the asynchronous stage of a frame, with iap_data read
// as compiled code reads it. First the machine without a store (activation
// answers unavailable at once, a purchase is ignored), then a store of the
// test's own whose answers come from a platform thread: status, product,
// purchase and consume events, a request deferred while the store is busy and
// run when it answers, a consumed purchase invalidated and its entry reused.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ext/Iap_Main.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "runtime/Value_Convert.h"
#include "support/Console_Recorder.h"
#include "support/Packed_Game.h"
#include "world/Instance.h"
#include "world/Instance_Variable.h"

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, std::string>;

enum { VAR_IAP_DATA };
CompiledNameRef s_variables[] = {{"iap_data", -1}, {nullptr, 0}};
enum { FN_ACTIVATE, FN_STATUS, FN_ACQUIRE, FN_CONSUME, FN_IS_PURCHASED };
CompiledNameRef s_functions[] = {{"iap_activate", 0}, {"iap_status", 0},       {"iap_acquire", 0},
                                 {"iap_consume", 0},  {"iap_is_purchased", 0}, {nullptr, 0}};

CInstance* s_shop = nullptr;
std::vector<Values> s_events;  // what Other 66 saw in iap_data, in order

void Shop_Create(CInstance* self, CInstance*) { s_shop = self; }

// Other 66: the map in iap_data, numbers printed as integers.
void Shop_Purchase(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_shop_purchase");
    RValue map;
    RValue_InitUnset(&map);
    Variable_GetValue(self, int32_t(s_variables[VAR_IAP_DATA].id), ARRAY_INDEX_NONE, &map);
    Values values;
    if (CDS_Map* m = DsMap_Get(int32_t(RValue_GetReal(&map))))
        m->ForEachEntry([&](CDS_MapEntry* e) {
            const char* text = e->value.Kind() == VALUE_STRING ? RValue_GetStringText(&e->value) : nullptr;
            values[RValue_GetStringText(&e->key)] = text ? text : std::to_string(int64_t(e->value.val));
            return true;
        });
    RValue_Release(&map);
    s_events.push_back(values);
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_shop_create", {.event = Shop_Create}},
    {"lxs_shop_purchase", {.event = Shop_Purchase}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 0, s_variables, s_functions, kFunctions); }

const char* const kManifest = R"({
 "header": {"game_name": "iap_e2e", "display_name": "Purchases", "major_version": 2, "room_order": [0],
            "window_width": 64, "window_height": 48, "game_speed": 60},
 "options": {"layout": "new"},
 "has_code": true,
 "code": [{"name": "lxs_shop_create"}, {"name": "lxs_shop_purchase"}],
 "objects": [{"name": "obj_shop", "events": [{"type": "create", "code": 0},
                                             {"type": "other", "subtype": 66, "code": 1}]}],
 "rooms": [{"name": "rm_shop", "width": 64, "height": 48,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}]}]
})";

const char* const kProducts = R"({"gold": {"title": "Gold", "price": "0.99"}, "gems": {"title": "Gems"}})";

// ---------------------------------------------------------------- the platform side

// A store whose answers are posted from a thread of its own, as a platform
// store's are: activation answers available, a consumption answers consumed
// with the purchase's token;
// purchases and product details wait for the test to answer them.
class PlatformStore {
public:
    PlatformStore() : m_thread([this] { Run(); }) {}
    ~PlatformStore()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    // Posts a store event (status events carry their status as the text).
    void Post(int32_t type, const std::string& json)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_posts.push_back({type, json});
        }
        m_wake.notify_one();
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void Called(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_posts.empty(); });
            if (m_posts.empty()) return;
            const auto [type, json] = m_posts.front();
            m_posts.pop_front();
            lock.unlock();
            if (type == kIapEventStatus) Iap_PostStoreStatus(std::stoi(json));
            else Iap_PostStoreEvent(type, json.c_str());
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<int32_t, std::string>> m_posts;
    std::vector<std::string> m_calls;
    bool m_stop = false;
    std::thread m_thread;
};

PlatformStore* s_platform = nullptr;

void StoreActivate()
{
    s_platform->Called("activate");
    s_platform->Post(kIapEventStatus, "0");
}
void StoreAcquire(const char* product, const char* payload, int32_t index)
{
    s_platform->Called(std::string("acquire ") + product + " " + payload + " " + std::to_string(index));
}
void StoreConsume(const char* product)
{
    s_platform->Called(std::string("consume ") + product);
    // The store knows its purchase's token; the test's purchases use "t-" + product.
    const std::string id = product;
    s_platform->Post(kIapEventConsume,
                     R"({"productId": ")" + id + R"(", "token": "t-)" + id + R"(", "consumed": "TRUE"})");
}
void StoreQuery(const char* product) { s_platform->Called(std::string("query ") + product); }
void StoreRestore() { s_platform->Called("restore"); }
const IapStoreHooks kPlatformStore = {StoreActivate, StoreAcquire, StoreConsume, StoreQuery, StoreRestore};

// ---------------------------------------------------------------- driving the game

// The store's answer to a purchase: bought into entry `index`, with the token
// "t-" + product.
std::string PurchaseJson(const std::string& order, const std::string& product, double index)
{
    return R"({"orderId": ")" + order + R"(", "productId": ")" + product + R"(", "purchaseToken": "t-)" + product +
           R"(", "purchaseState": 0, "response": 0, "purchaseIndex": )" + std::to_string(int(index)) + "}";
}

double Call(int f, std::vector<RValue> args) { return packedgame::Call(s_shop, &s_functions[f], std::move(args)); }

// Frames until Other 66 has seen `count` events in all (at most 500, a
// millisecond apart so the platform thread gets its turn).
bool FramesUntilEvents(size_t count)
{
    for (int i = 0; i < 500 && s_events.size() < count; ++i) {
        packedgame::RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return s_events.size() >= count;
}

}  // namespace

TEST(IapE2E, StoreEventsReachTheGamesPurchaseEventThroughTheFrameLoop)
{
    // A repeated run starts from what the game has not seen yet.
    s_shop = nullptr;
    s_events.clear();
    const fs::path dir = RunnerGame_Folder("lx_iap_e2e");
    ASSERT_FALSE(dir.empty());
    const std::string data = packedgame::Pack(dir, kManifest);
    ASSERT_FALSE(data.empty());
    ASSERT_EQ(packedgame::Start("iap_e2e", data, FillCode), "");
    CRunnerGameEnd ended;
    packedgame::RunFrames(1);
    ASSERT_NE(s_shop, nullptr);
    using packedgame::Real;
    using packedgame::Text;

    // ---- no store: activation plus one step answers unavailable.
    ConsoleRecorder main(&g_MainConsole);
    Call(FN_ACTIVATE, {Text(kProducts)});
    packedgame::RunFrames(1);
    EXPECT_EQ(Call(FN_STATUS, {}), kIapUnavailable);
    ASSERT_EQ(s_events.size(), 1u);
    EXPECT_EQ(s_events[0], (Values{{"type", "0"}, {"status", "-1"}}));
    EXPECT_GE(Call(FN_ACQUIRE, {Text("gold"), Text("")}), 0);
    EXPECT_EQ(main.Count("BILLING: Request ignored; Store is not available\n"), 1) << main.text;
    packedgame::RunFrames(2);
    EXPECT_EQ(s_events.size(), 1u);

    // ---- a store on its own thread.
    PlatformStore platform;
    s_platform = &platform;
    Iap_SetStore(&kPlatformStore);
    Call(FN_ACTIVATE, {Text(kProducts)});
    ASSERT_TRUE(FramesUntilEvents(2));
    EXPECT_EQ(s_events[1], (Values{{"type", "0"}, {"status", "0"}}));
    EXPECT_EQ(Call(FN_STATUS, {}), kIapAvailable);

    // The first purchase keeps the store busy: the second waits.
    main.text.clear();
    const double gold = Call(FN_ACQUIRE, {Text("gold"), Text("pay1")});
    const double gems = Call(FN_ACQUIRE, {Text("gems"), Text("pay2")});
    EXPECT_EQ(Call(FN_STATUS, {}), kIapBusy);
    EXPECT_EQ(main.Count("BILLING: Request deferred, store isn't available right now\n"), 1) << main.text;
    packedgame::RunFrames(2);
    EXPECT_EQ(s_events.size(), 2u);
    EXPECT_EQ(platform.Calls(),
              (std::vector<std::string>{"activate", "acquire gold pay1 " + std::to_string(int(gold))}));

    // The store answers the purchase: the waiting request runs.
    platform.Post(kIapEventPurchase, PurchaseJson("o-1", "gold", gold));
    ASSERT_TRUE(FramesUntilEvents(3));
    EXPECT_EQ(s_events[2], (Values{{"type", "2"}, {"index", std::to_string(int(gold))}, {"response", "0"}}));
    EXPECT_EQ(main.Count("BILLING: Executing deferred request=1\n"), 1) << main.text;
    EXPECT_EQ(platform.Calls().back(), "acquire gems pay2 " + std::to_string(int(gems)));
    EXPECT_EQ(Call(FN_IS_PURCHASED, {Text("gold")}), 1);

    // Product details, then the second purchase, in the order posted.
    platform.Post(kIapEventProduct, R"({"productId": "gems", "title": "Gems", "price": "2.00"})");
    platform.Post(kIapEventPurchase, PurchaseJson("o-2", "gems", gems));
    ASSERT_TRUE(FramesUntilEvents(5));
    EXPECT_EQ(s_events[3], (Values{{"type", "1"}, {"product", "gems"}, {"index", "1"}}));
    EXPECT_EQ(s_events[4], (Values{{"type", "2"}, {"index", std::to_string(int(gems))}, {"response", "0"}}));

    // Consuming gold: the store's answer invalidates the purchase, and the
    // next purchase takes its entry.
    main.text.clear();
    Call(FN_CONSUME, {Text("gold")});
    ASSERT_TRUE(FramesUntilEvents(6));
    EXPECT_EQ(s_events[5], (Values{{"type", "3"}, {"product", "gold"}, {"consumed", "1"}}));
    EXPECT_EQ(main.Count("BILLING(R): Invalidating purchase " + std::to_string(int(gold)) + "\n"), 1) << main.text;
    EXPECT_EQ(Call(FN_IS_PURCHASED, {Text("gold")}), 0);
    EXPECT_EQ(Call(FN_ACQUIRE, {Text("gold"), Text("again")}), gold);
    EXPECT_EQ(Call(FN_IS_PURCHASED, {Text("gems")}), 1);

    // The game is never ended in this process: the tables are emptied here.
    Iap_SetStore(nullptr);
    Iap_Reset();
    s_platform = nullptr;
    ended.End();
    fs::remove_all(dir);
}
