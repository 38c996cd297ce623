#pragma once
// A client with overheads booked to the service cost centre K1 through the booking dialog, the
// keys that allocate them, and the balances the cost-accounting tools are checked against.

#include "app/costtools/UmlageLauf.h"
#include "app/costtools/tests/KoreStruktur.h"
#include "app/kore/KoreSaldo.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/FEAGldAuswahl.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlWaelzen.h"

#include <QtTest/QTest>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <map>
#include <vector>

namespace {

struct ZielDef {
    const char* kst;
    const char* wert;
    int32_t ktr = 0;
};

} // namespace

class UmlageLauf_ : public KoreBuchung {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        konto = kontoVon(sachkonto("6000", saAufwand));
        // Every overhead of the account goes to the service cost centre K1.
        koreVerteilung(konto, {"100"});
    }

    // Overheads typed in the booking dialog on the 15th of the month.
    void gemeinkosten(const char* nr, const char* betrag, int monat = 3)
    {
        if (!dialog)
            oeffnen();
        else {
            Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
            QApplication::processEvents();
        }
        tippen({QStringLiteral("15") + QStringLiteral("%1").arg(monat, 2, 10, QChar(u'0')) + QStringLiteral("2024"), "1", QString::fromLatin1(nr), "6000", "2800",
                QString::fromLatin1(betrag), "Gemeinkosten"});
    }

    int32_t schluessel(bool umlegen, TBetrageingabeart art, std::initializer_list<ZielDef> ziele, int monat = 3,
                       TKoarttyp2 typ = ka2Beides, const char* quelle = "K1")
    {
        const int32_t id = qktest::MandantTestDb::Insert<TBaseWaelzenUmlegenVon>([&](TBaseWaelzenUmlegenVon& w) {
                               w.SBezeichnung(QStringLiteral("Verwaltung"));
                               w.fUmlegen = umlegen;
                               w.fMonat = int16_t(monat);
                               w.fJahr = 2024;
                               w.fKostenstelle_ID = kst[quelle];
                               w.fProfitcenter_ID = pc;
                               w.fKostenart_ID = koart;
                               w.SBetrageingabeart_Nr(art);
                               w.SKoartTyp_Nr(typ);
                               w.SBuchenMitKoartTyp_Nr(ka2Beides);
                               w.fAktiv = true;
                               w.fIstVorlage = false;
                               w.SGruppe(QStringLiteral("A"));
                           })->fID;
        for (const ZielDef& z : ziele)
            qktest::MandantTestDb::Insert<TBaseWaelzenUmlegenNach>([&](TBaseWaelzenUmlegenNach& n) {
                n.fVon_ID = id;
                n.fKostenstelle_ID = z.kst ? kst[z.kst] : 0;
                n.fKostentraeger_ID = z.ktr;
                const Currency w = C(z.wert);
                if (art == beProzent)
                    n.fProzent = w;
                else if (art == beFaktor || art == beSaldo || art == beBudget || art == beMenge)
                    n.fFaktor = w;
                else
                    n.SBetrag(w);
            });
        return id;
    }

    // The cost balance of a cost centre in March from its movements (allocations included).
    Currency saldo(const char* code, int monat = 3)
    {
        Kore::TKoreSaldoAusBewegungMgr m;
        m.VonDatum = datum(2024, monat, 1);
        m.BisDatum = Umlage::MonatsLetzter(datum(2024, monat, 1));
        m.MitUmlage = m.MitWaelzen = m.FixKosten = m.VarKosten = true;
        m.KostenstelleEinzeln = true;
        m.Auswertungsart = Kore::ksaKst;
        m.AddAll();
        Currency s;
        for (const auto& z : m.Zeilen())
            if (z->Kostenstelle == kst[code])
                s += z->Betrag;
        return s;
    }

    // The stored month balance rows of a cost centre, every booking kind.
    Currency gespeichert(const char* code)
    {
        Currency s;
        TBaseKoreSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fKst_ID == kst[code])
                s += m.LSaldo_BF() + m.LSaldo_BV() + m.LSaldo_HF() + m.LSaldo_HV() + m.LSaldo_UF() + m.LSaldo_UV() + m.LSaldo_WF()
                    + m.LSaldo_WV();
        return s;
    }

    // Document numbers and amounts of the movements of one booking kind.
    static std::vector<std::pair<QString, Currency>> automatisch(TKorebuchart art)
    {
        std::vector<std::pair<QString, Currency>> r;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.LBuchungsart_Nr() == art) {
                TJournalHeader h;
                Kore::LiesID(h, k.fJouHead_ID);
                r.push_back({h.LBelegnummer().trimmed() + u' ' + k.LKst_Code().trimmed(), Currency(k.fBetrag)});
            }
        return r;
    }
    static int journale(const QString& prefix)
    {
        int n = 0;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            n += h.LBelegnummer().startsWith(prefix) ? 1 : 0;
        return n;
    }
    std::map<QString, Currency> salden()
    {
        return {{"K1", saldo("K1")}, {"K2", saldo("K2")}, {"K3", saldo("K3")}};
    }

    // A cost movement typed by hand on 20 March, on a cost centre or a cost object, in P1.
    void handBewegung(TKorebuchart art, int32_t kstID, int32_t ktrID, const char* betrag)
    {
        gebucht([&] {
            TKoreBewegung k;
            k.Init();
            k.SBuchungsart_Nr(art);
            k.SDatum(datum(2024, 3, 20));
            k.fWaehrung_1_ID = mandantInland->WaehrungPrimaerID();
            k.SWaehrung_Auto_Nr(aeNicht);
            TBaseKostenstelle ks;
            if (kstID != 0 && Kore::LiesID(ks, kstID))
                k.SKostenstelle(&ks);
            TBaseKostentraeger kt;
            if (ktrID != 0 && Kore::LiesID(kt, ktrID))
                k.SKostentraeger(&kt);
            TBaseKostenart ka;
            Kore::LiesID(ka, koart);
            k.SKostenart(&ka);
            TBaseProfitcenter p;
            Kore::LiesID(p, pc);
            k.SProfitcenter(&p);
            k.SKoartTyp_Nr(kaFix);
            k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = C(betrag);
            k.GetPB()->Insert();
        });
    }

    // A stored structure of the kind with that number (see koreStruktur).
    using Struktur = KoreStruktur;
    static Struktur struktur(TEAGliederungArt art, int32_t nummer, const char* gruppeName, std::initializer_list<int32_t> ids)
    {
        return koreStruktur(art, nummer, gruppeName, ids);
    }

    // The next selection dialog: its root node checked by pruefen, then the line named waehle
    // double-clicked.
    void linieWaehlen(const std::function<void(QTreeWidgetItem*)>& pruefen, const QString& waehle)
    {
        ui.services.ExpectModal(QStringLiteral("fmEAGldAuswahlB"), [=](TFormBase* form) {
            auto* a = static_cast<TfmEAGldAuswahlB*>(form);
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            QTreeWidget* t = a->fmEAGldAuswahlF1->vtvGliederung;
            ASSERT_EQ(t->topLevelItemCount(), 1);
            pruefen(t->topLevelItem(0));
            const QList<QTreeWidgetItem*> treffer = t->findItems(u' ' + waehle, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(treffer.size(), 1) << waehle.toStdString();
            const QPoint p = t->visualItemRect(treffer.front()).center();
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
            QApplication::processEvents();
            if (a->ModalResult() == mrNone)
                a->SetModalResult(mrCancel);
        });
    }
    // The fiscal year 2024's document-date lock.
    void sperren(TDateTime bis)
    {
        gebucht([&] {
            TBuchungsjahr j;
            Kore::LiesID(j, j2024);
            j.SBelegdatum_Sperre(bis);
            j.GetPB()->Update();
        });
    }

    int32_t konto = 0;
};

