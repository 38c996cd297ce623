#pragma once
// Recycling of MDI and modeless windows: opening a window that is already open brings the open
// one forward instead of making a second one. Holding Shift, or switching recycling off for one
// opening ("In neuem Fenster öffnen"), opens a new window.

#include "base/forms/FBase.h"

#include <functional>

class TFormBaseBrowse;
class TFormBaseDetail;

class TFormBaseRecycler {
public:
    using TFormConstructor = std::function<TFormBase*()>;
    using TFormPredicate = std::function<bool(TFormBase*)>;
    using TFormInitializer = std::function<void(TFormBase*)>;

    TFormBaseRecycler() = delete;

    // Recycling is on while this is true; shared by every kind of window.
    static bool FRecycleWindow;

    // `cls` is the class the caller asks for: without a predicate only windows of exactly that
    // class match; with one, windows of that class or a descendant are asked.
    static TFormBase* CreateOrRecycle(const TFormClass& cls, const TFormConstructor& constructor, const TFormPredicate& predicate);
    static TFormBase* FindMatchingMDIChild(const TFormClass& cls, const TFormPredicate& predicate);
    static void Recycle(TFormBase* form);
    static TFormBase* CreateOrShowMDIChild(const TFormClass& cls, QWidget* owner, const TFormPredicate& predicate,
                                           const TFormInitializer& initializer);
    static TFormBaseDetail* CreateOrShowModeless(const TFormClass& cls, QWidget* owner, TFormBase* parent,
                                                 const TFormInitializer& initializer, const TFormPredicate& predicate);
};
