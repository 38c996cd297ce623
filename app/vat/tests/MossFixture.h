#pragma once
// The one-stop-shop return's tests: foreign tax offices of member states, sales booked with them
// as the posting leaves their revenue movements, and the return computed for a period.

#include "app/vat/MossMgr.h"
#include "app/vat/tests/UVAFixture.h"

#include "datamodel/records/DMandantKlEinst.h"

#include <QtCore/QFile>

class MossFixture : public UVAFixture {
protected:
    void SetUp() override
    {
        UVAFixture::SetUp();
        if (HasFatalFailure())
            return;
        ust20 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
        frei = detail(maUmsatzsteuer, suSteuerfrei, 17);
        hausfinanzamtAendern([](TBaseHausfinanzamt& h) { h.SUID_Nummer(QStringLiteral("ATU12345678")); });
        de = amt("D", "DE", "EUOSS", "");
        gr = amt("GR", "GR", "EUOSS", "");
        si = amt("SI", "SI", "123", "");
        it = amt("I", "IT", "456", "IT00743110157");
        erloes = ledger("4060", maUmsatzsteuer);
        ossDatum(tag(2021, 7, 1));
    }
    void TearDown() override
    {
        ossDatum(TDateTime());
        UVAFixture::TearDown();
    }
    static void ossDatum(TDateTime d)
    {
        auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        e->SEUOSSDate(d);
        gebucht([&] { e->GetPB()->Update(); });
        if (MandantDivEinstellung)
            MandantDivEinstellung->SEUOSSDate(d);
    }
    // A tax office of a nation made for the test; returns its id.
    int32_t amt(const char* code, const char* iso, const char* steuernummer, const char* uid)
    {
        const int32_t n = qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& r) {
                              r.SCode(QString::fromLatin1(code));
                              r.SISO_Code(QString::fromLatin1(iso));
                              r.fEU_Land = true;
                          })->fID;
        return qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                   h.fNation_ID = n;
                   h.SNation_Code(QString::fromLatin1(code));
                   h.SSteuernummer(QString::fromLatin1(steuernummer));
                   h.SUID_Nummer(QString::fromLatin1(uid));
               })->fID;
    }
    struct Verkauf {
        int32_t amt;
        const char* netto; // a sale positive, a credit note negative
        const char* mwst;
        const char* prozent;
        int32_t periode = 202402;
        TKUUIDLieferart ku = lkWarenlieferung;
        // The booking dialog's OSS mark; movements without VAT id are not in the index read.
        const char* uid = "EUOSS";
        int32_t betriebsstaette = 0;
        int32_t det = 0;
    };
    // The revenue movement of a sale as the posting leaves it on the general ledger.
    void verkauf(const Verkauf& v)
    {
        qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& m) {
            const Currency n = C(v.netto);
            m.fKonto_ID = erloes;
            m.SKontoart_Nr(kaSachkonto);
            m.SBuchungstyp_Nr(btHaupt);
            m.fMwst_Hausf_ID = v.amt;
            m.SMwst_Art_Nr(maUmsatzsteuer);
            m.fUVA_Detail_ID = v.det != 0 ? v.det : ust20;
            m.fMwst_Periode = m.fUID_Periode = v.periode;
            m.SUIDNR(QString::fromLatin1(v.uid));
            m.SKU_UID_Lieferart_Nr(v.ku);
            m.fEUOSS_Betr_Hausf_ID = v.betriebsstaette;
            m.fMwst_Prozent = C(v.prozent);
            // A sale is a credit on the revenue account, a credit note a debit.
            m.fSollbuchung = n < Currency();
            const Currency a = n < Currency() ? -n : n;
            const Currency t = n < Currency() ? -C(v.mwst) : C(v.mwst);
            m.fWaehrung_1_ID = eur;
            m.SWaehrung_Auto_Nr(aeNicht);
            m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = a;
            m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = t;
            m.SBelegdatum(tag(v.periode / 100, v.periode % 100, 10));
            m.SBelegnummer_Alt(QStringLiteral("R%1").arg(++beleg));
            m.fJouHead_ID = beleg;
        });
    }
    std::unique_ptr<TMossMgr> oss(TDateTime von, TDateTime bis)
    {
        auto m = std::make_unique<TMossMgr>();
        m->Von_Datum = von;
        m->Bis_Datum = bis;
        m->Start();
        return m;
    }
    static QByteArray lesen(const QString& datei)
    {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int32_t beleg = 0;
    int32_t ust20 = 0, frei = 0, de = 0, gr = 0, si = 0, it = 0, erloes = 0;
};
