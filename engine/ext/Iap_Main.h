#pragma once
// In-app purchases: the product and purchase tables, the store status, the
// requests that wait for the store, and the store events a platform store
// posts (from any thread) that the main thread applies at the asynchronous
// stage before running the purchase event (Other 66) with the event's map in
// iap_data. The store is reached through IapStoreHooks; the default answers
// as a machine without a store: activation reports the store unavailable at
// once and nothing else ever answers.
#include <cstdint>

class CDS_Map;

// A text owned through the memory manager; null when absent.
class IapText {
public:
    IapText() = default;
    ~IapText() { Set(nullptr); }
    IapText(const IapText&) = delete;
    IapText& operator=(const IapText&) = delete;
    void Set(const char* text);
    void Take(IapText& other);
    const char* Get() const { return m_text; }

private:
    char* m_text = nullptr;
};

struct IAPProduct {
    IapText id, title, description, price, type;
    uint8_t detailsReceived = 0;  // filled by a product event ("verified")
};

struct IAPPurchase {
    IapText orderId, productId, receipt, token, payload;
    int32_t response = 0;
    int32_t purchaseTime = 0;
    int32_t purchaseState = -2;  // 0 purchased; -2 until the store says otherwise
};

enum IapStatus : int32_t {
    kIapNotActivated = -2,
    kIapUnavailable = -1,
    kIapActivating = 0,
    kIapAvailable = 1,
    kIapBusy = 2,
    kIapRestoring = 3,
};

enum IapRequestType : int32_t { kIapActivate = 0, kIapAcquire = 1, kIapConsume = 2, kIapDetails = 3, kIapRestore = 4 };
enum IapEventType : int32_t { kIapEventStatus = 0, kIapEventProduct = 1, kIapEventPurchase = 2, kIapEventConsume = 3, kIapEventRestored = 4 };

// The platform store. Every answer comes back as a store event posted with
// Iap_PostStoreEvent or Iap_PostStoreStatus, from any thread.
struct IapStoreHooks {
    void (*activate)() = nullptr;
    void (*acquire)(const char* product, const char* payload, int32_t purchaseIndex) = nullptr;
    void (*consume)(const char* product) = nullptr;
    void (*queryProduct)(const char* product) = nullptr;
    void (*restore)() = nullptr;
};
// Null puts back the machine without a store.
void Iap_SetStore(const IapStoreHooks* store);

// The built-ins (registered at start-up with the platform services) and the
// lock of the store event queue.
void Iap_Register();

// ---- the store's side (any thread)
void Iap_PostStoreStatus(int32_t status);
// A store event of that type; `json` (may be null) is the event's JSON object
// as text, parsed on the main thread when the event is applied.
void Iap_PostStoreEvent(int32_t type, const char* json);

// ---- the main thread
int32_t Iap_StoreStatus();
// Applies the queued store events and runs Other 66 for each (the
// asynchronous stage, once per step).
void Iap_DeliverEvents();
// Products and purchases by a script argument: a number is the index, a text
// the first id (purchases: order id) equal to it; -1 when none.
int32_t Iap_ProductCount();
const IAPProduct* Iap_Product(int32_t index);
int32_t Iap_PurchaseCount();
// Null for an empty entry or an index outside the table.
const IAPPurchase* Iap_Purchase(int32_t index);
// The first purchase of that product in state 0, -1 when none.
int32_t Iap_FindOwnedPurchase(const char* productId);
// Declares the products from a ds_list of product maps or from a JSON
// object text, then asks the store to activate.
void Iap_ActivateFromList(int32_t list);
void Iap_ActivateFromJson(const char* json);
// acquire: the purchase index or -1; consume; details (1 when the product
// exists); restore.
int32_t Iap_Acquire(int32_t product, const char* productText, const char* payload);
void Iap_Consume(int32_t product);
bool Iap_ProductDetails(int32_t product, int32_t map);
bool Iap_PurchaseDetails(int32_t purchase, int32_t map);
void Iap_Restore();
// Product index of a script argument (Iap_FindProduct); purchase likewise.
struct RValue;
int32_t Iap_FindProduct(const RValue* arg);
int32_t Iap_FindPurchase(const RValue* arg);

// Everything back to the start: tables emptied, queues dropped, status -2.
void Iap_Reset();
