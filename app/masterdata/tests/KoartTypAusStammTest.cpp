// The cost-type kind from master data, opened from the main menu with keys: the fiscal year's
// dates are proposed; the cost-accounting movements of the range take the fixed/variable kind of
// their cost type, with a document type only those booked from entries of exactly that type.

#include "StammFenster.h"

#include "app/masterdata/FKoartTypAusStamm.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "tests/MandantTestDb.h"

namespace {

using stammtest::StammFenster;

// Sets up a fiscal year 2024, a variable and a fixed cost type and two document types. A test
// stores movements with kore, gives them a kind that differs from their cost type's, runs the
// dialog through starten and reads each kind back with typVon. A changed kind thus shows that the
// run took the movement, an unchanged one that it passed it by.
class KoartTypAusStammFenster : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        jahr.SVon_Datum(tag(2024, 1, 1));
        jahr.SBis_Datum(tag(2024, 12, 31));
        // The dialog takes its proposed dates from this global, so it must be set before starten.
        // It points into the fixture and is cleared again in TearDown.
        AktBuchungsJahr = &jahr;
        variabel = kostenart("5000", kaVariabel);
        fix = kostenart("6000", kaFix);
        rechnung = belegart(1, "AR");
        kasse = belegart(2, "KA");
    }
    void TearDown() override
    {
        AktBuchungsJahr = nullptr;
        StammFenster::TearDown();
    }
    static TDateTime tag(int j, int m, int t) { return TDateTime::EncodeDate(j, m, t); }
    static int32_t kostenart(const char* code, TKoarttyp art)
    {
        return qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& k) {
                   k.SCode(QString::fromLatin1(code));
                   k.SArt_Nr(art);
               })->fID;
    }
    static int32_t belegart(int code, const char* kurz)
    {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                   b.fCode = code;
                   b.SBezeichnung(QString::fromLatin1(kurz));
               })->fID;
    }
    // A cost-accounting movement of the cost type (0: none) with the kind it has now, booked from
    // an entry of that document type (0: entered without an account movement).
    static int32_t kore(TDateTime d, int32_t koart, TKoarttyp jetzt, int32_t art)
    {
        // Counts on across all the tests of the program run, so that each voucher gets a number of
        // its own.
        static int laufend = 0;
        const QString nr = QStringLiteral("K%1").arg(++laufend);
        const int32_t kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                                 h.SBelegnummer_Alt(nr);
                                 h.SBelegdatum(d);
                                 h.fBelegart_ID = art;
                             })->fID;
        // With document type 0 no account movement is stored and the link below stays 0. The
        // header exists all the same, but without a type.
        const int32_t bew = art == 0 ? 0 : qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) {
                                               b.fJouHead_ID = kopf;
                                               b.SBelegnummer_Alt(nr);
                                               b.SBelegdatum(d);
                                           })->fID;
        return qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
                   k.fJouHead_ID = kopf;
                   k.fKontoBew_ID = bew;
                   k.SBelegdatum(d);
                   k.SDatum(d);
                   k.SBelegnummer(nr);
                   k.fKostenart_ID = koart;
                   // Stored as given, whatever the cost type says, so a test can start from a kind
                   // that is out of date.
                   k.SKoartTyp_Nr(jetzt);
               })->fID;
    }
    // Reads the stored record afresh. The status is checked because an unread record would return
    // a kind that says nothing.
    static TKoarttyp typVon(int32_t id)
    {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyID(id);
        k.GetPB()->Curr();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.LKoartTyp_Nr();
    }
    // The dialog from the menu, worked by driver and started with F12.
    void starten(const std::function<void(TfmKoartTypAusStamm*)>& driver)
    {
        ui.services.ExpectModal(QStringLiteral("fmKoartTypAusStamm"), [&](TFormBase* f) {
            auto* d = static_cast<TfmKoartTypAusStamm*>(f);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Kostenarten Typ (Fix/Variabel) aus Stamm"));
            EXPECT_EQ(d->nbOk->text(), QStringLiteral("Start"));
            driver(d);
            Ok();
        });
        FMainFibuModulBefehle().value(QStringLiteral("miKoretypausStamm"))(main);
        QApplication::processEvents();
    }

    TBuchungsjahr jahr;
    int32_t variabel = 0, fix = 0, rechnung = 0, kasse = 0;
};

TEST_F(KoartTypAusStammFenster, MovementsOfTheRangeTakeTheirCostTypesKind)
{
    // The first and last day of the year, to show that both bounds belong to the range. The next
    // two lie one day outside it on either side.
    const int32_t ersterTag = kore(tag(2024, 1, 1), variabel, kaFix, rechnung);
    const int32_t letzterTag = kore(tag(2024, 12, 31), fix, kaVariabel, kasse);
    const int32_t vorher = kore(tag(2023, 12, 31), variabel, kaFix, rechnung);
    const int32_t nachher = kore(tag(2025, 1, 1), variabel, kaFix, rechnung);
    // Without a cost type there is no kind to look up, so the movement must keep what it has.
    const int32_t ohneKoart = kore(tag(2024, 6, 1), 0, kaVariabel, rechnung);
    starten([&](TfmKoartTypAusStamm* d) {
        EXPECT_EQ(d->edVonDatum->text(), QStringLiteral("01.01.2024")) << "the fiscal year is proposed";
        EXPECT_EQ(d->edBisDatum->text(), QStringLiteral("31.12.2024"));
        // The proposed dates are left as they are. Only the focus is set before OK.
        Fokus(d->edVonDatum);
    });
    // The kinds expected after the first run: the two on the edges have switched, the other three
    // still hold what they were stored with.
    const struct {
        int32_t id;
        TKoarttyp typ;
        const char* warum;
    } faelle[] = {
        {ersterTag, kaVariabel, "the first day takes its cost type's kind"},
        {letzterTag, kaFix, "the last day"},
        {vorher, kaFix, "before the range"},
        {nachher, kaFix, "after the range"},
        {ohneKoart, kaVariabel, "no cost type, nothing to take"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(typVon(f.id), f.typ) << f.warum;

    // the end date emptied: every later movement too
    starten([&](TfmKoartTypAusStamm* d) {
        // An empty end date means no upper limit. The movement of 1 January 2025, passed over in
        // the first run, is now taken, while the from-date still keeps out 31 December 2023.
        FeldTippe(d->edBisDatum, QString());
        // The emptied field may still show the placeholders and dots of its input mask, so these
        // are removed before comparing.
        EXPECT_EQ(d->edBisDatum->text().remove(u'_').remove(u'.'), QString());
    });
    EXPECT_EQ(typVon(nachher), kaVariabel);
    EXPECT_EQ(typVon(vorher), kaFix);
}

TEST_F(KoartTypAusStammFenster, ADocumentTypeChangesOnlyMovementsBookedFromItsEntries)
{
    // All three have the same cost type and the same outdated kind and lie within the year, so
    // only the entry they were booked from can make a difference.
    const int32_t ausRechnung = kore(tag(2024, 3, 1), variabel, kaFix, rechnung);
    const int32_t ausKasse = kore(tag(2024, 3, 2), variabel, kaFix, kasse);
    const int32_t direkt = kore(tag(2024, 3, 3), variabel, kaFix, 0);
    starten([&](TfmKoartTypAusStamm* d) {
        // The dates stay as proposed. The small letters are resolved to the stored short name AR.
        FeldTippe(d->edBelegart, QStringLiteral("ar"));
        EXPECT_EQ(d->edBelegart->text(), QStringLiteral("AR"));
    });
    EXPECT_EQ(typVon(ausRechnung), kaVariabel);
    EXPECT_EQ(typVon(ausKasse), kaFix) << "another document type";
    // With a document type chosen, a movement without an account movement has no entry to match
    // and is left alone. An empty type would have let it through.
    EXPECT_EQ(typVon(direkt), kaFix) << "entered without an account movement";
}

} // namespace
