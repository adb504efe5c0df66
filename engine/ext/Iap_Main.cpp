#include "ext/Iap_Main.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/json/Json_Main.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Value_Convert.h"
#include "world/Event_Perform.h"
#include "world/Instance.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Step_Events.h"
#include "world/Variable_Globals.h"

// ---------------------------------------------------------------- texts

void IapText::Set(const char* text)
{
    if (m_text) LX_FREE(m_text);
    m_text = nullptr;
    if (!text) return;
    const size_t n = strlen(text) + 1;
    m_text = static_cast<char*>(LX_ALLOC(n));
    memcpy(m_text, text, n);
}

void IapText::Take(IapText& other)
{
    Set(nullptr);
    m_text = other.m_text;
    other.m_text = nullptr;
}

namespace {

constexpr int32_t kOtherPurchaseEvent = 66;

// ---------------------------------------------------------------- the store without a store

void NoStoreActivate() { Iap_PostStoreStatus(kIapUnavailable); }
const IapStoreHooks kNoStore = {NoStoreActivate, nullptr, nullptr, nullptr, nullptr};

struct IapState {
    std::vector<IAPProduct*> products;
    std::vector<IAPPurchase*> purchases;  // null entries are empty
    int32_t status = kIapNotActivated;
    std::deque<CDS_Map*> requests;        // deferred, oldest first
    std::deque<CDS_Map*> storeEvents;     // guarded by the event lock
    IapStoreHooks store = kNoStore;
};
IapState s_iap;

Mutex& EventLock()
{
    static Mutex lock("comsiapevents");
    return lock;
}

bool Same(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }
bool SameNoCase(const char* a, const char* b)
{
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// ---------------------------------------------------------------- map values

RValue KeyValue(const char* key)
{
    RValue k;
    k.flags = 0;
    RValue_InitString(&k, key);
    return k;
}

const RValue* Find(const CDS_Map* map, const char* key)
{
    RValue k = KeyValue(key);
    const CDS_MapEntry* e = map->Find(&k);
    RValue_Free(&k);
    return e ? &e->value : nullptr;
}

bool IsNumber(const RValue* v)
{
    const uint32_t k = v->Kind();
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

const char* TextOf(const CDS_Map* map, const char* key)
{
    const RValue* v = Find(map, key);
    return v && v->Kind() == VALUE_STRING ? RValue_GetStringText(v) : nullptr;
}

bool NumberOf(const CDS_Map* map, const char* key, double* out)
{
    const RValue* v = Find(map, key);
    if (!v || !IsNumber(v)) return false;
    *out = RValue_GetReal(v);
    return true;
}

// A string value with no text for a missing one.
void AddText(CDS_Map* map, const char* key, const char* text)
{
    RValue k = KeyValue(key), v;
    v.flags = 0;
    if (text) {
        RValue_InitString(&v, text);
    } else {
        v.v64 = 0;
        v.kind = VALUE_STRING;
        v.pStr = nullptr;
    }
    map->Add(&k, &v);
    RValue_Free(&k);
    if (text) RValue_Free(&v);
}

void RemoveKey(CDS_Map* map, const char* key)
{
    RValue k = KeyValue(key);
    map->Delete(&k);
    RValue_Free(&k);
}

// Every (key, value) of a decoded JSON object, keys compared without case.
struct JsonObject {
    int32_t map = -1;
    explicit JsonObject(const char* text) : map(text ? Json_Decode(text) : -1) {}
    ~JsonObject()
    {
        if (map >= 0) DsMap_DestroyNested(map);
    }
    const RValue* Get(const char* key) const
    {
        const CDS_Map* m = map >= 0 ? DsMap_Get(map) : nullptr;
        if (!m) return nullptr;
        const RValue* found = nullptr;
        m->ForEachEntry([&](CDS_MapEntry* e) {
            if (e->key.Kind() == VALUE_STRING && SameNoCase(RValue_GetStringText(&e->key), key)) found = &e->value;
            return found == nullptr;
        });
        return found;
    }
    const char* Text(const char* key) const
    {
        const RValue* v = Get(key);
        return v && v->Kind() == VALUE_STRING ? RValue_GetStringText(v) : nullptr;
    }
    // Numbers, and texts that read as numbers.
    bool Number(const char* key, double* out) const
    {
        const RValue* v = Get(key);
        if (!v) return false;
        if (IsNumber(v)) {
            *out = RValue_GetReal(v);
            return true;
        }
        const char* t = v->Kind() == VALUE_STRING ? RValue_GetStringText(v) : nullptr;
        if (!t) return false;
        *out = strtod(t, nullptr);
        return true;
    }
};

// ---------------------------------------------------------------- requests

CDS_Map* Request(int32_t type)
{
    CDS_Map* m = new CDS_Map();
    m->AddNamed("type", type);
    return m;
}

int32_t RequestType(const CDS_Map* request)
{
    double t = -1;
    NumberOf(request, "type", &t);
    return int32_t(t);
}

void Execute(CDS_Map* request)
{
    MutexLock ds(Ds_Mutex());
    const IapStoreHooks& store = s_iap.store;
    double index = 0;
    switch (RequestType(request)) {
    case kIapActivate:
        s_iap.status = kIapActivating;
        if (store.activate) store.activate();
        break;
    case kIapAcquire:
        s_iap.status = kIapBusy;
        NumberOf(request, "purchaseIndex", &index);
        if (store.acquire) store.acquire(TextOf(request, "product"), TextOf(request, "payload"), int32_t(index));
        break;
    case kIapConsume:
        s_iap.status = kIapBusy;
        if (store.consume) store.consume(TextOf(request, "product"));
        break;
    case kIapDetails:
        s_iap.status = kIapBusy;
        if (store.queryProduct) store.queryProduct(TextOf(request, "product"));
        break;
    case kIapRestore:
        s_iap.status = kIapRestoring;
        if (store.restore) store.restore();
        break;
    default:
        s_iap.status = kIapAvailable;
    }
    DsMap_DestroyNested(g_DsMaps.Add(request));
}

void Defer(CDS_Map* request)
{
    g_MainConsole->Output("BILLING: Request deferred, store isn't available right now\n");
    s_iap.requests.push_back(request);
}

void Drop(CDS_Map* request) { delete request; }

// Acquire, consume, details and restore.
void Submit(CDS_Map* request)
{
    switch (s_iap.status) {
    case kIapNotActivated:
    case kIapUnavailable:
        g_MainConsole->Output("BILLING: Request ignored; Store is not available\n");
        Drop(request);
        break;
    case kIapActivating:
    case kIapBusy: Defer(request); break;
    case kIapAvailable: Execute(request); break;
    default: Drop(request);
    }
}

// The store is free again: the oldest deferred request runs.
void Available()
{
    s_iap.status = kIapAvailable;
    if (s_iap.requests.empty()) return;
    CDS_Map* request = s_iap.requests.front();
    s_iap.requests.pop_front();
    g_MainConsole->Output("BILLING: Executing deferred request=%d\n", RequestType(request));
    Execute(request);
}

// ---------------------------------------------------------------- tables

void ClearProducts()
{
    for (IAPProduct* p : s_iap.products) delete p;
    s_iap.products.clear();
}

int32_t FindProductById(const char* id)
{
    for (size_t i = 0; i < s_iap.products.size(); ++i)
        if (Same(s_iap.products[i]->id.Get(), id)) return int32_t(i);
    return -1;
}

int32_t NewPurchaseSlot()
{
    for (size_t i = 0; i < s_iap.purchases.size(); ++i)
        if (!s_iap.purchases[i]) {
            s_iap.purchases[i] = new IAPPurchase();
            return int32_t(i);
        }
    s_iap.purchases.push_back(new IAPPurchase());
    return int32_t(s_iap.purchases.size()) - 1;
}

// "price" may be a number, kept as text with two decimals; "itemType" stands
// in for a missing "type".
void ProductFromMap(IAPProduct& p, const CDS_Map* map)
{
    if (const char* t = TextOf(map, "id")) p.id.Set(t);
    if (const char* t = TextOf(map, "title")) p.title.Set(t);
    if (const char* t = TextOf(map, "description")) p.description.Set(t);
    double price = 0;
    if (const char* t = TextOf(map, "price")) {
        p.price.Set(t);
    } else if (NumberOf(map, "price", &price)) {
        char text[64];
        snprintf(text, sizeof text, "%.2f", price);
        p.price.Set(text);
    }
    const char* type = TextOf(map, "type");
    if (!type) type = TextOf(map, "itemType");
    if (type) p.type.Set(type);
}

void RequestActivation()
{
    CDS_Map* request = Request(kIapActivate);
    switch (s_iap.status) {
    case kIapNotActivated:
    case kIapUnavailable: Execute(request); break;
    case kIapActivating:
    case kIapBusy: Defer(request); break;
    case kIapAvailable:
        g_MainConsole->Output("BILLING: Activate request ignored; Store has already loaded\n");
        Drop(request);
        break;
    default: Drop(request);
    }
}

// ---------------------------------------------------------------- store events

void OnProductEvent(CDS_Map* event, const JsonObject& json)
{
    const char* id = json.Text("productId");
    int32_t index = -1;
    if (id) {
        index = FindProductById(id);
        if (index < 0) {
            s_iap.products.push_back(new IAPProduct());
            index = int32_t(s_iap.products.size()) - 1;
            s_iap.products[size_t(index)]->id.Set(id);
        }
        IAPProduct& p = *s_iap.products[size_t(index)];
        if (const char* t = json.Text("title")) p.title.Set(t);
        if (const char* t = json.Text("price")) p.price.Set(t);
        if (const char* t = json.Text("description")) p.description.Set(t);
        if (const char* t = json.Text("type")) p.type.Set(t);
        p.detailsReceived = 1;
    }
    if (id) event->AddNamed("product", 0, id);
    else event->AddNamed("product", 0);
    event->AddNamed("index", index);
    if (s_iap.status != kIapActivating) Available();
}

void ReadPurchase(IAPPurchase& p, const JsonObject& json, double* purchaseIndex)
{
    p.orderId.Set(json.Text("orderId"));
    p.productId.Set(json.Text("productId"));
    p.token.Set(json.Text("purchaseToken"));
    p.payload.Set(json.Text("developerPayload"));
    p.receipt.Set(json.Text("receipt"));
    double n = 0;
    if (json.Number("purchaseState", &n)) p.purchaseState = int32_t(n);
    if (json.Number("response", &n)) p.response = int32_t(n);
    if (json.Number("purchaseTime", &n)) p.purchaseTime = int32_t(int64_t(n));
    if (!json.Number("purchaseIndex", purchaseIndex)) *purchaseIndex = -1;
}

void TakePurchase(IAPPurchase& into, IAPPurchase& from)
{
    into.orderId.Take(from.orderId);
    into.productId.Take(from.productId);
    into.receipt.Take(from.receipt);
    into.token.Take(from.token);
    into.payload.Take(from.payload);
    into.response = from.response;
    into.purchaseTime = from.purchaseTime;
    into.purchaseState = from.purchaseState;
}

int32_t ChoosePurchaseEntry(const IAPPurchase& read, int32_t named)
{
    auto& table = s_iap.purchases;
    if (named >= 0 && named < int32_t(table.size()) && table[size_t(named)] &&
        SameNoCase(table[size_t(named)]->productId.Get(), read.productId.Get()))
        return named;
    if (read.orderId.Get())
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i] && Same(table[i]->orderId.Get(), read.orderId.Get())) return int32_t(i);
    const int32_t owned = Iap_FindOwnedPurchase(read.productId.Get());
    return owned >= 0 ? owned : NewPurchaseSlot();
}

void OnPurchaseEvent(CDS_Map* event, const JsonObject& json)
{
    IAPPurchase read;
    double named = -1;
    ReadPurchase(read, json, &named);
    int32_t index = int32_t(named);
    const int32_t response = read.response;
    if (read.productId.Get()) {
        index = ChoosePurchaseEntry(read, int32_t(named));
        TakePurchase(*s_iap.purchases[size_t(index)], read);
    }
    event->AddNamed("index", index);
    event->AddNamed("response", response);
    if (s_iap.status != kIapActivating && s_iap.status != kIapRestoring) Available();
}

void InvalidatePurchases(const char* productId, const char* token)
{
    auto& table = s_iap.purchases;
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i] || !Same(table[i]->productId.Get(), productId) || !Same(table[i]->token.Get(), token)) continue;
        g_MainConsole->Output("BILLING(R): Invalidating purchase %d\n", int32_t(i));
        delete table[i];
        table[i] = nullptr;
    }
}

void OnConsumeEvent(CDS_Map* event, const JsonObject& json)
{
    const char* id = json.Text("productId");
    const char* token = json.Text("token");
    const char* consumedText = json.Text("consumed");
    const RValue* consumedValue = json.Get("consumed");
    // JSON's true arrives as a number or a truth value once decoded.
    const bool consumed = consumedText ? SameNoCase(consumedText, "true")
                                       : consumedValue && IsNumber(consumedValue) && RValue_GetReal(consumedValue) != 0;
    if (consumed && id) {
        g_MainConsole->Output("BILLING(R): Product %s has been consumed\n", id);
        InvalidatePurchases(id, token);
    }
    if (id) event->AddNamed("product", 0, id);
    else event->AddNamed("product", 0);
    event->AddNamed("consumed", consumed ? 1 : 0);
    Available();
}

void ProcessStoreEvent(CDS_Map* event)
{
    double type = -1;
    if (!NumberOf(event, "type", &type)) return;
    const int32_t t = int32_t(type);
    if (t >= kIapEventProduct && t <= kIapEventConsume) {
        const char* text = TextOf(event, "json");
        const JsonObject json(text);
        if (t == kIapEventProduct) OnProductEvent(event, json);
        else if (t == kIapEventPurchase) OnPurchaseEvent(event, json);
        else OnConsumeEvent(event, json);
        RemoveKey(event, "json");
        return;
    }
    if (t == kIapEventStatus) {
        double status = -1;
        NumberOf(event, "status", &status);
        if (status == 0) Available();
        else s_iap.status = kIapUnavailable;
    } else if (t == kIapEventRestored) {
        Available();
    }
}

void PostEvent(CDS_Map* event)
{
    MutexLock lock(EventLock());
    s_iap.storeEvents.push_back(event);
}

void PerformPurchaseEvent(CInstance* inst, void*) { PerformEventInstance(inst, inst, EVENT_OTHER, kOtherPurchaseEvent); }

}  // namespace

void Iap_SetStore(const IapStoreHooks* store) { s_iap.store = store ? *store : kNoStore; }

void Iap_PostStoreStatus(int32_t status)
{
    CDS_Map* event = new CDS_Map();
    event->AddNamed("type", kIapEventStatus);
    event->AddNamed("status", status);
    PostEvent(event);
}

void Iap_PostStoreEvent(int32_t type, const char* json)
{
    CDS_Map* event = new CDS_Map();
    event->AddNamed("type", type);
    if (json) event->AddNamed("json", 0, json);
    PostEvent(event);
}

int32_t Iap_StoreStatus() { return s_iap.status; }

void Iap_DeliverEvents()
{
    MutexLock ds(Ds_Mutex());
    std::deque<CDS_Map*> events;
    {
        MutexLock lock(EventLock());
        events.swap(s_iap.storeEvents);
    }
    for (CDS_Map* event : events) {
        const int32_t id = g_DsMaps.Add(event);
        ProcessStoreEvent(event);
        g_PendingBuiltins.iapData = id;
        Step_ForEachListedInstance(EVENT_OTHER, kOtherPurchaseEvent, g_EventPassCounter++, PerformPurchaseEvent,
                                   nullptr);
        DsMap_DestroyNested(id);
    }
}

int32_t Iap_ProductCount() { return int32_t(s_iap.products.size()); }

const IAPProduct* Iap_Product(int32_t index)
{
    return index >= 0 && index < Iap_ProductCount() ? s_iap.products[size_t(index)] : nullptr;
}

int32_t Iap_PurchaseCount() { return int32_t(s_iap.purchases.size()); }

const IAPPurchase* Iap_Purchase(int32_t index)
{
    return index >= 0 && index < Iap_PurchaseCount() ? s_iap.purchases[size_t(index)] : nullptr;
}

int32_t Iap_FindOwnedPurchase(const char* productId)
{
    for (size_t i = 0; i < s_iap.purchases.size(); ++i) {
        const IAPPurchase* p = s_iap.purchases[i];
        if (p && p->purchaseState == 0 && Same(p->productId.Get(), productId)) return int32_t(i);
    }
    return -1;
}

int32_t Iap_FindProduct(const RValue* arg)
{
    if (IsNumber(arg)) {
        const int32_t index = RValue_GetInt32(arg);
        return index >= 0 && index < Iap_ProductCount() ? index : -1;
    }
    if (arg->Kind() == VALUE_STRING) return FindProductById(RValue_GetStringText(arg));
    return -1;
}

int32_t Iap_FindPurchase(const RValue* arg)
{
    if (IsNumber(arg)) return RValue_GetInt32(arg);
    if (arg->Kind() != VALUE_STRING) return -1;
    const char* order = RValue_GetStringText(arg);
    for (size_t i = 0; i < s_iap.purchases.size(); ++i)
        if (s_iap.purchases[i] && Same(s_iap.purchases[i]->orderId.Get(), order)) return int32_t(i);
    return -1;
}

void Iap_ActivateFromList(int32_t list)
{
    ClearProducts();
    {
        MutexLock ds(Ds_Mutex());
        const CDS_List* l = DsList_Get(list);
        const int32_t n = l ? l->Size() : 0;
        for (int32_t i = 0; i < n; ++i) {
            const RValue* item = l->GetItem(i);
            const int32_t map = item ? RValue_GetInt32(item) : -1;
            if (map < 0) continue;
            IAPProduct* p = new IAPProduct();
            if (const CDS_Map* m = DsMap_Get(map)) ProductFromMap(*p, m);
            s_iap.products.push_back(p);
        }
    }
    RequestActivation();
}

void Iap_ActivateFromJson(const char* json)
{
    const int32_t decoded = Json_Decode(json);
    {
        MutexLock ds(Ds_Mutex());
        if (const CDS_Map* top = DsMap_Get(decoded)) {
            top->ForEachEntry([](CDS_MapEntry* e) {
                IAPProduct* p = new IAPProduct();
                if (e->key.Kind() == VALUE_STRING) p->id.Set(RValue_GetStringText(&e->key));
                if (e->value.kind & DS_MARK_MAP) {
                    RValue plain = e->value;
                    plain.kind &= MASK_KIND_RVALUE;
                    if (const CDS_Map* nested = DsMap_Get(RValue_GetInt32(&plain))) ProductFromMap(*p, nested);
                }
                s_iap.products.push_back(p);
                return true;
            });
        }
    }
    if (decoded >= 0) DsMap_DestroyNested(decoded);
    RequestActivation();
}

int32_t Iap_Acquire(int32_t product, const char* productText, const char* payload)
{
    const IAPProduct* p = Iap_Product(product);
    if (!p) {
        g_MainConsole->Output("BILLING(R): Error, product %s does not exist\n", productText ? productText : "");
        return -1;
    }
    const int32_t index = NewPurchaseSlot();
    s_iap.purchases[size_t(index)]->productId.Set(p->id.Get());
    CDS_Map* request = Request(kIapAcquire);
    request->AddNamed("product", 0, p->id.Get() ? p->id.Get() : "");
    request->AddNamed("payload", 0, payload ? payload : "");
    request->AddNamed("purchaseIndex", index);
    Submit(request);
    return index;
}

void Iap_Consume(int32_t product)
{
    const IAPProduct* p = Iap_Product(product);
    if (!p) {
        g_MainConsole->Output("BILLING(R): Error, product %d does not exist\n", product);
        return;
    }
    CDS_Map* request = Request(kIapConsume);
    request->AddNamed("product", 0, p->id.Get() ? p->id.Get() : "");
    Submit(request);
}

bool Iap_ProductDetails(int32_t product, int32_t map)
{
    const IAPProduct* p = Iap_Product(product);
    if (!p) return false;
    if (!p->detailsReceived) {
        CDS_Map* request = Request(kIapDetails);
        request->AddNamed("product", 0, p->id.Get() ? p->id.Get() : "");
        Submit(request);
    }
    MutexLock ds(Ds_Mutex());
    CDS_Map* out = DsMap_Get(map);
    if (!out) return true;
    out->Clear();
    out->AddNamed("id", 0, p->id.Get() ? p->id.Get() : "");
    const struct {
        const char* key;
        const IapText& text;
    } fields[] = {{"title", p->title}, {"description", p->description}, {"price", p->price}, {"type", p->type}};
    for (const auto& f : fields)
        if (f.text.Get()) out->AddNamed(f.key, 0, f.text.Get());
    out->AddNamed("verified", p->detailsReceived ? 1 : 0);
    return true;
}

bool Iap_PurchaseDetails(int32_t purchase, int32_t map)
{
    const IAPPurchase* p = Iap_Purchase(purchase);
    if (!p) return false;
    MutexLock ds(Ds_Mutex());
    CDS_Map* out = DsMap_Get(map);
    if (!out) return true;
    out->Clear();
    AddText(out, "product", p->productId.Get());
    AddText(out, "order", p->orderId.Get());
    AddText(out, "receipt", p->receipt.Get());
    AddText(out, "payload", p->payload.Get());
    AddText(out, "token", p->token.Get());
    out->AddNamed("status", p->purchaseState);
    out->AddNamed("time", p->purchaseTime);
    out->AddNamed("response", p->response);
    return true;
}

void Iap_Restore()
{
    CDS_Map* request = Request(kIapRestore);
    Submit(request);
}

void Iap_Reset()
{
    ClearProducts();
    for (IAPPurchase* p : s_iap.purchases) delete p;
    s_iap.purchases.clear();
    for (CDS_Map* m : s_iap.requests) delete m;
    s_iap.requests.clear();
    {
        MutexLock lock(EventLock());
        for (CDS_Map* m : s_iap.storeEvents) delete m;
        s_iap.storeEvents.clear();
    }
    s_iap.status = kIapNotActivated;
}
