#pragma once
// The library's callback pattern on our side: a callback runs a member of its
// owner every time the library raises its result structure, until it is
// unregistered; a call result runs a member once, when the call it is armed
// with completes. Both register through the loaded library's exports.
#include "ext/Steam_Loader.h"

// Unregisters the callback when it is registered (the base of every callback).
class CCallbackImpl : public CCallbackBase {
public:
    ~CCallbackImpl()
    {
        if ((m_nCallbackFlags & k_ECallbackFlagsRegistered) && SteamApi().UnregisterCallback)
            SteamApi().UnregisterCallback(this);
    }
};

template <typename Owner, typename Result>
class CCallback final : public CCallbackImpl {
public:
    using Member = void (Owner::*)(Result*);
    CCallback(Owner* owner, Member member) : m_owner(owner), m_member(member)
    {
        m_iCallback = Result::k_iCallback;
        if (SteamApi().RegisterCallback) {
            m_nCallbackFlags |= k_ECallbackFlagsRegistered;
            SteamApi().RegisterCallback(this, Result::k_iCallback);
        }
    }
    void Run(void* result, bool, SteamAPICall_t) override { (m_owner->*m_member)(static_cast<Result*>(result)); }
    void Run(void* result) override { (m_owner->*m_member)(static_cast<Result*>(result)); }
    int GetCallbackSizeBytes() override { return (int)sizeof(Result); }

private:
    Owner* m_owner;
    Member m_member;
};

template <typename Owner, typename Result>
class CCallResult final : public CCallbackBase {
public:
    using Member = void (Owner::*)(Result*, bool ioFailure);
    CCallResult() { m_iCallback = Result::k_iCallback; }
    ~CCallResult() { Cancel(); }

    // A handle of 0 is kept but never registered, so the member never runs.
    void Set(SteamAPICall_t call, Owner* owner, Member member)
    {
        Cancel();
        m_call = call;
        m_owner = owner;
        m_member = member;
        if (call && SteamApi().RegisterCallResult) SteamApi().RegisterCallResult(this, call);
    }
    bool IsActive() const { return m_call != 0; }
    SteamAPICall_t Call() const { return m_call; }

    void Run(void* result, bool ioFailure, SteamAPICall_t call) override
    {
        if (call != m_call) return;
        m_call = 0;
        (m_owner->*m_member)(static_cast<Result*>(result), ioFailure);
    }
    void Run(void* result) override
    {
        m_call = 0;
        (m_owner->*m_member)(static_cast<Result*>(result), false);
    }
    int GetCallbackSizeBytes() override { return (int)sizeof(Result); }

private:
    void Cancel()
    {
        if (m_call && SteamApi().UnregisterCallResult) SteamApi().UnregisterCallResult(this, m_call);
        m_call = 0;
    }

    SteamAPICall_t m_call = 0;
    Owner* m_owner = nullptr;
    Member m_member = nullptr;
};

// The base of every call-result handler made per call: the handlers still
// waiting for an answer are deleted (and their calls unregistered) when the
// Steam modules end, so none outlives the library. A handler armed with the
// call handle 0 can never run and is deleted at once.
class CSteamPendingHandler {
public:
    CSteamPendingHandler();
    virtual ~CSteamPendingHandler();
    CSteamPendingHandler(const CSteamPendingHandler&) = delete;
    CSteamPendingHandler& operator=(const CSteamPendingHandler&) = delete;
};
void Steam_DeletePendingHandlers();

// A per-call handler answering one result structure through Self::OnResult
// (result, I/O failure); armed with the call handle the library returned.
template <typename Self, typename Result>
class CSteamCallHandler : public CSteamPendingHandler {
public:
    void Arm(SteamAPICall_t call)
    {
        if (!call) {
            delete this;
            return;
        }
        m_result.Set(call, static_cast<Self*>(this), &Self::OnResult);
    }

private:
    CCallResult<Self, Result> m_result;
};
