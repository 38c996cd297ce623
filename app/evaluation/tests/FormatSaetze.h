#pragma once
// Stored format sets for the evaluation tests: a format record of a group and code with its
// options, and amounts written with the program's decimal separator.

#include "datamodel/records/tests/MandantFixture.h"

#include "base/values/SysFormat.h"

#include "app/evaluation/EAFormatMgr.h"

#include <initializer_list>
#include <limits>

struct TOpt {
    int32_t level;
    TEAFormatOptionType typ;
    QString wert;
    QString bedingung = {};
    TEAFormatFuerSet fuer = {effUeberschrift, effSumme, effDaten};
};

// Appends the options to the stored set with that id.
inline void optionenAnfuegen(int32_t id, std::initializer_list<TOpt> optionen)
{
    int sortierung = 0;
    for (const TOpt& t : optionen)
        qktest::MandantTestDb::Insert<TEAFormatOption>([&](TEAFormatOption& o) {
            o.fEAFormatierung_ID = id;
            o.fFuerLevel = t.level;
            o.fSortierung = ++sortierung;
            o.fOption = t.typ;
            o.SWert(t.wert);
            o.SBedingung(t.bedingung);
            o.SFormatFuer(t.fuer);
            o.SFormatFuer2({ef2Bezeichnung, ef2Werte});
        });
}

// The stored set of that group and code with exactly these options; the basic format (no group,
// code 99999) is taken over when the client has one, with its options replaced.
inline int32_t formatSatz(TEAFormatgruppe gruppe, int32_t code, std::initializer_list<TOpt> optionen)
{
    TEAFormatierung f;
    f.GetPB()->SetStatusFilter({4, 9});
    f.SetKeyArt(gruppe, code);
    f.GetPB()->Curr();
    int32_t id = f.fID;
    if (f.GetPB()->status() == 0) {
        for (;;) {
            TEAFormatOption o;
            o.GetPB()->SetStatusFilter({4, 9});
            o.SetKeyEAFormatierungIDFuerLevelSortierungID(id, std::numeric_limits<int32_t>::min(), 0, 0);
            o.GetPB()->Get(9);
            if (o.GetPB()->status() != 0 || o.fEAFormatierung_ID != id)
                break;
            o.GetPB()->Remove();
        }
    } else {
        id = qktest::MandantTestDb::Insert<TEAFormatierung>([&](TEAFormatierung& r) {
                 r.SFormatGruppe_Nr(gruppe);
                 r.fCode = code;
                 r.SMatchcode(QStringLiteral("TEST%1").arg(code));
             })->fID;
    }
    optionenAnfuegen(id, optionen);
    return id;
}

// How many options the stored set with that id has.
inline int optionenVon(int32_t formatID)
{
    TBaseEAFormatOption o;
    o.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
        n += o.fEAFormatierung_ID == formatID;
    return n;
}

// "1.5" with the program's decimal separator.
inline QString zahlText(const char* text)
{
    return QString::fromLatin1(text).replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
}
