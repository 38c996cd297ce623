#pragma once
// The report structures of the open client in text form, and their comparison line by line.

#include "app/structures/EAGliederungEx.h"
#include "app/structures/StdGliederungen.h"

#include <gtest/gtest.h>

#include <map>

// Every structure of the client: (kind, number) -> its text form. The data lines of accounts a
// structure lacks are added at each load with a fresh GUID of their own, so the lines' own GUIDs
// are left out; their parents' GUIDs still show where each line stands.
inline std::map<std::pair<int, int>, QStringList> gliederungStand()
{
    std::map<std::pair<int, int>, QStringList> s;
    for (const auto& r : TEAGliederungEx::AlleRoots()) {
        TEAGliederungEx t;
        t.NoSyncAfterLoad = true;
        EXPECT_TRUE(t.LadenID(r.id));
        QStringList zeilen = t.SaveToStrings();
        for (QString& z : zeilen) {
            QStringList f = z.split(u'\t');
            if (f.size() > 10 && !f[10].isEmpty())
                f[1].clear();
            z = f.join(u'\t');
        }
        s[{int(r.art), r.nummer}] = zeilen;
    }
    return s;
}

// The two states line by line, the first difference named.
inline void gliederungGleich(const std::map<std::pair<int, int>, QStringList>& ist, const std::map<std::pair<int, int>, QStringList>& soll)
{
    ASSERT_EQ(ist.size(), soll.size());
    for (const auto& [k, v] : soll) {
        ASSERT_TRUE(ist.count(k)) << k.first << "/" << k.second;
        const QStringList& d = ist.at(k);
        if (d.size() != v.size()) {
            QStringList extra = d;
            for (const QString& z : v)
                extra.removeOne(z);
            QStringList fehlt = v;
            for (const QString& z : d)
                fehlt.removeOne(z);
            ADD_FAILURE() << "more: " << extra.join(u'|').toStdString() << " missing: " << fehlt.join(u'|').toStdString();
        }
        ASSERT_EQ(d.size(), v.size()) << k.first << "/" << k.second;
        for (qsizetype i = 0; i < d.size(); ++i)
            ASSERT_EQ(d[i].toStdString(), v[i].toStdString()) << k.first << "/" << k.second << " line " << i;
    }
}

// The standard structures with the user's own copy of the balance sheet: its base text given,
// fixed to its template.
inline void eigeneBilanzAnlegen(const QString& text)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(), 0);
    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    bilanz.Rec().SBase_Info(text);
    bilanz.Rec().fRoot_Base_Fix = true;
    bilanz.Speichern();
}
inline void eigeneBilanzPruefen(const QString& text)
{
    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    EXPECT_EQ(bilanz.Rec().LBase_Info(), text);
    EXPECT_TRUE(bilanz.Rec().fRoot_Base_Fix);
    EXPECT_EQ(bilanz.Rec().LRoot_Base_GUID(), StdGliederungen::kBilanz);
}
