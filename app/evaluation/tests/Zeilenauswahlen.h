#pragma once
// A stored evaluation computed under the three row selections a user meets: none stored (the
// balance query then reads its primary half), the plain selection (euros) and the box of the
// primary currency.

#include "app/evaluation/EAGldAuswResult.h"

#include <gtest/gtest.h>

#include <functional>

inline void JeZeilenauswahlBerechnen(int32_t auswID, const QDate& stichtag, const std::function<void(TEAGldAuswResultRow& root)>& pruefe)
{
    TEAGldAuswSpalteEx euro, primaer;
    primaer.Rec.SDatenArt(QStringLiteral("$"));
    const struct {
        const char* name;
        const TEAGldAuswSpalteEx* auswahl;
    } faelle[] = {{"no row selection", nullptr}, {"the plain row selection", &euro}, {"the primary currency box", &primaer}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        TEAGldAuswResultMgr mgr;
        ASSERT_TRUE(mgr.Load(auswID, nullptr, fall.auswahl));
        mgr.LoadFromAuswertung();
        mgr.SetAktuelles_Datum(stichtag);
        mgr.ReCalc();
        EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
        pruefe(*mgr.Root());
    }
}
