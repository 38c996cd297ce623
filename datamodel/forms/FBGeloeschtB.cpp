/*
 * Adds three mutually exclusive view choices to the browse's command menu and filters the list by
 * the chosen one. A click on a menu item or on its matching action checks the item, stores the
 * mode in fAnzeigeModus and has the list read again. The filter callback installed in the
 * constructor then asks ZeigeDatensatz about the records. The item checked at the start has to
 * agree with the initial mode, which is the one for undeleted records.
 */
#include "datamodel/forms/FBGeloeschtB.h"

#include "base/forms/FormUtils.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/TypInfo.h"

#include <QtGui/QActionGroup>
#include <QtWidgets/QMenu>

namespace {
struct GeloeschtBItem {
    const char* menuName;
    const char* actionName;
    const char* caption;
};
// The order is fixed: the constructor pairs these rows by index with its handlers and with the
// member pointers it sets afterwards.
const GeloeschtBItem kGeloeschtBItems[] = {
    {"miAktiveAnzeigen", "acAktiveAnzeigen", "Aktive anzeigen"},
    {"miAlleAnzeigen", "acAlleAnzeigen", "Alle anzeigen"},
    {"miGeloeschteAnzeigen", "acGeloeschteAnzeigen", "Gelöschte anzeigen"},
};
} // namespace

TFormBaseGeloeschtB::TFormBaseGeloeschtB(QWidget* owner) : TFormCustomBrowse(owner)
{
    N10 = pmCommand->addSeparator();
    N10->setObjectName(QStringLiteral("N10"));
    grAnzeige = new QActionGroup(this);
    grAnzeige->setExclusive(true);
    QAction* items[3];
    QAction* actions[3];
    void (TFormBaseGeloeschtB::*handlers[3])() = {&TFormBaseGeloeschtB::miAktiveAnzeigenClick,
                                                  &TFormBaseGeloeschtB::miAlleAnzeigenClick,
                                                  &TFormBaseGeloeschtB::miGeloeschteAnzeigenClick};
    for (int i = 0; i < 3; ++i) {
        const QString caption = QString::fromUtf8(kGeloeschtBItems[i].caption);
        items[i] = pmCommand->addAction(caption);
        items[i]->setObjectName(QString::fromLatin1(kGeloeschtBItems[i].menuName));
        items[i]->setCheckable(true);
        // Only the menu items join the exclusive group; the actions are not checkable, so the
        // visible state lives in the items alone.
        grAnzeige->addAction(items[i]);
        actions[i] = NewAction(QString::fromLatin1(kGeloeschtBItems[i].actionName), caption);
        actions[i]->setProperty("Category", QStringLiteral("Evidenz"));
        // Copied for each pass, because the lambdas run long after the local handler array is
        // gone.
        const auto handler = handlers[i];
        connect(items[i], &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        connect(actions[i], &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    }
    miAktiveAnzeigen = items[0];
    miAlleAnzeigen = items[1];
    miGeloeschteAnzeigen = items[2];
    acAktiveAnzeigen = actions[0];
    acAlleAnzeigen = actions[1];
    acGeloeschteAnzeigen = actions[2];
    // setChecked does not emit triggered, so no handler runs and no refresh starts during
    // construction.
    miAktiveAnzeigen->setChecked(true);
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        displayIf = ZeigeDatensatz(dynamic_cast<TRecord*>(instance));
    };
}

bool TFormBaseGeloeschtB::ZeigeDatensatz(TRecord* record) const
{
    if (fAnzeigeModus == amAlle || !record)
        return true;
    // The flag is looked up by its published name, so derived lists need no common record type; a
    // class without it passes in every mode.
    const TPropInfo* pi = GetPublishedPropInfo(record->ClassType(), QStringLiteral("Geloescht"));
    if (!pi)
        return true;
    const bool geloescht = GetOrdProp(TInstance(record), pi) != 0;
    // With the flag set, amGeloescht gives true and amUngeloescht gives false; with it clear, the
    // results are swapped.
    return fAnzeigeModus == amGeloescht ? geloescht : !geloescht;
}

void TFormBaseGeloeschtB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    const std::pair<QAction*, QAction*> pairs[] = {{acAktiveAnzeigen, miAktiveAnzeigen},
                                                   {acAlleAnzeigen, miAlleAnzeigen},
                                                   {acGeloeschteAnzeigen, miGeloeschteAnzeigen}};
    for (const auto& [action, item] : pairs) {
        // An action follows its menu item, so a form that hides or disables the item also disables
        // the action.
        action->setEnabled(item->isEnabled() && item->isVisible());
        action->setText(item->text());
    }
}

void TFormBaseGeloeschtB::miAktiveAnzeigenClick()
{
    // Needed although a clicked item checks itself: the call may come from the action, which is
    // outside the group.
    miAktiveAnzeigen->setChecked(true);
    fAnzeigeModus = amUngeloescht;
    RefreshData();
}

void TFormBaseGeloeschtB::miAlleAnzeigenClick()
{
    miAlleAnzeigen->setChecked(true);
    fAnzeigeModus = amAlle;
    RefreshData();
}

void TFormBaseGeloeschtB::miGeloeschteAnzeigenClick()
{
    miGeloeschteAnzeigen->setChecked(true);
    fAnzeigeModus = amGeloescht;
    // The start key is a fresh buffer and not taken from the current record, which may not belong
    // to the deleted ones.
    TKeyBuffer start{};
    lvData->AlignList(GetKeyNo(), start);
    DoAdjustButtons();
}
