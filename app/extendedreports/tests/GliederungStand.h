#pragma once
// The report structures and format sets of the open client in text form, and the comparison of
// structures line by line.

#include "app/structures/EAGliederungEx.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "tests/MandantTestDb.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <vector>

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

// A stored format set of the group and code, following a template, with its options.
struct TFormatOpt {
    int32_t level;
    TEAFormatOptionType typ;
    QString wert, bedingung;
};
inline void formatSatzAnlegen(TEAFormatgruppe gruppe, int32_t code, const QString& baseInfo, std::initializer_list<TFormatOpt> optionen)
{
    const int32_t id = qktest::MandantTestDb::Insert<TEAFormatierung>([&](TEAFormatierung& r) {
                           r.SFormatGruppe_Nr(gruppe);
                           r.fCode = code;
                           r.SMatchcode(QStringLiteral("SATZ%1").arg(code));
                           r.SBezeichnung(QStringLiteral("Satz %1, eigene Farben").arg(code));
                           r.SGUID(QStringLiteral("{0000F0F0-0000-0000-0000-%1}").arg(code, 12, 10, QChar(u'0')));
                           r.SBase_GUID(QStringLiteral("{1111F0F0-0000-0000-0000-%1}").arg(code, 12, 10, QChar(u'0')));
                           r.fBase_Version = 3;
                           r.SBase_Info(baseInfo);
                       })->fID;
    int sortierung = 0;
    for (const TFormatOpt& t : optionen)
        qktest::MandantTestDb::Insert<TEAFormatOption>([&](TEAFormatOption& o) {
            o.fEAFormatierung_ID = id;
            o.fFuerLevel = t.level;
            o.fSortierung = ++sortierung;
            o.fOption = t.typ;
            o.SWert(t.wert);
            o.SBedingung(t.bedingung);
        });
}

// Every format set of the client: (group, code) -> GUID, template links and its exchange text.
// The own sets of structure lines and of evaluation columns and rows belong to their owners and
// are left out.
inline std::map<std::pair<int, int>, QStringList> formatStand()
{
    std::map<std::pair<int, int>, QStringList> s;
    std::set<int32_t> eigene;
    TBaseEAGldAuswSpalte sp;
    sp.GetPB()->SetStatusFilter({4, 9});
    for (sp.GetPB()->First(); sp.GetPB()->status() == 0; sp.GetPB()->Next())
        eigene.insert(sp.fEACstFormatierung_ID);
    TBaseEAGldAuswZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        eigene.insert(z.fEACstAuswFormat_ID);
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
        eigene.insert(g.fEACstFormatierung_ID);
    TEAFormatierung f;
    f.GetPB()->SetStatusFilter({4, 9});
    std::vector<int32_t> ids;
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        if (!eigene.count(f.fID))
            ids.push_back(f.fID);
    for (int32_t id : ids) {
        TEAFormatierungEx fx;
        fx.Load(id);
        const TEAFormatierung& r = *fx.Rec();
        TEAFormatSchreiber text {r.LGUID(), r.LBase_GUID(), QString::number(r.fBase_Version), r.LBase_Info()};
        fx.SaveToFile(text, false);
        s[{int(r.LFormatGruppe_Nr()), r.fCode}] = text;
    }
    return s;
}
