// The small master data around the ledger accounts on a real client, worked with keys from the
// main menu: cost centres and cost objects, group accounts with their mapped ledger accounts and
// the delivery types only the internal administration may change.

#include "StammFenster.h"

#include "app/masterdata/FKonzernsachkonto.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FSachkontoD.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/FormStates.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

namespace {

using stammtest::StammFenster;

// Fixture for the master data windows. A test works a list and its detail window with keys, then
// reads the saved record by key with lesen, so what counts is what reached the database. konzern
// and zuordnen write records directly, for data a test needs but does not enter itself.
class SachkontoStamm : public StammFenster {
protected:
    void TearDown() override
    {
        // A global that one of the tests switches on; left set, it would open protected master
        // data to the tests that follow.
        InternerAdmin = false;
        StammFenster::TearDown();
    }
    // Reads one record by whichever key schluessel sets. Any status other than 0 gives a null
    // pointer, so callers check the result before using it. The object is a copy from the moment
    // of reading and has to be read again after each save.
    template <class R>
    static std::unique_ptr<R> lesen(const std::function<void(R&)>& schluessel)
    {
        auto r = std::make_unique<R>();
        r->GetPB()->SetStatusFilter({4});
        schluessel(*r);
        r->GetPB()->Get(5);
        return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
    }
    static int32_t konzern(const char* nr, TSachkontoart art)
    {
        return qktest::MandantTestDb::Insert<TBaseKonzernSachkonto>([&](TBaseKonzernSachkonto& k) {
                   k.SKtonr(QString::fromLatin1(nr));
                   k.SBezeichnung(QStringLiteral("Konzern ") + QString::fromLatin1(nr));
                   k.SArt_Nr(art);
               })->fID;
    }
    // Maps a ledger account to a group account. It reads the record before updating, so the other
    // fields keep their values. ASSERT_EQ ends this function alone and not the calling test, and
    // it requires the return type void.
    static void zuordnen(int32_t sachkonto, int32_t konzernID)
    {
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4});
        s.SetKeyID(sachkonto);
        s.GetPB()->Curr();
        s.fKonzSachkonto_ID = konzernID;
        s.GetPB()->Update();
        ASSERT_EQ(s.GetPB()->status(), 0);
    }
};

// The match code follows the name until the user types one; from then on a change of name must
// leave it alone. The steps below go through both states in that order.
TEST_F(SachkontoStamm, ACostCentreIsEnteredWithItsMatchCodeFollowingTheNameAndItsHierarchy)
{
    // Has to exist before the dialog opens, because the typed code 3 is looked up in the stored
    // hierarchies.
    qktest::MandantTestDb::Insert<TBaseHierarchie>([](TBaseHierarchie& h) {
        h.fCode = 3;
        h.SBezeichnung(QStringLiteral("Vertrieb"));
    });
    auto* b = Befehl<TfmKostenstelleB>("miKostenstelle");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmKostenstelleD>(b);
    ASSERT_NE(d, nullptr);
    // Tippe names no target and types into whatever has the focus, so the focus is checked first.
    EXPECT_EQ(QApplication::focusWidget(), d->edCode);
    Tippe(QStringLiteral("k100"));
    EXPECT_EQ(d->edCode->text(), QStringLiteral("K100"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Vertrieb Nord"));
    EXPECT_EQ(d->edMatchcode->text(), QStringLiteral("VERTRIEB NORD"));
    // The cut counts spaces too: "VERTRIEB" is 8 characters, the space makes 9, "NORD" 13, the
    // next space 14 and the "U" 15.
    FeldTippe(d->edBezeichnung, QStringLiteral("Vertrieb Nord und Ostregion"));
    EXPECT_EQ(d->edMatchcode->text(), QStringLiteral("VERTRIEB NORD U")) << "cut to 15 characters";
    FeldTippe(d->edMatchcode, QStringLiteral("vn"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Vertrieb Nordost"));
    EXPECT_EQ(d->edMatchcode->text(), QStringLiteral("VN")) << "typed by the user, it stays";
    // The field takes the code and shows the name beside it; what is saved is the ID of the
    // hierarchy record, as the check further down shows.
    FeldTippe(d->edHierarchie->edit, QStringLiteral("3"));
    EXPECT_EQ(d->edHierarchie->beschreibung->text(), QStringLiteral("Vertrieb"));
    Ok();
    QApplication::processEvents();
    // Searched in capitals, because the field has turned the typed k100 into K100.
    auto k = lesen<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SetKeyCode(QStringLiteral("K100")); });
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LBezeichnung().trimmed(), QStringLiteral("Vertrieb Nordost"));
    EXPECT_EQ(k->LKurzbezeichnung().trimmed(), QStringLiteral("VN"));
    EXPECT_NE(int32_t(k->fHierarchie_ID), 0);
    EXPECT_EQ(Spalte(b, 4).join(u'|'), QStringLiteral("Vertrieb"));
    // The rows are drawn without indent: the code starts at the row's left edge.
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(b->lvData->indentation(), 0);
    EXPECT_EQ(b->lvData->visualItemRect(b->lvData->topLevelItem(0)).left(), b->lvData->header()->sectionViewportPosition(0));
}

// The check box and the date depend on each other both ways: checking fills in a date, a stored
// date checks the box, and emptying the date unchecks it. The box itself is not compared with a
// record; the date is what is stored.
TEST_F(SachkontoStamm, ACostObjectKeepsTheDateItWasCompleted)
{
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    // Set before the list and the detail open, so both are built with the completion date
    // available.
    MandantDivEinstellung2->SKtrErledigtAm(true);
    auto* b = Befehl<TfmKostentraegerB>("Kostentraeger");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmKostentraegerD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Kostenträger")));
    Tippe(QStringLiteral("P1"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Projekt Eins"));
    EXPECT_FALSE(d->cbErledigt->isChecked());
    EXPECT_FALSE(d->edErledigtAm->isEnabled());
    Taste(d->cbErledigt, Qt::Key_Space);
    EXPECT_TRUE(d->edErledigtAm->isEnabled());
    EXPECT_NE(d->edErledigtAm->GetAsDateTime(), NullDateTime) << "checking proposes today";
    // Eight digits without dots are accepted and read as day, month and year, here 15 March 2024.
    FeldTippe(d->edErledigtAm, QStringLiteral("15032024"));
    Ok();
    QApplication::processEvents();
    auto k = lesen<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SetKeyCode(QStringLiteral("P1")); });
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LErledigtAm(), TDateTime::EncodeDate(2024, 3, 15));

    // The first dialog is gone after Ok, so Return opens the record again and d must be fetched
    // anew. This time the state of the box can come from nowhere but the stored date.
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmKostentraegerD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->cbErledigt->isChecked()) << "a stored date checks the box";
    FeldTippe(d->edErledigtAm, QString());
    EXPECT_FALSE(d->cbErledigt->isChecked()) << "an emptied date unchecks it";
    Ok();
    QApplication::processEvents();
    k = lesen<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SetKeyCode(QStringLiteral("P1")); });
    ASSERT_NE(k, nullptr);
    // An emptied date is saved as the null date, not as the date stored before.
    EXPECT_EQ(k->LErledigtAm(), NullDateTime);
}

// With direct allocations a cost centre names the cost type they are booked on; changing it
// asks before the cost balances of every year are recomputed.
TEST_F(SachkontoStamm, ACostCentresAllocationCostTypeRecomputesTheCostBalancesWhenTheUserAgrees)
{
    ASSERT_NE(MandantDivEinstellung, nullptr);
    {
        // Without direct allocation the field is not offered.
        auto* b = Befehl<TfmKostenstelleB>("miKostenstelle");
        ASSERT_NE(b, nullptr);
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmKostenstelleD>(b);
        ASSERT_NE(d, nullptr);
        // isVisibleTo asks whether the field would show if the dialog did, so the answer does not
        // depend on whether the window is on screen at this moment.
        EXPECT_FALSE(d->edUmlageKoart->edit->isVisibleTo(d));
        EXPECT_FALSE(d->edUmlageKoart->label->isVisibleTo(d));
        // Both windows are closed before the setting changes, so the second part opens new ones
        // that see direct allocation switched on.
        d->close();
        b->close();
        QApplication::processEvents();
    }
    MandantDivEinstellung->SKoreDirektUmbuchenAktiv(true);
    // Two cost types are needed so that the later changes can go from UK1 to UK2 and back.
    for (const char* code : {"UK1", "UK2"})
        qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& k) {
            k.SCode(QString::fromLatin1(code));
            k.SBezeichnung(QStringLiteral("Umlage ") + QString::fromLatin1(code));
        });
    // Uses the result of lesen without checking it, so it may be called just for codes that exist,
    // as the two inserted above do.
    const auto kostenart = [this](const char* code) {
        return lesen<TBaseKostenart>([&](TBaseKostenart& r) { r.SetKeyCode(QString::fromLatin1(code)); })->fID;
    };
    // The month balance below belongs to March 2024, so a year covering it has to be on file for
    // the recomputation to reach it.
    qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([](TBaseBuchungsjahr& j) {
        j.SVon_Datum(TDateTime::EncodeDate(2024, 1, 1));
        j.SBis_Datum(TDateTime::EncodeDate(2024, 12, 31));
    });
    // A month balance without any movement behind it: a recomputation empties it.
    const int32_t monat = qktest::MandantTestDb::Insert<TBaseKoreSaldoMonat>([](TBaseKoreSaldoMonat& m) {
                              m.fJahr = 2024;
                              m.fMonat = 3;
                              m.fSaldo_HF_1 = Currency(50);
                          })->fID;
    // Reads the balance from the database on each call, since the recomputation changes the stored
    // record and not any copy held here. 50 means that none took place, 0 that one did.
    const auto monatsSaldo = [monat] {
        TBaseKoreSaldoMonat m;
        m.GetPB()->SetStatusFilter({4});
        m.SetKeyID(monat);
        m.GetPB()->Curr();
        return Currency(m.fSaldo_HF_1);
    };

    auto* b = Befehl<TfmKostenstelleB>("miKostenstelle");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmKostenstelleD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->edUmlageKoart->edit->isVisibleTo(d));
    Tippe(QStringLiteral("K1"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Werkstatt"));
    // Typed in small letters and still found as UK1.
    FeldTippe(d->edUmlageKoart->edit, QStringLiteral("uk1"));
    EXPECT_EQ(d->edUmlageKoart->beschreibung->text(), QStringLiteral("Umlage UK1"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0) << "a new cost centre asks nothing";
    auto k = lesen<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SetKeyCode(QStringLiteral("K1")); });
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(int32_t(k->fUmlageKoart_ID), kostenart("UK1"));

    struct Fall {
        const char* neu;
        int antwort;
        Currency danach;
    };
    // No has to come before Yes. In the first round the cost type goes from UK1 to UK2 and the
    // balance stays at 50; in the second it goes back to UK1 and the balance drops to 0. The other
    // way round, the balance would already be empty and a No would prove nothing.
    for (const Fall& f : {Fall {"UK2", stammtest::kNein, Currency(50)}, Fall {"UK1", stammtest::kJa, Currency()}}) {
        SCOPED_TRACE(f.neu);
        Taste(b->lvData, Qt::Key_Home);
        Taste(b->lvData, Qt::Key_Return);
        d = Detail<TfmKostenstelleD>(b);
        ASSERT_NE(d, nullptr);
        // Checks the starting point of each round: the No round begins with UK1, the Yes round
        // with the UK2 that the No round saved.
        EXPECT_EQ(d->edUmlageKoart->edit->text(), f.antwort == stammtest::kNein ? QStringLiteral("UK1") : QStringLiteral("UK2"));
        FeldTippe(d->edUmlageKoart->edit, QString::fromLatin1(f.neu));
        // The question comes up during saving, so the answer must be waiting before Ok is pressed.
        ui.services.ExpectMessage(QStringLiteral("Umlage-Kostenart wurde geändert"), f.antwort);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        k = lesen<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SetKeyCode(QStringLiteral("K1")); });
        ASSERT_NE(k, nullptr);
        // The answer decides about the recomputation alone; the new cost type is stored after No
        // as well.
        EXPECT_EQ(int32_t(k->fUmlageKoart_ID), kostenart(f.neu)) << "saved either way";
        EXPECT_EQ(monatsSaldo(), f.danach);
    }
    // Saved again unchanged: no question.
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmKostenstelleD>(b);
    ASSERT_NE(d, nullptr);
    // Changes the name and leaves the cost type alone, so no message is registered and none may
    // appear.
    FeldTippe(d->edBezeichnung, QStringLiteral("Werkstatt Ost"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A cost object names the customer it is kept for, typed by account number or chosen from the
// customers' list; the customer's company name stands beside it.
TEST_F(SachkontoStamm, ACostObjectKeepsItsCustomer)
{
    // The address comes first because the customer record refers to it; the company name shown
    // beside the account number is taken from there.
    const int32_t adresse = qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& a) {
                                a.SFirmenname_1(QStringLiteral("Muster GmbH"));
                            })->fID;
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
        k.fAdresse_ID = adresse;
        k.SKtonr(QStringLiteral("20001"));
    });
    auto* b = Befehl<TfmKostentraegerB>("Kostentraeger");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmKostentraegerD>(b);
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("P2"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Projekt Muster"));
    FeldTippe(d->edKunde->edit, QStringLiteral("20001"));
    EXPECT_EQ(d->edKunde->beschreibung->text().trimmed(), QStringLiteral("Muster GmbH"));
    // The list the field offers is the customers' list.
    ui.services.ExpectModal(QStringLiteral("fmKundeB"), [](TFormBase* f) {
        // The cast goes to the common base class of the lists, which is enough for reaching
        // lvData.
        auto* l = static_cast<TFormCustomBrowse*>(f);
        // Lets outstanding events run before the rows are counted.
        QApplication::processEvents();
        EXPECT_EQ(l->lvData->topLevelItemCount(), 1) << "the one customer";
        l->lvData->setCurrentItem(l->lvData->topLevelItem(0));
        Taste(l->lvData, Qt::Key_Return);
    });
    // F4 opens the customers' list. The handler registered above picks the customer with Return,
    // and the account number must then stand in the field again.
    Taste(d->edKunde->edit, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edKunde->edit->text(), QStringLiteral("20001"));
    Fokus(d->edKunde->edit);
    Ok();
    QApplication::processEvents();
    auto k = lesen<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SetKeyCode(QStringLiteral("P2")); });
    ASSERT_NE(k, nullptr);
    // The link holds the ID of the customer's address and not that of the customer record, so a
    // lookup has to go through the address.
    EXPECT_EQ(int32_t(k->fKunde_ID), adresse);
}

// K1 has accounts mapped to it and K9 has none. That one difference decides whether the kind of
// account can still be changed.
TEST_F(SachkontoStamm, AGroupAccountListsTenMappedAccountsAndKeepsItsKindWhileMapped)
{
    const int32_t k1 = konzern("K1", saBestand);
    konzern("K9", saAufwand);
    // Twelve accounts, 2000 to 2011, are two more than the column shows, so 2010 and 2011 give way
    // to the dots. The pointer from constData stays valid for the call, because the temporary byte
    // array lives until the end of the whole expression.
    for (int i = 0; i < 12; ++i)
        zuordnen(Sachkonto(QStringLiteral("%1").arg(2000 + i).toLatin1().constData()), k1);
    auto* b = Befehl<TfmKonzernsachkontoB>("miStammdatenSachkontenKonzernsachkonten");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("K1|K9"));
    // The kind is shown as one letter: B for the saBestand of K1, G for the saAufwand of K9.
    EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("B|G"));
    EXPECT_EQ(Spalte(b, 3).value(0), QStringLiteral("2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, ..."));
    EXPECT_EQ(Spalte(b, 3).value(1), QString());
    Taste(b->lvData, Qt::Key_Home);
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmKonzernsachkontoD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->rbGuV->isEnabled()) << "mapped: the kind stays";
    d->close();
    QApplication::processEvents();
    // End moves to the last row, K9, as Home moved to K1 before.
    Taste(b->lvData, Qt::Key_End);
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmKonzernsachkontoD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->rbGuV->isChecked());
    EXPECT_TRUE(d->rbBilanz->isEnabled()) << "nothing mapped: the kind may change";
    // Checking one radio button releases the other, so no separate step is needed to clear rbGuV.
    Taste(d->rbBilanz, Qt::Key_Space);
    Ok();
    QApplication::processEvents();
    auto k = lesen<TBaseKonzernSachkonto>([](TBaseKonzernSachkonto& r) { r.SetKeyKontonummer(QStringLiteral("K9")); });
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LArt_Nr(), saBestand);
}

// A group account number typed on the ledger account that does not exist is created on Yes.
TEST_F(SachkontoStamm, TheLedgerAccountCreatesItsGroupAccountWhenAsked)
{
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    // Switched on before the detail window opens; the last part of the test shows that with the
    // setting off the page is not offered.
    MandantDivEinstellung2->SKonzernsachkonten(true);
    Sachkonto("4400");
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmSachkontoD>(b);
    ASSERT_NE(d, nullptr);
    // The group account has a page of its own, after the account's other pages.
    const int seite = d->pcSeiten->indexOf(d->tsKonzern);
    // Compares with the last index, so a page added behind this one would make the test fail here.
    ASSERT_EQ(seite, d->pcSeiten->count() - 1);
    EXPECT_EQ(d->pcSeiten->tabText(seite), QStringLiteral("Konzernsachkonto"));
    ASSERT_TRUE(d->pcSeiten->isTabVisible(seite));
    EXPECT_FALSE(d->edKonzernsachkonto->edit->isVisibleTo(d)) << "not on the first page";
    // An account that already has a currency keeps it; otherwise one with code 998 is created and
    // typed in by that code.
    if (d->edWaehrung->edit->text().isEmpty()) {
        const int32_t w = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& r) {
                              r.fCode = 998;
                              r.SBezeichnung(QStringLiteral("EUR"));
                          })->fID;
        Q_UNUSED(w);
        FeldTippe(d->edWaehrung->edit, QStringLiteral("998"));
    }
    // The page is brought to the front first, because its field is hidden while another page is
    // current.
    d->pcSeiten->setCurrentIndex(seite);
    QApplication::processEvents();
    EXPECT_EQ(d->tsKonzern->findChild<QLineEdit*>(QStringLiteral("edKopf12"))->text().trimmed(), QStringLiteral("4400"))
        << "the page's copy of the account";
    // The question already names the number in capitals, although kb4400 is typed. It is asked
    // while the entry is being made: nothing is pending any more before Ok is pressed.
    ui.services.ExpectMessage(QStringLiteral("Konzernkonto KB4400 anlegen?"), mrYes);
    FeldTippe(d->edKonzernsachkonto->edit, QStringLiteral("kb4400"));
    EXPECT_EQ(ui.services.Pending(), 0);
    Ok();
    QApplication::processEvents();
    auto k = lesen<TBaseKonzernSachkonto>([](TBaseKonzernSachkonto& r) { r.SetKeyKontonummer(QStringLiteral("KB4400")); });
    ASSERT_NE(k, nullptr);
    // The new group account is more than a number: it comes with the name "Konto 4400" and the
    // balance sheet kind, although the user typed neither.
    EXPECT_EQ(k->LBezeichnung().trimmed(), QStringLiteral("Konto 4400"));
    EXPECT_EQ(k->LArt_Nr(), saBestand);
    auto s = lesen<TBaseSachkonto>([](TBaseSachkonto& r) { r.SetKeyKontonummer(QStringLiteral("4400")); });
    ASSERT_NE(s, nullptr);
    // The ledger account refers to its group account twice, by ID and by number, and both must
    // point to the record just created.
    EXPECT_EQ(int32_t(s->fKonzSachkonto_ID), int32_t(k->fID));
    EXPECT_EQ(s->LKonzern_Ktonr().trimmed(), QStringLiteral("KB4400"));

    // Without group accounts in the client's settings the page stays away.
    MandantDivEinstellung2->SKonzernsachkonten(false);
    // The detail is opened again, since the changed setting is looked at in a newly opened window.
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmSachkontoD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->pcSeiten->isTabVisible(d->pcSeiten->indexOf(d->tsKonzern)));
    d->close();
    QApplication::processEvents();
}

TEST_F(SachkontoStamm, DeliveryTypesAreOnlyShownOutsideTheInternalAdministration)
{
    // The three records cover a code without sub-codes and one code with two records, told apart
    // by the sub-code alone. The lambda takes code and sub as named copies, because structured
    // bindings could not be captured directly before C++20.
    for (auto [code, sub] : {std::pair {"IG", 0}, std::pair {"U", 0}, std::pair {"U", 2}})
        qktest::MandantTestDb::Insert<TBaseLieferart>([&, code = code, sub = sub](TBaseLieferart& l) {
            l.SCode(QString::fromLatin1(code));
            l.fSubCode = sub;
            l.SBezeichnung(QStringLiteral("Lieferart ") + QString::fromLatin1(code));
        });
    auto* b = Befehl<TfmLieferartB>("miStammdatenSachkontenLieferarten");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("IG|U|U"));
    EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("||2")) << "sub-code 0 shows empty";
    // Insert and Delete are each refused with a message of their own and open nothing. The shared
    // check for pending messages below covers both.
    ui.services.ExpectMessage(QStringLiteral("Neuanlage von Lieferarten nicht erlaubt!"), mrOk);
    Taste(b->lvData, Qt::Key_Insert);
    ui.services.ExpectMessage(QStringLiteral("Löschen von Lieferarten nicht erlaubt!"), mrOk);
    Taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmLieferartD>(b);
    ASSERT_NE(d, nullptr);
    // Return still opens the record, but for viewing: its name cannot be edited.
    EXPECT_FALSE(d->edBezeichnung->isEnabled());
    d->close();
    QApplication::processEvents();
    // U/2 is code U with sub-code 2; a bad sub-code reads as 0.
    int8_t k = 0;
    // LieferartSchluessel fills in the key number and the key buffer, and ReadSelectRecord reads
    // the record with them; a result of 0 means that it was found.
    TKeyBuffer key {};
    TBaseLieferart l;
    // The small u also finds code U, and the part after the slash selects the sub-code.
    LieferartSchluessel(QStringLiteral("u/2"), k, key);
    ASSERT_EQ(ReadSelectRecord(&l, k, key), 0);
    EXPECT_EQ(int32_t(l.fSubCode), 2);
    LieferartSchluessel(QStringLiteral("U/x"), k, key);
    ASSERT_EQ(ReadSelectRecord(&l, k, key), 0);
    EXPECT_EQ(int32_t(l.fSubCode), 0);

    InternerAdmin = true;
    // The list has stayed open since before the switch; the detail opened next from its first row,
    // IG, follows the new state.
    Taste(b->lvData, Qt::Key_Home);
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmLieferartD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->edBezeichnung->isEnabled()) << "the internal administration changes them";
    FeldTippe(d->edBezeichnung, QStringLiteral("innergemeinschaftlich"));
    Ok();
    QApplication::processEvents();
    // Without a slash the text is the code alone, and it leads to the one IG record, which has
    // sub-code 0.
    LieferartSchluessel(QStringLiteral("IG"), k, key);
    ASSERT_EQ(ReadSelectRecord(&l, k, key), 0);
    EXPECT_EQ(l.LBezeichnung().trimmed(), QStringLiteral("innergemeinschaftlich"));
}

// The logged-in user's window states, which the lists keep their columns in.
class SachkontoZustaende : public SachkontoStamm {
protected:
    void SetUp() override
    {
        SachkontoStamm::SetUp();
        // The global may already exist. It is created here just when it is missing, and eigene
        // remembers that, so TearDown deletes no object that belongs to someone else.
        if (!PersistentFormStates) {
            PersistentFormStates = new TFormStates;
            eigene = true;
        }
    }
    void TearDown() override
    {
        // The base goes first, while the window states still exist. Clearing afterwards also
        // removes whatever was stored for the list up to that point.
        SachkontoStamm::TearDown();
        // The list's stored columns of this test do not reach later tests.
        if (PersistentFormStates)
            PersistentFormStates->GetFormState(QStringLiteral("fmSachkontoB"))->GetListViewInfos().Clear();
        if (eigene) {
            // The pointer is set to null after deletion, so the check in SetUp creates a new
            // object for the next test and does not use a deleted one.
            delete PersistentFormStates;
            PersistentFormStates = nullptr;
        }
    }
    bool eigene = false;
};

TEST_F(SachkontoZustaende, StoredColumnsOfTheVATReturnDetailShowTheDeliveryTypeInstead)
{
    // A reference into the global states, not a copy: what is added here is what the list finds
    // under its form name when it opens.
    TMkCListViewInfos& infos = PersistentFormStates->GetFormState(QStringLiteral("fmSachkontoB"))->GetListViewInfos();
    // Starts from empty, so the entry added next is number 0, the one read back below.
    infos.Clear();
    TMkCListViewInfo& info = infos.Add();
    // The entry is tied to the list by the name of the control.
    info.Name = QStringLiteral("lvData");
    // Two columns the user once added to the list.
    for (auto [caption, prop] : {std::pair {"UVA", "UVA_Detail.Code"}, std::pair {"UVA Text", "UVA_Detail.Bezeichnung"}}) {
        TMkCListViewColumn c;
        // Marks the column as added by the user. The check below filters on the same status and so
        // passes over the list's built-in columns.
        c.Status = csInserted;
        c.Caption = QString::fromLatin1(caption);
        c.PropName = QString::fromLatin1(prop);
        c.Width = 80;
        info.Columns.push_back(c);
    }
    // Opening the list is what converts the columns, so they have to be stored before this.
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->FormState(), nullptr);
    ASSERT_GE(b->FormState()->GetListViewInfos().Count(), 1);
    QStringList gespeichert;
    for (const TMkCListViewColumn& c : b->FormState()->GetListViewInfos().GetItem(0).Columns)
        if (c.Status == csInserted)
            gespeichert << c.Caption + u'=' + c.PropName;
    // Caption and property are both replaced: "UVA" on UVA_Detail.Code becomes "Lieferart" on
    // Lieferart.Code, and the text column follows in the same way. The order is kept.
    EXPECT_EQ(gespeichert.join(u'|'), QStringLiteral("Lieferart=Lieferart.Code|Lieferart Bezeichnung=Lieferart.Bezeichnung"));
    QStringList liste;
    // Looks at the columns the control really shows, as the stored ones alone would not prove that
    // the list took them over.
    for (const TListColumn& c : b->lvData->ListColumns())
        liste << c.Caption;
    EXPECT_TRUE(liste.contains(QStringLiteral("Lieferart Bezeichnung"))) << liste.join(u'|').toStdString();
    EXPECT_FALSE(liste.contains(QStringLiteral("UVA Text")));
}

TEST_F(SachkontoStamm, TheOpeningBalanceLookupListsOnlyAccountsThatTakeAHandKeptOpeningBalance)
{
    // haendisch states the expectation for each account, which here goes with the kind: the two
    // balance sheet accounts are listed, the expense account is not.
    const struct {
        const char* nr;
        TSachkontoart art;
        bool haendisch;
    } konten[] = {{"2000", saBestand, true}, {"2100", saBestand, true}, {"7000", saAufwand, false}};
    for (const auto& k : konten) {
        const int32_t id = Sachkonto(k.nr);
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4});
        s.SetKeyID(id);
        // The account is created first and then read back, so that Update changes its kind and
        // nothing else.
        s.GetPB()->Curr();
        s.SArt_Nr(k.art);
        s.GetPB()->Update();
        ASSERT_EQ(s.GetPB()->status(), 0);
    }
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    // Collects the numbers from the rows as they are at the time of the call, so the same function
    // serves before, during and after filtering.
    auto nummern = [&] {
        QStringList n;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            n << b->lvData->topLevelItem(i)->text(0).trimmed();
        return n;
    };
    EXPECT_EQ(nummern(), (QStringList {QStringLiteral("2000"), QStringLiteral("2100"), QStringLiteral("7000")}));
    // Switches the filter on in a list that is already open; the rows must change without the
    // window being opened again.
    b->SetNurEBVortragKonten(true);
    QApplication::processEvents();
    QStringList erwartet;
    // The expected rows come from the table above, so a further account needs one more entry
    // there, in number order, and a new count at the end.
    for (const auto& k : konten)
        if (k.haendisch)
            erwartet << QString::fromLatin1(k.nr);
    EXPECT_EQ(nummern(), erwartet);
    // Switching the filter off must bring back the expense account as well, making three rows
    // again.
    b->SetNurEBVortragKonten(false);
    QApplication::processEvents();
    EXPECT_EQ(nummern().size(), 3);
}

} // namespace
