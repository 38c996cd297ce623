#pragma once
// An Austrian client for the VAT return: the tax office with its payment-liability account, the
// return lines the form fields are made of, collective accounts for each tax kind, and vouchers
// posted through the journal line as the booking dialog posts them (net and tax on the ledger
// side, the gross amount on the bank), then processed.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/settlement/JournalVerarbeiten.h"
#include "app/vat/UVABerechnung.h"

#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "report/ReportDevice.h"
#include "report/ReportEngine.h"

#include <QtCore/QTemporaryDir>

#include <functional>

#include <map>

// The tax authority's public schemas the files are checked against.
inline QString BmfSchemaOrdner() { return QStringLiteral("/work/shared/testdata/bmf/FlorianRauscha-fon-api/"); }

class UVAFixture : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        nation = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                     n.SCode(QStringLiteral("A"));
                     n.SISO_Code(QStringLiteral("AT"));
                     n.SBezeichnung(QStringLiteral("Österreich"));
                     n.SInterne_Zuordnung_Nr(lrOesterreich);
                 })->fID;
        int satzCode = 0;
        for (const char* p : {"20", "10", "13", "0"})
            qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& m) {
                m.fCode = ++satzCode;
                m.fNation_ID = nation;
                m.SNation_Code(QStringLiteral("A"));
                m.fProzentsatz = C(p);
            });
        zahllastSach = sachkonto("3520");
        zahllast = kontoVon(zahllastSach);
        finanzamt = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                        h.fNation_ID = nation;
                        h.SNation_Code(QStringLiteral("A"));
                        h.SSteuernummer(QStringLiteral("123/4567"));
                        h.fSachkonto_ID = zahllastSach;
                    })->fID;
        firmenStamm->SNation_Code(QStringLiteral("A"));
        firmenStamm->fHausfinanzamt_ID = finanzamt;
        bereich = qktest::MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) { b.fCode = 1; })->fID;
        int nr = 3500;
        for (TSteuerkontoart a : {svVorsteuer, svErwerb, svLeistung, suUmsatzsteuer, suErwerb, suLeistung}) {
            const TMwstart art = a >= suUmsatzsteuer ? maUmsatzsteuer : maVorsteuer;
            const int32_t sach = sachkonto(QByteArray::number(++nr).constData());
            sammel[a] = kontoVon(sach);
            qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
                s.fNation_ID = nation;
                s.SNation_Code(QStringLiteral("A"));
                s.fMwst_Bereich_ID = bereich;
                s.fMwst_Bereich_Code = 1;
                s.SMwst_Art_Nr(art);
                s.SSteuer_Art_Nr(a);
                s.fSachkonto_ID = sach;
            });
        }
        umbuchungArt = belegart(9, "UM", opBildung);
        ust = ledger("4200", maUmsatzsteuer);
        vst = ledger("7200", maVorsteuer);
        // The files of the returns go into a folder of the test's own; the schemas are the
        // authority's, from the test data.
        schemaVorher = UVASchemaOrdner();
        UVASchemaOrdner() = BmfSchemaOrdner();
        exportVorher = ProgExportOrdner;
        ProgExportOrdner = export_.path() + u'/';
    }
    void TearDown() override
    {
        ListenDruck::SetVorschauHook({});
        ProgExportOrdner = exportVorher;
        UVASchemaOrdner() = schemaVorher;
        BuchenD::TearDown();
    }

    // From here on every preview is kept with the texts of its pages instead of shown.
    void vorschauMitschreiben()
    {
        ListenDruck::SetVorschauHook([this](TReportEngine& e, const QString&, QWidget*) {
            TMemoryDevice mem;
            if (!e.Print(mem).ok)
                return false;
            QStringList t;
            for (const auto& p : mem.pages)
                for (const auto& c : p.commands)
                    t << c.text;
            vorschauen.push_back(t);
            return true;
        });
    }
    std::vector<QStringList> vorschauen;

    // A return line of nation A; returns its id.
    int32_t detail(TMwstart art, TSteuerkontoart steuer, int code)
    {
        return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
            d.fNation_ID = nation;
            d.SNation_Code(QStringLiteral("A"));
            d.SMwst_Art_Nr(art);
            d.SSteuer_Art_Nr(steuer);
            d.fCode = code;
            d.fKammerumlage = true; // the table's default
        })->fID;
    }
    // A revenue or expense account of the VAT kind on the tax office; returns its account row.
    int32_t ledger(const char* nr, TMwstart art)
    {
        const int32_t konto = kontoVon(sachkonto(nr, saAufwand));
        sachkontoAendern(konto, [&](TBaseSachkonto& sk) {
            sk.SMwst_Art_Nr(art);
            sk.fHausfinanzamt_ID = finanzamt;
            sk.fMwst_Bereich_ID = bereich;
        });
        return konto;
    }

    // One line of a voucher: on the tax side net and tax of the return line at the rate, the
    // gross amount on the bank. Output tax is on the credit side, input tax on the debit side
    // (gedreht: the other way round, a credit note).
    struct Steuerzeile {
        int32_t konto;
        int32_t detail;
        const char* prozent;
        const char* netto;
        const char* mwst;
        bool gedreht = false;
        // The other side (0: the bank) and what the booking dialog sets on an EU booking.
        int32_t gegenKonto = 0;
        std::function<void(TBaseKontoBewegung&)> eu = nullptr;
    };
    void buchen(const char* nr, TDateTime datum, std::initializer_list<Steuerzeile> zeilen, const char* text = "Beleg")
    {
        gebucht([&] {
            TJournalHeader kopf;
            kopf.Init();
            kopf.SJournalart_Nr(jaFibu);
            kopf.fBelegart_ID = rechnungArt;
            kopf.fBuchungsjahr_ID = j2024;
            kopf.SBelegdatum(datum);
            kopf.SBelegnummer(QString::fromLatin1(nr));
            kopf.fBenutzer_ID = FibuInfo->SBenutzer()->fID;
            kopf.GetPB()->Insert();
            ASSERT_EQ(kopf.GetPB()->status(), 0);
            int sort = 0;
            for (const Steuerzeile& z : zeilen) {
                TBaseUVADetail d;
                d.GetPB()->SetStatusFilter({4, 9});
                d.SetKeyID(z.detail);
                d.GetPB()->Curr();
                ASSERT_EQ(d.GetPB()->status(), 0);
                const TMwstart art = d.LMwst_Art_Nr();
                auto steuer = seite(z.konto, C(z.netto));
                steuer->SMwst_Art_Nr(art);
                steuer->fMwst_Hausf_ID = finanzamt;
                steuer->fMwst_Bereich_ID = bereich;
                steuer->fMwst_Nation_ID = nation;
                steuer->fUVA_Detail_ID = z.detail;
                steuer->fMwst_Prozent = C(z.prozent);
                steuer->fMwst_KB = steuer->fMwst_KB_Euro = steuer->fMwst_KB_Fremd = C(z.mwst);
                if (z.eu)
                    z.eu(*steuer);
                auto gegen = seite(z.gegenKonto != 0 ? z.gegenKonto : bank, C(z.netto) + C(z.mwst));
                TJournalZeile zeile;
                zeile.Init();
                zeile.SJournal_Header(&kopf);
                zeile.fhauptZeileSort = ++sort;
                zeile.finSplitt_Nummer = sort;
                zeile.SBuchungstext(QString::fromLatin1(text));
                zeile.SUST_Entrichtdatum(datum);
                zeile.fMwst_Prozent = C(z.prozent);
                const bool steuerImSoll = (art == maVorsteuer) != z.gedreht;
                if (steuerImSoll)
                    zeile.DoAdd(steuer.get(), gegen.get(), true);
                else
                    zeile.DoAdd(gegen.get(), steuer.get(), true);
            }
        });
    }
    // The bookkeeper processes the vouchers up to bis.
    void verarbeiten(TDateTime bis)
    {
        TMBenutzer b;
        b.Init();
        b.fSBenutzer_ID = FibuInfo->SBenutzer()->fID;
        JournalVerarbeiten(*AktBuchungsJahr, &b, false, false, bis);
    }

    // The return of a period of the tax office, computed.
    // einstellen sets further switches before the computation.
    std::unique_ptr<TUVABerechnung> uva(int32_t von, int32_t bis, bool probe = false,
                                        const std::function<void(TUVAData&)>& einstellen = {})
    {
        auto b = std::make_unique<TUVABerechnung>();
        TBaseHausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        hf.SetKeyID(finanzamt);
        hf.GetPB()->Curr();
        b->UVARecord().SHausfinanzamt(&hf);
        b->UVARecord().von = von;
        b->UVARecord().bis = bis;
        b->UVARecord().Probedruck = probe;
        if (einstellen)
            einstellen(b->UVARecord());
        b->Umb_Belegart = umbuchungArt;
        b->Umb_Belegnummer = QStringLiteral("UVA%1").arg(bis % 100);
        b->BerechneUVA();
        return b;
    }

    // The tax office itself (with the office number the files need) assigned to the own tax office.
    void finanzamtZuordnen()
    {
        const int32_t fa = qktest::MandantTestDb::Insert<TBaseFinanzamt>([](TBaseFinanzamt& f) {
                               f.SFA_Nummer_Neu(QStringLiteral("03"));
                               f.SBezeichnung(QStringLiteral("Wien 3/6/7/11/15 Schwechat Gerasdorf"));
                           })->fID;
        hausfinanzamtAendern([&](TBaseHausfinanzamt& h) { h.fFinanzamt_ID = fa; });
    }
    void hausfinanzamtAendern(const std::function<void(TBaseHausfinanzamt&)>& aendern)
    {
        gebucht([&] {
            TBaseHausfinanzamt h;
            h.GetPB()->SetStatusFilter({4, 9});
            h.SetKeyID(finanzamt);
            h.GetPB()->Curr();
            aendern(h);
            h.GetPB()->Update();
        });
    }
    // The VAT area of the bookings counts for the chamber levy.
    void bereichMitKammerumlage()
    {
        gebucht([&] {
            TBaseMwstBereich b;
            b.SetKeyID(bereich);
            b.GetPB()->Curr();
            b.fKammerumlage = true;
            b.GetPB()->Update();
        });
    }
    // The tax office's settings of 2024.
    void jahresdatenAendern(const std::function<void(TBaseHausfinanzamtBJ&)>& aendern)
    {
        gebucht([&] {
            THausfinanzamt hf;
            hf.GetPB()->SetStatusFilter({4, 9});
            hf.SetKeyID(finanzamt);
            hf.GetPB()->Curr();
            TBaseHausfinanzamtBJ* bj = hf.BJDaten(j2024);
            ASSERT_NE(bj, nullptr);
            aendern(*bj);
            bj->GetPB()->Update();
        });
    }

    // The tax office's nation keeps its own currency "CZK" (waehrungCZK). Returns its id.
    int32_t nationMitEigenerWaehrung()
    {
        const int32_t czk = waehrungCZK();
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyID(nation);
        n.GetPB()->Curr();
        EXPECT_EQ(n.GetPB()->status(), 0);
        n.fWaehrung_ID = czk;
        n.GetPB()->SetStatusFilter({});
        n.GetPB()->Update();
        EXPECT_EQ(n.GetPB()->status(), 0);
        return czk;
    }
    // The currency "CZK": today's rate 26, by date 24 from January and 25 from February 2024.
    // Returns its id.
    static int32_t waehrungCZK()
    {
        TWaehrung czk;
        czk.Init();
        czk.fCode = 77;
        czk.SBezeichnung(QStringLiteral("CZK"));
        czk.fEU_Waehrung = false;
        czk.fAnkaufskurs = 26.0;
        czk.fVerkaufskurs = 26.0;
        czk.SFaktor_Nr(wfEins);
        czk.GetPB()->Insert();
        EXPECT_EQ(czk.GetPB()->status(), 0);
        for (auto [ab, kurs] : {std::pair{tag(2024, 1, 1), 24.0}, std::pair{tag(2024, 2, 1), 25.0}}) {
            TWaehrungKurs k;
            k.Init();
            k.fWaehrung_ID = czk.fID;
            k.SAb_Datum(ab);
            k.fAnkaufskurs = kurs;
            k.fVerkaufskurs = kurs;
            k.SFaktor_Nr(wfEins);
            k.GetPB()->Insert();
            EXPECT_EQ(k.GetPB()->status(), 0);
        }
        return czk.fID;
    }

    // The balance of an account over its movements (debit positive).
    static Currency saldo(int32_t konto)
    {
        TKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyKonto(konto, TDateTime(), QString(), 0, 0);
        Currency s;
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fKonto_ID) == konto; m.GetPB()->Next()) {
            m.ClearCache();
            TbetragRec* b = m.LKonto_Betrag();
            if (b)
                s += b->InternBetragPri() * int64_t(m.fSollbuchung ? 1 : -1);
        }
        return s;
    }

    QTemporaryDir export_;
    QString exportVorher, schemaVorher;
    int32_t umbuchungArt = 0, nation = 0, finanzamt = 0, bereich = 0, zahllastSach = 0, zahllast = 0, ust = 0, vst = 0;
    std::map<TSteuerkontoart, int32_t> sammel;
};
