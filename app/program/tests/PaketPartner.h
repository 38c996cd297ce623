#pragma once
// A partner of the master-data package tests as the program's address save writes him: his
// address, his role as customer or vendor with what the accounting needs, his bank connection 1
// and his VAT id.

#include "app/program/tests/ProgrammStart.h"

#include "app/addresses/AdresseRollen.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <gtest/gtest.h>

namespace paketpartner {

// A partner as the test writes it in the first client and looks for in the second.
struct TPartner {
    bool kunde;
    const char* ktonr;
    const char* matchcode;
    const char* name;
    const char* strasse;
    const char* ort;
    const char* iban;
    const char* uid;
};

// The key 0 value of the table's first record; 0 when it has none.
inline int32_t ersteID(TRecord& r)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.GetPB()->First();
    return r.GetPB()->status() == 0 ? *reinterpret_cast<int32_t*>(r.GetDataPtr()) : 0;
}

// An Austrian bank with its code, sort code, BIC and postcode; its id.
inline int32_t bankAnlegen(int32_t code, const QString& blz, const QString& bic = QString(), const QString& plz = QString())
{
    TBank b;
    gebucht([&] {
        b.Init();
        b.fCode = code;
        TNation at;
        at.GetPB()->SetStatusFilter({4});
        at.SetKeyAlle_Nationen(QStringLiteral("A"));
        at.GetPB()->Curr();
        b.SNation(&at);
        b.SBezeichnung_1(QStringLiteral("Bank ") + (blz.isEmpty() ? QString::number(code) : blz));
        b.SBlz(blz);
        b.SSwiftcode(bic);
        b.SPlz(plz);
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
    });
    return int32_t(b.fID);
}

// Writes a partner through the address save of the program: the address, its role, its bank
// connection at the bank bankID and its VAT id.
inline void partnerSchreiben(const TPartner& p, int32_t bankID)
{
    TAdresse a;
    a.Init();
    a.SMatchcode(QString::fromUtf8(p.matchcode));
    a.SFirmenname_1(QString::fromUtf8(p.name));
    a.SStrasse(QString::fromUtf8(p.strasse));
    a.SOrt(QString::fromUtf8(p.ort));
    TNation at;
    at.GetPB()->SetStatusFilter({4});
    at.SetKeyAlle_Nationen(QStringLiteral("A"));
    at.GetPB()->Curr();
    ASSERT_EQ(at.GetPB()->status(), 0);
    a.SNation(&at);
    TBaseSprache sprache;
    a.fSprache_ID = ersteID(sprache);
    TBaseWaehrung w;
    TBaseZahlungsbedingung z;
    const int32_t waehrung = ersteID(w);
    const int32_t zahlungsbed = ersteID(z);
    // The first area of the partner's side, as its window proposes.
    int32_t bereich = 0;
    TBaseBereich b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0 && bereich == 0; b.GetPB()->Next())
        if (bool(b.fFuer_Kunde) == p.kunde)
            bereich = b.fID;
    int32_t mahnart = 0;
    TBaseMahnart m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0 && mahnart == 0; m.GetPB()->Next())
        if (bool(m.fFuer_Kunde) == p.kunde)
            mahnart = m.fID;
    TBasePreisliste preisliste;
    if (ersteID(preisliste) == 0)
        gebucht([&] {
            preisliste.Init();
            preisliste.fCode = 1;
            preisliste.SBezeichnung(QStringLiteral("Listenpreise"));
            preisliste.GetPB()->Insert();
        });
    TKunde k;
    TLieferant l;
    k.Init();
    l.Init();
    TAdresseRollen r;
    r.adresse = &a;
    if (p.kunde) {
        k.SKtonr(QString::fromLatin1(p.ktonr));
        k.fWaehrung_1_ID = waehrung;
        k.fZahlungsbed_ID = zahlungsbed;
        k.fBereich_ID = bereich;
        k.fMahnart_ID = mahnart;
        k.fMwst_Nation_ID = at.fID;
        k.fPreisliste_ID = preisliste.fID;
        r.kunde = {&k, true, true};
    } else {
        l.SKtonr(QString::fromLatin1(p.ktonr));
        l.fWaehrung_1_ID = waehrung;
        l.fZahlungsbed_ID = zahlungsbed;
        l.fBereich_ID = bereich;
        l.fMahnart_ID = mahnart;
        l.fMwst_Nation_ID = at.fID;
        l.fPreisliste = 1;
        r.lieferant = {&l, true, true};
    }
    gebucht([&] { AdresseRollenSchreiben(r); });
    gebucht([&] {
        TAdresseBank b;
        b.Init();
        b.fAdresse_ID = a.fID;
        b.fCode = 1;
        b.fBank_ID = bankID;
        b.fNation_ID = a.fNation_ID;
        b.SBankkonto(QString::fromLatin1(p.iban));
        b.SKontoverbindung_Nr(kvSwift);
        b.SBankkontoeingabeart_Nr(beIBAN);
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
        TAdresseUIDNR u;
        u.Init();
        u.fAdresse_ID = a.fID;
        u.SUID_Nummer(QString::fromLatin1(p.uid));
        u.fNation_ID = a.fNation_ID;
        u.GetPB()->Insert();
        ASSERT_EQ(u.GetPB()->status(), 0);
    });
}

} // namespace paketpartner
