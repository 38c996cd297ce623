/*
 * Binds each event type to its kind constant and argument list and forwards to the Add, Remove and
 * RemoveAll templates. Adding wraps the event in a chain, or extends the chain it already carries,
 * and returns the dispatcher. Callers must store the returned event, because removing the last
 * handler can delete the chain that the old value points to.
 */
#include "base/forms/ChainMgr.h"
// Thin typed entry points over the chain templates; one set per event kind.

TSimpleEvent AddSimpleHandler(const TSimpleEvent& event, const TSimpleHandler& handler, bool asFirst)
{
    return chainmgr_detail::Add<ekSimpleEvent>(event, handler, asFirst);
}
TSimpleEvent RemoveSimpleHandler(const TSimpleEvent& event, const TSimpleHandler& handler)
{
    // Handlers match by identity, and a handler added twice loses only its newest entry. When the
    // last one goes, the event held before the chain comes back.
    return chainmgr_detail::Remove<ekSimpleEvent>(event, handler);
}
TSimpleEvent RemoveAllSimpleHandler(const TSimpleEvent& event)
{
    // If called from within a running handler, the chain is not deleted here but when its dispatch
    // finishes.
    return chainmgr_detail::RemoveAll<ekSimpleEvent>(event);
}

TNotifyEvent AddNotifyHandler(const TNotifyEvent& event, const TNotifyHandler& handler, bool asFirst)
{
    // Dispatch walks the list from the back, so asFirst puts a handler where it is called last,
    // just before the previous event.
    return chainmgr_detail::Add<ekNotifyEvent, QObject*>(event, handler, asFirst);
}
TNotifyEvent RemoveNotifyHandler(const TNotifyEvent& event, const TNotifyHandler& handler)
{
    // An event that carries no chain, or one of another kind, is returned unchanged.
    return chainmgr_detail::Remove<ekNotifyEvent, QObject*>(event, handler);
}
TNotifyEvent RemoveAllNotifyHandler(const TNotifyEvent& event)
{
    return chainmgr_detail::RemoveAll<ekNotifyEvent, QObject*>(event);
}

TExceptionEvent AddExceptionHandler(const TExceptionEvent& event, const TExceptionHandler& handler, bool asFirst)
{
    // The type list must match the event's own arguments in all three calls, since the templates
    // cast the chain to a type built from it.
    return chainmgr_detail::Add<ekExceptionEvent, QObject*, std::exception&>(event, handler, asFirst);
}
TExceptionEvent RemoveExceptionHandler(const TExceptionEvent& event, const TExceptionHandler& handler)
{
    return chainmgr_detail::Remove<ekExceptionEvent, QObject*, std::exception&>(event, handler);
}
TExceptionEvent RemoveAllExceptionHandler(const TExceptionEvent& event)
{
    return chainmgr_detail::RemoveAll<ekExceptionEvent, QObject*, std::exception&>(event);
}

TIdleEvent AddIdleHandler(const TIdleEvent& event, const TIdleHandler& handler, bool asFirst)
{
    // An idle handler gets two flags: the event's own bool first, then the stop flag that ends the
    // dispatch.
    return chainmgr_detail::Add<ekIdleEvent, QObject*, bool&>(event, handler, asFirst);
}
TIdleEvent RemoveIdleHandler(const TIdleEvent& event, const TIdleHandler& handler)
{
    return chainmgr_detail::Remove<ekIdleEvent, QObject*, bool&>(event, handler);
}
TIdleEvent RemoveAllIdleHandler(const TIdleEvent& event)
{
    return chainmgr_detail::RemoveAll<ekIdleEvent, QObject*, bool&>(event);
}

TShowHintEvent AddHintHandler(const TShowHintEvent& event, const THintHandler& handler, bool asFirst)
{
    // The arguments are references, so later handlers see what earlier ones changed.
    return chainmgr_detail::Add<ekHintEvent, QString&, bool&, THintInfo&>(event, handler, asFirst);
}
TShowHintEvent RemoveHintHandler(const TShowHintEvent& event, const THintHandler& handler)
{
    return chainmgr_detail::Remove<ekHintEvent, QString&, bool&, THintInfo&>(event, handler);
}
TShowHintEvent RemoveAllHintHandler(const TShowHintEvent& event)
{
    return chainmgr_detail::RemoveAll<ekHintEvent, QString&, bool&, THintInfo&>(event);
}

TGetTextEvent AddGetTextHandler(const TGetTextEvent& event, const TListViewGetTextHandler& handler, bool asFirst)
{
    // The text is passed by reference too; a handler that sets stop keeps later ones from
    // replacing it.
    return chainmgr_detail::Add<ekGetTextEvent, QObject*, void*, int, QString&>(event, handler, asFirst);
}
TGetTextEvent RemoveGetTextHandler(const TGetTextEvent& event, const TListViewGetTextHandler& handler)
{
    return chainmgr_detail::Remove<ekGetTextEvent, QObject*, void*, int, QString&>(event, handler);
}
TGetTextEvent RemoveAllGetTextHandler(const TGetTextEvent& event)
{
    return chainmgr_detail::RemoveAll<ekGetTextEvent, QObject*, void*, int, QString&>(event);
}

TMouseDownEvent AddMouseDownHandler(const TMouseDownEvent& event, const TMouseDownHandler& handler, bool asFirst)
{
    // Plain values here: handlers can influence each other only through the stop flag.
    return chainmgr_detail::Add<ekMouseDownEvent, QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int>(event, handler, asFirst);
}
TMouseDownEvent RemoveMouseDownHandler(const TMouseDownEvent& event, const TMouseDownHandler& handler)
{
    return chainmgr_detail::Remove<ekMouseDownEvent, QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int>(event, handler);
}
TMouseDownEvent RemoveAllMouseDownHandler(const TMouseDownEvent& event)
{
    return chainmgr_detail::RemoveAll<ekMouseDownEvent, QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int>(event);
}
