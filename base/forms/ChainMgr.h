#pragma once
// Chains of handlers on one event: several independent parts of the program hook the same
// event (application idle and exception events, a form's destroy event, list-view text and
// mouse events) without knowing of each other. The handler that was in the event before is
// kept and called last; every part removes its handler again in any order.

#include "base/utils/Rtl.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

class QWidget;

enum TEventKind {
    ekSimpleEvent,
    ekNotifyEvent,
    ekExceptionEvent,
    ekIdleEvent,
    ekHintEvent,
    ekGetTextEvent,
    ekMouseDownEvent
};

class TChainBase {
public:
    explicit TChainBase(TEventKind kind) : fEventKind(kind) { }
    virtual ~TChainBase() = default;
    TEventKind EventKind() const { return fEventKind; }
    bool Dispatching() const { return FDispatching; }

protected:
    TEventKind fEventKind;
    bool FDispatching = false;
};

// A method pointer: a callable with the identity (code, data) of the handler it calls, so a
// handler can be found again for removal. "Assigned" means there is something to call.
template <class... A>
class TMethod {
public:
    TMethod() = default;
    template <class C>
    TMethod(C* obj, void (C::*fn)(A...))
        : m_data(obj), m_call([obj, fn](A... a) { (obj->*fn)(a...); })
    {
        static_assert(sizeof(fn) <= sizeof(m_code), "member pointer too large");
        std::memcpy(m_code.data(), &fn, sizeof(fn));
    }
    explicit TMethod(void (*fn)(A...)) : m_call(fn)
    {
        std::memcpy(m_code.data(), &fn, sizeof(fn));
    }
    // A callable with an explicit identity (data, tag), e.g. a lambda that must be removable.
    TMethod(const void* data, const void* tag, std::function<void(A...)> call)
        : m_data(data), m_call(std::move(call))
    {
        std::memcpy(m_code.data(), &tag, sizeof(tag));
    }

    bool Assigned() const { return bool(m_call); }
    // Copies the callable first: a handler may overwrite the event it was called through.
    void operator()(A... a) const
    {
        auto call = m_call;
        if (call)
            call(a...);
    }
    bool operator==(const TMethod& o) const { return m_data == o.m_data && m_code == o.m_code; }
    const void* Data() const { return m_data; }
    TChainBase* Chain() const { return m_chain; }

    static TMethod ForChain(TChainBase* chain, std::function<void(A...)> call)
    {
        TMethod m(chain, chain, std::move(call));
        m.m_chain = chain;
        return m;
    }

private:
    const void* m_data = nullptr;
    std::array<unsigned char, 16> m_code{};
    std::function<void(A...)> m_call;
    TChainBase* m_chain = nullptr;
};

// What a hint handler may change before a hint is shown.
struct THintInfo {
    QWidget* HintControl = nullptr;
    QPoint CursorPos;
    QRect CursorRect;
    int HideTimeout = -1;
};

using TSimpleEvent = TMethod<>;
using TNotifyEvent = TMethod<QObject*>;
using TExceptionEvent = TMethod<QObject*, std::exception&>;
using TIdleEvent = TMethod<QObject*, bool&>;
using TShowHintEvent = TMethod<QString&, bool&, THintInfo&>;
using TGetTextEvent = TMethod<QObject*, void*, int, QString&>;
using TMouseDownEvent = TMethod<QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int>;

using TSimpleHandler = TMethod<bool&>;
using TNotifyHandler = TMethod<QObject*, bool&>;
using TExceptionHandler = TMethod<QObject*, std::exception&, bool&>;
using TIdleHandler = TMethod<QObject*, bool&, bool&>;
using THintHandler = TMethod<QString&, bool&, THintInfo&, bool&>;
using TListViewGetTextHandler = TMethod<QObject*, void*, int, QString&, bool&>;
using TMouseDownHandler = TMethod<QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int, bool&>;

// Raised by the main program for errors it has already logged.
QK_DECLARE_EXCEPTION(ELoggedException, Exception);

// One chained event: the previous handler and the added handlers, dispatched newest first.
template <TEventKind K, class... A>
class TChain : public TChainBase {
public:
    using Event = TMethod<A...>;
    using Handler = TMethod<A..., bool&>;

    explicit TChain(const Event& previous) : TChainBase(K), fOriginalOn(previous) { }
    ~TChain() override
    {
        if (!fHandlerList.empty())
            qFatal("ChainMgr.TChain.Destroy: chain still holds handlers");
    }

    void AddHandler(const Handler& handler, bool asFirst)
    {
        if (asFirst)
            fHandlerList.insert(fHandlerList.begin(), handler);
        else
            fHandlerList.push_back(handler);
    }
    void RemoveHandler(const Handler& handler)
    {
        for (auto i = fHandlerList.size(); i-- > 0;) {
            if (fHandlerList[i] == handler) {
                fHandlerList.erase(fHandlerList.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    }
    Event RemoveAllHandler()
    {
        fHandlerList.clear();
        return fOriginalOn;
    }
    // The method to put into the event: the previous handler when empty, else the dispatcher.
    Event GetHandlerMethod(bool& empty)
    {
        empty = fHandlerList.empty();
        return empty ? fOriginalOn : Dispatcher();
    }
    Event Dispatcher()
    {
        return Event::ForChain(this, [this](A... a) { Dispatch(a...); });
    }
    int HandlerCount() const { return int(fHandlerList.size()); }

    void Dispatch(A... a)
    {
        FDispatching = true;
        struct Finish {
            TChain* chain;
            ~Finish()
            {
                chain->FDispatching = false;
                if (chain->fHandlerList.empty())
                    delete chain;
            }
        } finish{this};
        const bool hasPrevious = fOriginalOn.Assigned();
        for (auto i = fHandlerList.size(); i-- > 0;) {
            if (i >= fHandlerList.size()) {
                // handlers removed themselves or others meanwhile: continue below the end
                if (fHandlerList.empty())
                    break;
                i = fHandlerList.size() - 1;
            }
            Handler h = fHandlerList[i];
            bool stop = (i == 0 && !hasPrevious);
            h(a..., stop);
            if (stop)
                return;
        }
        Event previous = fOriginalOn;
        if (previous.Assigned())
            previous(a...);
    }

private:
    Event fOriginalOn;
    std::vector<Handler> fHandlerList;
};

namespace chainmgr_detail {

template <TEventKind K, class... A>
TMethod<A...> Add(const TMethod<A...>& event, const TMethod<A..., bool&>& handler, bool asFirst)
{
    using Chain = TChain<K, A...>;
    Chain* chain = nullptr;
    if (TChainBase* c = event.Chain()) {
        Assert(c->EventKind() == K, QStringLiteral("ChainMgr: Assertion fehlgeschlagen (Ereignisart)"));
        chain = static_cast<Chain*>(c);
    } else {
        chain = new Chain(event);
    }
    chain->AddHandler(handler, asFirst);
    return chain->Dispatcher();
}

template <TEventKind K, class... A>
TMethod<A...> Remove(const TMethod<A...>& event, const TMethod<A..., bool&>& handler)
{
    using Chain = TChain<K, A...>;
    TChainBase* c = event.Chain();
    if (!c || c->EventKind() != K)
        return event;
    auto* chain = static_cast<Chain*>(c);
    chain->RemoveHandler(handler);
    bool empty = false;
    TMethod<A...> result = chain->GetHandlerMethod(empty);
    if (empty && !chain->Dispatching())
        delete chain;
    return result;
}

template <TEventKind K, class... A>
TMethod<A...> RemoveAll(const TMethod<A...>& event)
{
    using Chain = TChain<K, A...>;
    TChainBase* c = event.Chain();
    if (!c || c->EventKind() != K)
        return event;
    auto* chain = static_cast<Chain*>(c);
    TMethod<A...> result = chain->RemoveAllHandler();
    if (!chain->Dispatching())
        delete chain;
    return result;
}

} // namespace chainmgr_detail

// Add returns what the caller assigns to the event; Remove and RemoveAll likewise.
TSimpleEvent AddSimpleHandler(const TSimpleEvent& event, const TSimpleHandler& handler, bool asFirst = false);
TSimpleEvent RemoveSimpleHandler(const TSimpleEvent& event, const TSimpleHandler& handler);
TSimpleEvent RemoveAllSimpleHandler(const TSimpleEvent& event);
TNotifyEvent AddNotifyHandler(const TNotifyEvent& event, const TNotifyHandler& handler, bool asFirst = false);
TNotifyEvent RemoveNotifyHandler(const TNotifyEvent& event, const TNotifyHandler& handler);
TNotifyEvent RemoveAllNotifyHandler(const TNotifyEvent& event);
TExceptionEvent AddExceptionHandler(const TExceptionEvent& event, const TExceptionHandler& handler, bool asFirst = false);
TExceptionEvent RemoveExceptionHandler(const TExceptionEvent& event, const TExceptionHandler& handler);
TExceptionEvent RemoveAllExceptionHandler(const TExceptionEvent& event);
TIdleEvent AddIdleHandler(const TIdleEvent& event, const TIdleHandler& handler, bool asFirst = false);
TIdleEvent RemoveIdleHandler(const TIdleEvent& event, const TIdleHandler& handler);
TIdleEvent RemoveAllIdleHandler(const TIdleEvent& event);
TShowHintEvent AddHintHandler(const TShowHintEvent& event, const THintHandler& handler, bool asFirst = false);
TShowHintEvent RemoveHintHandler(const TShowHintEvent& event, const THintHandler& handler);
TShowHintEvent RemoveAllHintHandler(const TShowHintEvent& event);
TGetTextEvent AddGetTextHandler(const TGetTextEvent& event, const TListViewGetTextHandler& handler, bool asFirst = false);
TGetTextEvent RemoveGetTextHandler(const TGetTextEvent& event, const TListViewGetTextHandler& handler);
TGetTextEvent RemoveAllGetTextHandler(const TGetTextEvent& event);
TMouseDownEvent AddMouseDownHandler(const TMouseDownEvent& event, const TMouseDownHandler& handler, bool asFirst = false);
TMouseDownEvent RemoveMouseDownHandler(const TMouseDownEvent& event, const TMouseDownHandler& handler);
TMouseDownEvent RemoveAllMouseDownHandler(const TMouseDownEvent& event);
