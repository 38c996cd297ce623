/*
 * Adds an archive button to detail forms and an archive entry to lists, and hands both over to
 * link objects made by installed hooks. The hooks are read when a form asks, so one installed
 * later does not change buttons or menus already made.
 */
#include "app/masterdata/BelegarchivRelation.h"

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/FCustDetail.h"
#include "base/forms/UiServices.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace {

// The link object lives as long as the form that holds it.
void anForm(QObject* form, std::unique_ptr<QObject> helfer)
{
    // A hook may return null, then nothing is attached. Otherwise the form becomes the owner, so
    // the unique_ptr has to let go.
    if (helfer)
        helfer.release()->setParent(form);
}

} // namespace

TBelegarchivRelationHooks& BelegarchivRelationHooks()
{
    static TBelegarchivRelationHooks h;
    return h;
}

QPushButton* BelegarchivButton(TFormCustomDetail* form) { return BelegarchivButton(form, form->pnClient, form->dsDataSource); }

QPushButton* BelegarchivButton(QWidget* form, QWidget* parent, TMkDataSource* ds)
{
    auto* nb = new QPushButton(QStringLiteral("Belegarchiv"), parent);
    nb->setObjectName(QStringLiteral("nbBelegarchiv"));
    if (BelegarchivRelationHooks().detail)
        anForm(form, BelegarchivRelationHooks().detail(nb, ds));
    else
        QObject::connect(nb, &QPushButton::clicked, form, [] { NichtVerfuegbar(QStringLiteral("Belegarchiv")); });
    return nb;
}

void BelegarchivBrowse(TFormCustomBrowse* form)
{
    // With a hook no fallback entry is added, otherwise the menu would show the function twice.
    if (BelegarchivRelationHooks().browse) {
        anForm(form, BelegarchivRelationHooks().browse(form->lvData, form->pmCommand, form->dsDataSource));
        return;
    }
    auto* a = new QAction(QStringLiteral("Belegarchiv..."), form);
    a->setObjectName(QStringLiteral("miBelegarchiv"));
    form->pmCommand->addAction(a);
    QObject::connect(a, &QAction::triggered, form, [] { NichtVerfuegbar(QStringLiteral("Belegarchiv")); });
}
