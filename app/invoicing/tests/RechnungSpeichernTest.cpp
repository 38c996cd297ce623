// Saving a cash-basis invoice on a real client database: the number of "AUTO" given inside the
// save's transaction, journal and open item posted with it to the cent, a failure in the middle
// that leaves neither a used number nor a part of the posting, numbers unique per range whatever
// the date, and two workstations saving at once without a number given twice.
//
// The concurrency test starts this test program again as the workstations (the tests of
// RechnungPlatz, which do nothing unless the parent's environment names the client's folder).

#include "app/invoicing/FEAOPHeaderB.h"
#include "app/invoicing/RechnungSpeichern.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/tests/EAFixture.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <iostream>
#include <map>
#include <optional>
#include <set>

namespace {

// Amounts are given as text and not as floating-point literals, so "6.0025" is a decimal from the
// start and no binary fraction gets into the expected figures.
Currency rsC(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

// Half away from zero to the cent, computed apart from the program's own rounding.
Currency rsCent(__int128 raw4)
{
    // The integer division below truncates towards zero, so the half cent must carry the sign of
    // the amount. 12.005 is raw 120050: plus 50 gives 120100, which is 12.01. With +50 for
    // negatives too, -12.002 (raw -120020) would come out as -11.99 and not -12.00.
    const __int128 halb = raw4 < 0 ? -50 : 50;
    // Dividing by 100 drops the third and fourth decimals and multiplying by 100 restores the
    // four-decimal scale. The value is narrowed to 64 bits after that, so the intermediate product
    // keeps its full width up to here.
    return Currency::FromRaw(int64_t((raw4 + halb) / 100 * 100));
}


// One invoice line as a test states it. The amounts stay text until rsBeleg or the expectation
// converts them, so both start from the same digits; satz is a percentage, "20" for 20 %.
struct RsZeile {
    int32_t konto;
    const char* preis; // unit net price
    const char* menge;
    const char* satz;
};

// A new "AUTO" invoice of 5 March 2024 on the customer, as the editor fills it.
void rsBeleg(TEAOPHeaderEx& doc, int32_t kunde, int32_t art, const std::vector<RsZeile>& zeilen, const QString& nummer = QStringLiteral("AUTO"))
{
    doc.New();
    // r refers to the record inside doc, so the assignments below change the caller's document
    // directly.
    TEAOPHeader& r = doc.GetRec();
    r.SArt_Nr(faRechnung);
    r.SKontoart_Nr(kaKundenkonto);
    r.fKonto_ID = kunde;
    r.fBelegart_ID = art;
    r.SNummer(nummer);
    r.SDatum(TDateTime::EncodeDate(2024, 3, 5));
    // The date went straight into the record, past the document, so the document has to be told.
    // Tests that change the date later make the same two calls in the same order.
    doc.BelegdatumChanged();
    r.fNettoTage = 30;
    for (const RsZeile& z : zeilen) {
        TEAOPBewegungEx& b = doc.AddBewegung();
        b.New();
        b.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
        b.GetRec().fPosIndex = doc.NextPosIndex(0);
        b.GetRec().fHauptkonto_ID = z.konto;
        // The price is per one unit, which is why the expected net is simply price times quantity
        // with no further divisor.
        b.GetRec().fPreisPro = Currency(1);
        b.GetRec().fMenge = rsC(z.menge);
        b.GetRec().SBelegdatum(r.LDatum());
        // Rate and net price go through the line's own setters, unlike the plain fields above, and
        // come after the quantity and the price unit are in place.
        b.SetMwstProzent(rsC(z.satz));
        b.SetNetto_Einzelpreis(rsC(z.preis));
    }
    // Position numbers and the VAT rounding difference are settled once, after the last line has
    // been added, so that both calls see the complete document.
    doc.ReNummerieren();
    doc.UpdateMwstRundungsdiff();
}

// Adds to the base fixture a second revenue account for the 10 % lines and a switch that makes a
// posting fail halfway. The switch works through the cost-accounting hook, which the posting calls
// while the save is under way.
class RechnungSpeichern : public EAFixture {
protected:
    void SetUp() override
    {
        EAFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the account below would be created on a database that was not set up.
        if (HasFatalFailure())
            return;
        erloes10 = konto("4010", saAufwand);
        // The hook captures this and reads the flag at each call, so a test can let one save fail
        // and the next succeed without installing the hook again. With the flag off it books
        // nothing.
        ExtRemoteKoreBuchung3Ext = [this](TBaseKontoBewegung*, TBaseKostenstelle*, TBaseKostentraeger*, TBaseKostenart*, TBaseProfitcenter*,
                                          TBaseKoreZusatzfeld1*, TBaseKoreZusatzfeld2*, TBaseKostenstelle*, bool, bool, Extended, TDateTime) {
            if (fehlerBeiKore)
                throw EValidationViolation(QStringLiteral("Kostenrechnung gescheitert"));
        };
    }
    void TearDown() override
    {
        // The hook is global and points into this fixture, so it is cleared before the fixture
        // goes away; otherwise a later posting would call into a destroyed object.
        ExtRemoteKoreBuchung3Ext = nullptr;
        EAFixture::TearDown();
    }
    // Tells which number "AUTO" would get next without using it up: a save made after the call
    // receives exactly this number. The probe carries the same kind, account type, document type
    // and date that rsBeleg sets, so both ask for the same range.
    static QString naechsteNummer(int32_t art)
    {
        TEAOPHeader probe;
        probe.Init();
        probe.SArt_Nr(faRechnung);
        probe.SKontoart_Nr(kaKundenkonto);
        probe.fBelegart_ID = art;
        probe.SNummer(QStringLiteral("AUTO"));
        probe.SDatum(TDateTime::EncodeDate(2024, 3, 5));
        return GetNextOPNummer(probe, false);
    }

    int32_t erloes10 = 0;
    // Read by the hook during the posting. It stays set until the test resets it.
    bool fehlerBeiKore = false;
};

// Compares three stored results with figures worked out from the lines alone: the invoice header,
// the journal movements on customer and revenue accounts, and the open item. The gross is 12.04 +
// 2.41 + 10.05 + 1.01 = 25.51.
TEST_F(RechnungSpeichern, AnAutoInvoiceGetsItsNumberAndPostsNetVatPerRateAndGrossToTheCent)
{
    // Line nets at half cents (2 × 6.0025 = 12.005 and 0.025) and the 10 % VAT at a half cent
    // (3 × 3.35 = 10.05, VAT 1.005).
    const std::vector<RsZeile> zeilen = {{erloes, "6.0025", "2", "20"}, {erloes10, "3.35", "3", "10"}, {erloes, "0.0250", "1", "20"}};
    // The expectation from the lines alone: each line's net to the cent, the VAT of each rate on
    // its total net, halves away from zero.
    std::map<Currency, Currency> netto, mwst;
    // Both raw values carry the scale, so their product is divided by it once: 60025 × 20000 /
    // 10000 = 120050, rounded to 12.01. With 0.03 from the third line the 20 % net is 12.04. Each
    // line is rounded before it is added; the unrounded sum 12.03 would be a cent short.
    for (const RsZeile& z : zeilen)
        netto[rsC(z.satz)] += rsCent(__int128(rsC(z.preis).Raw()) * rsC(z.menge).Raw() / Currency::Scale);
    Currency brutto;
    for (const auto& [satz, n] : netto) {
        // The further division by 100 turns the percentage into a factor: 100500 × 100000 / 10000
        // / 100 = 10050, which is 1.005 and rounds to 1.01. VAT is taken on the total net of a
        // rate, not line by line.
        mwst[satz] = rsCent(__int128(n.Raw()) * satz.Raw() / Currency::Scale / 100);
        brutto += n + mwst[satz];
    }
    // These three check the expectation itself, so that an error in the test's own arithmetic is
    // not mistaken for one in the posting.
    ASSERT_EQ(netto[rsC("20")], rsC("12.04")) << "12.005 rounds up, 0.025 to 0.03";
    ASSERT_EQ(mwst[rsC("10")], rsC("1.01")) << "10.05 × 10 % = 1.005";
    ASSERT_EQ(mwst[rsC("20")], rsC("2.41")) << "12.04 × 20 % = 2.408";

    // Has to be asked before the save, since afterwards the range has moved on.
    const QString erwartet = naechsteNummer(rechnungArt);
    TEAOPHeaderEx doc;
    rsBeleg(doc, kundeKto, rechnungArt, zeilen);
    EXPECT_TRUE(Faktura::Pruefen(doc, true).isEmpty()) << Faktura::Pruefen(doc, true).join(u'\n').toStdString();
    Faktura::Speichern(doc);
    EXPECT_EQ(doc.GetRec().LNummer(), erwartet);
    EXPECT_NE(naechsteNummer(rechnungArt), erwartet) << "the number is used up";

    // Read into a fresh record by its ID, so the checks below see what the database holds and not
    // what is left in doc.
    TEAOPHeader gespeichert;
    ASSERT_TRUE(OPLiesID(gespeichert, doc.GetRec().fID));
    EXPECT_EQ(gespeichert.LNummer(), erwartet);
    EXPECT_EQ(Currency(gespeichert.fSummeRechnung), brutto);
    const int32_t jh = gespeichert.fJouHead_ID;
    ASSERT_NE(jh, 0) << "the journal entry is posted with the save";
    // The customer's side must be a single debit movement whose net and VAT together make the
    // gross; the revenue accounts below carry the credit side.
    const auto pers = alle<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { return b.fJouHead_ID == jh && b.fKonto_ID == kundeKto; });
    ASSERT_EQ(pers.size(), 1u);
    EXPECT_TRUE(pers[0]->fSollbuchung);
    EXPECT_EQ(Currency(pers[0]->fNetto_KB) + Currency(pers[0]->fMwst_KB), brutto);
    std::map<Currency, Currency> nettoGebucht, mwstGebucht;
    // Summed per VAT rate, so it does not matter whether the two 20 % lines are posted as one
    // movement or two. Comparing whole maps afterwards also catches a rate that is missing or one
    // too many.
    for (int32_t k : {erloes, erloes10})
        for (const auto& b : alle<TBaseKontoBewegung>([&](TBaseKontoBewegung& m) { return m.fJouHead_ID == jh && m.fKonto_ID == k; })) {
            EXPECT_FALSE(b->fSollbuchung);
            nettoGebucht[Currency(b->fMwst_Prozent)] += Currency(b->fNetto_KB);
            mwstGebucht[Currency(b->fMwst_Prozent)] += Currency(b->fMwst_KB);
        }
    EXPECT_EQ(nettoGebucht, netto);
    EXPECT_EQ(mwstGebucht, mwst);
    const auto ops = alle<TBaseOPHeader>([&](TBaseOPHeader& o) { return o.fKonto_ID == kundeKto; });
    ASSERT_EQ(ops.size(), 1u) << "the open item is posted with the save";
    // The link is checked from the invoice's side too: the item found by customer must be the one
    // the invoice refers to.
    EXPECT_EQ(int32_t(ops[0]->fID), int32_t(gespeichert.fOPHeader_ID));
    const auto opb = alle<TBaseOPBewegung>([&](TBaseOPBewegung& b) { return b.fOPHeader_ID == ops[0]->fID; });
    ASSERT_EQ(opb.size(), 1u);
    EXPECT_EQ(Currency(opb[0]->fBetrag), brutto);
}

// Lets the cost accounting throw inside the save, then checks both sides of the undo, the database
// and the document in memory, and finally saves the same document again.
TEST_F(RechnungSpeichern, AFailureInThePostingLeavesNoNumberUsedAndNoPartOfThePosting)
{
    const QString erwartet = naechsteNummer(rechnungArt);
    // Counted before the attempt, so the comparisons below do not depend on what the fixture has
    // already stored.
    const int koepfe = anzahl<TBaseEAOPHeader>(), zeilen = anzahl<TBaseEAOPBewegung>(), journale = anzahl<TBaseJournalHeader>(),
              bewegungen = anzahl<TBaseKontoBewegung>(), ops = anzahl<TBaseOPHeader>();
    TEAOPHeaderEx doc;
    rsBeleg(doc, kundeKto, rechnungArt, {{erloes, "100.00", "1", "20"}, {erloes10, "20.00", "1", "10"}});
    fehlerBeiKore = true;
    EXPECT_THROW(Faktura::Speichern(doc), EValidationViolation);
    EXPECT_EQ(TransactionCount(), 0) << "the save aborted its own transaction";
    // Aborting the transaction undoes the database but not an object in memory, so number and mode
    // are checked separately. The retry below needs both, as it saves this same object as a new
    // "AUTO" invoice.
    EXPECT_EQ(doc.GetRec().LNummer(), QStringLiteral("AUTO")) << "the document is as the user left it";
    EXPECT_EQ(doc.GetMode(), int(remNew));
    EXPECT_EQ(naechsteNummer(rechnungArt), erwartet) << "no number used up";
    EXPECT_EQ(anzahl<TBaseEAOPHeader>(), koepfe);
    EXPECT_EQ(anzahl<TBaseEAOPBewegung>(), zeilen);
    EXPECT_EQ(anzahl<TBaseJournalHeader>(), journale);
    EXPECT_EQ(anzahl<TBaseKontoBewegung>(), bewegungen);
    EXPECT_EQ(anzahl<TBaseOPHeader>(), ops);

    // Saved again once the cause is gone, it takes the very number: no gap.
    fehlerBeiKore = false;
    Faktura::Speichern(doc);
    EXPECT_EQ(doc.GetRec().LNummer(), erwartet);
    EXPECT_EQ(anzahl<TBaseEAOPHeader>(), koepfe + 1);
    // Two more rows for the two lines of this one invoice; rows left over from the failed attempt
    // would show here as a higher count.
    EXPECT_EQ(anzahl<TBaseEAOPBewegung>(), zeilen + 2);
    EXPECT_EQ(anzahl<TBaseJournalHeader>(), journale + 1);
    EXPECT_EQ(anzahl<TBaseOPHeader>(), ops + 1);
}

TEST_F(RechnungSpeichern, ANumberIsUniqueInItsRangeWhateverTheDate)
{
    TEAOPHeaderEx erste;
    rsBeleg(erste, kundeKto, rechnungArt, {{erloes, "10.00", "1", "20"}}, QStringLiteral("R-100"));
    Faktura::Speichern(erste);
    struct Fall {
        const char* name;
        QString nummer;
        TDateTime datum;
        bool doppelt;
    };
    // The loop runs the checks without saving, so R-100 of 5 March remains the one stored invoice
    // and the cases do not influence each other.
    const Fall faelle[] = {
        {"same number, same day", QStringLiteral("R-100"), TDateTime::EncodeDate(2024, 3, 5), true},
        {"same number, another day", QStringLiteral("R-100"), TDateTime::EncodeDate(2024, 4, 9), true},
        {"another number", QStringLiteral("R-101"), TDateTime::EncodeDate(2024, 3, 5), false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TEAOPHeaderEx doc;
        rsBeleg(doc, kundeKto, rechnungArt, {{erloes, "5.00", "1", "20"}}, f.nummer);
        // rsBeleg has already set 5 March, so the date of the case replaces it here.
        doc.GetRec().SDatum(f.datum);
        doc.BelegdatumChanged();
        const QStringList fehler = Faktura::Pruefen(doc, true);
        if (f.doppelt) {
            // Fatal, because the next line reads the first entry of the list.
            ASSERT_EQ(fehler.size(), 1) << fehler.join(u'\n').toStdString();
            // The date in the message is that of the stored invoice: it reads 05.03.2024 even in
            // the case where the new document is dated 9 April.
            EXPECT_TRUE(fehler[0].startsWith(QStringLiteral("Dieser OP (R-100 05.03.2024) existiert bereits für Ktonr: 20001!"))) << fehler[0].toStdString();
        } else {
            EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
        }
    }
    // The stored document itself is no duplicate of itself.
    EXPECT_TRUE(Faktura::DoppelteNummer(erste).isEmpty());
}

TEST_F(RechnungSpeichern, TheChecksCollectWhatIsMissing)
{
    TEAOPHeaderEx doc;
    // Customer and document type are 0 and the number is a null string, one gap for each of the
    // three messages expected below.
    rsBeleg(doc, 0, 0, {{erloes, "5.00", "1", "20"}}, QString());
    const QStringList fehler = Faktura::Pruefen(doc, true);
    // The whole list is compared, so the order counts as well: customer, number, document type.
    EXPECT_EQ(fehler, (QStringList {QStringLiteral("Es muss ein bestehender Kunde oder \"Neuen Kunden Anlegen\" ausgewählt werden!"),
                                    QStringLiteral("Es muss eine Rechnungsnummer angegeben werden!"),
                                    QStringLiteral("Es muss eine Belegart ausgewählt werden!")}));
    doc.GetRec().SDatum(TDateTime::EncodeDate(2031, 1, 1));
    doc.BelegdatumChanged();
    EXPECT_TRUE(Faktura::Pruefen(doc, true).contains(QStringLiteral("Das Belegdatum muss innerhalb eines Buchungsjahres liegen!")));
    // The same document with the same date becomes a template, so the kind alone decides whether
    // the message about the fiscal year appears.
    doc.GetRec().SArt_Nr(faVorlage);
    EXPECT_FALSE(Faktura::Pruefen(doc, true).contains(QStringLiteral("Das Belegdatum muss innerhalb eines Buchungsjahres liegen!")))
        << "templates are not dated in a fiscal year";
}

TEST_F(RechnungSpeichern, TemplatesAndOffersAreSavedWithoutAPosting)
{
    for (const TFakturierungArt art : {faVorlage, faAngebot}) {
        SCOPED_TRACE(int(art));
        TEAOPHeaderEx doc;
        rsBeleg(doc, kundeKto, rechnungArt, {{erloes, "10.00", "1", "20"}});
        // rsBeleg builds an invoice, so the kind is changed afterwards. The number is still "AUTO"
        // at this point and is assigned by the save.
        doc.GetRec().SArt_Nr(art);
        Faktura::Speichern(doc);
        TEAOPHeader gespeichert;
        ASSERT_TRUE(OPLiesID(gespeichert, doc.GetRec().fID));
        EXPECT_NE(gespeichert.LNummer(), QStringLiteral("AUTO")) << "numbered in its own counter";
        EXPECT_EQ(int32_t(gespeichert.fJouHead_ID), 0);
        EXPECT_EQ(int32_t(gespeichert.fOPHeader_ID), 0);
    }
    // Checked after the loop, so these zeros cover the template and the offer together.
    EXPECT_EQ(anzahl<TBaseJournalHeader>(), 0);
    EXPECT_EQ(anzahl<TBaseOPHeader>(), 0);
}

TEST_F(RechnungSpeichern, DeletingTakesThePostingAlongUnlessTheInvoiceWasSentOut)
{
    TEAOPHeaderEx doc;
    rsBeleg(doc, kundeKto, rechnungArt, {{erloes, "10.00", "1", "20"}, {erloes10, "5.00", "2", "10"}});
    Faktura::Speichern(doc);
    // The ID is kept apart from the document, because the records are loaded, changed and deleted
    // by it from here on.
    const int32_t id = doc.GetRec().fID;
    ASSERT_EQ(anzahl<TBaseJournalHeader>(), 1);

    // Printed or mailed, it stays as the customer got it: only a credit note corrects it.
    {
        TEAOPHeader h;
        ASSERT_TRUE(OPLiesID(h, id));
        h.SAusgabestatus_Nr(vbasEmail);
        gebucht([&] { h.GetPB()->Update(); });
    }
    EXPECT_THROW(RechnungLoeschen(id), EValidationViolation);
    // The refusal has to come before anything is removed: invoice and journal entry are both still
    // there.
    EXPECT_EQ(anzahl<TBaseEAOPHeader>(), 1);
    EXPECT_EQ(anzahl<TBaseJournalHeader>(), 1);
    {
        TEAOPHeader h;
        ASSERT_TRUE(OPLiesID(h, id));
        // Nothing but the output status is set back, so the second attempt differs from the
        // refused one in this alone.
        h.SAusgabestatus_Nr(vbasNichtAusgegeben);
        gebucht([&] { h.GetPB()->Update(); });
    }
    RechnungLoeschen(id);
    EXPECT_EQ(anzahl<TBaseEAOPHeader>(), 0);
    EXPECT_EQ(anzahl<TBaseEAOPBewegung>(), 0);
    EXPECT_EQ(anzahl<TBaseJournalHeader>(), 0) << "the voucher goes with it";
    EXPECT_EQ(anzahl<TBaseKontoBewegung>(), 0);
    EXPECT_EQ(anzahl<TBaseOPHeader>(), 0) << "and its open item";
    EXPECT_EQ(anzahl<TBaseOPBewegung>(), 0);
    EXPECT_THROW(RechnungLoeschen(id), EValidationViolation) << "already deleted";
}

// ---------------------------------------------------------------- two workstations at once

struct RsAuftrag {
    QString ordner;
    int32_t eur = 0, kunde = 0, art = 0, erloes = 0;
    int anzahl = 0;
    // Hands the job to a child process; ausUmgebung is the reverse. The five numbers are passed by
    // position, so a change of their order must be made in both.
    QProcessEnvironment alsUmgebung() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // GoogleTest would apply inherited sharding to the child as well. With four shards and
        // index 2, the single test selected there belongs to shard 0, so the child would run
        // nothing and still exit with 0.
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        env.insert(QStringLiteral("QK_RS_ORDNER"), ordner);
        env.insert(QStringLiteral("QK_RS_DATEN"), QStringLiteral("%1,%2,%3,%4,%5").arg(eur).arg(kunde).arg(art).arg(erloes).arg(anzahl));
        return env;
    }
    // An unset or empty folder variable means an ordinary run of the test program and gives no
    // job; RechnungPlatz then skips itself.
    static std::optional<RsAuftrag> ausUmgebung()
    {
        const QString ordner = qEnvironmentVariable("QK_RS_ORDNER");
        if (ordner.isEmpty())
            return std::nullopt;
        // value() yields an empty string for a missing position, so a list that is too short
        // leaves zeros and does not read past its end.
        const QStringList w = qEnvironmentVariable("QK_RS_DATEN").split(QLatin1Char(','));
        RsAuftrag a;
        a.ordner = ordner;
        a.eur = w.value(0).toInt();
        a.kunde = w.value(1).toInt();
        a.art = w.value(2).toInt();
        a.erloes = w.value(3).toInt();
        a.anzahl = w.value(4).toInt();
        return a;
    }
};

TEST_F(RechnungSpeichern, TwoWorkstationsSavingAtOnceNeverGetTheSameNumber)
{
    constexpr int kPlaetze = 2, kRechnungen = 40;
    // Taken before the workstations start, as the expected range is counted on from this number.
    const QString erste = naechsteNummer(rechnungArt);
    RsAuftrag a;
    a.ordner = db.folder();
    a.eur = eur;
    a.kunde = kundeKto;
    a.art = rechnungArt;
    a.erloes = erloes;
    a.anzahl = kRechnungen;
    // The parent's own handles must not hold the files the workstations write.
    AbortAnyTransaction();
    // If an assertion below leaves the test early, destroying the QProcess objects kills the
    // children that are still running.
    std::vector<std::unique_ptr<QProcess>> plaetze;
    for (int i = 0; i < kPlaetze; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(a.alsUmgebung());
        // Standard error goes straight through to this test's output, while standard output is
        // kept back to be searched for the count of saved invoices.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The link is resolved to the path of the running program, and the filter limits the child
        // to the workstation test, so it does not start workstations of its own.
        p->start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), {QStringLiteral("--gtest_filter=RechnungPlatz.*")});
        ASSERT_TRUE(p->waitForStarted(30000));
        plaetze.push_back(std::move(p));
    }
    // Waiting is a loop of its own: done in the loop above, the second workstation would start
    // after the first had finished and the two would not compete.
    for (auto& p : plaetze) {
        ASSERT_TRUE(p->waitForFinished(10 * 60 * 1000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        const QByteArray ausgabe = p->readAllStandardOutput();
        EXPECT_EQ(p->exitCode(), 0) << ausgabe.toStdString();
        // An exit code of 0 is not enough, since a skipped test gives it too. The text has to
        // match kRechnungen, so both change together.
        EXPECT_TRUE(ausgabe.contains("saved 40")) << ausgabe.toStdString();
    }
    // Every number once, none left out: the range from the first number on, without a gap.
    std::set<QString> nummern;
    int koepfe = 0;
    for (const auto& h : alle<TBaseEAOPHeader>([](TBaseEAOPHeader&) { return true; })) {
        ++koepfe;
        // insert() reports false when the number is already in the set, which names the duplicate
        // at once.
        EXPECT_TRUE(nummern.insert(h->LNummer()).second) << "given twice: " << h->LNummer().toStdString();
        EXPECT_NE(int32_t(h->fJouHead_ID), 0) << h->LNummer().toStdString();
        EXPECT_NE(int32_t(h->fOPHeader_ID), 0) << h->LNummer().toStdString();
    }
    EXPECT_EQ(koepfe, kPlaetze * kRechnungen);
    // The 80 consecutive numbers from the first one on. Equal sets prove that there is neither a
    // gap nor a number from outside the range.
    std::set<QString> erwartet;
    QString n = erste;
    for (int i = 0; i < kPlaetze * kRechnungen; ++i, n = IncStr(n, 1))
        erwartet.insert(n);
    EXPECT_EQ(nummern, erwartet);
    EXPECT_EQ(anzahl<TBaseJournalHeader>(), kPlaetze * kRechnungen);
}

// A workstation: opens the parent's client and saves its invoices one after the other.
class RechnungPlatz : public SaldoFixture {
protected:
    void SetUp() override
    {
        auftrag = RsAuftrag::ausUmgebung();
        // Skipping in SetUp keeps the test body from running, so Save can use the job without
        // checking that there is one.
        if (!auftrag)
            GTEST_SKIP() << "started only by the two-workstation test";
        arbeitsplatzOeffnen(auftrag->ordner, auftrag->eur);
        CreateMandantEinstellungen();
        // The cost accounting is not what the workstations try; it books nothing here.
        ExtRemoteKoreBuchung3Ext = [](TBaseKontoBewegung*, TBaseKostenstelle*, TBaseKostentraeger*, TBaseKostenart*, TBaseProfitcenter*,
                                      TBaseKoreZusatzfeld1*, TBaseKoreZusatzfeld2*, TBaseKostenstelle*, bool, bool, Extended, TDateTime) { };
    }
    void TearDown() override
    {
        ExtRemoteKoreBuchung3Ext = nullptr;
        // TearDown runs after a skip too, and in that case the client settings were not created.
        if (auftrag)
            FreeMandantEinstellungen();
        SaldoFixture::TearDown();
    }
    std::optional<RsAuftrag> auftrag;
};

TEST_F(RechnungPlatz, Save)
{
    int gespeichert = 0;
    for (int i = 0; i < auftrag->anzahl; ++i) {
        TEAOPHeaderEx doc;
        rsBeleg(doc, auftrag->kunde, auftrag->art, {{auftrag->erloes, "10.00", "1", "20"}});
        // Fatal, so a failed save ends the loop before the line with the count is printed, and the
        // parent sees both the missing text and the exit code.
        ASSERT_NO_THROW(Faktura::Speichern(doc)) << i;
        ++gespeichert;
    }
    std::cout << "saved " << gespeichert << std::endl;
}

} // namespace
