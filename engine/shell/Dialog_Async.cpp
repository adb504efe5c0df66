#include "shell/Dialog_Async.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Map.h"
#include "platform/Platform_Dialogs.h"

namespace {

struct DIALOG_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    DIALOG_REQ_CONTEXT(int kind, const char* caption, const char* text, const char* defaultText);

    DIALOG_REQ_CONTEXT* m_nextQueued = nullptr;  // toward the newer requests
    int m_kind;
    std::string m_caption, m_text, m_default;
    bool m_shown = false;      // its turn has come
    PlatformDialog m_dialog;   // pid -1: nothing on screen
    bool m_confirmed = false;
    std::string m_answer, m_password;
};

// Oldest first; the head is the one on screen.
struct DialogQueue {
    DIALOG_REQ_CONTEXT* oldest = nullptr;
    DIALOG_REQ_CONTEXT* newest = nullptr;
    int count = 0;
};
DialogQueue s_queue;

void ShowNext();

// The answer is in: the record completes and the next dialog shows.
void Finish(DIALOG_REQ_CONTEXT* r)
{
    r->m_status.store(eHttpStatus_Complete, std::memory_order_release);
}

void Tick(HTTP_REQ_CONTEXT* base)
{
    auto* r = static_cast<DIALOG_REQ_CONTEXT*>(base);
    if (!r->m_shown || r->m_status.load() == eHttpStatus_Complete) return;
    if (r->m_dialog.pid < 0) {
        // Nothing could be shown: messages count as acknowledged, the rest as
        // cancelled.
        r->m_confirmed = r->m_kind == PLATFORM_DIALOG_MESSAGE;
        Finish(r);
        return;
    }
    if (Platform_DialogPoll(&r->m_dialog, &r->m_confirmed, &r->m_answer, &r->m_password)) {
        if (r->m_kind == PLATFORM_DIALOG_MESSAGE) r->m_confirmed = true;
        Finish(r);
    }
}

// Takes the request out of the queue wherever it is (nothing when it is not in).
void Unqueue(DIALOG_REQ_CONTEXT* r)
{
    DIALOG_REQ_CONTEXT* before = nullptr;
    for (DIALOG_REQ_CONTEXT* q = s_queue.oldest; q; before = q, q = q->m_nextQueued) {
        if (q != r) continue;
        (before ? before->m_nextQueued : s_queue.oldest) = r->m_nextQueued;
        if (s_queue.newest == r) s_queue.newest = before;
        r->m_nextQueued = nullptr;
        --s_queue.count;
        return;
    }
}

// A request deleted without delivery (the end of the run) leaves the queue.
void Forget(HTTP_REQ_CONTEXT* base) { Unqueue(static_cast<DIALOG_REQ_CONTEXT*>(base)); }

int32_t Complete(HTTP_REQ_CONTEXT* base, void*, int32_t* asyncMap)
{
    auto* r = static_cast<DIALOG_REQ_CONTEXT*>(base);
    std::string status;
    DsMapPair pairs[4] = {};
    int count = 0;
    const auto real = [&](const char* key, double v) { pairs[count++] = {key, v, nullptr}; };
    const auto text = [&](const char* key, const std::string& v) { pairs[count++] = {key, 0, v.c_str()}; };
    real("id", r->m_id);
    const std::string yes = "1", empty;
    switch (r->m_kind) {
    case PLATFORM_DIALOG_INPUT:
        text("result", r->m_confirmed ? r->m_answer : empty);
        real("value", r->m_confirmed ? Dialog_LeadingNumber(r->m_answer.c_str()) : 0);
        real("status", r->m_confirmed ? 1 : 0);
        break;
    case PLATFORM_DIALOG_QUESTION:
        text("result", r->m_confirmed ? yes : empty);
        real("value", r->m_confirmed ? 1 : 0);
        real("status", r->m_confirmed ? 1 : 0);
        break;
    case PLATFORM_DIALOG_MESSAGE: real("status", 1); break;
    default: {
        const bool named = r->m_confirmed && !r->m_answer.empty();
        text("username", r->m_confirmed ? r->m_answer : empty);
        text("password", r->m_confirmed ? r->m_password : empty);
        real("status", named ? double(r->m_answer.size() + 1) : 0);
        break;
    }
    }
    *asyncMap = DsMap_CreateFromPairsEx(count, pairs);
    // The password lives on only in the map.
    std::fill(r->m_password.begin(), r->m_password.end(), '\0');
    Unqueue(r);
    ShowNext();
    return ASYNC_EVENT_DIALOG;
}

void ShowNext()
{
    DIALOG_REQ_CONTEXT* r = s_queue.oldest;
    if (!r || r->m_shown) return;
    r->m_shown = true;
    // A login shows its own empty fields: the defaults cannot be put in.
    const bool login = r->m_kind == PLATFORM_DIALOG_LOGIN;
    Platform_DialogStart(r->m_kind, login ? "Login" : r->m_caption.c_str(), r->m_text.c_str(), r->m_default.c_str(),
                         &r->m_dialog);
}

DIALOG_REQ_CONTEXT::DIALOG_REQ_CONTEXT(int kind, const char* caption, const char* text, const char* defaultText)
    : HTTP_REQ_CONTEXT(nullptr, 0, Complete, Forget, nullptr, true),
      m_kind(kind),
      m_caption(caption ? caption : ""),
      m_text(text ? text : ""),
      m_default(defaultText ? defaultText : "")
{
    m_tick = Tick;
}

int32_t Queue(int kind, const char* caption, const char* text, const char* defaultText)
{
    auto* r = new DIALOG_REQ_CONTEXT(kind, caption, text, defaultText);
    if (s_queue.newest) s_queue.newest->m_nextQueued = r;
    else s_queue.oldest = r;
    s_queue.newest = r;
    ++s_queue.count;
    ShowNext();
    return r->m_id;
}
}  // namespace

int32_t Dialog_QueueInput(const char* caption, const char* prompt, const char* defaultText)
{
    return Queue(PLATFORM_DIALOG_INPUT, caption, prompt, defaultText);
}

int32_t Dialog_QueueQuestion(const char* caption, const char* text)
{
    return Queue(PLATFORM_DIALOG_QUESTION, caption, text, nullptr);
}

int32_t Dialog_QueueMessage(const char* caption, const char* text)
{
    return Queue(PLATFORM_DIALOG_MESSAGE, caption, text, nullptr);
}

int32_t Dialog_QueueLogin(const char* userName, const char* password)
{
    return Queue(PLATFORM_DIALOG_LOGIN, userName, password, nullptr);
}

int Dialog_QueuedCount() { return s_queue.count; }

double Dialog_LeadingNumber(const char* text)
{
    // strtod reads exactly that form (and also hexadecimal and "inf", which
    // are not numbers here).
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    if (!((*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9'))) return 0;
    if (*q == '0' && (q[1] == 'x' || q[1] == 'X')) return 0;
    return strtod(p, nullptr);
}

std::string Dialog_DefaultExtension(const char* filter)
{
    const char* bar = filter ? strchr(filter, '|') : nullptr;
    const char* dot = bar ? strchr(bar, '.') : nullptr;
    if (!dot) return std::string();
    const char* end = strchr(dot + 1, '|');
    return end ? std::string(dot + 1, size_t(end - dot - 1)) : std::string(dot + 1);
}
