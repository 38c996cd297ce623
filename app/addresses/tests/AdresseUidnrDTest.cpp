// The VAT-id record of an address worked with keys from the address dialog's list of its VAT
// ids: the caption names the address, a nation outside the EU allows only "KEINE", the
// one-stop-shop marks lock their fields, typed separators are dropped, the nation must be an EU
// country, the newest online check is shown, and a new record becomes the customer's standard one;
// a changed number goes into the postings under the old one as the user answers, its check log
// opens from "Protokoll", and the German check asks a loopback server.

#include "AdressenFenster.h"

#include "app/addresses/FAdresseD.h"
#include "app/addresses/FAdresseUidnrChanged.h"
#include "app/addresses/FAdresseUidnrD.h"
#include "app/vat/UIDAbfrage.h"
#include "app/vat/forms/FHausfinanzamtUIDCheck.h"
#include "app/vat/forms/FUIDNrResult.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "base/utils/IniFiles.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/LoopbackHttpServer.h"
#include "datamodel/records/DMandantKlFAJahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <functional>
#include <map>

namespace {

using adrtest::AdressenFenster;

// Steps through nested modal dialogs, from the address over the list of its numbers to a single
// record, and compares widgets and stored rows. anAdresse() is the frame for it: a test passes it
// a callback that seeds records after the address is saved and a list of key-and-work steps for
// the detail dialog. AdresseUidnrBuchungen adds two fiscal years, accounts and postings, and
// AdresseUidnrDE adds a local HTTP server and a fixed clock on top. The work runs inside the modal
// calls, so its results reach the test through variables captured by reference. Rows are checked
// after anAdresse() has returned, when all dialogs are closed.
class AdresseUidnrD : public AdressenFenster {
protected:
    using TArbeit = std::function<void(TfmAdresseUidnrD*)>;

    // Saves a new address with a customer (and vendor) through its dialog, then works the VAT-id
    // records from its list: for each step the key pressed in the list and the work in the detail.
    void anAdresse(const QString& matchcode, bool lieferant, const std::function<void(int32_t)>& vorListe,
                   const std::vector<std::pair<int, TArbeit>>& schritte, const QString& nationCode = QString())
    {
        // Handlers are registered from the outside in, each before the action that opens its
        // dialog: this one before Zeigen(), the list's before the menu action, the detail's before
        // the key in the list. They capture by reference, which works because Zeigen() returns
        // after the dialogs are closed, while this frame is still alive.
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
            auto* d = static_cast<TfmAdresseD*>(f);
            ausfuellen(d, matchcode, lieferant);
            if (!nationCode.isEmpty())
                FeldTippe(d->edNation->edit, nationCode);
            Ok();
            // The callback gets the ID after the address is saved and before the list opens. It is
            // the place to insert numbers, log entries or postings that the list and the detail
            // should already find.
            if (vorListe)
                vorListe(adresseVon(matchcode));
            ui.services.ExpectModal("fmAdresseUidnrB", [&](TFormBase* b) {
                auto* l = static_cast<TFormCustomBrowse*>(b);
                for (const auto& [taste, arbeit] : schritte) {
                    QApplication::setActiveWindow(l);
                    // A fresh expectation per step, as each key opens the detail once. The list is
                    // activated again first, because the detail of the step before had taken the
                    // activation.
                    ui.services.ExpectModal("fmAdresseUidnrD", [&](TFormBase* u) {
                        auto* ud = static_cast<TfmAdresseUidnrD*>(u);
                        QApplication::setActiveWindow(ud);
                        QApplication::processEvents();
                        arbeit(ud);
                        // Work that ends with a successful Ok() has closed the dialog already.
                        // Otherwise Escape closes it here, after the work has returned, so a step
                        // that leaves unsaved input must itself queue the answer to the question
                        // that follows.
                        if (ud->isVisible())
                            QTest::keyClick(ud, Qt::Key_Escape);
                    });
                    Taste(l->lvData, taste);
                }
                QTest::keyClick(l->lvData, Qt::Key_Escape);
            });
            d->miUIDNummern->trigger();
            QApplication::setActiveWindow(d);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        TfmAdresseD::Zeigen(0, host, true);
        // An expectation still pending means that a dialog or message did not appear, and its
        // checks did not run. Without this line such a test could pass without having tested
        // anything.
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }

    static std::vector<std::unique_ptr<TAdresseUIDNR>> nummern(int32_t adresseID)
    {
        // Reads the stored rows of one address by a full walk up to the first status other than 0.
        // The record u is reused for each row, hence the copies, which the vector owns. No order
        // is promised, so tests with several rows must sort or search.
        std::vector<std::unique_ptr<TAdresseUIDNR>> r;
        TAdresseUIDNR u;
        u.GetPB()->SetStatusFilter({9});
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            if (int32_t(u.fAdresse_ID) == adresseID)
                r.emplace_back(static_cast<TAdresseUIDNR*>(u.CreateCopy()));
        return r;
    }

    int32_t nationNeu(const char* code, bool eu)
    {
        // The code serves as nation code and ISO code alike. The ID can be returned because
        // Insert() has filled it; the nation has to exist before a dialog is asked to accept it.
        TBaseNation n;
        n.Init();
        n.SCode(QString::fromLatin1(code));
        n.SISO_Code(QString::fromLatin1(code));
        n.fEU_Land = eu;
        n.fAktiv = true;
        n.GetPB()->Insert();
        return n.fID;
    }

    static void uidNeu(int32_t adresseID, int32_t nationID, const QString& uid)
    {
        // Writes the record past the dialog, so nothing cleans or checks the number. Fields other
        // than address, nation and number stay as Init() leaves them, which the test of the
        // delivery kinds relies on.
        TAdresseUIDNR u;
        u.Init();
        u.fAdresse_ID = adresseID;
        u.fNation_ID = nationID;
        u.SUID_Nummer(uid);
        u.GetPB()->Insert();
    }
};

// The address gets both roles, so the caption has to join two account numbers with a slash,
// customer first. The new record is left unsaved on purpose.
TEST_F(AdresseUidnrD, TheCaptionNamesTheAddressWithItsAccountsAndTheFormatIsCheckedWhileTyping)
{
    QString kunde;
    anAdresse(QStringLiteral("TITEL"), true, nullptr, {{Qt::Key_Insert, [&](TfmAdresseUidnrD* ud) {
        auto k = rolle<TKunde>(adresseVon(QStringLiteral("TITEL")));
        auto l = rolle<TLieferant>(adresseVon(QStringLiteral("TITEL")));
        ASSERT_TRUE(k && l);
        EXPECT_EQ(ud->windowTitle(), QStringLiteral("UID-Nummer für  ") + k->LKtonr().trimmed() + u'/' + l->LKtonr().trimmed()
                                         + QStringLiteral(": TITEL - Neu"));
        EXPECT_TRUE(ud->nbUIDPruefenDE->isHidden()) << "no German tax office of the client";
        EXPECT_FALSE(ud->nbProtokoll->isEnabled()) << "a new number has no log yet";
        EXPECT_EQ(ud->lbOnlinePruefung->text(), QStringLiteral("Keine"));
        Tippe(QStringLiteral("AT"));
        // The keys go straight to the number field in two parts. "ATU1" must already be flagged,
        // and "3585627" completes it to "ATU13585627"; the first message is kept to show that the
        // text really changes and does not just stay filled.
        QTest::keyClicks(ud->edUIDNummer, QStringLiteral("ATU1"));
        EXPECT_FALSE(ud->lbUIDPruefung->text().isEmpty()) << "an incomplete number is flagged at once";
        const QString falsch = ud->lbUIDPruefung->text();
        QTest::keyClicks(ud->edUIDNummer, QStringLiteral("3585627"));
        EXPECT_NE(ud->lbUIDPruefung->text(), falsch) << "the complete number checks";
        EXPECT_TRUE(ud->lbUIDPruefung->styleSheet().contains(QStringLiteral("green")));
        // Queued as the last act of the step, because the Escape that raises this question is sent
        // by anAdresse() after the step returns.
        ui.services.ExpectMessage(QStringLiteral("Neuanlage  speichern?"), mrNo);
    }}});
}

// The nation is created first and also given to the address. That way the empty nation field in
// the detail is a decision of the dialog: it had a nation to propose and did not, as it lies
// outside the EU.
TEST_F(AdresseUidnrD, ANonEuNationAllowsOnlyTheRecordWithoutVatId)
{
    const int32_t ch = nationNeu("CH", false);
    int32_t adresse = 0;
    anAdresse(QStringLiteral("SCHWEIZ"), false, [&](int32_t id) { adresse = id; },
              {{Qt::Key_Insert, [](TfmAdresseUidnrD* ud) {
                    EXPECT_TRUE(ud->edNation->edit->text().trimmed().isEmpty()) << "a nation outside the EU is not proposed";
                    EXPECT_EQ(QApplication::focusWidget(), ud->edNation->edit);
                    Tippe(QStringLiteral("ch"));
                    // Leaving the nation field with "ch" fills in "KEINE" and locks the number, so
                    // Ok() can save without a word typed there.
                    EXPECT_EQ(ud->edUIDNummer->text(), QStringLiteral("KEINE"));
                    EXPECT_FALSE(ud->edUIDNummer->isEnabled());
                    Ok();
                }}},
              QStringLiteral("ch"));
    ASSERT_EQ(int32_t(static_cast<TAdresse*>(StammRecordZuID(TAdresse::StaticClass(), adresse).get())->fNation_ID), ch);
    const auto n = nummern(adresse);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0]->LUID_Nummer().trimmed(), QStringLiteral("KEINE"));
    EXPECT_EQ(int32_t(n[0]->fNation_ID), ch);
}

TEST_F(AdresseUidnrD, ANumberIsStoredCleanedAndOnlyWithAnEuNation)
{
    int32_t adresse = 0;
    anAdresse(QStringLiteral("SAUBER"), false, [&](int32_t id) { adresse = id; },
              {{Qt::Key_Insert, [&](TfmAdresseUidnrD* ud) {
                    // A number typed with an empty nation whose prefix names none is refused.
                    Tippe(QString());
                    // With the nation passed over empty, the dialog could still derive it from the
                    // first letters of the number. "xx" belongs to no nation, so the save has to
                    // be refused, and the dialog stays open for the second try.
                    Tippe(QStringLiteral("xx 123"));
                    ui.services.ExpectMessage(QStringLiteral("Die Nation muss ein EU-Land sein."), 0);
                    Ok();
                    EXPECT_EQ(ui.services.Pending(), 0);
                    EXPECT_TRUE(nummern(adresse).empty()) << "nothing saved";
                    FeldTippe(ud->edNation->edit, QStringLiteral("AT"));
                    // Mixes lower case, hyphen, dot, slash and space: "atu-135.856/27 x" is stored
                    // as "ATU13585627X". The trailing letter stays, so cleaning removes separators
                    // and does not cut the number to a valid length.
                    FeldTippe(ud->edUIDNummer, QStringLiteral("atu-135.856/27 x"));
                    Ok();
                }}});
    const auto n = nummern(adresse);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0]->LUID_Nummer().trimmed(), QStringLiteral("ATU13585627X"));
    EXPECT_EQ(int32_t(n[0]->fNation_ID), nation);
}

TEST_F(AdresseUidnrD, TheOneStopShopMarksLockTheirFields)
{
    // The nation's own tax office under the one-stop-shop scheme.
    THausfinanzamt h;
    // The office is inserted before the dialogs open, with "EUOSS" in place of a tax number, and
    // it belongs to the same nation as the VAT ids in this test.
    h.Init();
    h.SNation_Code(QStringLiteral("AT"));
    h.SSteuernummer(QStringLiteral("EUOSS"));
    h.GetPB()->Insert();
    int32_t adresse = 0;
    // Compares the two marks: the stored "MOSS" locks the number and both delivery kinds, while
    // "EUOSS", set on a new record, locks the number and leaves the customer's kind editable.
    anAdresse(QStringLiteral("OSS"), true, [&](int32_t id) { adresse = id; uidNeu(id, nation, QStringLiteral("MOSS")); },
              {{Qt::Key_Return, [](TfmAdresseUidnrD* ud) {
                    EXPECT_TRUE(ud->cbEUOSS->isChecked());
                    EXPECT_FALSE(ud->edUIDNummer->isEnabled());
                    EXPECT_FALSE(ud->edKundeLieferart->isEnabled());
                    EXPECT_FALSE(ud->edLieferantLieferart->isEnabled());
                    EXPECT_EQ(ud->edKundeLieferart->text(), QStringLiteral("R"));
                    EXPECT_EQ(ud->edLieferantLieferart->text(), QStringLiteral("R"));
                    EXPECT_FALSE(ud->nbProtokoll->isEnabled()) << "a pseudo number has no log";
                }},
               {Qt::Key_Insert, [](TfmAdresseUidnrD* ud) {
                    Tippe(QStringLiteral("AT"));
                    // Pressed three times in all: on fills in "EUOSS" and locks the number, off
                    // empties and unlocks it, on again leaves the box ticked for the save. The
                    // middle press shows that the mark can be taken back without a leftover text.
                    Taste(ud->cbEUOSS, Qt::Key_Space);
                    EXPECT_EQ(ud->edUIDNummer->text(), QStringLiteral("EUOSS"));
                    EXPECT_FALSE(ud->edUIDNummer->isEnabled());
                    EXPECT_TRUE(ud->edKundeLieferart->isEnabled());
                    Taste(ud->cbEUOSS, Qt::Key_Space);
                    EXPECT_TRUE(ud->edUIDNummer->text().isEmpty());
                    EXPECT_TRUE(ud->edUIDNummer->isEnabled());
                    Taste(ud->cbEUOSS, Qt::Key_Space);
                    Ok();
                }}});
    QStringList gespeichert;
    for (const auto& u : nummern(adresse))
        gespeichert << u->LUID_Nummer().trimmed();
    // Sorted before comparing, since the walk through the table gives no order to rely on.
    gespeichert.sort();
    EXPECT_EQ(gespeichert, QStringList({QStringLiteral("EUOSS"), QStringLiteral("MOSS")}));
}

TEST_F(AdresseUidnrD, TheNewestOnlineCheckIsShownAndDeliveryKindsAreTakenByTheirCode)
{
    int32_t adresse = 0;
    // Writes log entries directly, under the nation code "A". The dialog has to find them by the
    // number although the nation typed elsewhere in these tests is "AT".
    auto pruefung = [](int tag, int stunde, int minute, int sekunde, const char* ergebnis) {
        THausfinUIDCheck c;
        c.Init();
        c.SNation_Code(QStringLiteral("A"));
        c.SUID_Nummer(QStringLiteral("ATU13585627"));
        c.SPruefdatum(TDateTime::EncodeDate(2026, 3, tag));
        c.SPruefzeit(TDateTime::EncodeTime(stunde, minute, sekunde, 0));
        c.SErgebnis_Kurz_1(QString::fromUtf8(ergebnis));
        c.GetPB()->Insert();
    };
    anAdresse(QStringLiteral("LOG"), true,
              [&](int32_t id) {
                  adresse = id;
                  uidNeu(id, nation, QStringLiteral("ATU13585627"));
                  // The times are chosen against the dates: the check of 1 March was at 10:00:00,
                  // that of 2 March at 09:15:30. Comparing the time alone would pick the older
                  // one, so the expected result proves that the date counts first.
                  pruefung(1, 10, 0, 0, "alt");
                  pruefung(2, 9, 15, 30, "gültig");
              },
              {{Qt::Key_Return, [](TfmAdresseUidnrD* ud) {
                    EXPECT_EQ(QApplication::focusWidget(), ud->edUIDNummer) << "a change starts in the number";
                    EXPECT_TRUE(ud->nbProtokoll->isEnabled());
                    EXPECT_EQ(ud->lbOnlinePruefung->text(), QStringLiteral("02.03.2026 09:15:30"));
                    EXPECT_EQ(ud->lbOnlineErgebnis->text(), QStringLiteral("gültig"));
                    EXPECT_EQ(ud->edKundeLieferart->text(), QStringLiteral("W"));
                    EXPECT_EQ(ud->edLieferantLieferart->text(), QStringLiteral("E"));
                    // Tax-free kinds are not offered here.
                    FeldTippe(ud->edKundeLieferart, QStringLiteral("s"));
                    EXPECT_TRUE(ud->lbKundeLieferart->text().isEmpty());
                    FeldTippe(ud->edKundeLieferart, QStringLiteral("d"));
                    EXPECT_FALSE(ud->lbKundeLieferart->text().isEmpty());
                    FeldTippe(ud->edLieferantLieferart, QStringLiteral("b"));
                    Ok();
                }}});
    const auto n = nummern(adresse);
    ASSERT_EQ(n.size(), 1u);
    // The letters typed above arrive as enum values: "d" as the triangular transaction of the
    // customer, "b" as the construction work of the vendor.
    EXPECT_EQ(n[0]->LKunde_Lieferart_Nr(), lkDreiecksgeschaeft);
    EXPECT_EQ(n[0]->LLieferant_Lieferart_Nr(), llBauleistung);
}

TEST_F(AdresseUidnrD, TheFirstNewNumberBecomesTheCustomersStandardOne)
{
    int32_t adresse = 0;
    // Builds a step that enters one number and saves it. The pointer is captured by value and
    // points at a string literal, so it is still valid when the step runs later inside the
    // dialogs.
    auto neu = [](const char* uid) {
        return std::pair<int, TArbeit>(Qt::Key_Insert, [uid](TfmAdresseUidnrD*) {
            Tippe(QStringLiteral("AT"));
            Tippe(QString::fromLatin1(uid));
            Ok();
        });
    };
    // The customer starts without a VAT id. The first number fills that gap; the second is saved
    // as a record too but must not replace the reference.
    anAdresse(QStringLiteral("STANDARD"), false, [&](int32_t id) { adresse = id; }, {neu("ATU13585627"), neu("ATU10223006")});
    auto k = rolle<TKunde>(adresse);
    ASSERT_TRUE(k);
    auto u = StammRecordZuID(TAdresseUIDNR::StaticClass(), k->fAdresse_UIDNR_ID);
    ASSERT_TRUE(u);
    EXPECT_EQ(static_cast<TAdresseUIDNR*>(u.get())->LUID_Nummer().trimmed(), QStringLiteral("ATU13585627"))
        << "a customer with a standard number keeps it";
}

// Postings of a partner under its VAT id in two fiscal years, the current one being 2026, for
// the rewrite after a changed number.
class AdresseUidnrBuchungen : public AdresseUidnrD {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the currency read below is one of its records.
        // What follows builds on itself: the years need the client, and the current year needs the
        // ID of 2026.
        AdresseUidnrD::SetUp();
        // Postings carry amounts: the client is opened with the fixture's euro.
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({4, 9});
        w.GetPB()->First();
        MandantMitWaehrung(quelle, w.fID);
        for (int y : {2025, 2026}) {
            TBuchungsjahr bj;
            bj.Init();
            bj.SVon_Datum(TDateTime::EncodeDate(y, 1, 1));
            bj.SBis_Datum(TDateTime::EncodeDate(y, 12, 31));
            bj.SatBJEditor(true);
            bj.GetPB()->Insert();
            ASSERT_EQ(bj.GetPB()->status(), 0);
            jahre[y] = bj.fID;
        }
        // AktBuchungsJahr is a plain global pointer, so the record it points at is held by the
        // fixture and outlives the dialogs that read it.
        aktuell = std::make_unique<TBuchungsjahr>();
        aktuell->GetPB()->SetStatusFilter({4});
        aktuell->SetKeyID(jahre[2026]);
        aktuell->GetPB()->Curr();
        AktBuchungsJahr = aktuell.get();
        Sachkonto("4000", &erloes);
        Sachkonto("4010", &fremd);
        // The tax office of the client, to which the movements and the printed period refer
        // through hf. Without it the rewrite would have no period record to mark.
        THausfinanzamt h;
        h.Init();
        h.SNation_Code(QStringLiteral("AT"));
        h.GetPB()->Insert();
        hf = h.fID;
        TBaseBelegart art;
        art.Init();
        art.fCode = 1;
        art.SBezeichnung(QStringLiteral("AR"));
        art.GetPB()->Insert();
        belegart = art.fID;
    }
    void TearDown() override
    {
        // The global pointer is cleared before its record is destroyed, so nothing can reach the
        // freed year during the rest of the teardown. The base fixture goes last, in reverse order
        // of the setup.
        AktBuchungsJahr = nullptr;
        aktuell.reset();
        FreeMandantInland();
        ClearWehSnapshotList();
        AdresseUidnrD::TearDown();
    }
    int32_t kopf(TDateTime datum)
    {
        // The fiscal year follows from the date through the map, so dates have to lie in 2025 or
        // 2026, the years created in SetUp(). The running number gives each entry a document
        // number of its own.
        TJournalHeader k;
        k.Init();
        k.SJournalart_Nr(jaFibu);
        k.fBelegart_ID = belegart;
        k.fBuchungsjahr_ID = jahre[datum.ToDate().year()];
        k.SBelegdatum(datum);
        k.SBelegnummer(QString::number(++beleg));
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }
    // A movement of the entry on the account under the VAT id, reported in the EU sales list's period.
    int32_t bewegung(int32_t kopfID, int32_t konto, TDateTime datum, const char* uid, int32_t periode = 0)
    {
        // A period of 0 means that the movement was not reported: it then gets neither a tax
        // office nor a period. With 202603 it gets both, which ties it to the period record that
        // buchungen() creates. The number is written as given, so a test can store lower case.
        TBaseKontoBewegung m;
        m.Init();
        m.fJouHead_ID = kopfID;
        m.fKonto_ID = konto;
        m.fBuchungsjahr_ID = jahre[datum.ToDate().year()];
        m.SBelegdatum(datum);
        m.SUIDNR(QString::fromLatin1(uid));
        m.fMwst_Hausf_ID = periode ? hf : 0;
        m.fUID_Periode = periode;
        m.GetPB()->Insert();
        EXPECT_EQ(m.GetPB()->status(), 0);
        return m.fID;
    }
    static QString uidVon(int32_t id)
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4});
        m.SetKeyID(id);
        m.GetPB()->Curr();
        // "<weg>" separates a movement that no longer exists from one that has an empty number;
        // both would otherwise compare equal to an empty string.
        return m.GetPB()->status() == 0 ? m.LUIDNR().trimmed() : QStringLiteral("<weg>");
    }
    bool berichtigt(int32_t periode) const
    {
        // Looks up the period by tax office and period key. It is true just for a record that
        // exists and carries the correction mark, so a deleted period counts as not marked.
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4});
        u.SetKeyPeriode(hf, periode);
        u.GetPB()->Curr();
        return u.GetPB()->status() == 0 && u.fBerichtigung;
    }

    // The partner's postings: what each movement carries after the rewrite with the button
    // chosen (backtabs from the default "NEIN"), and whether the printed period is marked.
    struct Bestand {
        // IDs of movements, not amounts. kunde, gegen and anderesAT share one entry of March 2026;
        // leer, vorjahr and fremdeBuchung have an entry each. vorjahr is posted to the vendor's
        // account in 2025, fremdeBuchung to an account that belongs to neither role.
        int32_t kunde, gegen, anderesAT, leer, vorjahr, fremdeBuchung;
    };
    Bestand buchungen(int32_t adresse)
    {
        // Needs an address that has both a customer and a vendor, as their accounts carry the
        // movements. It is therefore called with lieferant set to true in anAdresse().
        auto k = rolle<TKunde>(adresse);
        auto l = rolle<TLieferant>(adresse);
        EXPECT_TRUE(k && l && k->LKonto() && l->LKonto());
        const int32_t kKonto = k->LKonto()->fID, lKonto = l->LKonto()->fID;
        const TDateTime maerz = TDateTime::EncodeDate(2026, 3, 10), alt = TDateTime::EncodeDate(2025, 6, 1);
        // The period of the March invoice counts as already printed. A later change of the number
        // makes that report wrong, and this record is where the rewrite has to say so.
        TBaseUVA u;
        u.Init();
        u.fHausfinanzamt_ID = hf;
        u.fMwst_Periode = 202603;
        u.fZM_Gedruckt = true;
        u.GetPB()->Insert();
        EXPECT_EQ(u.GetPB()->status(), 0);
        Bestand b {};
        // Posted entries are written in a transaction, as the posting writes them.
        BeginTransaction();
        const int32_t rechnung = kopf(maerz);
        b.kunde = bewegung(rechnung, kKonto, maerz, "ATU13585627", 202603);
        // The same number in lower case on the counter account of the same entry. It is found only
        // if the rewrite looks at the whole entry, not just at the partner's account, and compares
        // without regard to case.
        b.gegen = bewegung(rechnung, erloes, maerz, "atu13585627");
        b.anderesAT = bewegung(rechnung, erloes, maerz, "ATU99999999");
        b.leer = bewegung(kopf(maerz), kKonto, maerz, "");
        b.vorjahr = bewegung(kopf(alt), lKonto, alt, "ATU13585627");
        // An entry of another partner that happens to carry the number touches none of its accounts.
        b.fremdeBuchung = bewegung(kopf(maerz), fremd, maerz, "ATU13585627");
        EndTransaction();
        return b;
    }

    // Calendar year to the ID of its fiscal year. bewegung() and kopf() both read it, which keeps
    // an entry and its movements in the same year.
    std::map<int, int32_t> jahre;
    std::unique_ptr<TBuchungsjahr> aktuell;
    TMandantInlandDatenbank quelle;
    // IDs of the two ledger accounts, the tax office and the document type. erloes takes the
    // counter movements of the partner's own entry, fremd those of an entry without the partner.
    int32_t erloes = 0, fremd = 0, hf = 0, belegart = 0;
    int beleg = 0;
};

TEST_F(AdresseUidnrBuchungen, TheChangedNumberGoesIntoThePostingsUnderTheOldOneAsTheUserChooses)
{
    const QString alt = QStringLiteral("ATU13585627"), neu = QStringLiteral("ATU10223006");
    // One row per answer: how many backtabs lead from the default button to it, and which years it
    // must rewrite. Two backtabs reach "all years", where both flags are true; with none, both
    // stay false.
    struct Fall {
        const char* name;
        int zurueck; // backtabs from "NEIN"
        bool aktuellesJahr, vorjahr;
    };
    int nr = 0;
    for (const Fall& f : {Fall {"NEIN (Nur für zukünftige Buchungen)", 0, false, false}, Fall {"JA (Aktuelles Buchungsjahr)", 1, true, false},
                          Fall {"JA (Alle Buchungsjahre)", 2, true, true}}) {
        SCOPED_TRACE(f.name);
        Bestand b {};
        int32_t adresse = 0;
        // Each case works on an address of its own, "AENDERN1" to "AENDERN3". Movements left from
        // earlier cases stay in the table but hang on other accounts, so they cannot disturb the
        // result.
        const QString matchcode = QStringLiteral("AENDERN%1").arg(++nr);
        anAdresse(matchcode, true,
                  [&](int32_t id) {
                      adresse = id;
                      uidNeu(id, nation, alt);
                      // The postings are made under the old number before the list opens. The IDs
                      // land in b, which lives outside the dialogs and is checked when they are
                      // closed.
                      b = buchungen(id);
                  },
                  {{Qt::Key_Return, [&](TfmAdresseUidnrD* ud) {
                        FeldTippe(ud->edUIDNummer, neu);
                        // The question comes up while Ok() saves the changed number, so its
                        // handler is registered first. The text of the focused button is compared
                        // before Space, so that a changed tab order fails here and not as a
                        // puzzling difference in the postings.
                        ui.services.ExpectModal("fmAdresseUIDNRChanged", [&](TFormBase* d) {
                            auto* dlg = static_cast<TfmAdresseUIDNRChanged*>(d);
                            QApplication::setActiveWindow(dlg);
                            QApplication::processEvents();
                            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("UIDNR Änderung"));
                            EXPECT_EQ(QApplication::focusWidget(), dlg->nbNein) << "the question starts on the answer that changes nothing";
                            for (int i = 0; i < f.zurueck; ++i)
                                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                            EXPECT_EQ(static_cast<QPushButton*>(QApplication::focusWidget())->text(), QString::fromUtf8(f.name));
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                        });
                        Ok();
                    }}});
        ASSERT_NE(adresse, 0);
        // Worked through for "current year": the customer's movement and the lower-case one become
        // ATU10223006, the one of 2025 keeps ATU13585627, and the period is marked. With "no" the
        // lower-case number keeps its spelling as well, which shows that it was not written at
        // all.
        const QString jetzt = f.aktuellesJahr ? neu : alt;
        EXPECT_EQ(uidVon(b.kunde), jetzt) << "the account's own movement";
        EXPECT_EQ(uidVon(b.gegen), f.aktuellesJahr ? neu : QStringLiteral("atu13585627")) << "the entry's movement under the old number";
        EXPECT_EQ(uidVon(b.anderesAT), QStringLiteral("ATU99999999")) << "another number of the same country stays";
        EXPECT_EQ(uidVon(b.leer), QString()) << "a movement without number stays without";
        EXPECT_EQ(uidVon(b.vorjahr), f.vorjahr ? neu : alt);
        EXPECT_EQ(uidVon(b.fremdeBuchung), alt) << "an entry outside the partner's accounts";
        EXPECT_EQ(berichtigt(202603), f.aktuellesJahr) << "the printed period reported the old number";
        const auto n = nummern(adresse);
        ASSERT_EQ(n.size(), 1u);
        EXPECT_EQ(n[0]->LUID_Nummer().trimmed(), neu) << "the record is saved whatever the answer";
        // The period record of the next case starts afresh.
        TBaseUVA u;
        // buchungen() inserts the period again for the next address under the same tax office and
        // period. Removing it here avoids a second record with that key and a mark carried over
        // from this case.
        u.GetPB()->SetStatusFilter({4});
        u.SetKeyPeriode(hf, 202603);
        u.GetPB()->Curr();
        if (u.GetPB()->status() == 0)
            u.GetPB()->Remove();
    }
}

TEST_F(AdresseUidnrBuchungen, AFailedWriteLeavesEveryPostingAsItWas)
{
    const QString alt = QStringLiteral("ATU13585627");
    Bestand b {};
    // Counts the posting writes and is read after the dialogs are closed, so it lives outside the
    // handlers.
    int schreibt = 0;
    anAdresse(QStringLiteral("FEHLER"), true,
              [&](int32_t id) {
                  uidNeu(id, nation, alt);
                  b = buchungen(id);
              },
              {{Qt::Key_Return, [&](TfmAdresseUidnrD* ud) {
                    FeldTippe(ud->edUIDNummer, QStringLiteral("ATU10223006"));
                    ui.services.ExpectModal("fmAdresseUIDNRChanged", [&](TFormBase* d) {
                        auto* dlg = static_cast<TfmAdresseUIDNRChanged*>(d);
                        QApplication::setActiveWindow(dlg);
                        QApplication::processEvents();
                        // The second posting cannot be written.
                        AdresseSchreibSchritt() = [&schreibt](const QString& schritt) {
                            if (schritt == u"Buchung" && ++schreibt == 2)
                                throw Exception(QStringLiteral("Platte voll"));
                        };
                        ui.services.ExpectMessage(QStringLiteral("Platte voll"), mrOk);
                        // One backtab goes to the answer for the current year. That year holds two
                        // movements to rewrite, the customer's and the lower-case one, which is
                        // enough to reach the failing write.
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                        AdresseSchreibSchritt() = nullptr;
                        EXPECT_TRUE(dlg->isVisible()) << "the question stays for another answer";
                        // With the hook cleared, the answer "no" closes the question and lets the
                        // record dialog finish without touching a posting.
                        QTest::mouseClick(dlg->nbNein, Qt::LeftButton);
                    });
                    Ok();
                }}});
    // Guards the test itself: with fewer than two writes the failure would not have happened, and
    // the unchanged postings would prove nothing.
    EXPECT_EQ(schreibt, 2);
    for (int32_t id : {b.kunde, b.vorjahr, b.fremdeBuchung})
        EXPECT_EQ(uidVon(id), alt);
    EXPECT_EQ(uidVon(b.gegen), QStringLiteral("atu13585627"));
    EXPECT_FALSE(berichtigt(202603));
}

// A logged check of a VAT id through the office of a nation code.
void pruefungLoggen(const char* uid, const char* nation, int tag, int stunde, int level, TUIDCheckErgebnis ergebnis,
                    const char* kurz1 = "", const char* lang = "")
{
    // Minute and second are fixed, so the hour alone tells entries of one day apart: hour 9 shows
    // as "09:05:09". The texts are read as UTF-8 because of the umlauts. An ASSERT here leaves
    // this helper, not the calling test.
    THausfinUIDCheck c;
    c.Init();
    c.SNation_Code(QString::fromLatin1(nation));
    c.SUID_Nummer(QString::fromLatin1(uid));
    c.SPruefdatum(TDateTime::EncodeDate(2026, 3, tag));
    c.SPruefzeit(TDateTime::EncodeTime(stunde, 5, 9, 0));
    c.fCheckLevel = level;
    c.SErgebnis_Nr(ergebnis);
    c.SErgebnis_Kurz_1(QString::fromUtf8(kurz1));
    c.SErgebnis_Lang(QString::fromUtf8(lang));
    c.GetPB()->Insert();
    ASSERT_EQ(c.GetPB()->status(), 0);
}

TEST_F(AdresseUidnrD, ProtokollListsTheNumbersChecksNewestFirstAndShowsOneReadOnly)
{
    anAdresse(QStringLiteral("PROTOKOLL"), false,
              [&](int32_t id) {
                  // Three checks belong to the number and one to another. Dates and offices are
                  // mixed so that the two orders differ: by time it is 3, 2, 1 March; by office
                  // the two of "A" come first with 2, 1 and then "D" with 3.
                  uidNeu(id, nation, QStringLiteral("ATU13585627"));
                  pruefungLoggen("ATU13585627", "A", 1, 10, 6, uceGueltig, "Gültig");
                  pruefungLoggen("ATU13585627", "A", 2, 9, 10, uceUngueltig, "Ungültig", "Zeile 1\r\nZeile 2");
                  pruefungLoggen("ATU13585627", "D", 3, 8, 7, uceUnbekannt);
                  pruefungLoggen("ATU10223006", "A", 4, 8, 6, uceGueltig);
              },
              {{Qt::Key_Return, [&](TfmAdresseUidnrD* ud) {
                    ui.services.ExpectModal("fmHausfinanzamtUIDCheckAdresseUIDB", [&](TFormBase* f) {
                        auto* b = static_cast<TfmHausfinanzamtUIDCheckB*>(f);
                        QApplication::setActiveWindow(b);
                        QApplication::processEvents();
                        EXPECT_EQ(b->windowTitle(), QStringLiteral("UID-Nummern Prüfprotokoll"));
                        EXPECT_EQ(Spalte(b, 0), QStringList(3, QStringLiteral("ATU13585627"))) << "only this number's checks";
                        EXPECT_EQ(Spalte(b, 3), QStringList({QStringLiteral("03.03.2026"), QStringLiteral("02.03.2026"),
                                                             QStringLiteral("01.03.2026")}))
                            << "newest first";
                        // The label comes from the stored level: 7 gives "DE-Server", 10 gives
                        // "finanzOnline Level 1" and 6 gives "EU-Server". The rows are in the
                        // newest-first order checked above.
                        EXPECT_EQ(Spalte(b, 1), QStringList({QStringLiteral("DE-Server"), QStringLiteral("finanzOnline Level 1"),
                                                             QStringLiteral("EU-Server")}));
                        EXPECT_EQ(Spalte(b, 2), QStringList({QStringLiteral("Unbekannt"), QStringLiteral("Ungültig"), QStringLiteral("Gültig")}));
                        EXPECT_EQ(Spalte(b, 4).value(1), QStringLiteral("09:05:09"));
                        EXPECT_TRUE(b->nbNeu->isHidden() && b->nbLoeschen->isHidden()) << "the log is only read";
                        // Two orders, both by the number: by time, and by the checking office.
                        QList<QAction*> ordnungen;
                        // Separators are actions as well and are skipped, so the count of two
                        // covers real orders alone.
                        for (QAction* a : b->IndexMenu()->actions())
                            if (!a->isSeparator())
                                ordnungen << a;
                        ASSERT_EQ(ordnungen.size(), 2);
                        for (QAction* a : ordnungen)
                            if (!a->isChecked())
                                a->trigger();
                        QApplication::processEvents();
                        EXPECT_EQ(Spalte(b, 3), QStringList({QStringLiteral("02.03.2026"), QStringLiteral("01.03.2026"),
                                                             QStringLiteral("03.03.2026")}))
                            << "office A's checks newest first, then office D's";
                        // The second row, the failed level-1 check, read only.
                        ui.services.ExpectModal("fmHausfinanzamtUIDCheckD", [this](TFormBase* d) {
                            auto* cd = static_cast<TfmHausfinanzamtUIDCheckD*>(d);
                            QApplication::setActiveWindow(cd);
                            QApplication::processEvents();
                            EXPECT_EQ(cd->edNation->text().trimmed(), QStringLiteral("A"));
                            EXPECT_EQ(cd->edUIDNummer->text().trimmed(), QStringLiteral("ATU13585627"));
                            EXPECT_EQ(cd->lbArt->text(), QStringLiteral("finanzOnline Level 1"));
                            EXPECT_EQ(cd->edPruefzeit->text(), QStringLiteral("09:05:09"));
                            EXPECT_TRUE(cd->rgErgebnis->Button(2)->isChecked()) << "Ungültig";
                            EXPECT_EQ(cd->edErgebnisKurz1->text().trimmed(), QStringLiteral("Ungültig"));
                            // The text was stored with "\r\n" between its lines; the field shows a
                            // plain "\n", so the line break survives without a stray character.
                            EXPECT_EQ(cd->edErgebnisLang->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
                            EXPECT_TRUE(cd->edUIDNummer->isReadOnly() && cd->edErgebnisLang->isReadOnly());
                            // Ok() is tried although the fields are read-only: the dialog must
                            // refuse the save with a message and stay open, which is why Escape
                            // has to close it afterwards.
                            ui.services.ExpectMessage(QStringLiteral("Speichern nicht möglich!"), mrOk);
                            Ok();
                            EXPECT_EQ(ui.services.Pending(), 0);
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                        });
                        // Down and Up move within the list before Return opens a row. What has to
                        // open is the check of 2 March, the one with level 10 and two lines of
                        // text.
                        Taste(b->lvData, Qt::Key_Down);
                        Taste(b->lvData, Qt::Key_Up);
                        Taste(b->lvData, Qt::Key_Return);
                        QTest::keyClick(b->lvData, Qt::Key_Escape);
                    });
                    ud->nbProtokoll->setFocus();
                    QTest::keyClick(ud->nbProtokoll, Qt::Key_Space);
                    EXPECT_EQ(ui.services.Pending(), 0);
                    // The closed list had taken the activation, so the record dialog and its
                    // number field are made active again before Ok(), which works on the active
                    // window.
                    QApplication::setActiveWindow(ud);
                    ud->edUIDNummer->setFocus();
                    Ok();
                }}});
}

// The German check from the record's button against a loopback server of the confirmation service.
class AdresseUidnrDE : public AdresseUidnrBuchungen {
protected:
    void SetUp() override
    {
        AdresseUidnrBuchungen::SetUp();
        // The clock is fixed because the date of the check appears in the answer text and is
        // compared there as 02.03.2026.
        ui.services.SetNow(QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30)));
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        // Points the service setting at the local server, so the request does not leave the
        // machine. It has to be written before a check starts; TearDown() erases the section
        // again, because the server's address is of no use to other tests.
        ini->WriteString(QLatin1String(TUIDDienstEinstellungen::Abschnitt), QStringLiteral("DEServer"),
                         server.address() + QStringLiteral("/evatrRPC"));
        de = nationNeu("DE", true);
    }
    void TearDown() override
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        ini->EraseSection(QLatin1String(TUIDDienstEinstellungen::Abschnitt));
        AdresseUidnrBuchungen::TearDown();
    }
    void deutschesAmt()
    {
        // The macro stops here if the office could not be created. The client's master data is
        // built after the office is in the table, so that the new build can include it.
        ASSERT_NO_FATAL_FAILURE(EigenesFinanzamt(de, lrDeutschland, QStringLiteral("DE"), QStringLiteral("DE123456789")));
        CreateFirmenStamm();
    }
    static QByteArray antwort()
    {
        // The reply is a list of parameters, each an array of two strings, a name and its value.
        // The three pairs are enough to see a result code, "A" for a matching name and "B" for the
        // town translated by the dialog.
        QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<params>\n";
        for (const auto& [k, v] : {std::pair {"ErrorCode", "200"}, std::pair {"Erg_Name", "A"}, std::pair {"Erg_Ort", "B"}})
            x += QByteArray("<param>\n<value><array><data>\n<value><string>") + k + "</string></value>\n<value><string>" + v
                 + "</string></value>\n</data></array></value>\n</param>\n";
        return x + "</params>\n";
    }
    // Built with the fixture object, so its address is known before SetUp() writes it into the
    // settings. It gives the same reply to each request and keeps the requests for the checks
    // afterwards.
    qktest::LoopbackHttpServer server {[](const qktest::HttpRequest&) { return qktest::HttpReply(200, antwort(), "text/xml"); }};
    int32_t de = 0;
};

TEST_F(AdresseUidnrDE, TheGermanCheckAsksWithTheAddressAndShowsAndLogsTheAnswer)
{
    // The first round needs master data without a German office. For the second, it is freed and
    // built again by deutschesAmt(), since the data built first knows nothing of the new office.
    CreateFirmenStamm();
    int32_t adresse = 0;
    const auto oeffnen = [&](const QString& matchcode, const std::function<void(TfmAdresseUidnrD*)>& arbeit) {
        anAdresse(matchcode, false,
                  [&](int32_t id) {
                      adresse = id;
                      // The number gets the German nation although the address itself is Austrian,
                      // so the button depends on the record and the client's office, not on the
                      // address.
                      uidNeu(id, de, QStringLiteral("DE811907980"));
                  },
                  {{Qt::Key_Return, arbeit}});
    };
    oeffnen(QStringLiteral("OHNEAMT"), [](TfmAdresseUidnrD* ud) {
        EXPECT_TRUE(ud->nbUIDPruefenDE->isHidden()) << "without a German office of the client's own";
        Ok();
    });
    FreeFirmenStamm();
    deutschesAmt();
    oeffnen(QStringLiteral("BERLIN"), [&](TfmAdresseUidnrD* ud) {
        ASSERT_FALSE(ud->nbUIDPruefenDE->isHidden());
        ui.services.ExpectModal(QStringLiteral("fmUIDNrResult"), [&](TFormBase* f) {
            auto* dlg = static_cast<TfmUIDNrResult*>(f);
            const QString text = dlg->edResult->toPlainText();
            // The start of the text joins three sources: the server from the settings, the date
            // from the fixed clock and the code 200 from the reply with its explanation.
            EXPECT_TRUE(text.startsWith(QStringLiteral("Die Überprüfung mittels DE Server (") + server.address()
                                        + QStringLiteral("/evatrRPC) ergab: \nPrüfdatum: 02.03.2026\n200: Die angefragte USt-IdNr. ist gültig.\n")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Erg_Name: A = stimmt überein")));
            EXPECT_TRUE(dlg->nbStufe2->isHidden()) << "no level 2 for the German check";
            QTest::mouseClick(dlg->nbSchliessen, Qt::LeftButton);
        });
        ud->nbUIDPruefenDE->setFocus();
        QTest::keyClick(ud->nbUIDPruefenDE, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        QApplication::setActiveWindow(ud);
        ud->edUIDNummer->setFocus();
        Ok();
    });
    // One request for both rounds: the first, with the button hidden, sent none.
    ASSERT_EQ(server.requests().size(), 1);
    // The target holds path and query, so the parameters can be read from it directly. UstId_1 is
    // the client's own number from deutschesAmt(), UstId_2 the one being checked. Name and town
    // come from the saved address and are compared fully decoded, because the name contains a
    // space.
    const QUrlQuery q(QUrl(QString::fromLatin1(server.requests().front().target)).query());
    EXPECT_EQ(q.queryItemValue(QStringLiteral("UstId_1")), QStringLiteral("DE123456789"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("UstId_2")), QStringLiteral("DE811907980"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("Firmenname"), QUrl::FullyDecoded), QStringLiteral("BERLIN GmbH"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("Ort"), QUrl::FullyDecoded), QStringLiteral("Wien"));
    THausfinUIDCheck c;
    c.GetPB()->SetStatusFilter({4, 9});
    // The key takes the largest date and time, so the search does not need to know when the check
    // was logged. The record found could belong to another number, which is why the number is
    // compared before level and result.
    c.SetKeyUID_Nummer_Nation(QStringLiteral("DE811907980"), QStringLiteral("DE"), TDateTime(double(MaxDate)), TDateTime(MaxTime));
    c.GetPB()->Get(9);
    ASSERT_EQ(c.GetPB()->status(), 0);
    EXPECT_EQ(c.LUID_Nummer().trimmed(), QStringLiteral("DE811907980"));
    // Level 7 is the value that the log list shows as "DE-Server", so the entry written by the
    // check fits what "Protokoll" displays.
    EXPECT_EQ(c.fCheckLevel, 7);
    EXPECT_EQ(c.LErgebnis_Nr(), uceGueltig);
}

} // namespace
