// Lines of a payment run and their posting: items grouped into lines, the split by items per
// line, the SEPA and release checks, clean-up, and posting a run with the settlement of its
// items (discount included) where a failing write leaves no line half posted.

#include "app/payments/ZVAutomatik.h"
#include "app/payments/ZVBuchen.h"

#include "app/payments/tests/ZahllaufFixture.h"
#include "tests/ArchivDokumente.h"
#include "app/statements/FibuUmsatz.h"
#include "app/statements/UmsatzBuchen.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/services/VOZeraMgr.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNotify.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <tuple>

namespace {

TDateTime buchTag(int m, int d) { return TDateTime::EncodeDate(2024, m, d); }

class ZVBuchenTest : public ZahllaufFixture {
protected:
    std::vector<int32_t> zeilenDesLaufs(int32_t laufID)
    {
        std::vector<int32_t> r;
        TZahlungsverkehrZeile z;
        z.SetKeyRZahlungsverkehr(laufID);
        for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next())
            r.push_back(z.fID);
        return r;
    }
    static int details(int32_t zeileID) { return int(ZVLauf::DetailIDs(zeileID).size()); }
    int belegeDesZahlungsverkehrs()
    {
        int n = 0;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle() == QStringLiteral("Zahlungsverkehr"))
                ++n;
        return n;
    }
    TZahlungstatus status(int32_t laufID)
    {
        TZahlungsverkehr zv;
        EXPECT_TRUE(OPLiesID(zv, laufID));
        return zv.LStatus_Nr();
    }
    TZahlungstatus zeilenStatus(int32_t zeileID)
    {
        TZahlungsverkehrZeile z;
        EXPECT_TRUE(OPLiesID(z, zeileID));
        return z.LStatus_Nr();
    }
    std::unique_ptr<TZVBuchung> buchung(int32_t laufID)
    {
        auto b = std::make_unique<TZVBuchung>(laufID);
        b->Belegart_ID = zahlungArt;
        b->Belegdatum = buchTag(3, 12);
        b->Belegnummer = QStringLiteral("ZV1");
        b->Vorlage = TZVBuchung::StandardVorlage(b->Lauf());
        return b;
    }
};

TEST_F(ZVBuchenTest, PostingPaysTheItemsWithTheirDiscountToTheCent)
{
    // Valued 1 March with 2 % in 14 days: at 10 March the discount is 24.69 of 1,234.56.
    const int32_t mitSkonto = rechnung("R1", "1234.56", buchTag(3, 1), "2", 14);
    // Valued 1 February with 3 % in 10 days: long past the discount, paid in full.
    const int32_t ohneSkonto = rechnung("R2", "250.50", buchTag(2, 1), "3", 10);
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    const auto a = hinzufuegen(laufID, mitSkonto);
    const auto b = hinzufuegen(laufID, ohneSkonto);
    ASSERT_NE(a.detailID, 0);
    ASSERT_NE(b.detailID, 0);
    EXPECT_EQ(a.laufID, laufID);
    // One vendor, one connection, one currency: one line.
    EXPECT_EQ(a.zeileID, b.zeileID);
    ASSERT_EQ(zeilenDesLaufs(laufID).size(), 1u);

    auto p = buchung(laufID);
    p->ExterneUID = QStringLiteral("ZV-ARCH1");
    const TZVBuchung::TSummen s = p->Summen();
    EXPECT_EQ(s.gesamtBetrag, C("1460.37"));
    EXPECT_EQ(s.gesamtSkonto, C("24.69"));
    EXPECT_EQ(s.buchBetrag, C("1460.37"));
    const Currency bankVorher = saldo(bankKto);
    EXPECT_EQ(p->Verbuchen(), 1);
    EXPECT_TRUE(p->Fehler().isEmpty()) << p->Fehler().join(u'\n').toStdString();

    EXPECT_EQ(offenerBetrag(mitSkonto), Currency());
    EXPECT_EQ(offenerBetrag(ohneSkonto), Currency());
    // The bank pays out what the two items cost after discount; the vendor is settled.
    EXPECT_EQ(saldo(bankKto) - bankVorher, C("-1460.37"));
    EXPECT_EQ(saldo(lief), Currency());
    // The discount reduces the expense the invoices posted: 1,234.56 + 250.50 - 24.69.
    EXPECT_EQ(bewegungsSaldo(erloes), C("1460.37"));
    EXPECT_EQ(status(laufID), zsGebucht);
    EXPECT_EQ(zeilenStatus(a.zeileID), zsGebucht);
    ASSERT_EQ(p->JHList().size(), 1u);
    EXPECT_EQ(p->JHList().front()->LBelegnummer(), QStringLiteral("ZV1"));
    EXPECT_EQ(belegeDesZahlungsverkehrs(), 1);
    // The voucher keeps the archive document the run was posted with.
    TJournalHeader kopf;
    ASSERT_TRUE(OPLiesID(kopf, p->JHList().front()->fID));
    EXPECT_EQ(kopf.LExterneUID(), QStringLiteral("ZV-ARCH1"));
    // The proposal movements became the posted ones.
    TZahlungsZeileDetail d;
    ASSERT_TRUE(OPLiesID(d, a.detailID));
    EXPECT_EQ(bewegung(d.fOP_Bewegung_ID)->LZahlungsstatus_Nr(), zsGebucht);
    EXPECT_EQ(bewegung(d.fOP_Bew_Skonto_ID)->LZahlungsstatus_Nr(), zsGebucht);

    // A second posting finds nothing left to post.
    auto nochmal = buchung(laufID);
    EXPECT_EQ(nochmal->Verbuchen(), 0);
    EXPECT_EQ(belegeDesZahlungsverkehrs(), 1);
}

TEST_F(ZVBuchenTest, ADollarRunIsPaidAtTheRateOfTheDocumentDateToTheCent)
{
    const int32_t differenzSach = sachkonto("7960", saAufwand);
    ASSERT_NE(firmenStamm, nullptr);
    firmenStamm->fEuroDiv_Konto_ID = differenzSach;
    // 1,000.00 USD booked at 800.00 EUR on 1 March, 2 % discount in 14 days.
    const auto ids = belegBuchen(rechnungArt, "USD1", buchTag(3, 1), 0, {{erloes, lief, "800"}}, [&](TBaseKontoBewegung& m) {
        if (int32_t(m.fKonto_ID) == lief) {
            m.fWaehrung_1_ID = usd;
            m.fNetto_KB_Fremd = C("1000");
        }
    });
    ASSERT_FALSE(ids.empty());
    TKontoBewegung seite;
    ASSERT_TRUE(OPLiesID(seite, ids[0].second));
    const int32_t posten = op(lief, "USD1", buchTag(3, 1), [&](TOPHeader& o) {
        o.fWaehrung_ID = usd;
        o.SValuta(buchTag(3, 1));
        o.SLI_Zahlart_Nr(zlUeberweisung);
        o.fSkontotage_1 = 14;
        o.fSkontoprozent_1 = C("2");
        o.fNettotage = 30;
    });
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, posten));
        const TWaehrungDaten dollar = WehForBetragRec(usd)->Daten();
        TbetragRec b(&dollar, C("800"), C("800"), C("1000"), aeNicht);
        ASSERT_NE(ErstelleOPBewegungenDirekt(o, &seite, &b, nullptr, nullptr, nullptr), 0);
    }
    // Paid abroad: a run of foreign transfers.
    const int32_t laufID = neuerLauf(buchTag(3, 10), zvZahlung, zzAuslandueb);
    ui.services.ExpectMessage(QStringLiteral("OP \"KtoNr: 33001 Datum: 01.03.2024 AR Nr: USD1\" mit Fremdwährung USD überweisen? "
                                             "Es entstehen u.U. höhere Kosten!"),
                              mrYes);
    const auto e = hinzufuegen(laufID, posten);
    ASSERT_NE(e.detailID, 0);
    // The dollar costs 1.60 per euro on the document date (1.25 at the run's date).
    qktest::MandantTestDb::Insert<TBaseWaehrungKurs>([&](TBaseWaehrungKurs& r) {
        r.fWaehrung_ID = usd;
        r.SAb_Datum(buchTag(3, 11));
        r.fAnkaufskurs = 1.5;
        r.fVerkaufskurs = 1.6;
    });
    TZahlungsZeileDetail d;
    ASSERT_TRUE(OPLiesID(d, e.detailID));
    const auto teile = [](int32_t mvID) {
        auto mv = bewegung(mvID);
        return std::make_tuple(Currency(mv->fBetrag_Fremd), Currency(mv->fBetrag), Currency(mv->fBetrag_Euro));
    };
    const auto vorher = teile(d.fOP_Bewegung_ID);

    auto p = buchung(laufID);
    // Shown before posting: 980.00 USD and 20.00 USD discount at the document date's selling rate.
    const TZVBuchung::TSummen s = p->Summen();
    EXPECT_EQ(s.buchBetrag, C("612.50"));
    EXPECT_EQ(s.buchSkonto, C("12.50"));
    // Showing the totals writes nothing.
    EXPECT_EQ(teile(d.fOP_Bewegung_ID), vorher);
    const Currency bankVorher = saldo(bankKto);
    EXPECT_EQ(p->Verbuchen(), 1);
    EXPECT_TRUE(p->Fehler().isEmpty()) << p->Fehler().join(u'\n').toStdString();
    EXPECT_EQ(teile(d.fOP_Bewegung_ID), std::make_tuple(C("-980"), C("-612.50"), C("-612.50")));
    EXPECT_EQ(teile(d.fOP_Bew_Skonto_ID), std::make_tuple(C("-20"), C("-12.50"), C("-12.50")));
    EXPECT_EQ(saldo(bankKto) - bankVorher, C("-612.50"));
    EXPECT_EQ(offenerBetrag(posten), Currency());
    // The invoice's 800.00 against 625.00 paid and discounted: the vendor is settled, the rest is
    // the exchange gain.
    EXPECT_EQ(saldo(lief), Currency());
    EXPECT_EQ(bewegungsSaldo(kontoVon(differenzSach)), C("-175"));
    EXPECT_EQ(status(laufID), zsGebucht);
}

// A book still kept in schilling, with the euro as its second currency.
class ZVBuchenSchillingTest : public ZVBuchenTest {
protected:
    void SetUp() override
    {
        schillingBuch = true;
        ZVBuchenTest::SetUp();
    }
    // Debit minus credit of an account's main movements in the book's schilling and in euro.
    static std::pair<Currency, Currency> salden(int32_t kontoID)
    {
        std::pair<Currency, Currency> s;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (int32_t(kb.fKonto_ID) == kontoID && kb.LBuchungstyp_Nr() == btHaupt) {
                const int v = kb.fSollbuchung ? 1 : -1;
                s.first += Currency(kb.fNetto_KB) * v;
                s.second += Currency(kb.fNetto_KB_Euro) * v;
            }
        return s;
    }
    // The item's open amount in schilling and in euro.
    std::pair<Currency, Currency> offen(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        const TbetragRec* b = o.LSummeOffen();
        return b ? std::make_pair(b->InternBetragPri(), b->InternBetragEuro()) : std::make_pair(Currency(999999), Currency(999999));
    }
};

TEST_F(ZVBuchenSchillingTest, EuroInvoicesOfASchillingBookArePaidToTheCentInBothCurrencies)
{
    const TEuroLauf l = euroLauf();
    const int32_t mitSkonto = l.mitSkonto, ohneSkonto = l.ohneSkonto, laufID = l.laufID;
    const auto& a = l.a;
    const auto& b = l.b;
    ASSERT_NE(a.detailID, 0);
    ASSERT_NE(b.detailID, 0);
    ASSERT_EQ(a.zeileID, b.zeileID);

    auto p = buchung(laufID);
    // The dialog's totals: the schilling of the euro amounts at the fixed rate.
    const TZVBuchung::TSummen summen = p->Summen();
    EXPECT_EQ(summen.buchBetrag, C("19400.65"));
    EXPECT_EQ(summen.buchSkonto, C("339.74"));
    EXPECT_EQ(p->Verbuchen(), 1);
    EXPECT_TRUE(p->Fehler().isEmpty()) << p->Fehler().join(u'\n').toStdString();
    EXPECT_EQ(status(laufID), zsGebucht);
    // The bank pays 1,409.90 EUR, in schilling that amount at the fixed rate (19,400.65), not the
    // sum of the payments' schilling parts (16,648.17 + 2,752.47).
    EXPECT_EQ(salden(bankKto), std::make_pair(C("-19400.65"), C("-1409.90")));
    EXPECT_EQ(offen(mitSkonto), std::make_pair(Currency(), Currency()));
    EXPECT_EQ(offen(ohneSkonto), std::make_pair(Currency(), Currency()));
    // The vendor is settled in both currencies; the discount takes 24.69 EUR off the expense.
    const auto erloesSalden = salden(erloes);
    EXPECT_EQ(salden(lief), std::make_pair(Currency(), Currency()));
    EXPECT_EQ(erloesSalden.second, C("1409.90"));
    TZahlungsZeileDetail d;
    ASSERT_TRUE(OPLiesID(d, a.detailID));
    const auto skonto = bewegung(d.fOP_Bew_Skonto_ID);
    EXPECT_EQ(std::make_pair(Currency(skonto->fBetrag_Fremd), Currency(skonto->fBetrag_Euro)), std::make_pair(C("-24.69"), C("-24.69")));
    EXPECT_EQ(Currency(skonto->fBetrag), C("-339.74"));
}

TEST_F(ZVBuchenTest, ACheckRunPaysFromTheCheckClearingAccountWhenTheHouseBankHasOne)
{
    const int32_t verrechnungSach = sachkonto("2890");
    const int32_t verrechnung = kontoVon(verrechnungSach);
    struct Fall {
        const char* was;
        TZV_Zahlart art;
        TLIZahlart opArt;
        bool mitVerrechnung;
        bool ueberVerrechnung;
    };
    const Fall faelle[] = {
        {"a check run with a clearing account", zzInlandScheck, zlScheck, true, true},
        {"a check run without one pays from the bank", zzInlandScheck, zlScheck, false, false},
        {"a transfer run never takes the check clearing account", zzSEPAUeberw, zlUeberweisung, true, false},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        THausbank hb;
        ASSERT_TRUE(OPLiesID(hb, hausbank));
        hb.fScheckverrech_ID = f.mitVerrechnung ? verrechnungSach : 0;
        gebucht([&] { hb.GetPB()->Update(); });
        const QByteArray nr = "S" + QByteArray::number(++n);
        const int32_t id = rechnung(nr.constData(), "100", buchTag(3, 1));
        {
            TOPHeader o;
            ASSERT_TRUE(lies(o, id));
            o.SLI_Zahlart_Nr(f.opArt);
            gebucht([&] { o.GetPB()->Update(); });
        }
        const int32_t laufID = neuerLauf(buchTag(3, 10), zvZahlung, f.art);
        ASSERT_NE(hinzufuegen(laufID, id).detailID, 0);
        const Currency bankVorher = saldo(bankKto), verrechnungVorher = saldo(verrechnung);
        auto p = buchung(laufID);
        EXPECT_EQ(p->Verbuchen(), 1);
        EXPECT_TRUE(p->Fehler().isEmpty()) << p->Fehler().join(u'\n').toStdString();
        EXPECT_EQ(saldo(verrechnung) - verrechnungVorher, f.ueberVerrechnung ? C("-100") : Currency());
        EXPECT_EQ(saldo(bankKto) - bankVorher, f.ueberVerrechnung ? Currency() : C("-100"));
        EXPECT_EQ(offenerBetrag(id), Currency());
    }
}

TEST_F(ZVBuchenTest, AFailingWriteLeavesNoLineHalfPostedAndTheRunUnposted)
{
    // The writes of one whole posting, counted.
    int schreibvorgaenge = 0;
    {
        const int32_t id = rechnung("R0", "100", buchTag(3, 1), "2", 14);
        const int32_t laufID = neuerLauf(buchTag(3, 10));
        hinzufuegen(laufID, id);
        auto p = buchung(laufID);
        auto zaehler = std::make_shared<OPSchreibFehler>(-1);
        GetDBChangeMgr()->AddInterface(zaehler, false, THooks::phNormal);
        p->Verbuchen();
        GetDBChangeMgr()->RemoveInterface(zaehler);
        schreibvorgaenge = zaehler->schreibvorgaenge;
        ASSERT_EQ(status(laufID), zsGebucht);
    }
    ASSERT_GT(schreibvorgaenge, 8);
    int nichtsGebucht = 0;
    for (int k = 1; k <= schreibvorgaenge; ++k) {
        SCOPED_TRACE(k);
        const QByteArray nr = "R" + QByteArray::number(k);
        const int32_t id = rechnung(nr.constData(), "100", buchTag(3, 1), "2", 14);
        const int32_t laufID = neuerLauf(buchTag(3, 10));
        const auto e = hinzufuegen(laufID, id);
        const int belegeVorher = belegeDesZahlungsverkehrs();
        const Currency bankVorher = saldo(bankKto);
        auto p = buchung(laufID);
        auto fehler = std::make_shared<OPSchreibFehler>(k);
        GetDBChangeMgr()->AddInterface(fehler, false, THooks::phNormal);
        try {
            p->Verbuchen();
        } catch (const std::exception&) {
            // The failure of the run's own update after its lines.
        }
        GetDBChangeMgr()->RemoveInterface(fehler);
        EXPECT_FALSE(TransactionActive());
        TZahlungsZeileDetail d;
        ASSERT_TRUE(OPLiesID(d, e.detailID));
        const bool zeileGebucht = zeilenStatus(e.zeileID) == zsGebucht;
        if (!zeileGebucht) {
            ++nichtsGebucht;
            EXPECT_EQ(belegeDesZahlungsverkehrs(), belegeVorher);
            EXPECT_EQ(saldo(bankKto), bankVorher);
            EXPECT_EQ(offenerBetrag(id), C("100"));
            EXPECT_EQ(bewegung(d.fOP_Bewegung_ID)->LZahlungsstatus_Nr(), zsVorschlag);
            EXPECT_EQ(bewegung(d.fOP_Bew_Skonto_ID)->LZahlungsstatus_Nr(), zsVorschlag);
            EXPECT_NE(status(laufID), zsGebucht);
            EXPECT_EQ(p->Fehler().size(), 1);
        } else {
            EXPECT_EQ(belegeDesZahlungsverkehrs(), belegeVorher + 1);
            EXPECT_EQ(saldo(bankKto) - bankVorher, C("-98"));
            EXPECT_EQ(offenerBetrag(id), Currency());
            EXPECT_EQ(bewegung(d.fOP_Bewegung_ID)->LZahlungsstatus_Nr(), zsGebucht);
        }
    }
    // Most writes belong to the line's voucher and settlement.
    EXPECT_GT(nichtsGebucht, schreibvorgaenge / 2);
}

TEST_F(ZVBuchenTest, ChecksBeforePostingStopBeforeAnythingIsWritten)
{
    const int32_t id = rechnung("R1", "100", buchTag(3, 1));
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    hinzufuegen(laufID, id);
    struct Fall {
        const char* was;
        std::function<void(TZVBuchung&)> aendern;
        const char* meldung;
    };
    const std::vector<Fall> faelle {
        {"Belegart", [](TZVBuchung& b) { b.Belegart_ID = 0; }, "Belegart fehlt!"},
        {"Belegnummer", [](TZVBuchung& b) { b.Belegnummer = QStringLiteral("  "); }, "Belegnummer fehlt!"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        auto p = buchung(laufID);
        f.aendern(*p);
        try {
            p->Verbuchen();
            ADD_FAILURE() << "no error";
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(f.meldung));
        }
    }
    // A document date before the run's date asks; No ends silently.
    auto p = buchung(laufID);
    p->Belegdatum = buchTag(3, 9);
    ui.services.ExpectMessage(QStringLiteral("Belegdatum (09.03.2024) liegt vor dem Durchführungsdatum (10.03.2024)!\r\nSoll der Zahlungsvorschlag trotzdem verbucht werden?"),
                              mrNo);
    EXPECT_THROW(p->Verbuchen(), ESilentRIViolation);
    // Outside every fiscal year each line fails into the protocol and nothing is posted.
    auto q = buchung(laufID);
    q->Belegdatum = TDateTime::EncodeDate(1990, 3, 12);
    ui.services.ExpectMessage(QStringLiteral("Belegdatum (12.03.1990) liegt vor dem Durchführungsdatum (10.03.2024)!\r\nSoll der Zahlungsvorschlag trotzdem verbucht werden?"),
                              mrYes);
    EXPECT_EQ(q->Verbuchen(), 0);
    ASSERT_EQ(q->Fehler().size(), 1);
    EXPECT_EQ(q->Fehler().front(), QStringLiteral("Belegdatum 12.03.1990 muss innerhalb eines Buchungsjahres liegen!"));
    EXPECT_EQ(belegeDesZahlungsverkehrs(), 0);
    EXPECT_EQ(status(laufID), zsVorschlag);
}

TEST_F(ZVBuchenTest, ADocumentOfTheArchiveMustAllowSeveralPostingsBeforeTheRunPosts)
{
    // The archive knows two documents: one that may serve several postings and one that may not.
    struct TMehrfach : qktest::TArchivDokument {
        using TArchivDokument::TArchivDokument;
        bool GetzuordenbarMehrfachbuchung() override { return true; }
    };
    qktest::TArchivFunktionen archiv;
    archiv.dokumente[QStringLiteral("RE1")] = std::make_unique<qktest::TArchivDokument>(QStringLiteral("RE1"), 1);
    archiv.dokumente[QStringLiteral("RE2")] = std::make_unique<TMehrfach>(QStringLiteral("RE2"), 1);
    archiv.Funktion("PPBelegByExterneUID", [&](const QVariantList& p) {
        const auto it = archiv.dokumente.find(p.value(0).toString());
        return QVariant(it == archiv.dokumente.end() ? 0ULL : qulonglong(quintptr(static_cast<IGenericBeleg*>(it->second.get()))));
    });
    QList<QVariantList> zugeordnet;
    archiv.Funktion("PPDokumentStatusAendern", [&](const QVariantList& p) {
        zugeordnet << p;
        return QVariant(true);
    });
    glbBelegArchivAktiv = true;
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    const auto mehrfach = [&](bool erlaubt) {
        TBaseBelegart ba;
        ASSERT_TRUE(OPLiesID(ba, zahlungArt));
        ba.fBelegarchBelMultiUse = erlaubt;
        gebucht([&] { ba.GetPB()->Update(); });
    };
    const int32_t id = rechnung("R1", "100", buchTag(3, 1));
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    hinzufuegen(laufID, id);
    struct Fall {
        const char* was;
        bool mehrfachErlaubt;
        const char* barcode;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"the document type allows one posting only", false, "RE2",
         "Für Buchungen mit einem Beleg im VELTARA Belegarchiv,\r\nmüssen für die Belegart 'Mehrfachbuchung' erlaubt sein!"},
        {"unknown to the archive", true, "RE404", "Keinen Beleg mit dem Barcode \"RE404\" gefunden."},
        {"the document serves one posting only", true, "RE1",
         "Der Beleg mit dem Barcode \"RE1\" kann nicht in einer Mehrfachbuchung verwendet werden."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        mehrfach(f.mehrfachErlaubt);
        auto p = buchung(laufID);
        p->ExterneUID = QString::fromLatin1(f.barcode);
        ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        EXPECT_THROW(p->Verbuchen(), ESilentRIViolation);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(belegeDesZahlungsverkehrs(), 0);
        EXPECT_EQ(status(laufID), zsVorschlag);
    }
    EXPECT_TRUE(zugeordnet.isEmpty());
    // A document for several postings: the voucher is posted and the archive assigns it.
    auto p = buchung(laufID);
    p->ExterneUID = QStringLiteral("RE2");
    EXPECT_EQ(p->Verbuchen(), 1);
    ASSERT_EQ(p->JHList().size(), 1u);
    ASSERT_EQ(zugeordnet.size(), 1);
    EXPECT_EQ(zugeordnet.front().value(0).toInt(), int32_t(p->JHList().front()->fID));
    EXPECT_EQ(zugeordnet.front().value(1).toInt(), 2);
    EXPECT_EQ(status(laufID), zsGebucht);
}

TEST_F(ZVBuchenTest, APendingFileOfTheFileArchiveIsArchivedWithTheFirstVoucherAndSharedByTheOthers)
{
    glbVOZeraMgr().SetAktiv(true);
    const auto aus = qScopeGuard([] { glbVOZeraMgr().SetAktiv(false); });
    QTemporaryDir ablage;
    const QString pdf = datei(ablage, "sammelzahlung.pdf", "%PDF-1.4 Sammelzahlung KW 10");
    // Two vendors: two lines, two vouchers.
    const int32_t anderer = weitererLieferant("34001");
    {
        TBaseKonto k;
        TBaseLieferant l;
        ASSERT_TRUE(OPLiesID(k, anderer) && OPLiesID(l, k.fLieferant_Adresse_ID));
        l.fAdresse_Bank_ID = bankverbindung(k.fLieferant_Adresse_ID, "AT611904300234573201");
        gebucht([&] { l.GetPB()->Update(); });
    }
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    hinzufuegen(laufID, rechnung("R1", "100", buchTag(3, 1)));
    hinzufuegen(laufID, rechnung("R2", "50", buchTag(3, 1), "0", 0, anderer));
    ASSERT_EQ(zeilenDesLaufs(laufID).size(), 2u);

    // Without its file the pending document stops every line, and nothing is archived.
    {
        auto p = buchung(laufID);
        p->ExterneUID = TVOZeraMgr::EBELEG;
        p->VOZeraFileName = ablage.filePath(QStringLiteral("fehlt.pdf"));
        EXPECT_EQ(p->Verbuchen(), 0);
        EXPECT_EQ(p->Fehler().size(), 2);
        EXPECT_EQ(p->ExterneUID, TVOZeraMgr::EBELEG);
        EXPECT_EQ(status(laufID), zsVorschlag);
    }
    auto p = buchung(laufID);
    p->ExterneUID = TVOZeraMgr::EBELEG;
    p->VOZeraFileName = pdf;
    EXPECT_EQ(p->Verbuchen(), 2);
    EXPECT_TRUE(p->Fehler().isEmpty()) << p->Fehler().join(u'\n').toStdString();
    const QString uid = p->ExterneUID;
    EXPECT_TRUE(uid.startsWith(QStringLiteral("BA24"))) << uid.toStdString();
    ASSERT_EQ(p->JHList().size(), 2u);
    for (const auto& k : p->JHList()) {
        TJournalHeader kopf;
        ASSERT_TRUE(OPLiesID(kopf, k->fID));
        EXPECT_EQ(kopf.LExterneUID().trimmed(), uid);
    }
    // Archived once, counted for both vouchers; the opener's file stays where it was.
    auto rec = glbVOZeraMgr().CreateAndSearch(uid);
    ASSERT_TRUE(rec);
    EXPECT_EQ(int(rec->fRefCount), 2);
    QFile archiviert(glbVOZeraMgr().ArchivedPath(rec->LFileName().trimmed()));
    ASSERT_TRUE(archiviert.open(QIODevice::ReadOnly));
    EXPECT_EQ(archiviert.readAll(), QByteArray("%PDF-1.4 Sammelzahlung KW 10"));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(status(laufID), zsGebucht);
}

TEST_F(ZVBuchenTest, AStatementTurnoverPostsTheWholeRunOrKeepsItsTurnover)
{
    // The program's start answers the statement matching's call for a run turnover.
    ASSERT_TRUE(ZahlungsverkehrUmsatzVerbuchen);
    const int32_t id = rechnung("R1", "100", buchTag(3, 1), "2", 14);
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    hinzufuegen(laufID, id);
    TFibuUmsatz u(nullptr);
    u.Zahlungsverkehr_ID = laufID;
    u.Belegart_ID = zahlungArt;
    u.Belegnummer = 77;
    u.Buchungstext = QStringLiteral("Sammelüberweisung KW 10");
    // Outside every fiscal year the line fails: the caller keeps its turnover, the run stays open.
    u.LIN_Datum = TDateTime::EncodeDate(1990, 3, 12);
    try {
        ZahlungsverkehrUmsatzVerbuchen(u);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Belegdatum 12.03.1990 muss innerhalb eines Buchungsjahres liegen!"));
    }
    EXPECT_EQ(status(laufID), zsVorschlag);
    // Dated before the run without a question: the statement is the bank's word.
    u.LIN_Datum = buchTag(3, 9);
    ZahlungsverkehrUmsatzVerbuchen(u);
    EXPECT_EQ(status(laufID), zsGebucht);
    EXPECT_EQ(offenerBetrag(id), Currency());
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    QStringList quellen;
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (h.LBelegnummer() == QStringLiteral("77"))
            quellen << h.LQuelle();
    EXPECT_EQ(quellen, QStringList {QStringLiteral("Zahlungsverkehr BA")});
}

TEST_F(ZVBuchenTest, PostingTextTemplateTakesTheRunAndTheAccount)
{
    const int32_t id = rechnung("R1", "100", buchTag(3, 1));
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    hinzufuegen(laufID, id);
    auto p = buchung(laufID);
    EXPECT_EQ(p->Vorlage, QStringLiteral("autom. Zahlungsvorschlag %Bezeichnung%"));
    p->Vorlage = QStringLiteral("%Bezeichnung% vom %Datum% an %Pers_Ktonr%");
    EXPECT_EQ(p->Verbuchen(), 1);
    TBaseJournalZeile jz;
    jz.GetPB()->SetStatusFilter({4, 9});
    QStringList texte;
    for (jz.GetPB()->First(); jz.GetPB()->status() == 0; jz.GetPB()->Next())
        if (jz.fJouHead_ID == p->JHList().front()->fID)
            texte << jz.LBuchungstext().trimmed();
    EXPECT_TRUE(texte.contains(QStringLiteral("KW 10 vom 10.03.2024 an 33001"))) << texte.join(u'|').toStdString();
}

TEST_F(ZVBuchenTest, ItemsGroupIntoLinesAndSplitByItemsPerLine)
{
    // "<*": one line per item; "<": the group's line.
    int32_t r1 = rechnung("R1", "100", buchTag(3, 1)), r2 = rechnung("R2", "200", buchTag(3, 1));
    const int32_t r3 = rechnung("R3", "300", buchTag(3, 1));
    const int32_t lauf1 = neuerLauf(buchTag(3, 10));
    const auto e1 = hinzufuegen(lauf1, r1, ZVLauf::zaNeueZeile);
    const auto e2 = hinzufuegen(lauf1, r2, ZVLauf::zaNeueZeile);
    EXPECT_NE(e1.zeileID, e2.zeileID);
    TZahlungsverkehrZeile z1, z2;
    ASSERT_TRUE(OPLiesID(z1, e1.zeileID));
    ASSERT_TRUE(OPLiesID(z2, e2.zeileID));
    EXPECT_EQ(z1.fZeilennummer, 1);
    EXPECT_EQ(z2.fZeilennummer, 2);

    // Two items per line: the third item of the group starts line 2.
    r1 = rechnung("R4", "100", buchTag(3, 1));
    r2 = rechnung("R5", "200", buchTag(3, 1));
    const int32_t lauf2 = neuerLauf(buchTag(3, 10));
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, lauf2));
    zv.fAnz_OP_Pro_Zeile = 2;
    gebucht([&] { zv.GetPB()->Update(); });
    const auto a = hinzufuegen(lauf2, r1), b = hinzufuegen(lauf2, r2), c = hinzufuegen(lauf2, r3);
    EXPECT_EQ(a.zeileID, b.zeileID);
    EXPECT_NE(c.zeileID, a.zeileID);
    EXPECT_EQ(details(a.zeileID), 2);
    EXPECT_EQ(details(c.zeileID), 1);
}

TEST_F(ZVBuchenTest, AnInstalmentPlansDetailIsDueOnTheDueInstalmentsDate)
{
    // 30 days net would make it due on 31 March; the plan's first instalment is due 1 April.
    const int32_t r = rechnung("R1", "1000", buchTag(3, 1));
    ratenplan(r, 4, 2024, "250");
    const auto e = hinzufuegen(neuerLauf(buchTag(4, 1)), r);
    TZahlungsZeileDetail d;
    ASSERT_TRUE(OPLiesID(d, e.detailID));
    EXPECT_EQ(d.LFaellig_Am().Value(), buchTag(4, 1).Value());
    TOPBewegung zahlung;
    ASSERT_TRUE(OPLiesID(zahlung, d.fOP_Bewegung_ID));
    EXPECT_EQ(Currency(zahlung.fBetrag), C("-250"));
}

TEST_F(ZVBuchenTest, SplittingAgainMovesDetailsToNewLinesOfTheGroup)
{
    const int32_t r1 = rechnung("R1", "100", buchTag(3, 1)), r2 = rechnung("R2", "300", buchTag(3, 1));
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    const auto a = hinzufuegen(laufID, r1);
    const auto b = hinzufuegen(laufID, r2);
    ASSERT_EQ(a.zeileID, b.zeileID);
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    zv.fAnz_OP_Pro_Zeile = 1;
    gebucht([&] { zv.GetPB()->Update(); });
    ZVLauf::AlleZeilenNeuAufteilen(laufID);
    const auto zeilen = zeilenDesLaufs(laufID);
    ASSERT_EQ(zeilen.size(), 2u);
    for (int32_t z : zeilen)
        EXPECT_EQ(details(z), 1);
    // The larger payment keeps line 1.
    TZahlungsZeileDetail d;
    ASSERT_TRUE(OPLiesID(d, b.detailID));
    TZahlungsverkehrZeile zeile;
    ASSERT_TRUE(OPLiesID(zeile, d.fZahlungsZeile_ID));
    EXPECT_EQ(zeile.fZeilennummer, 1);
}

struct AufteilFall {
    const char* name;
    std::vector<int> betraege; // negative: invoices (the payment's sign), positive: credit notes
    std::vector<bool> referenz;
    int anzProZeile;
    std::vector<int> zeilen; // line of each item in the order given
    bool meldung;
};

TEST(ZVZAufteilungTest, PlacesInvoicesCreditsAndReferencedItems)
{
    const std::vector<AufteilFall> faelle {
        // The credit of 50 goes with the 400 invoice; then 300 and 200, then 100.
        {"credit with the largest", {-100, -200, -300, -400, 50}, {}, 2, {3, 2, 2, 1, 1}, false},
        // The single invoice of 40 cannot cover the credit: all on line 1.
        {"credit not covered", {-40, -30, 50}, {}, 2, {1, 1, 1}, false},
        {"no limit", {-10, -20, -30}, {}, 0, {1, 1, 1}, false},
        {"no limit with credit", {-10, -20, 5}, {}, 0, {1, 1, 1}, false},
        // An item with a payment reference has its own line.
        {"reference apart", {-100, -200, -300}, {false, true, false}, 0, {2, 1, 2}, false},
        // The rest pays a negative amount: everything on line 1 with the message.
        {"reference leaves a negative rest", {-500, -10, 60}, {true, false, false}, 0, {1, 1, 1}, true},
    };
    for (const AufteilFall& f : faelle) {
        SCOPED_TRACE(f.name);
        ZVLauf::TZVZAufteilung a;
        a.AnzOPProZeile = f.anzProZeile;
        // The items are fed in as a split of one group would collect them.
        std::vector<ZVLauf::TZVZAufteilung::Item> items;
        for (size_t i = 0; i < f.betraege.size(); ++i) {
            ZVLauf::TZVZAufteilung::Item it;
            it.detailID = int32_t(i + 1);
            it.betrag = Currency(f.betraege[i]);
            it.mitReferenz = i < f.referenz.size() && f.referenz[i];
            items.push_back(it);
        }
        a.SetzeItems(items);
        ASSERT_TRUE(a.Platzieren());
        std::vector<int> zeilen(f.betraege.size());
        for (const auto& it : a.Items())
            zeilen[size_t(it.detailID - 1)] = it.neueZeile;
        EXPECT_EQ(zeilen, f.zeilen);
        EXPECT_EQ(!a.Meldung.isEmpty(), f.meldung);
    }
    // Items that pay nothing are refused.
    ZVLauf::TZVZAufteilung a;
    ZVLauf::TZVZAufteilung::Item gut;
    gut.detailID = 1;
    gut.betrag = Currency(50);
    a.SetzeItems({gut});
    EXPECT_FALSE(a.Platzieren());
    a.raiseError = true;
    try {
        a.Platzieren();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Summe aller OP muss größer 0 sein !"));
    }
}

TEST_F(ZVBuchenTest, SepaMandateAndReleaseChecksOfALine)
{
    TZahlungsverkehr zv;
    zv.Init();
    zv.SZahlungsverkehrModus_Nr(zvEinziehung);
    zv.SZV_Zahlart_Nr(zzSEPAEinzug);
    zv.SDatum(buchTag(3, 10));
    TZahlungsverkehrZeile z;
    z.Init();
    struct Fall {
        const char* seq;
        bool mitMandat;
        bool ok;
    };
    for (const Fall& f : {Fall {"RCUR", false, true}, Fall {"FRST", false, true}, Fall {"OOFF", false, false}, Fall {"", false, false},
                          Fall {"OOFF", true, true}}) {
        SCOPED_TRACE(f.seq);
        z.SSEPA_SequenceType(QString::fromLatin1(f.seq));
        z.SSEPA_Mandatsreferenz(f.mitMandat ? QStringLiteral("M-1") : QString());
        z.SSEPA_GlaeubigerIdent(f.mitMandat ? QStringLiteral("AT61ZZZ01234567890") : QString());
        z.SSEPA_MandatDatum(f.mitMandat ? buchTag(1, 2) : TDateTime(NullDateTime));
        EXPECT_EQ(ZVLauf::SEPADatenVollstaendig(zv, z), f.ok);
    }
    // A payment run needs no mandate.
    zv.SZV_Zahlart_Nr(zzSEPAUeberw);
    z.SSEPA_SequenceType(QString());
    z.SSEPA_Mandatsreferenz(QString());
    EXPECT_TRUE(ZVLauf::SEPADatenVollstaendig(zv, z));

    // The release of a vendor: the run's date equal to the release date passes, a day later fails.
    zv.SZahlungsverkehrModus_Nr(zvZahlung);
    z.fKonto_ID = lief;
    TBaseKonto k;
    ASSERT_TRUE(OPLiesID(k, lief));
    TBaseLieferant l;
    ASSERT_TRUE(OPLiesID(l, k.fLieferant_Adresse_ID));
    QString info;
    EXPECT_TRUE(ZVLauf::CheckZahlungsfreigabe(zv, z, 0, info));
    EXPECT_TRUE(info.isEmpty());
    l.SZahlungsfreigabe_Bis(buchTag(3, 10));
    l.SZahlungsfreigabe(QStringLiteral("Freigabe Bau"));
    gebucht([&] { l.GetPB()->Update(); });
    TKonto kk;
    ASSERT_TRUE(OPLiesID(kk, lief));
    const QString kopf = kk.LKtonr().trimmed() + u' ' + kk.LKurztext().trimmed();
    EXPECT_TRUE(ZVLauf::CheckZahlungsfreigabe(zv, z, 0, info));
    EXPECT_EQ(info, kopf + QStringLiteral(": 10.03.2024 Freigabe Bau"));
    zv.SDatum(buchTag(3, 11));
    EXPECT_FALSE(ZVLauf::CheckZahlungsfreigabe(zv, z, 0, info));
    EXPECT_EQ(info, kopf + QStringLiteral(": 10.03.2024 Freigabe Bau"));
}

TEST_F(ZVBuchenTest, CleanUpRemovesEmptyLinesAndRunsAndTotalsFollowTheLines)
{
    const int32_t r1 = rechnung("R1", "100", buchTag(3, 1)), r2 = rechnung("R2", "50", buchTag(3, 1));
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    const auto a = hinzufuegen(laufID, r1, ZVLauf::zaNeueZeile);
    const auto b = hinzufuegen(laufID, r2, ZVLauf::zaNeueZeile);
    gebucht([&] { ZVLauf::RecalcAllZVSumme(zvZahlung, 10, false); });
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    EXPECT_EQ(zv.LSummeZahlung(), C("150"));
    EXPECT_EQ(zv.fAnz_Zeilen, 2);
    // Removing a line's only detail leaves the line empty for the clean-up.
    TZahlungsZeileDetail d;
    ASSERT_TRUE(OPLiesID(d, b.detailID));
    gebucht([&] { ZVLauf::DeleteZVZD(d); });
    EXPECT_EQ(offenerBetrag(r2), C("50"));
    gebucht([&] { ZVLauf::CleanUpZV(laufID); });
    EXPECT_EQ(zeilenDesLaufs(laufID), std::vector<int32_t> {a.zeileID});
    gebucht([&] { ZVLauf::ZeileLoeschen(a.zeileID); });
    gebucht([&] { ZVLauf::ZVGruppeAufraeumen(zv.fFindIt); });
    TZahlungsverkehr weg;
    weg.GetPB()->SetStatusFilter({4, 9});
    weg.SetKeyID(laufID);
    weg.GetPB()->Curr();
    EXPECT_NE(weg.GetPB()->status(), 0);
}

// An item stands in its run until the run is posted: in every state before posting (the bank
// file sent, the forms printed, in work) the run holds it, a dunning run never does, and after
// the posting no run holds it any more. Another run taking it would pay it twice.
TEST_F(ZVBuchenTest, AnItemStandsInItsRunUntilTheRunIsPosted)
{
    const int32_t r1 = rechnung("R1", "100", buchTag(3, 1)), frei = rechnung("R2", "40", buchTag(3, 1));
    EXPECT_EQ(ZVLauf::OffenerLaufMitOP(r1), 0) << "in no run yet";
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    ASSERT_NE(hinzufuegen(laufID, r1).detailID, 0);
    const auto setzen = [&](TZahlungstatus st) {
        gebucht([&] {
            TZahlungsverkehr zv;
            ASSERT_TRUE(OPLiesID(zv, laufID));
            zv.SStatus_Nr(st);
            zv.GetPB()->Update();
        });
    };
    const std::pair<TZahlungstatus, const char*> stufen[] = {
        {zsVorschlag, "proposal"}, {zsBearbeitung, "in work"}, {zsErledigt, "bank file sent"}, {zsGedruckt, "forms printed"}, {zsVorschlag, "reset"}};
    for (const auto& [st, text] : stufen) {
        setzen(st);
        EXPECT_EQ(ZVLauf::OffenerLaufMitOP(r1), laufID) << text;
        EXPECT_EQ(ZVLauf::OffenerLaufMitOP(frei), 0) << text;
    }

    // A dunning letter of a customer's invoice pays nothing.
    const auto ids = belegBuchen(rechnungArt, "M1", buchTag(2, 1), 0, {{kundeKto, erloes, "80"}});
    ASSERT_FALSE(ids.empty());
    const int32_t gemahnt = postenAus(ids[0].first, kundeKto, "M1", buchTag(2, 1), "80", [](TOPHeader& o) { o.fNettotage = 30; });
    TZahlungsverkehr ml;
    ASSERT_TRUE(OPLiesID(ml, neuerLauf(buchTag(3, 10), zvMahnung, zzOhne)));
    ZVLauf::TZVZeileErgebnis m;
    ASSERT_NO_THROW(gebucht([&] { m = ZVLauf::AddMahnZeileDetail(ml, gemahnt, ZVLauf::zaNeueZeile); }));
    ASSERT_NE(m.detailID, 0);
    EXPECT_EQ(ZVLauf::OffenerLaufMitOP(gemahnt), 0) << "a dunning run";

    auto p = buchung(laufID);
    EXPECT_EQ(p->Verbuchen(), 1);
    EXPECT_TRUE(p->Fehler().isEmpty()) << p->Fehler().join(u'\n').toStdString();
    ASSERT_EQ(status(laufID), zsGebucht);
    EXPECT_EQ(ZVLauf::OffenerLaufMitOP(r1), 0) << "posted";
}

// A customer's credit in a payment run goes into its offset vendor's line when the run pays the
// vendor in the item's currency: the line of the item's connection, else the vendor's last line
// with that line's connection; without the vendor the customer gets a line of its own.
TEST_F(ZVBuchenTest, ACustomersCreditGoesIntoItsOffsetVendorsLine)
{
    const int32_t kundenAdresse = alsGegenverrechnungDesKunden();
    // A credit note nr of the customer (open negative), valued 1 March.
    const auto gutschriftKunde = [&](const char* nr) {
        const auto ids = belegBuchen(rechnungArt, nr, buchTag(3, 1), 0, {{erloes, kundeKto, "200"}});
        TKontoBewegung personal;
        EXPECT_TRUE(!ids.empty() && OPLiesID(personal, ids[0].second));
        const int32_t id = op(kundeKto, nr, buchTag(3, 1), [&](TOPHeader& o) {
            o.SValuta(buchTag(3, 1));
            o.fNettotage = 0;
            o.SArt_Nr(opGutschrift);
        });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        auto b = betrag("-200");
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &personal, &b, nullptr, nullptr, nullptr), 0);
        return id;
    };
    const auto zeilenKonto = [](int32_t zeileID, int32_t& bank) {
        TZahlungsverkehrZeile z;
        EXPECT_TRUE(OPLiesID(z, zeileID));
        bank = z.fAdresse_Bank_ID;
        return int32_t(z.fKonto_ID);
    };
    int32_t bank = 0;

    // The customer has no connection of its own: it pays through the vendor's, whose line is there.
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    const auto v = hinzufuegen(laufID, rechnung("R1", "1000", buchTag(3, 1)));
    const auto k = hinzufuegen(laufID, gutschriftKunde("G1"));
    ASSERT_NE(k.detailID, 0);
    EXPECT_EQ(k.zeileID, v.zeileID);
    EXPECT_EQ(k.kontoID, lief);
    EXPECT_EQ(zeilenKonto(k.zeileID, bank), lief);
    EXPECT_EQ(details(v.zeileID), 2);
    // The credit is paid out with the invoice: the line pays 1,000.00 and 200.00.
    TZahlungsverkehrZeile z;
    ASSERT_TRUE(OPLiesID(z, v.zeileID));
    z.FreeCache();
    EXPECT_EQ(z.LSummeBetragRec()->LBetragPrimaer(), C("-1200"));

    // With a connection of its own the customer's credit takes the vendor's last line and its connection.
    const int32_t eigene = bankverbindung(kundenAdresse, "AT026000000001349870");
    TBaseKunde kd2;
    kundeVon(kundeKto, kd2);
    kd2.fAdresse_Bank_ID = eigene;
    gebucht([&] { kd2.GetPB()->Update(); });
    const auto k2 = hinzufuegen(laufID, gutschriftKunde("G2"));
    EXPECT_EQ(k2.zeileID, v.zeileID);
    EXPECT_EQ(zeilenKonto(k2.zeileID, bank), lief);
    EXPECT_EQ(bank, verbindung);

    // Posting pays the vendor's invoice and both credits and settles each on its own account.
    TZahlungsZeileDetail d1, d2;
    ASSERT_TRUE(OPLiesID(d1, k.detailID) && OPLiesID(d2, k2.detailID));
    const int32_t g1 = d1.fOP_Header_ID, g2 = d2.fOP_Header_ID;
    TZahlungsZeileDetail dv;
    ASSERT_TRUE(OPLiesID(dv, v.detailID));
    const Currency bankVorher = saldo(bankKto);
    auto p = buchung(laufID);
    EXPECT_EQ(p->Verbuchen(), 1);
    EXPECT_TRUE(p->Fehler().isEmpty()) << p->Fehler().join(u'\n').toStdString();
    EXPECT_EQ(offenerBetrag(dv.fOP_Header_ID), Currency());
    EXPECT_EQ(offenerBetrag(g1), Currency());
    EXPECT_EQ(offenerBetrag(g2), Currency());
    EXPECT_EQ(saldo(bankKto) - bankVorher, C("-1400"));
    EXPECT_EQ(saldo(lief), Currency());
    EXPECT_EQ(saldo(kundeKto), Currency());
    EXPECT_EQ(status(laufID), zsGebucht);

    // A run without the vendor: the customer's own line on its own connection.
    const int32_t ohne = neuerLauf(buchTag(3, 10));
    const auto k3 = hinzufuegen(ohne, gutschriftKunde("G3"));
    ASSERT_NE(k3.detailID, 0);
    EXPECT_EQ(k3.kontoID, kundeKto);
    EXPECT_EQ(zeilenKonto(k3.zeileID, bank), kundeKto);
    EXPECT_EQ(bank, eigene);
}

// With the client's switch the VAT share of a payment goes to the partner's connection of code
// + 10: an invoice of 1,200.00 at 20 % pays 200.00 there (purpose "Mwst zu %TEXT%") and 1,000.00
// on the item's connection; without that connection the whole amount stays on the item's.
TEST_F(ZVBuchenTest, TheVATShareGoesToTheConnectionOfCodePlusTen)
{
    ASSERT_NE(MandantDivEinstellung, nullptr);
    MandantDivEinstellung->SZahlungsverkehrMwstBankPlus10(true);
    // A vendor invoice of 1,200.00 whose expense carries 200.00 VAT, with its open item.
    const auto mwstRechnung = [&](const char* nr) {
        return rohRechnung(nr, buchTag(3, 1), {{{lief, false, "1200", "0"}, {erloes, true, "1000", "200"}}}, "1200",
                           [](TOPHeader& o) { o.fNettotage = 0; });
    };
    const auto zeile = [](int32_t id) {
        auto z = std::make_unique<TZahlungsverkehrZeile>();
        EXPECT_TRUE(OPLiesID(*z, id));
        z->FreeCache();
        return z;
    };

    // Without a connection of code 11 nothing is split.
    const int32_t lauf1 = neuerLauf(buchTag(3, 10));
    const auto ganz = hinzufuegen(lauf1, mwstRechnung("R1"));
    EXPECT_EQ(zeilenDesLaufs(lauf1).size(), 1u);
    EXPECT_EQ(zeile(ganz.zeileID)->LSummeBetragRec()->LBetragPrimaer(), C("-1200"));

    TBaseKonto lk;
    ASSERT_TRUE(OPLiesID(lk, lief));
    const int32_t plus10 = bankverbindung(lk.fLieferant_Adresse_ID, "AT131490022010010999", 11);
    const int32_t lauf2 = neuerLauf(buchTag(3, 10));
    const auto rest = hinzufuegen(lauf2, mwstRechnung("R2"));
    ASSERT_NE(rest.detailID, 0);
    const auto zeilen = zeilenDesLaufs(lauf2);
    ASSERT_EQ(zeilen.size(), 2u);
    const int32_t mwstZeile = zeilen[0] == rest.zeileID ? zeilen[1] : zeilen[0];
    const auto r = zeile(rest.zeileID), m = zeile(mwstZeile);
    EXPECT_EQ(int32_t(r->fAdresse_Bank_ID), verbindung);
    EXPECT_EQ(r->LSummeBetragRec()->LBetragPrimaer(), C("-1000"));
    EXPECT_EQ(ZVLauf::Verwendungszweck(*r), QString());
    EXPECT_EQ(int32_t(m->fAdresse_Bank_ID), plus10);
    EXPECT_EQ(m->LSummeBetragRec()->LBetragPrimaer(), C("-200"));
    EXPECT_EQ(ZVLauf::Verwendungszweck(*m), QStringLiteral("Mwst zu %TEXT%"));
    // Posted, both lines settle the one invoice.
    TZahlungsZeileDetail d;
    ASSERT_TRUE(OPLiesID(d, rest.detailID));
    const Currency bankVorher = saldo(bankKto);
    auto p = buchung(lauf2);
    EXPECT_EQ(p->Verbuchen(), 2);
    EXPECT_TRUE(p->Fehler().isEmpty()) << p->Fehler().join(u'\n').toStdString();
    EXPECT_EQ(offenerBetrag(d.fOP_Header_ID), Currency());
    EXPECT_EQ(saldo(bankKto) - bankVorher, C("-1200"));
    MandantDivEinstellung->SZahlungsverkehrMwstBankPlus10(false);
}

} // namespace

namespace {

class ZVAutomatikTest : public ZVBuchenTest {
protected:
    ZVLauf::TZVAutomatikErgebnis automatisch(int32_t laufID, const std::vector<int32_t>& ids, TDateTime rechnungVor = TDateTime())
    {
        TZahlungsverkehr zv;
        EXPECT_TRUE(OPLiesID(zv, laufID));
        ZVLauf::TZVAutomatikOptionen opt;
        opt.faelligPer = buchTag(3, 31);
        opt.rechnungVor = rechnungVor;
        return ZVLauf::FaelligeOPHinzufuegen(zv, ids, opt);
    }
    // The payment sum of the run's lines (negated, as the list shows it).
    Currency laufSumme(int32_t laufID)
    {
        Currency s;
        for (int32_t z : zeilenDesLaufs(laufID)) {
            TZahlungsverkehrZeile zeile;
            EXPECT_TRUE(OPLiesID(zeile, z));
            zeile.FreeCache();
            s -= zeile.LSummeBetragRec()->LBetragPrimaer();
        }
        return s;
    }
};

TEST_F(ZVAutomatikTest, DueItemsGoInAndCreditsThatOutweighThemDropTheAccount)
{
    // Due by 31 March: valued 1 March, 30 days net.
    const int32_t rechnung1 = rechnung("R1", "1000", buchTag(3, 1));
    const int32_t gut = gutschrift("G1", "300", buchTag(3, 2));
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    auto e = automatisch(laufID, {gut, rechnung1});
    EXPECT_EQ(e.anzahl, 2);
    EXPECT_TRUE(e.ohneBank.isEmpty());
    ASSERT_EQ(zeilenDesLaufs(laufID).size(), 1u);
    EXPECT_EQ(laufSumme(laufID), C("700"));
    EXPECT_EQ(ZVLauf::AutomatikMeldung(e), QStringLiteral("Es wurden 2 OP übernommen."));

    // A credit of 1,200 against an invoice of 1,000: the account's line goes again.
    const int32_t rechnung2 = rechnung("R2", "1000", buchTag(3, 1));
    const int32_t gross = gutschrift("G2", "1200", buchTag(3, 2));
    const int32_t lauf2 = neuerLauf(buchTag(3, 10));
    e = automatisch(lauf2, {rechnung2, gross});
    EXPECT_EQ(e.anzahl, 0);
    EXPECT_TRUE(zeilenDesLaufs(lauf2).empty());
    EXPECT_EQ(offenerBetrag(rechnung2), C("1000"));
}

// An offset customer's invoice reduces the line of its vendor it goes into: taken while the
// vendor is still owed something, else the vendor's line goes with everything in it.
TEST_F(ZVAutomatikTest, AnOffsetCustomersInvoiceCountsAgainstItsVendorsLine)
{
    const int32_t kundenAdresse = alsGegenverrechnungDesKunden();
    TBaseKunde ku;
    kundeVon(kundeKto, ku);
    ku.fAdresse_Bank_ID = bankverbindung(kundenAdresse, "AT026000000001349870");
    gebucht([&] { ku.GetPB()->Update(); });
    // A customer's invoice nr over betrag, valued 1 March and due at once.
    const auto kundenRechnung = [&](const char* nr, const char* betragText) {
        const auto ids = belegBuchen(rechnungArt, nr, buchTag(3, 1), 0, {{kundeKto, erloes, betragText}});
        TKontoBewegung personal;
        EXPECT_TRUE(!ids.empty() && OPLiesID(personal, ids[0].first));
        const int32_t id = op(kundeKto, nr, buchTag(3, 1), [&](TOPHeader& o) {
            o.SValuta(buchTag(3, 1));
            o.fNettotage = 0;
        });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        auto b = betrag(betragText);
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &personal, &b, nullptr, nullptr, nullptr), 0);
        return id;
    };
    struct Fall {
        const char* kunde;
        int anzahl;
        Currency summe;
    };
    int n = 0;
    for (const Fall& fall : {Fall {"30", 2, C("70")}, Fall {"300", 0, Currency()}}) {
        SCOPED_TRACE(fall.kunde);
        const QByteArray r = "R" + QByteArray::number(++n), k = "K" + QByteArray::number(n);
        const int32_t lieferantOP = rechnung(r.constData(), "100", buchTag(3, 1));
        const int32_t kundenOP = kundenRechnung(k.constData(), fall.kunde);
        const int32_t laufID = neuerLauf(buchTag(3, 10));
        const auto e = automatisch(laufID, {lieferantOP, kundenOP});
        EXPECT_EQ(e.anzahl, fall.anzahl);
        EXPECT_EQ(laufSumme(laufID), fall.summe);
        for (const int32_t z : zeilenDesLaufs(laufID)) {
            TZahlungsverkehrZeile zeile;
            ASSERT_TRUE(OPLiesID(zeile, z));
            EXPECT_EQ(int32_t(zeile.fKonto_ID), lief) << "the customer pays through the vendor's line";
        }
        if (fall.anzahl == 0) {
            EXPECT_TRUE(zeilenDesLaufs(laufID).empty());
            EXPECT_EQ(offenerBetrag(lieferantOP), C("100"));
            EXPECT_EQ(offenerBetrag(kundenOP), C(fall.kunde));
        }
    }
}

// Each credit is judged against the line as the items before it left it: the cached total of the
// call follows every payment, also after a credit that no full line takes had the group split
// (by the items per line; credits no invoice covers put the whole group on one line).
TEST_F(ZVAutomatikTest, EachCreditIsJudgedAgainstTheLineTotalTheItemsBeforeItLeft)
{
    struct Fall {
        const char* name;
        int32_t proZeile;
        const char* zweiteGutschrift;
        int anzahl;
        Currency summe;
    };
    int n = 0;
    for (const Fall& fall : {Fall {"second credit fits", 0, "300", 5, C("50")}, Fall {"second credit outweighs", 0, "400", 0, Currency()},
                             Fall {"split, fits", 2, "300", 5, C("50")}, Fall {"split, outweighs", 2, "400", 0, Currency()}}) {
        SCOPED_TRACE(fall.name);
        std::vector<int32_t> ids;
        const auto nr = [&](char art, int i) { return QByteArray(1, art) + QByteArray::number(++n) + '-' + QByteArray::number(i); };
        int i = 0;
        for (const char* b : {"100", "200", "300"})
            ids.push_back(rechnung(nr('R', ++i).constData(), b, buchTag(3, 1)));
        ids.push_back(gutschrift(nr('G', 1).constData(), "250", buchTag(3, 2)));
        ids.push_back(gutschrift(nr('G', 2).constData(), fall.zweiteGutschrift, buchTag(3, 3)));
        const int32_t laufID = neuerLauf(buchTag(3, 10));
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, laufID));
        zv.fAnz_OP_Pro_Zeile = fall.proZeile;
        gebucht([&] { zv.GetPB()->Update(); });
        const auto e = automatisch(laufID, ids);
        EXPECT_EQ(e.anzahl, fall.anzahl);
        EXPECT_EQ(laufSumme(laufID), fall.summe);
        if (fall.anzahl == 0)
            for (const int32_t id : ids)
                EXPECT_NE(offenerBetrag(id), Currency()) << "the dropped lines leave the items open";
    }
}

TEST_F(ZVAutomatikTest, ItemsWithoutKindNotDueOrDatedAtTheLimitStayOut)
{
    const int32_t ohneArt = rechnung("R1", "100", buchTag(3, 1));
    TOPHeader o;
    ASSERT_TRUE(lies(o, ohneArt));
    o.SLI_Zahlart_Nr(zlOhne);
    gebucht([&] { o.GetPB()->Update(); });
    // Net due on 30 April: not due by 31 March.
    const int32_t spaet = rechnung("R2", "200", buchTag(3, 31));
    const int32_t amLimit = rechnung("R3", "300", buchTag(3, 1));
    const int32_t davor = rechnung("R4", "400", buchTag(2, 29));
    const int32_t laufID = neuerLauf(buchTag(3, 10));
    // "Rechnungsdatum vor:" 1 March leaves out the item dated 1 March.
    const auto e = automatisch(laufID, {ohneArt, spaet, amLimit, davor}, buchTag(3, 1));
    EXPECT_EQ(e.anzahl, 1);
    EXPECT_EQ(laufSumme(laufID), C("400"));
    EXPECT_EQ(offenerBetrag(amLimit), C("300"));
}

} // namespace
