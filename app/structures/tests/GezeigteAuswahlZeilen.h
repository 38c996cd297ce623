#pragma once
// The lines a line-selection frame shows, in tree order: each by its name, "*" behind a line
// that may be chosen; with nur, only the lines of those names.

#include "app/structures/EAGliederungEx.h"
#include "app/structures/FEAGldAuswahl.h"

#include <QtCore/QStringList>
#include <QtWidgets/QTreeWidget>

#include <functional>

inline QStringList GezeigteAuswahlZeilen(const TfmEAGldAuswahlF& f, const QStringList& nur = {})
{
    QStringList r;
    std::function<void(QTreeWidgetItem*)> gehe = [&](QTreeWidgetItem* i) {
        const auto* g = static_cast<const TEAGliederungEx*>(i->data(0, Qt::UserRole).value<void*>());
        if (g && !g->IstRoot() && (nur.isEmpty() || nur.contains(g->BezeichnungEff())))
            r << g->BezeichnungEff() + (g->SelSelectable ? QStringLiteral("*") : QString());
        for (int c = 0; c < i->childCount(); ++c)
            gehe(i->child(c));
    };
    for (int i = 0; i < f.vtvGliederung->topLevelItemCount(); ++i)
        gehe(f.vtvGliederung->topLevelItem(i));
    return r;
}
