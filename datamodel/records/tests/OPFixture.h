#pragma once
// Open items on a client of the balance tests: a customer and a vendor on their collective
// accounts, items written with their record class and movements written as a posting writes them
// (inside a transaction).

#include "SaldoFixture.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlOPLog.h"

#include <QtCore/QStringList>

#include <utility>
#include <vector>

class OPFixture : public SaldoFixture {
protected:
    void SetUp() override
    {
        SaldoFixture::SetUp();
        CreateMandantEinstellungen();
        debitoren = sachkonto("2000");
        kreditoren = sachkonto("3300");
        kundeKto = kunde("20001", debitoren);
        OPMeldung = [this](int level, const QString& text) { meldungen.push_back({level, text}); };
        OPAddAfterTransaction = [this](const QString& name, const QStringList& args) { aufgaben << name + QStringLiteral(":") + args.join(QStringLiteral(",")); };
    }

    void TearDown() override
    {
        OPMeldung = nullptr;
        OPAddAfterTransaction = nullptr;
        NotDeletedOP.reset();
        ThirdPassRunning = false;
        DosUebernahmeGestartet = false;
        buchungsjahreditorLoescht = false;
        OPListeDatum = TDateTime();
        FreeMandantEinstellungen();
        SaldoFixture::TearDown();
    }

    // A vendor on the vendor collective account; returns its account row's id.
    int32_t lieferant(const char* nr, bool einmal = false)
    {
        auto a = adresse("Lieferant");
        qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& r) {
            r.fAdresse_ID = a->fID;
            r.SKtonr(QString::fromLatin1(nr));
            r.fEinmallieferant = einmal;
        });
        TKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SKontoart_Nr(kaLieferantenkonto);
        k.fLieferant_Adresse_ID = a->fID;
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }

    // A further customer with an address of its own number; returns its account row's id.
    int32_t kundeMitAdresse(const char* nr)
    {
        auto a = adresse("Kunde");
        qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& r) {
            r.fAdresse_ID = a->fID;
            r.SKtonr(QString::fromLatin1(nr));
        });
        TKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SKontoart_Nr(kaKundenkonto);
        k.fKunde_Adresse_ID = a->fID;
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }

    // An address with a number of its own (the number is a unique key).
    std::unique_ptr<TBaseAdresse> adresse(const char* name)
    {
        return qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) {
            r.SFirmenname_1(QString::fromLatin1(name));
            r.SNummer(QStringLiteral("A%1").arg(++codes));
        });
    }

    // The customer row of a customer account.
    static void kundeVon(int32_t kontoID, TBaseKunde& k)
    {
        TBaseKonto konto;
        konto.SetKeyKonto_ID(kontoID);
        konto.GetPB()->Curr();
        k.SetKeyAdresseID(konto.fKunde_Adresse_ID);
        k.GetPB()->Curr();
    }

    int32_t op(int32_t kontoID, const char* nr, TDateTime datum, const std::function<void(TOPHeader&)>& extra = {})
    {
        TBaseKonto konto;
        konto.SetKeyKonto_ID(kontoID);
        konto.GetPB()->Curr();
        TOPHeader o;
        o.Init();
        o.SKonto(&konto);
        o.SOP_Nummer(QString::fromLatin1(nr));
        o.SOP_Datum(datum);
        o.fWaehrung_ID = eur;
        if (extra)
            extra(o);
        gebucht([&] { o.GetPB()->Insert(); });
        return o.fID;
    }

    struct Bew {
        Bew(Currency betrag_, TBuchvorgang bv_ = bvOhneZahlung, TOPBearbeitung opb_ = opBildung,
            TZahlungstatus st_ = zsGebucht, const char* beleg_ = "R1", TDateTime datum_ = TDateTime())
            : betrag(betrag_), bv(bv_), opb(opb_), st(st_), beleg(beleg_), datum(datum_)
        {
        }
        Currency betrag;
        TBuchvorgang bv;
        TOPBearbeitung opb;
        TZahlungstatus st;
        const char* beleg;
        TDateTime datum;
    };

    void bewFuellen(TOPBewegung& b, int32_t ophID, const Bew& w)
    {
        b.Init();
        b.fOPHeader_ID = ophID;
        b.fWaehrung_1_ID = eur;
        b.SWaehrung_Auto_Nr(aeNicht);
        b.fBetrag = w.betrag;
        b.fBetrag_Euro = w.betrag;
        b.fBetrag_Fremd = w.betrag;
        b.SBuchvorgang_Nr(w.bv);
        b.SOP_Bearbeitung_Nr(w.opb);
        b.SZahlungsstatus_Nr(w.st);
        b.SBelegnummer(QString::fromLatin1(w.beleg));
        b.SBelegdatum(w.datum.Value() == 0.0 ? datum(2024, 3, 1) : w.datum);
        // (FindIt, Buchvorgang) is a unique key: every movement gets a step number of its own.
        b.fFindIt = ++findIt;
    }

    int32_t bew(int32_t ophID, const Bew& w)
    {
        TOPBewegung b;
        bewFuellen(b, ophID, w);
        gebucht([&] { b.GetPB()->Insert(); });
        return b.fID;
    }

    static void bewEntfernen(int32_t id)
    {
        TOPBewegung b;
        b.SetKeyID(id);
        b.GetPB()->Curr();
        gebucht([&] { b.GetPB()->Remove(); });
    }

    // The stored item (re-read); false when it is gone.
    static bool lies(TOPHeader& o, int32_t id)
    {
        o.GetPB()->SetStatusFilter({4});
        o.SetKeyID(id);
        o.GetPB()->Curr();
        return o.GetPB()->status() == 0;
    }
    static bool bezahlt(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        return o.fBezahlt;
    }

    int32_t findIt = 0;
    int32_t debitoren = 0, kreditoren = 0, kundeKto = 0;
    std::vector<std::pair<int, QString>> meldungen;
    QStringList aufgaben;
};
