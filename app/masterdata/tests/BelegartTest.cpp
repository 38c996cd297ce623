// Document types on a real client, worked with keys from the main menu: the rules of the detail,
// the switch to numerically sorted numbers that stores every voucher's number again with the type
// in one transaction, and the renumbering of a type's unprocessed vouchers.

#include "StammFenster.h"

#include "app/booking/ZFlowUtils.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/masterdata/FBelegart.h"
#include "app/services/archive/ArchivFunctions.h"
#include "app/services/archive/Archivista.h"
#include "app/services/archive/IGenericBelegArchivInfo.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSaldoCache.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>

namespace {

using stammtest::StammFenster;

// Fixture for the document types. It adds to StammFenster the surroundings these windows depend
// on: an attached archive, a logged-in user and a workflow server, all held in global state that
// TearDown resets. The static helpers insert types and vouchers directly, the tests then work the
// windows with keys, and gespeichert and nummer read the result back from the database, so the
// checks don't rest on what a form displays.
class Belegarten : public StammFenster {
protected:
    // Runs after the locals of the test are gone. The fiscal year pointer is cleared first because
    // the renumbering test points it at a local record. The base class comes last, after the lines
    // that still use FibuInfo.
    void TearDown() override
    {
        AktBuchungsJahr = nullptr;
        archiv.reset();
        IGenericBelegArchivInfo::FreeArchivInfo();
        glbBelegArchivAktiv = false;
        InternerAdmin = false;
        FreeGlbZFlowUtils();
        // A copy exists only if a test called anmelden while a user was logged in; otherwise there
        // is nothing to put back.
        if (benutzerVorher)
            FibuInfo->SSBenutzer(benutzerVorher.get());
        StammFenster::TearDown();
    }
    // The document archive the program attaches with its shell, active for the client; the D3
    // connection only shows, assigns and changes documents.
    void archivAnbinden(bool d3)
    {
        // The shared archive info is dropped first, so the new archive doesn't meet the state of
        // an earlier one. The new object is constructed before the assignment deletes the old one,
        // which is why a test that changes archives calls archivTrennen in between.
        IGenericBelegArchivInfo::FreeArchivInfo();
        archiv = std::make_unique<TfmArchivFunctions>(24, ordner.filePath(QStringLiteral("Belegarchiv.ini")));
        if (d3)
            archiv->ArchMgr().Config().Setpf(QStringLiteral("EXT"));
        glbBelegArchivAktiv = true;
    }
    // Undoes archivAnbinden in the middle of a test. The object, the shared info and the active
    // flag go together, since the windows are meant to see either a whole archive or none.
    void archivTrennen()
    {
        archiv.reset();
        IGenericBelegArchivInfo::FreeArchivInfo();
        glbBelegArchivAktiv = false;
    }
    // A user with or without the document-archive right logs in (the previous one comes back).
    void anmelden(const char* name, bool archivRecht)
    {
        ASSERT_NE(FibuInfo, nullptr);
        // Only the first login saves the user. A second call would otherwise overwrite the copy
        // with a test user, and TearDown would restore the wrong one.
        if (!benutzerVorher && FibuInfo->SBenutzer()) {
            benutzerVorher = std::make_unique<TSBenutzer>();
            benutzerVorher->Assign(FibuInfo->SBenutzer());
        }
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(name));
        s.fFibu = true;
        s.fBelegarchiv = archivRecht;
        // The user is stored as a record before it is made the current one, so each call in a test
        // needs a name of its own.
        s.GetPB()->Insert();
        FibuInfo->SSBenutzer(&s);
    }
    // The workflow server's address of the program's settings.
    static void workflowServer(const QString& adresse)
    {
        // The shared object is released before the address is set, so nothing set on it earlier
        // carries over into the next case.
        FreeGlbZFlowUtils();
        GlbZFlowUtils().SetZFlowServerURI(adresse);
    }
    static void archivSeite(TfmBelegartD* d)
    {
        // Looks the page up by object name, so the test doesn't depend on its position or title.
        // The events are processed so that the page change has taken effect before fields are
        // used.
        d->pcSeiten->setCurrentWidget(d->findChild<QWidget*>(QStringLiteral("tsArchivierung")));
        QApplication::processEvents();
    }
    QTemporaryDir ordner;
    std::unique_ptr<TfmArchivFunctions> archiv;
    // Copy of the user who was logged in before the first anmelden; null as long as no test has
    // logged in another.
    std::unique_ptr<TSBenutzer> benutzerVorher;
    // Stores a type directly, past the rules of the detail window, and returns the ID by which
    // vouchers refer to it. The short name is also what gespeichert searches by.
    static int32_t belegart(const char* bez, int code, bool numerisch = false)
    {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                   b.fCode = code;
                   b.SBezeichnung(QString::fromLatin1(bez));
                   b.fBelegnummerNumerisch = numerisch;
               })->fID;
    }
    // Stores a voucher with its number exactly as given, without the padding of numerically sorted
    // types. By default it is unprocessed and so open to renumbering.
    static int32_t beleg(int32_t art, const char* nr, TDateTime datum, bool verarbeitet = false)
    {
        return qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                   h.fBelegart_ID = art;
                   h.SBelegnummer_Alt(QString::fromLatin1(nr));
                   h.SBelegdatum(datum);
                   h.SJournalart_Nr(jaFibu);
                   h.fVerarbeitet = verarbeitet;
               })->fID;
    }
    // Reads the voucher anew by its ID. Any status other than 0 gives "?", so a voucher that can't
    // be read fails the comparison with a readable text.
    static QString nummer(int32_t id)
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        return h.GetPB()->status() == 0 ? h.LBelegnummer_Alt() : QStringLiteral("?");
    }
    // Finds a type by its short name, to be given in upper case as the detail stores it. Returns
    // null if the read fails, which a test uses to show that nothing was saved; a caller that
    // dereferences the result at once must be sure the type exists.
    static std::unique_ptr<TBaseBelegart> gespeichert(const char* bez)
    {
        auto b = std::make_unique<TBaseBelegart>();
        b->GetPB()->SetStatusFilter({4});
        b->SetKeyMatchcode(QString::fromLatin1(bez));
        b->GetPB()->Get(5);
        return b->GetPB()->status() == 0 ? std::move(b) : nullptr;
    }
    static TDateTime tag(int j, int m, int t) { return TDateTime::EncodeDate(j, m, t); }
};

TEST_F(Belegarten, ANewTypeKeepsItsRulesAndAWorkflowTypeNamesOneArchiveType)
{
    // Archive, archive right and workflow server are all in place before the detail opens, because
    // the workflow box used below can be ticked only with the three together.
    archivAnbinden(false);
    anmelden("ARCHIV", true);
    workflowServer(QStringLiteral("http://127.0.0.1:9"));
    // Takes code 1, so that the new type must be offered code 2.
    belegart("AR", 1);
    auto* b = Befehl<TfmBelegartB>("miStammdatenTabellenallgemeinBelegarten");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBelegartD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edCode->text().trimmed(), QStringLiteral("2")) << "the next free code";
    EXPECT_EQ(QApplication::focusWidget(), d->edBezeichnung);
    Tippe(QStringLiteral("za"));
    EXPECT_EQ(d->edBezeichnung->text(), QStringLiteral("ZA"));
    // Button 2 of the group makes the type a payment, stored as opAusgleich. The product group
    // ticked next doesn't suit a payment: the box accepts it, and the flag is dropped only on
    // saving.
    Taste(d->bgOPBearbeitung->button(2), Qt::Key_Space);
    Taste(d->cbMitWarengruppe, Qt::Key_Space);
    EXPECT_TRUE(d->cbMitWarengruppe->isChecked());
    EXPECT_FALSE(d->gbSoll->isEnabled());
    Taste(d->cbSollFilter, Qt::Key_Space);
    EXPECT_TRUE(d->gbSoll->isEnabled()) << "the debit restriction follows its box";
    Taste(d->bgSoll->button(1), Qt::Key_Space);
    Fokus(d->cbSteuerUndEA);
    // One step down in the list selects tax at payment. That choice ticks the down-payment box and
    // locks it, so the user can't untick it again.
    QTest::keyClick(d->cbSteuerUndEA, Qt::Key_Down);
    EXPECT_TRUE(d->cbAkonto->isChecked()) << "tax at payment: an invoice for a down payment";
    EXPECT_FALSE(d->cbAkonto->isEnabled());
    archivSeite(d);
    // Qt shows a doubled ampersand as a single one; tabText returns the raw text with both.
    EXPECT_EQ(d->pcSeiten->tabText(d->pcSeiten->currentIndex()), QStringLiteral("Archivierung && Import"));
    Taste(d->cbWorkflow, Qt::Key_Space);
    EXPECT_TRUE(d->cbWorkflow->isChecked());
    FeldTippe(d->edArchivBelegarten, QStringLiteral("er,ka"));
    // Two archive types together with the workflow break the rule. The message is queued before Ok
    // because it appears while the record is being saved.
    ui.services.ExpectMessage(QStringLiteral("Mit Workflow darf nur eine Belegart für Archivierung ausgewählt sein."), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gespeichert("ZA"), nullptr) << "refused: nothing saved";
    // The window is still open after the refusal with its other entries kept, so correcting this
    // one field is enough to save.
    FeldTippe(d->edArchivBelegarten, QStringLiteral("er"));
    Ok();
    QApplication::processEvents();
    auto z = gespeichert("ZA");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(int32_t(z->fCode), 2);
    EXPECT_EQ(z->LOP_Bearbeitung_Nr(), opAusgleich);
    EXPECT_FALSE(bool(z->fMit_Warengruppe)) << "a payment never keeps a product group";
    EXPECT_TRUE(bool(z->fSoll_Kontoartfilter));
    EXPECT_EQ(z->LSoll_Kontoart_Nr(), kaLieferantenkonto);
    EXPECT_EQ(z->LSteuerUndEA_Nr(), seaBeiZahlung);
    EXPECT_TRUE(bool(z->fAkontoRechnung));
    EXPECT_EQ(z->LBelegarchBelegarten().trimmed(), QStringLiteral("ER"));
    // The list behind the detail shows the new type without being refreshed by the test, sorted by
    // short name.
    EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("AR|ZA"));
    EXPECT_EQ(Spalte(b, 3).join(u'|'), QStringLiteral("Rechnung|Zahlung"));
}

TEST_F(Belegarten, SwitchingToNumericOrderStoresEveryNumberAgainOrNothing)
{
    const int32_t art = belegart("ER", 1);
    const int32_t a = beleg(art, "12", tag(2024, 3, 1));
    const int32_t c = beleg(art, "3", tag(2024, 3, 2));
    // A cached evaluation balance, which the renumbering drops.
    const auto cacheZeilen = [] {
        int n = 0;
        TSaldoCache z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            ++n;
        return n;
    };
    // An empty record will do, as only the number of rows is compared.
    qktest::MandantTestDb::Insert<TSaldoCache>([](TSaldoCache&) {});
    ASSERT_EQ(cacheZeilen(), 1);
    auto* b = Befehl<TfmBelegartB>("miStammdatenTabellenallgemeinBelegarten");
    ASSERT_NE(b, nullptr);
    // The declined round comes first and must leave everything unchanged, so the confirmed round
    // starts from the same type, vouchers and cache row.
    for (bool ja : {false, true}) {
        SCOPED_TRACE(ja ? "confirmed" : "declined");
        Taste(b->lvData, Qt::Key_Home);
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmBelegartD>(b);
        ASSERT_NE(d, nullptr);
        Taste(d->cbNumerisch, Qt::Key_Space);
        ui.services.ExpectMessage(QStringLiteral("Wollen Sie das Feld 'Belegnummer numerisch sortiert' wirklich ändern?"), ja ? mrYes : mrNo);
        // Declining brings a second message, that the record was not saved. It is queued after the
        // question, in the order in which the two appear.
        if (!ja)
            ui.services.ExpectMessage(QStringLiteral("Datensatz wurde nicht gespeichert"), mrOk);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        if (!ja) {
            EXPECT_FALSE(bool(gespeichert("ER")->fBelegnummerNumerisch));
            EXPECT_EQ(nummer(a), QStringLiteral("12"));
            EXPECT_EQ(cacheZeilen(), 1) << "nothing renumbered, the cache stays";
            // After the refusal the detail still holds the changed box, so closing it asks about
            // saving. The answer no discards the change and lets the next round open the type
            // afresh.
            ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
            d->close();
            QApplication::processEvents();
        }
    }
    EXPECT_TRUE(bool(gespeichert("ER")->fBelegnummerNumerisch));
    // The numbers are filled with # on the left to 20 characters: 18 and "12", 19 and "3". At the
    // nineteenth place # meets the 1 of 12, and as # sorts before every digit, plain text order
    // puts 3 first.
    EXPECT_EQ(nummer(a), QString(18, u'#') + QStringLiteral("12"));
    EXPECT_EQ(nummer(c), QString(19, u'#') + QStringLiteral("3"));
    EXPECT_LT(nummer(c), nummer(a)) << "3 sorts before 12";
    EXPECT_EQ(cacheZeilen(), 0) << "the cached balances are dropped";

    // While the old program's data are taken over, the switch back asks nothing.
    DosUebernahmeGestartet = true;
    const auto zurueck = qScopeGuard([] { DosUebernahmeGestartet = false; });
    Taste(b->lvData, Qt::Key_Home);
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmBelegartD>(b);
    ASSERT_NE(d, nullptr);
    // No question is queued here, so one that appeared would be unexpected. The switch back also
    // takes the filling off again: the stored number is "12" as at the start.
    Taste(d->cbNumerisch, Qt::Key_Space);
    Ok();
    QApplication::processEvents();
    EXPECT_FALSE(bool(gespeichert("ER")->fBelegnummerNumerisch));
    EXPECT_EQ(nummer(a), QStringLiteral("12"));
}

TEST_F(Belegarten, RenumberingGivesTheUnprocessedVouchersOfTheYearProvisionalNumbers)
{
    TBuchungsjahr jahr;
    jahr.SVon_Datum(tag(2024, 1, 1));
    jahr.SBis_Datum(tag(2024, 12, 31));
    // The global pointer refers to the local record above; TearDown clears it, as the record is
    // gone by then.
    AktBuchungsJahr = &jahr;
    const int32_t art = belegart("ER", 1);
    const int32_t andere = belegart("AR", 2);
    // Each voucher that must keep its number breaks exactly one condition: V1 lies a day before
    // the year, P1 is processed, X1 has another type and N1 lies after the year. Only A7 and A2
    // meet them all.
    const int32_t vorjahr = beleg(art, "V1", tag(2023, 12, 31));
    const int32_t erster = beleg(art, "A7", tag(2024, 2, 1));
    const int32_t zweiter = beleg(art, "A2", tag(2024, 6, 1));
    const int32_t verarbeitet = beleg(art, "P1", tag(2024, 3, 1), true);
    const int32_t fremd = beleg(andere, "X1", tag(2024, 3, 1));
    const int32_t folgejahr = beleg(art, "N1", tag(2025, 1, 2));
    auto* b = Befehl<TfmBelegartB>("miStammdatenTabellenallgemeinBelegarten");
    ASSERT_NE(b, nullptr);
    // The list is sorted by short name, so End selects ER, which stands after AR.
    Taste(b->lvData, Qt::Key_End);
    ui.services.ExpectModal(QStringLiteral("fmBelgartBuchungenNummerieren"), [](TFormBase* f) {
        auto* n = static_cast<TfmBelgartBuchungenNummerieren*>(f);
        // The window proposes the earliest voucher by date. By number A2 would come before A7, but
        // A7 is dated 1 February and A2 only 1 June.
        EXPECT_EQ(n->edStartdatum->text(), QStringLiteral("01.02.2024"));
        EXPECT_EQ(n->edErsteNummer->text(), QStringLiteral("A7"));
        QApplication::setActiveWindow(n);
        n->nbOk->setFocus();
        QApplication::processEvents();
        QTest::keyClick(n->nbOk, Qt::Key_F12);
    });
    b->miNummerieren->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    // A provisional number is the character with code 1 and the voucher's ID filled with zeros to
    // seven digits: ID 42 gives that character and 0000042. As it is built from the ID, no two
    // vouchers share one.
    const auto vorlaeufig = [](int32_t id) { return QChar(1) + QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0')); };
    EXPECT_EQ(nummer(erster), vorlaeufig(erster));
    EXPECT_EQ(nummer(zweiter), vorlaeufig(zweiter));
    EXPECT_EQ(nummer(vorjahr), QStringLiteral("V1")) << "before the fiscal year";
    EXPECT_EQ(nummer(verarbeitet), QStringLiteral("P1")) << "processed";
    EXPECT_EQ(nummer(fremd), QStringLiteral("X1")) << "another type";
    EXPECT_EQ(nummer(folgejahr), QStringLiteral("N1")) << "after the fiscal year";

    // nothing left to renumber in the year: the window says so and renumbers nothing
    const int32_t leer = belegart("KA", 3);
    Q_UNUSED(leer);
    ui.services.ExpectMessage(QStringLiteral("Im Aktuellen Buchungsjahr sind keine nicht verarbeiteten Buchungen mit der Belegart KA vorhanden!"), mrOk);
    // The form is handed a pointer to this record. It is declared before the form and so destroyed
    // after it.
    TBelegart ka;
    ka.GetPB()->SetStatusFilter({4});
    ka.SetKeyMatchcode(QStringLiteral("KA"));
    ka.GetPB()->Get(5);
    std::unique_ptr<TfmBelgartBuchungenNummerieren> n(TFormBase::CreateForm<TfmBelgartBuchungenNummerieren>());
    n->SetFuerBelegart(&ka);
    // Calls FormShow directly instead of opening the window through the menu, as only the check at
    // opening matters here. The start date stays empty because no voucher supplied one.
    Application().Guard(n.get(), [&] { n->FormShow(); });
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(n->edStartdatum->text().isEmpty());
}

} // namespace

namespace {

// The balance-sheet defaults of a type name cost-accounting codes and a service kind; invoicing's
// page keeps the last numbers and offers invoice, offer and none, a new type starting on none.
TEST_F(Belegarten, TheBalanceSheetDefaultsAndTheInvoicingPageAreStoredWithTheType)
{
    // Cost centre, profit centre and service kind are stored before the detail opens, so that the
    // codes typed later can be resolved. Their IDs are kept for the comparison with the saved
    // type.
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& k) {
                            k.SCode(QStringLiteral("K1"));
                            k.SBezeichnung(QStringLiteral("Verwaltung"));
                        })->fID;
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& p) {
                           p.SCode(QStringLiteral("P1"));
                           p.SBezeichnung(QStringLiteral("Zentrale"));
                       })->fID;
    const int32_t leistung = qktest::MandantTestDb::Insert<TBaseOeNBLeistungsart>([](TBaseOeNBLeistungsart& l) {
                                 l.fCode = 205;
                                 l.SBezeichnung(QStringLiteral("Transport"));
                             })->fID;
    auto* b = Befehl<TfmBelegartB>("miStammdatenTabellenallgemeinBelegarten");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBelegartD>(b);
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("ER"));
    // The page titles are collected once and give the index of a page by name, also for the detail
    // opened a second time further down.
    QStringList seiten;
    for (int i = 0; i < d->pcSeiten->count(); ++i)
        seiten << d->pcSeiten->tabText(i);
    EXPECT_TRUE(seiten.contains(QStringLiteral("Bilanzierungsoptionen"))) << seiten.join(u',').toStdString();
    EXPECT_TRUE(seiten.contains(QStringLiteral("Fakturierung")));
    EXPECT_EQ(d->cbFakturierungArt->currentText(), QStringLiteral("K  Keine")) << "a new type starts on none";
    EXPECT_EQ(d->cbFakturierungArt->count(), 3) << "invoice, offer and none";

    d->pcSeiten->setCurrentIndex(int(seiten.indexOf(QStringLiteral("Bilanzierungsoptionen"))));
    QApplication::processEvents();
    EXPECT_FALSE(d->lbInternerAdmin->isVisibleTo(d)) << "outside the internal administration";
    // The x is not accepted, so 205 remains and finds the service kind. The description beside the
    // field shows that the code was resolved.
    FeldTippe(d->edBILOeNBLeistungsart->edit, QStringLiteral("2x05"));
    EXPECT_EQ(d->edBILOeNBLeistungsart->beschreibung->text(), QStringLiteral("Transport")) << "digits only";
    FeldTippe(d->edBILProfitcenter->edit, QStringLiteral("p1"));
    EXPECT_EQ(d->edBILProfitcenter->beschreibung->text(), QStringLiteral("Zentrale"));
    FeldTippe(d->edBILKostenstelle->edit, QStringLiteral("k1"));
    EXPECT_EQ(d->edBILKostenstelle->beschreibung->text(), QStringLiteral("Verwaltung"));

    d->pcSeiten->setCurrentIndex(int(seiten.indexOf(QStringLiteral("Fakturierung"))));
    QApplication::processEvents();
    FeldTippe(d->edLetzteBelegnummer, QStringLiteral("re2024-17"));
    EXPECT_EQ(d->edLetzteBelegnummer->text(), QStringLiteral("RE2024-17"));
    // An offer counts offer numbers: the label says so and the last invoice number rests.
    Fokus(d->cbFakturierungArt);
    // None is the last of the three entries, so one step up reaches the offer; the first one, the
    // invoice, is reached with Home further down.
    QTest::keyClick(d->cbFakturierungArt, Qt::Key_Up);
    EXPECT_EQ(d->cbFakturierungArt->currentText(), QStringLiteral("A  Angebot"));
    EXPECT_EQ(d->lbLetzteVorlageNr->text(), QStringLiteral("Letzte Angebotsnummer:"));
    // The field is locked but keeps its content: RE2024-17, typed before, is still saved with the
    // offer.
    EXPECT_FALSE(d->edLetzteBelegnummer->isEnabled());
    FeldTippe(d->edLetzteVorlageNr, QStringLiteral("an-5"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);

    auto t = gespeichert("ER");
    ASSERT_NE(t, nullptr);
    // The type stores the IDs of the chosen records, not the codes typed. The cost type was left
    // empty and is stored as 0.
    EXPECT_EQ(int32_t(t->fBIL_OeNB_Leistart_ID), leistung);
    EXPECT_EQ(int32_t(t->fBIL_Profitcenter_ID), pc);
    EXPECT_EQ(int32_t(t->fBIL_Kostenstelle_ID), kst);
    EXPECT_EQ(int32_t(t->fBIL_Kostenart_ID), 0);
    EXPECT_EQ(t->LFakturierungArt_Nr(), faAngebot);
    EXPECT_EQ(t->LLetzteBelegnummer().trimmed(), QStringLiteral("RE2024-17"));
    EXPECT_EQ(t->LLetzteVorlageNr().trimmed(), QStringLiteral("AN-5"));

    // Opened again, the offer's label stays; back to an invoice the label is the template's.
    d->close();
    QApplication::processEvents();
    // The list is loaded again before the type is opened from it, so the detail shows the stored
    // state. The offer's label must then follow from the saved kind alone, without a change in the
    // box.
    b->RefreshData();
    Taste(b->lvData, Qt::Key_Home);
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmBelegartD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edBILKostenstelle->edit->text(), QStringLiteral("K1"));
    EXPECT_EQ(d->lbLetzteVorlageNr->text(), QStringLiteral("Letzte Angebotsnummer:"));
    d->pcSeiten->setCurrentIndex(int(seiten.indexOf(QStringLiteral("Fakturierung"))));
    QApplication::processEvents();
    Fokus(d->cbFakturierungArt);
    QTest::keyClick(d->cbFakturierungArt, Qt::Key_Home);
    EXPECT_EQ(d->lbLetzteVorlageNr->text(), QStringLiteral("Letzte Vorlagenummer:"));
    EXPECT_TRUE(d->edLetzteBelegnummer->isEnabled());
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(gespeichert("ER")->LFakturierungArt_Nr(), faRechnung);
}

} // namespace

namespace {

// A typed number other than 0 finds a document type by its code, any other text by its short name.
TEST_F(Belegarten, ATypedTextFindsTheTypeByCodeOrShortName)
{
    // One typed text and whether it has to be looked up as a code; if not, it counts as a short
    // name.
    struct Fall {
        const char* text;
        bool code;
    };
    for (const Fall& f : {Fall {"12", true}, Fall {" 7 ", true}, Fall {"0", false}, Fall {"ar", false}, Fall {"1a", false}}) {
        SCOPED_TRACE(f.text);
        // The key number and the key bytes are compared, as both decide what is found. " 7 " is
        // trimmed and becomes code 7; "0" is no code and is taken as a name, and "1a" is no number
        // and is searched as "1A".
        int8_t k = 0, erwartetK = 0;
        TKeyBuffer key {}, erwartet {};
        GetSpeedSelectKey(TFormClass::Of<TfmBelegartB>(), QString::fromLatin1(f.text), k, key);
        const QString t = QString::fromLatin1(f.text).trimmed();
        if (f.code)
            TBaseBelegart::MakeKeyCode(erwartetK, erwartet, t.toInt());
        else
            TBaseBelegart::MakeKeyMatchcode(erwartetK, erwartet, t.toUpper());
        EXPECT_EQ(k, erwartetK);
        // Only the first len bytes of a key buffer belong to the key, so the lengths must agree
        // before the contents are compared.
        ASSERT_EQ(key.len, erwartet.len);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.key), key.len), QByteArray(reinterpret_cast<const char*>(erwartet.key), erwartet.len));
    }
}

} // namespace

namespace {

// The archive page's fields follow what the attached archive can do, the workflow flag also the
// user's archive right, the internal administration and the workflow server.
TEST_F(Belegarten, TheArchivePageOffersWhatTheAttachedArchiveCanDo)
{
    // ER without workflow is the first row and WF with workflow the last, so Home and End pick
    // between them in the cases below.
    belegart("ER", 1);
    qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
        b.fCode = 2;
        b.SBezeichnung(QStringLiteral("WF"));
        b.fWorkflow = true;
    });
    auto* b = Befehl<TfmBelegartB>("miStammdatenTabellenallgemeinBelegarten");
    ASSERT_NE(b, nullptr);
    enum TArchiv { kein, voll, d3 };
    // One set of surroundings and what the page must then offer. The five flags of felder stand in
    // the order of the widget array in the loop.
    const struct Fall {
        const char* name;
        TArchiv archiv;
        bool admin, recht;
        const char* server;
        Qt::Key typ;
        // Zuordnungsart, Belegarten, mehrere Buchungen, Import-Modus, Fehler ignorieren.
        bool felder[5];
        // Enabled and visible are separate for the workflow box: with the D3 connection it can be
        // seen but not changed. It is enabled with the full archive, the right and a server, or in
        // the internal administration. The invoice-number box is enabled only where no archive is
        // attached.
        bool workflowAn, workflowSichtbar, rechnungsnummer;
    } faelle[] = {
        {"no archive", kein, false, true, "", Qt::Key_Home, {false, false, false, false, false}, false, false, true},
        {"a type with workflow shows it", kein, false, true, "", Qt::Key_End, {false, false, false, false, false}, false, true, true},
        {"full archive, archive right, server", voll, false, true, "http://127.0.0.1:9", Qt::Key_Home,
         {true, true, true, true, true}, true, true, false},
        {"full archive without the right", voll, false, false, "", Qt::Key_Home, {true, true, true, true, true}, false, false, false},
        {"D3 connection", d3, false, true, "http://127.0.0.1:9", Qt::Key_Home, {true, false, false, false, false}, false, true, false},
        {"internal administration", kein, true, false, "", Qt::Key_Home, {false, false, false, false, false}, true, true, true},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each round first removes the archive of the round before, then sets archive,
        // administration flag, user and server. All of it is done before the detail opens, so the
        // page is built on the new surroundings.
        archivTrennen();
        if (f.archiv != kein)
            archivAnbinden(f.archiv == d3);
        InternerAdmin = f.admin;
        // Every round stores another user record, hence the counter in the name: BENUTZER1,
        // BENUTZER2 and so on.
        anmelden(QStringLiteral("BENUTZER%1").arg(++n).toLatin1().constData(), f.recht);
        workflowServer(QString::fromLatin1(f.server));
        Taste(b->lvData, f.typ);
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmBelegartD>(b);
        ASSERT_NE(d, nullptr);
        archivSeite(d);
        QWidget* const felder[5] = {d->cbArchivModus, d->edArchivBelegarten, d->cbMehrfachBuchung, d->cbImportModus, d->cbImpIgnErr};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(felder[i]->isEnabled(), f.felder[i]) << felder[i]->objectName().toStdString();
        EXPECT_EQ(d->cbWorkflow->isEnabled(), f.workflowAn);
        EXPECT_EQ(d->cbWorkflow->isVisibleTo(d), f.workflowSichtbar);
        EXPECT_EQ(d->cbRechnungsnummer->isEnabled(), f.rechnungsnummer);
        EXPECT_TRUE(d->edBarcodeBelegart->isEnabled());
        EXPECT_TRUE(d->cbVertraulich->isEnabled());
        EXPECT_FALSE(d->cbGetraenkesteuer->isVisibleTo(d)) << "kept hidden";
        // The detail must be closed before the next round, or its page would still show the
        // surroundings it was opened with.
        d->close();
        QApplication::processEvents();
    }
}

// The archive and import settings are stored with the type; without an archive the
// invoice-number box sets the import's rules, and only when it was used.
TEST_F(Belegarten, TheArchiveAndImportSettingsAreStoredAndTheInvoiceNumberBoxSetsTheImportRules)
{
    archivAnbinden(false);
    auto* b = Befehl<TfmBelegartB>("miStammdatenTabellenallgemeinBelegarten");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBelegartD>(b);
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("re"));
    archivSeite(d);
    EXPECT_EQ(d->cbArchivModus->currentText(), QStringLiteral("O  keine Belegzuordnung notwendig"));
    EXPECT_EQ(d->cbImportModus->currentText(), QStringLiteral("K  Keinen Beleg zuordnen"));
    EXPECT_EQ(d->lbImportHinweis->text(), QStringLiteral("gilt nur wenn in der Import-Datei die \n\"ExterneBelegnummer\" nicht angegeben wird."));
    Fokus(d->cbArchivModus);
    QTest::keyClick(d->cbArchivModus, Qt::Key_Down);
    EXPECT_EQ(d->cbArchivModus->currentText(), QStringLiteral("M  Belegzuordnung notwendig"));
    // Two archive types are allowed here because the workflow box is not ticked; with it the same
    // entry is refused.
    FeldTippe(d->edArchivBelegarten, QStringLiteral("er,ka"));
    Taste(d->cbMehrfachBuchung, Qt::Key_Space);
    FeldTippe(d->edBarcodeBelegart, QStringLiteral("rech12"));
    EXPECT_EQ(d->edBarcodeBelegart->text(), QStringLiteral("RECH1")) << "five characters, upper case";
    Taste(d->cbVertraulich, Qt::Key_Space);
    Fokus(d->cbImportModus);
    // One step down from K reaches S, stored as baimBaBn. The cases further down start from this
    // mode, so a changed value there comes from the invoice-number box.
    QTest::keyClick(d->cbImportModus, Qt::Key_Down);
    EXPECT_EQ(d->cbImportModus->currentText(), QStringLiteral("S  EUID = Belegart + Belegnummer"));
    Taste(d->cbImpIgnErr, Qt::Key_Space);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto re = gespeichert("RE");
    ASSERT_NE(re, nullptr);
    EXPECT_EQ(re->LBelegarchivModus_Nr(), bamMit);
    EXPECT_EQ(re->LBelegarchBelegarten().trimmed(), QStringLiteral("ER,KA"));
    EXPECT_TRUE(bool(re->fBelegarchBelMultiUse));
    EXPECT_EQ(re->LBelArchBarcodeBelArt().trimmed(), QStringLiteral("RECH1"));
    EXPECT_TRUE(bool(re->fBelArchVertraulich));
    EXPECT_EQ(re->LBelegarchImpModus_Nr(), baimBaBn);
    EXPECT_TRUE(bool(re->fBelegarchImpIgnErr));
    EXPECT_FALSE(bool(re->fGetraenkesteuer));

    // Without an archive: the box, clicked on, imports with the open-item number and ignores
    // what cannot be linked; clicked off, nothing is linked; left alone, the settings stay.
    archivTrennen();
    {
        // The box of this flag is hidden, so the flag is set directly in the stored record. Each
        // save below must then carry it through unchanged.
        TBaseBelegart r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyID(re->fID);
        r.GetPB()->Curr();
        r.fGetraenkesteuer = true;
        r.GetPB()->Update();
        ASSERT_EQ(r.GetPB()->status(), 0);
    }
    // The cases build on each other and must stay in this order. The first turns baimBaBn into
    // baimBnEUID, the second expects that same mode because it touches nothing, and the third ends
    // with baimKeine.
    const struct {
        const char* name;
        int klicks;
        // A different description in each case gives the record a change to save even without a
        // click, and reading it back proves that the save took place.
        const char* beschreibung;
        TBelegarchivImportModus modus;
        bool ignorieren;
    } faelle[] = {
        {"clicked on", 1, "EINS", baimBnEUID, true},
        {"left alone", 0, "ZWEI", baimBnEUID, true},
        {"clicked on and off", 2, "DREI", baimKeine, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // A detail left open from the step before is closed, so that the next one reads the type
        // again.
        if (b->detailForm())
            b->detailForm()->close();
        QApplication::processEvents();
        b->RefreshData();
        Taste(b->lvData, Qt::Key_Home);
        Taste(b->lvData, Qt::Key_Return);
        d = Detail<TfmBelegartD>(b);
        ASSERT_NE(d, nullptr);
        FeldTippe(d->edBeschreibung, QString::fromLatin1(f.beschreibung));
        archivSeite(d);
        EXPECT_FALSE(d->cbRechnungsnummer->isChecked()) << "the box starts unchecked";
        // Two clicks leave the box unticked, just as no click does, yet the results differ: after
        // two the link mode is cleared, after none it stays. What counts is that the box was used,
        // not only its final state.
        for (int i = 0; i < f.klicks; ++i)
            Taste(d->cbRechnungsnummer, Qt::Key_Space);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        auto r = gespeichert("RE");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->LBeschreibung().trimmed(), QString::fromLatin1(f.beschreibung));
        EXPECT_EQ(r->LBelegarchImpModus_Nr(), f.modus);
        EXPECT_EQ(bool(r->fBelegarchImpIgnErr), f.ignorieren);
        EXPECT_TRUE(bool(r->fGetraenkesteuer)) << "the hidden flag is kept";
    }
}

} // namespace

namespace {

// A batch with archived documents chooses among the types that require a document, in their
// short names' order, as the program's start gives booking entry the choice.
TEST_F(Belegarten, ABatchChoosesAmongTheTypesThatRequireADocument)
{
    // Stops the test here if the choice is not installed, as calling it further down would then
    // fail without a clear reason.
    ASSERT_TRUE(BuchenDDialoge().BelegartMitBelegzwangAuswaehlen) << "installed by the program's start";
    // Unlike belegart, this helper also sets the archive mode and the workflow flag, the two
    // values that decide whether a type requires a document.
    const auto art = [](const char* bez, int code, TBelegarchivModus modus, bool workflow) {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                   b.fCode = code;
                   b.SBezeichnung(QString::fromLatin1(bez));
                   b.SBelegarchivModus_Nr(modus);
                   b.fWorkflow = workflow;
               })->fID;
    };
    // AR has neither bamMit nor the workflow and must not appear. WF is listed for its workflow
    // alone, although its mode is bamOhne. The codes run against the names, with WF before ER, so
    // ER|KA|WF shows the order by short name.
    art("AR", 1, bamOhne, false);
    art("WF", 2, bamOhne, true);
    art("ER", 3, bamMit, false);
    const int32_t ka = art("KA", 4, bamMit, false);
    QLineEdit feld;
    QString titel;
    QStringList namen;
    ui.services.ExpectModal(QStringLiteral("fmBelegartB"), [&](TFormBase* f) {
        auto* l = static_cast<TFormCustomBrowse*>(f);
        QApplication::processEvents();
        // Title and names are copied out of the handler, because the form is no longer at hand
        // when they are compared after the call.
        titel = l->windowTitle();
        namen = Spalte(l, 1);
        const int zeile = int(namen.indexOf(QStringLiteral("KA")));
        // indexOf gives -1 if KA is not listed. The ASSERT leaves only the handler, not the test,
        // so no row is chosen then.
        ASSERT_GE(zeile, 0);
        l->lvData->setCurrentItem(l->lvData->topLevelItem(zeile));
        Taste(l->lvData, Qt::Key_Return);
    });
    // The call returns the ID of the chosen type. KA is not the first row, so simply returning the
    // first entry would not pass.
    EXPECT_EQ(BuchenDDialoge().BelegartMitBelegzwangAuswaehlen(&feld), ka);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(titel, QStringLiteral("Bitte Belegart auswählen"));
    EXPECT_EQ(namen.join(u'|'), QStringLiteral("ER|KA|WF")) << "only types that require a document, by short name";

    // Closing the window without a choice gives 0, which stands for no type.
    ui.services.ExpectModal(QStringLiteral("fmBelegartB"), [](TFormBase* f) { f->close(); });
    EXPECT_EQ(BuchenDDialoge().BelegartMitBelegzwangAuswaehlen(&feld), 0) << "cancelled";
}

} // namespace
