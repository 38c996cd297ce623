/*
 * Fills a client database in SetUp and gives each voucher a short name, so that a search result
 * can be compared as a list such as V1, V2. Accounts and document types go in first, then the
 * vouchers, whose ids are noted in two maps; open items and the cost centre movement look postings
 * up there and so have to come last. Tests set criteria on a list, run it, and have its header ids
 * turned back into names in list order. A separate scope object switches global state, such as the
 * default locale and the current user, for tests that store filters in the database.
 */
#pragma once
// A client with four vouchers for the journal search: two document types (AR numbered as
// numbers, ER as text), six accounts, a user, one processed voucher with a barcode and a VAT id,
// and two headers no search may find (another journal kind, no lines).

#include "app/program/Programm.h"
#include "app/booking/JournalSuche.h"
#include "app/booking/JournalSucheFilterDB.h"

#include "base/forms/ProfileMgr.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/tests/SaldoFixture.h"
#include "datamodel/services/FilterProfiles.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>


// One posting. The account must be one of the numbers SetUp inserts, because its id is looked up
// with at(), which throws for others. Credit amounts carry their own minus sign; nothing here
// negates them.
struct JsBew {
    const char* konto;
    const char* netto;
    const char* mwst = "0";
    const char* uid = "";
};

// One journal line with a debit side, a credit side or both; a side left as nullopt gets no
// posting.
struct JsZeile {
    const char* text;
    std::optional<JsBew> soll;
    std::optional<JsBew> haben;
};

class JournalSucheFixture : public SaldoFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp leaves only that function, so without the check
        // below the inserts would go on after a failed setup.
        SaldoFixture::SetUp();
        if (HasFatalFailure())
            return;
        ar = belegart(1, "AR", true);
        er = belegart(2, "ER", false);
        for (const char* nr : {"1200", "1210", "2800", "3000", "4000", "5000"})
            konten[nr] = qktest::MandantTestDb::Insert<TBaseKonto>([&](TBaseKonto& k) {
                             k.SKtonr(QString::fromLatin1(nr));
                             // Revenue is a G/L account; the others are personal accounts.
                             k.SKontoart_Nr(QByteArray(nr) == "4000" ? kaSachkonto : kaKundenkonto);
                         })->fID;
        // Vouchers refer to this user by fSBenutzer_ID, 42, and not by the record's own id. The
        // same 42 is the current user in JournalSucheFilterDBUmgebung.
        benutzer = qktest::MandantTestDb::Insert<TBaseMBenutzer>([](TBaseMBenutzer& b) { b.fSBenutzer_ID = 42; });
        // V1 and V3 both have number 9, but under AR and ER, so the cases can tell numeric from
        // text comparison. Net 100 in V1 and V2 separates them only by V2's VAT of 20.
        beleg("V1", ar, 2024, 1, 10, "9", false, 0, "", {{"Miete Jänner", JsBew {"1200", "100"}, JsBew {"4000", "-100"}}});
        beleg("V2", ar, 2024, 2, 5, "10", false, benutzer->fSBenutzer_ID, "",
              {{"Bank", JsBew {"2800", "100", "20"}, JsBew {"4000", "-100", "-20"}}});
        beleg("V3", er, 2024, 3, 1, "9", true, 0, "ab12",
              {{"Einkauf", JsBew {"1210", "50"}, JsBew {"3000", "-50", "0", "ATU12345678"}}});
        // V4 is the only voucher in 2023 and the only one without a debit side; it shows what a
        // search does with a year change and a missing main movement.
        beleg("V4", er, 2023, 12, 31, "B7", false, 0, "", {{"Umbuchung", std::nullopt, JsBew {"2800", "-200"}}});
        // Never found: another journal kind, and a header without lines.
        beleg("X1", ar, 2024, 1, 11, "11", false, 0, "", {{"Anlage", JsBew {"1200", "100"}, std::nullopt}}, 1);
        beleg("X2", ar, 2024, 1, 12, "12", false, 0, "", {});
        // V1 reaches two open items, V2 a paid one.
        offenerPosten("R-100", "1200", 2024, 1, 10, false, {"V1S"});
        offenerPosten("R-101", "1200", 2024, 1, 10, false, {"V1S"});
        offenerPosten("R-200", "2800", 2024, 2, 5, true, {"V2S"});
        // The cost centre hangs on V3's debit posting, so a search by cost centre has exactly one
        // voucher to find.
        kostenstelle = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& k) { k.SCode(QStringLiteral("KST1")); });
        qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
            k.fKontoBew_ID = bew.value(QStringLiteral("V3S"));
            k.fKostenstelle_ID = kostenstelle->fID;
        });
    }

    // Inserts an open item and links it to the named postings. Call it after beleg: bew.value
    // gives 0 for a name not yet entered, and the link would then point to no posting of the
    // fixture.
    void offenerPosten(const char* nummer, const char* konto, int y, int m, int d, bool bezahlt, std::initializer_list<const char*> bewegungen)
    {
        const int32_t op = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                               h.fKonto_ID = konten.at(konto);
                               h.SOP_Nummer(QString::fromLatin1(nummer));
                               h.SOP_Datum(TDateTime::EncodeDate(y, m, d));
                               h.fBezahlt = bezahlt;
                           })->fID;
        for (const char* b : bewegungen)
            qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& o) {
                o.fOPHeader_ID = op;
                // Counted up across open items, so each link gets its own number.
                o.fFindIt = ++findIt;
                o.fKontoBew_ID = bew.value(QString::fromLatin1(b));
            });
    }
    void TearDown() override
    {
        // The tests put lambdas here that capture their local variables by reference; left in
        // place, they would dangle once the test body has ended.
        JournalSucheFilterQuelle() = TJournalSucheFilterQuelle();
        SaldoFixture::TearDown();
    }

    static int32_t belegart(int code, const char* name, bool numerisch)
    {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                   b.fCode = code;
                   b.SBezeichnung(QString::fromLatin1(name));
                   b.fBelegnummerNumerisch = numerisch;
               })->fID;
    }

    // Inserts one side of a line and returns its id. The three currency variants get the same
    // amount, so the expected results do not depend on which of them the search reads.
    int32_t bewegung(const JsBew& b, bool soll, int32_t kopf, int32_t zeile, TDateTime datum)
    {
        return qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& m) {
            m.fJouHead_ID = kopf;
            m.fJouZeile_ID = zeile;
            m.fSollbuchung = soll;
            m.SBuchungstyp_Nr(btHaupt);
            m.fKonto_ID = konten.at(b.konto);
            m.SBelegdatum(datum);
            m.SBetragstyp_Nr(btBrutto);
            m.SWaehrung_Auto_Nr(aeNicht);
            m.fWaehrung_1_ID = eur;
            m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = C(b.netto);
            m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C(b.mwst);
            m.SUIDNR(QString::fromLatin1(b.uid));
        })->fID;
    }

    // Inserts the header, then each line with its postings, since each needs the id of the one
    // before. Without lines only the header is written, as for X2.
    void beleg(const char* name, int32_t art, int y, int mo, int d, const char* nummer, bool verarbeitet, int32_t benutzerID,
               const char* barcode, const std::vector<JsZeile>& zeilen, int journalart = 0)
    {
        const TDateTime datum = TDateTime::EncodeDate(y, mo, d);
        const int32_t kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                                 h.fBelegart_ID = art;
                                 // Only 2023 and 2024 exist as booking years here; a date in any
                                 // other year would be put into 2024.
                                 h.fBuchungsjahr_ID = y == 2023 ? j2023 : j2024;
                                 h.SBelegdatum(datum);
                                 JournalBelegnummerSchreiben(h, QString::fromLatin1(nummer));
                                 h.fVerarbeitet = verarbeitet;
                                 h.fBenutzer_ID = benutzerID;
                                 h.SExterneUID(QString::fromLatin1(barcode));
                                 h.SJournalart_Nr(TJournalart(journalart));
                             })->fID;
        // Also entered for X1 and X2, so if a search wrongly finds one, the failure shows its name
        // instead of a question mark.
        namen[kopf] = QString::fromLatin1(name);
        int sort = 0;
        for (const JsZeile& z : zeilen) {
            const int32_t zeile = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& l) {
                                      l.fJouHead_ID = kopf;
                                      l.fhauptZeileSort = ++sort;
                                      l.finSplitt_Nummer = 1;
                                      l.SBuchungstext(QString::fromUtf8(z.text));
                                      l.SJournalart_Nr(TJournalart(journalart));
                                      // What the posting copies from the header.
                                      l.fBuchungsjahr_ID = y == 2023 ? j2023 : j2024;
                                      l.fBenutzer_ID = benutzerID;
                                      l.fVerarbeitet = verarbeitet;
                                  })->fID;
            if (z.soll)
                bew[QString::fromLatin1(name) + u'S'] = bewegung(*z.soll, true, kopf, zeile, datum);
            if (z.haben)
                bew[QString::fromLatin1(name) + u'H'] = bewegung(*z.haben, false, kopf, zeile, datum);
        }
    }

    // Keeps the list's order and any repeats, so comparing the result also checks sorting and that
    // a header is listed once.
    QStringList gefunden(TJournalList& jl)
    {
        QStringList r;
        for (const auto& item : jl.JournalList())
            r << namen.value(item->JournalHeaderID(), QStringLiteral("?"));
        return r;
    }
    // Builds a new list for each call, so no criterion carries over. An empty function leaves the
    // defaults in force.
    QStringList suche(const std::function<void(TJournalList&)>& kriterien)
    {
        TJournalList jl;
        if (kriterien)
            kriterien(jl);
        jl.ErstelleListe();
        return gefunden(jl);
    }
    // The search criteria own their document types through unique_ptr, so a range needs a separate
    // copy for each bound.
    std::unique_ptr<TBaseBelegart> belegartKopie(int32_t id)
    {
        auto b = std::make_unique<TBaseBelegart>();
        b->SetKeyID(id);
        b->GetPB()->Get(5);
        return b;
    }

    int32_t ar = 0, er = 0;
    std::map<std::string, int32_t> konten;
    std::unique_ptr<TBaseMBenutzer> benutzer;
    QMap<int32_t, QString> namen;
    // Posting ids under voucher name plus S for debit or H for credit, such as V3S. With several
    // lines in one voucher, the last one's ids would replace the earlier ones.
    QMap<QString, int32_t> bew;
    int32_t findIt = 0;
    std::unique_ptr<TBaseKostenstelle> kostenstelle;
};

// The search's saved filters kept in the client database for user 42, whose bounds are display
// texts as the program's users write them; everything is put back when it goes.
class JournalSucheFilterDBUmgebung {
public:
    JournalSucheFilterDBUmgebung()
    {
        // Bounds such as 01.02.2024 are day first, so the default locale has to be set before a
        // filter is read or written.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        InitializeFilterProfiles();
        // What the program's start installs, the saved filters' store among it.
        Programm::Installieren();
        // Remembered here because a test may change the user again; the destructor then still
        // restores the value from before.
        fAlterBenutzer = CurrentUserID;
        CurrentUserID = 42;
    }
    ~JournalSucheFilterDBUmgebung()
    {
        // Undoes the constructor's steps in reverse order, the user first and the locale last.
        CurrentUserID = fAlterBenutzer;
        Programm::Entfernen();
        FinalizeFilterProfiles();
        QLocale::setDefault(QLocale::c());
    }
    // A copy would run the destructor a second time and remove the program's installation twice.
    JournalSucheFilterDBUmgebung(const JournalSucheFilterDBUmgebung&) = delete;
    JournalSucheFilterDBUmgebung& operator=(const JournalSucheFilterDBUmgebung&) = delete;

private:
    int fAlterBenutzer = 0;
};
