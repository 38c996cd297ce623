// Contractor liability as the user meets it: the run's construction-service invoices are checked
// against the social insurance's exempt list (a loopback service named in the program's ini), the
// choice is made in "AGH GKK Zahlungen Auswahl" by keys, and OK rebooks the parts to the
// social-insurance vendor in the run; Esc and number errors write nothing.

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/payments/forms/FSVAGHDAAuswahl.h"
#include "app/payments/forms/SVAGHDAZV.h"
#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "app/payments/tests/HFUDienst.h"
#include "tests/Zahlen.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

namespace {

// Drives the payment proposal windows by key and mouse and then reads the run, the journal and the
// item records back from the test database. The fixture builds the shared state: a company with
// its own employer number, the vendor 36000 as receiver of the withheld parts, and a loopback
// service that answers for the vendors' numbers. Dialogs open inside the key press that triggers
// them, so a test queues each expected dialog or message first and presses afterwards; dialogs
// opened from another dialog are queued inside its callback. The helpers turn run lines, details
// and vouchers into short strings, so one comparison covers content, order and count. Pending()
// being 0 at the end shows that every queued dialog really came.
class HFUFenster : public ZahlungsvorschlagFenster {
protected:
    // Builds the data in dependency order: the tax office and the vendor 36000 with its document
    // type must exist before firma() can store their ids in the company record. A fatal failure in
    // the base class's SetUp does not end this method by itself, hence the explicit check after
    // it.
    void SetUp() override
    {
        ZahlungsvorschlagFenster::SetUp();
        if (HasFatalFailure())
            return;
        // A user signs the changes of the split.
        eigeneInfo = mandantInfo == nullptr;
        // eigeneInfo is set before this call, because afterwards mandantInfo exists in either case
        // and TearDown could no longer tell whether it has to free it.
        CreateMandantInfo();
        ASSERT_NE(mandantInfo->Benutzer(), nullptr);
        vorherBenutzer = mandantInfo->Benutzer()->fSBenutzer_ID;
        mandantInfo->Benutzer()->fSBenutzer_ID = 42;
        dienst = std::make_unique<THFUDienst>();
        finanzamt = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                        h.fNation_ID = at;
                        h.SNation_Code(QStringLiteral("A"));
                    })->fID;
        // mitBank hands the account id through, so creating the vendor and giving it a bank
        // connection fit in one expression. gkkKto is an account id; the company record wants the
        // vendor's address id, which is why the account is read next.
        gkkKto = mitBank(weitererLieferant("36000"), "AT026000000001349870");
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, gkkKto));
        gkkArt = belegart(3, "GKK", opBildung);
        // Relies on gkkArt being set by the line before: without a third argument firma() stores
        // that document type.
        firma(QStringLiteral("987654321"), k.fLieferant_Adresse_ID);
        dienstgebernummer(lief, "234567890");
        TBaseAdresse a;
        ASSERT_TRUE(OPLiesID(k, lief) && OPLiesID(a, k.fLieferant_Adresse_ID));
        // The name comes back in the error messages about the vendor's number, which end in "33001
        // Baufirma!".
        a.SFirmenname_1(QStringLiteral("Baufirma"));
        gebucht([&] { a.GetPB()->Update(); });
    }
    // Undoes SetUp. The service goes first, then mandantInfo is either freed, if the fixture
    // created it, or gets its former user back, so that user 42 does not leak into later tests;
    // the base class comes last.
    void TearDown() override
    {
        dienst.reset();
        if (eigeneInfo)
            FreeMandantInfo();
        else if (mandantInfo && mandantInfo->Benutzer())
            mandantInfo->Benutzer()->fSBenutzer_ID = vorherBenutzer;
        ZahlungsvorschlagFenster::TearDown();
    }
    // The company's own employer number and its social-insurance vendor and document type.
    void firma(const QString& nummer, int32_t gkkAdresse, int32_t art = -1)
    {
        // Changes the first company record found and rebuilds the company master object
        // afterwards, so that it is not left with the values from before the update. For art, -1
        // means the fixture's gkkArt, while 0 is stored as it is and leaves the company without a
        // document type.
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->First();
        ASSERT_EQ(f.GetPB()->status(), 0);
        f.SDienstgebernummer(nummer);
        f.fGKKLieferant_ID = gkkAdresse;
        f.fGKKBelegart_ID = art == -1 ? gkkArt : art;
        gebucht([&] { f.GetPB()->Update(); });
        FreeFirmenStamm();
        CreateFirmenStamm();
    }
    // The vendor's bank connection of that IBAN; answers the account.
    int32_t mitBank(int32_t kto, const char* iban)
    {
        // Reads the account, then the vendor by the account's address id, and points the vendor at
        // a new bank connection. The checks are EXPECT and not ASSERT because gtest's ASSERT
        // macros return without a value and so do not compile in a function that answers one.
        TBaseKonto k;
        TBaseLieferant l;
        EXPECT_TRUE(OPLiesID(k, kto) && OPLiesID(l, k.fLieferant_Adresse_ID));
        l.fAdresse_Bank_ID = bankverbindung(k.fLieferant_Adresse_ID, iban);
        l.SZahlart_Nr(zlUeberweisung);
        gebucht([&] { l.GetPB()->Update(); });
        return kto;
    }
    // An empty number and keine are two different states: "" with keine set is listed as "keine
    // Prüfung" and saves without complaint, "" without it stops the saving as a missing number.
    // The pay type is set as well, so the vendor is paid by transfer even if mitBank was never
    // called for it.
    static void dienstgebernummer(int32_t kto, const char* nr, bool keine = false)
    {
        TBaseKonto k;
        TBaseLieferant l;
        ASSERT_TRUE(OPLiesID(k, kto) && OPLiesID(l, k.fLieferant_Adresse_ID));
        l.SDienstgebernummer(QString::fromLatin1(nr));
        l.SZahlart_Nr(zlUeberweisung);
        l.fKeineDGNummer = keine;
        gebucht([&] { l.GetPB()->Update(); });
    }
    // An invoice of construction services of the vendor kto (the fixture's one unless told),
    // valued 1 March, 30 days net; answers the item.
    int32_t bauRechnung(const char* nr, const char* betragText, int32_t kto = 0)
    {
        // Starts from an ordinary invoice and turns it into a construction case afterwards. An
        // item made by rechnung() alone, such as R2 for 300 in several tests, does not appear in
        // the selection form.
        const int32_t id = rechnung(nr, betragText, fensterTag(3, 1), "0", 0, kto);
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        // The way to the G/L side leads over the item's originating movement to its vendor-side
        // posting, whose journal header id is shared by the postings of the same voucher.
        TOPBewegung* entstehung = o.LEntstehung();
        TBaseKontoBewegung personal;
        EXPECT_TRUE(entstehung && OPLiesID(personal, entstehung->fKontoBew_ID));
        // The voucher's G/L side books construction services under the Austrian tax office.
        TBaseKontoBewegung sach;
        sach.GetPB()->SetStatusFilter({4, 9});
        // Walks all postings and changes those of this voucher on the account erloes; the status
        // turns non-zero after the last record and ends the loop.
        for (sach.GetPB()->First(); sach.GetPB()->status() == 0; sach.GetPB()->Next())
            if (sach.fJouHead_ID == personal.fJouHead_ID && int32_t(sach.fKonto_ID) == erloes) {
                sach.SLI_UID_Lieferart_Nr(llBauleistung);
                sach.fMwst_Nation_ID = at;
                sach.fMwst_Hausf_ID = finanzamt;
                gebucht([&] { sach.GetPB()->Update(); });
            }
        o.fBelegart_ID = rechnungArt;
        gebucht([&] { o.GetPB()->Update(); });
        return id;
    }
    // A run due 10 March with the items, each as the pay decision proposes it; answers the run.
    int32_t laufMit(std::initializer_list<int32_t> ops)
    {
        // The run's day is later than the invoices' day of 1 March. That keeps the invoice number
        // free on the run's day, so a rebooked R1 keeps the number R1.
        const int32_t laufID = neuerLauf(fensterTag(3, 10));
        for (int32_t id : ops)
            EXPECT_NE(hinzufuegen(laufID, id).detailID, 0);
        return laufID;
    }
    // The run's payment sum per account number, each line of the run.
    static QStringList zeilen(int32_t laufID)
    {
        // Gives entries such as "33001 -1100.00" in the order of ZeilenSortiert; payments are
        // negative. A line or account that cannot be read is left out, so it shows up as a shorter
        // list in the comparison.
        QStringList r;
        for (int32_t zid : ZVLauf::ZeilenSortiert(laufID)) {
            TZahlungsverkehrZeile z;
            TKonto k;
            if (!OPLiesID(z, zid) || !OPLiesID(k, z.fKonto_ID))
                continue;
            // Drops what the record object has cached, so that the sum is not one held over from
            // before.
            z.FreeCache();
            r << k.LKtonr().trimmed() + u' ' + FormatFloat(QStringLiteral("0.00"), z.LSummeBetrag().ToDouble());
        }
        return r;
    }
    // The account number and item number of every detail of the run, line by line.
    static QStringList posten(int32_t laufID)
    {
        // An entry reads account:number/project, for instance "36000:R1/33001". The account is
        // taken from the item and not from the run line, so the entry shows where the item itself
        // is booked.
        QStringList r;
        for (int32_t zid : ZVLauf::ZeilenSortiert(laufID))
            for (int32_t did : ZVLauf::DetailIDs(zid)) {
                TZahlungsZeileDetail d;
                TOPHeader op;
                TKonto k;
                if (OPLiesID(d, did) && OPLiesID(op, d.fOP_Header_ID) && OPLiesID(k, op.fKonto_ID))
                    r << k.LKtonr().trimmed() + u':' + op.LOP_Nummer().trimmed() + u'/' + op.LProjektnummer().trimmed();
            }
        return r;
    }
    // The detail of the item in the run.
    static int32_t detailVon(int32_t laufID, int32_t opID)
    {
        // Answers the first detail that pays the item, or 0 if the run has none. Tests fetch this
        // id before a rebooking and go on using it, since the invoice's own detail keeps its id
        // through rebooking and undoing.
        for (int32_t zid : ZVLauf::ZeilenSortiert(laufID))
            for (int32_t did : ZVLauf::DetailIDs(zid)) {
                TZahlungsZeileDetail d;
                if (OPLiesID(d, did) && d.fOP_Header_ID == opID)
                    return did;
            }
        return 0;
    }
    static QString aghInfo(int32_t detailID)
    {
        // The info text hangs on the item movement the detail points to, not on the detail.
        // Trimming affects the ends only, so the "\r\n" between its lines can still be compared;
        // an empty answer means that no choice was ever written.
        TZahlungsZeileDetail d;
        TOPBewegung b;
        EXPECT_TRUE(OPLiesID(d, detailID) && OPLiesID(b, d.fOP_Bewegung_ID));
        return b.LAGHInfo().trimmed();
    }
    // The vouchers that rebook contractor liability, by their line's text.
    static QStringList umbuchungen()
    {
        // Reads the journal headers and, for each with the source "GKK Umbuchung", all journal
        // lines again. It adds one entry per line, so a list with a single entry proves one
        // voucher with one line, and an empty list proves that every rebooking was undone.
        QStringList r;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle().trimmed() == QStringLiteral("GKK Umbuchung")) {
                TBaseJournalZeile z;
                z.GetPB()->SetStatusFilter({4, 9});
                for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
                    if (z.fJouHead_ID == h.fID)
                        r << h.LBelegnummer().trimmed() + u' ' + z.LBuchungstext().trimmed();
            }
        return r;
    }
    static TDateTime hfuDatum(int32_t laufID)
    {
        // Reads the run anew from the database, so it shows what was stored and not what an open
        // form holds. NullDateTime stands for a run that is not checked or whose check was
        // cleared.
        TZahlungsverkehr zv;
        EXPECT_TRUE(OPLiesID(zv, laufID));
        return zv.LHFU_Datum();
    }
    static QStringList zeile(QTreeWidgetItem* i)
    {
        QStringList r;
        for (int s = 0; s < i->columnCount(); ++s)
            r << i->text(s);
        return r;
    }
    // Two characters, first the 20 % part and then the 5 % part: "xx" is 25 %, "x-" is 20 %, "--"
    // is nothing, and "~" marks a partly checked box. A cell without a check state reads as "-"
    // too, because the missing value converts to 0, which is Qt::Unchecked.
    static QString haken(QTreeWidgetItem* i)
    {
        const auto z = [i](int s) {
            const int c = i->data(s, Qt::CheckStateRole).toInt();
            return c == Qt::Checked ? u'x' : c == Qt::PartiallyChecked ? u'~' : u'-';
        };
        return QString(z(TfmSVAGHDAAuswahlZahlungsverker::sp20)) + z(TfmSVAGHDAAuswahlZahlungsverker::sp5);
    }
    // A row without a foreground of its own has the default brush, whose colour is black, and so
    // does not count as red.
    static bool rot(QTreeWidgetItem* i) { return i->foreground(0).color() == QColor(Qt::red); }
    // The selection form's list with the current row on the item.
    static void auf(TfmSVAGHDAAuswahlZahlungsverker* f, QTreeWidgetItem* i)
    {
        f->tvListe->setCurrentItem(i);
        i->setSelected(true);
    }
    // "Zahlungsvorschlags&liste..." of the list's output menu.
    void listeDrucken(TfmZahlungsverkehrB* b)
    {
        // Space opens the button's menu as a popup. Down is pressed at most ten times until the
        // wanted entry is active, which keeps the helper independent of its position and from
        // looping if the entry is missing. The print and its dialogs run inside the Return key
        // press, so their expectations must be queued before this helper is called.
        taste(b->nbDrucken, Qt::Key_Space);
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr);
        for (int i = 0; i < 10 && m->activeAction() != b->miListe; ++i)
            QTest::keyClick(m, Qt::Key_Down);
        ASSERT_EQ(m->activeAction(), b->miListe);
        QTest::keyClick(m, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The list print with OK in the selection form ends with the message; the run of the item
    // (the run's one line of 1000) stays as it was.
    void speichernScheitert(TfmZahlungsverkehrB* b, int32_t laufID, int32_t opID, const QString& meldung)
    {
        // Queues the selection form and then the message, in the order they appear. No report
        // window is queued, since the error ends the print before the list is shown. The fixed sum
        // of -1000.00 makes the helper fit only a run whose one item is an invoice of 1000 from
        // vendor 33001.
        ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
            taste(static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a)->tvListe, Qt::Key_F12);
        });
        ui.services.ExpectMessage(meldung, mrOk);
        listeDrucken(b);
        // Checked before the data: if the message did not come, the log of what was shown instead
        // explains the failures below.
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        EXPECT_EQ(zeilen(laufID), QStringList {QStringLiteral("33001 ") + qktest::Zahl("-1000.00")});
        EXPECT_EQ(umbuchungen(), QStringList {});
        EXPECT_EQ(aghInfo(detailVon(laufID, opID)), QString());
        EXPECT_EQ(hfuDatum(laufID), TDateTime(NullDateTime));
    }
    void auswertungSchliessen()
    {
        // Only queues the closing of the report window. It has to be called before listeDrucken()
        // and, where the selection form comes up, after that form has been queued.
        ui.services.ExpectModal(QStringLiteral("fmBuchhaltungsauswertung58"), [&](TFormBase* f) {
            taste(static_cast<TfmBuchhaltungAuswertung*>(f)->btSchliessen, Qt::Key_Space);
        });
    }

    // Exists from SetUp to TearDown, so the service can answer throughout the test.
    std::unique_ptr<THFUDienst> dienst;
    // True if the fixture itself created mandantInfo; decides in TearDown between freeing it and
    // restoring vorherBenutzer.
    bool eigeneInfo = false;
    int32_t vorherBenutzer = 0;
    // Ids of the tax office, of the account 36000 and of its document type, all set in SetUp;
    // gkkArt is also what firma() falls back on.
    int32_t finanzamt = 0, gkkKto = 0, gkkArt = 0;
};

// Follows one run through three choices for the same invoice, 20 %, 25 % and nothing, and checks
// after each that the previous rebooking is replaced and not added to. The run's total stays at
// 1300 throughout.
TEST_F(HFUFenster, TheEditorsHFUButtonRebooksTheChosenPartsAndChangesThemAgain)
{
    // Fixes the program's clock, so the dates do not depend on the day the test is run.
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t r1 = bauRechnung("R1", "1000");
    const int32_t r2 = rechnung("R2", "300", fensterTag(3, 1));
    const int32_t laufID = laufMit({r1, r2});
    const int32_t d1 = detailVon(laufID, r1);
    // The window is opened after the run exists; the assertion makes sure it stands on this run,
    // because Return in the list later opens whichever run is current.
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);

    // Runs when Return is pressed in the list further down. Capturing by reference is fine here,
    // as that key press happens while the test's local variables are still alive.
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_TRUE(d->nbHFU->isVisible() && d->nbHFU->isEnabled());
        // Only the construction invoice is a case; the vendor is not exempt: both parts proposed.
        ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
            auto* s = static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a);
            EXPECT_EQ(s->windowTitle(), QStringLiteral("AGH GKK Zahlungen Auswahl"));
            ASSERT_EQ(s->tvListe->topLevelItemCount(), 1);
            QTreeWidgetItem* v = s->tvListe->topLevelItem(0);
            ASSERT_EQ(v->childCount(), 1);
            QTreeWidgetItem* r = v->child(0);
            const QStringList vz = zeile(v);
            // Column 4 has two uses: in the vendor row it holds the result of the check ("NEIN",
            // "JA" or "keine Prüfung"), in the invoice row a note on how the choice came about,
            // empty as long as the proposal stands.
            EXPECT_EQ(vz[0], QStringLiteral("33001"));
            EXPECT_EQ(vz[2], QStringLiteral("Bau 234567890 Wien"));
            EXPECT_EQ(vz[3], QStringLiteral("234567890"));
            EXPECT_EQ(vz[4], QStringLiteral("NEIN"));
            EXPECT_EQ(vz[7], QStringLiteral("25%"));
            const QStringList rz = zeile(r);
            EXPECT_EQ(rz[0], QStringLiteral("AR R1"));
            EXPECT_EQ(rz[1], QStringLiteral("01.03.2024 ") + zahl("1000"));
            EXPECT_EQ(rz[2], QStringLiteral("Z: ") + zahl("1000"));
            EXPECT_EQ(rz[4], QString());
            EXPECT_EQ(haken(v) + haken(r), QStringLiteral("xxxx"));
            EXPECT_FALSE(rot(v) || rot(r));
            // "5" on the invoice: 20 % only, the vendor row follows.
            auf(s, r);
            taste(s->tvListe, Qt::Key_5);
            // Joined from three cells: the boxes "x-", the percentage "20%" and the note that the
            // user departed from the proposal. Dropping just the 5 % part does not turn the row
            // red.
            EXPECT_EQ(haken(r) + r->text(7) + r->text(4), QStringLiteral("x-20%Benutzer-Änderung"));
            EXPECT_EQ(haken(v) + v->text(7), QStringLiteral("x-20%"));
            EXPECT_FALSE(rot(r));
            // "2" too: nothing for the social insurance, against the rule: red.
            taste(s->tvListe, Qt::Key_2);
            // Four dashes are the two boxes of the invoice and the two of the vendor; nothing
            // follows them because the vendor's percentage is now empty.
            EXPECT_EQ(haken(r) + haken(v) + v->text(7), QStringLiteral("----"));
            EXPECT_TRUE(rot(r) && rot(v));
            // "2" on the vendor row gives all its invoices the part again.
            s->tvListe->clearSelection();
            // The selection was cleared beforehand so that the key works on the vendor row alone
            // and not on the invoice row selected earlier.
            auf(s, v);
            taste(s->tvListe, Qt::Key_2);
            EXPECT_EQ(haken(r) + r->text(7), QStringLiteral("x-20%"));
            EXPECT_FALSE(rot(r) || rot(v));
            taste(s->tvListe, Qt::Key_F12);
        });
        // The check, the selection form and the rebooking all happen inside this key press, so the
        // editor's list can be compared directly afterwards, before the editor is closed.
        taste(d->nbHFU, Qt::Key_Space);
        // 200 of the invoice goes to the social insurance on a line of its own.
        EXPECT_EQ(spalte(d->lvZahlOP, 0), (QStringList {QStringLiteral("33001"), QStringLiteral("36000")}));
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    // 20 % of 1000 is 200, so vendor 33001 keeps 800 of R1 plus 300 of R2, which is 1100.
    EXPECT_EQ(zeilen(laufID), (QStringList {QStringLiteral("33001 ") + qktest::Zahl("-1100.00"), QStringLiteral("36000 ") + qktest::Zahl("-200.00")}));
    EXPECT_EQ(umbuchungen(), QStringList {QStringLiteral("20240310 AGH AR R1 01.03.2024 ") + qktest::Zahl("20.00") + u'%'});
    const QString info = aghInfo(d1);
    // The time stamp is matched by its form and not by its value. The pattern is anchored at the
    // start only, so further lines after the vendor's number are allowed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\r\nZLG: JA 20%\r\nAG: 987654321\r\nAB: 234567890"))
                    .match(info)
                    .hasMatch())
        << info.toStdString();
    EXPECT_NE(hfuDatum(laufID), TDateTime(NullDateTime));
    {
        TZahlungsZeileDetail orig;
        ASSERT_TRUE(OPLiesID(orig, d1));
        // The chosen parts are stored as two flags on the detail reached from the invoice's
        // detail; the next check has to start from this choice.
        TZahlungsZeileDetail* g = orig.LGKKZahlungsZeileDetails();
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(bool(g->fGKK20Prozent));
        EXPECT_FALSE(bool(g->fGKK5Prozent));
    }

    // Asked again after the question: the earlier choice stands and 25 % replaces it.
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // The run now has a check time, so the program asks before checking again, and this
        // question comes before the selection form. The expected text stops before the time of the
        // earlier check.
        ui.services.ExpectMessage(QStringLiteral("Abfrage der HFU-Liste wurde bereits am "), stammtest::kJa);
        ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
            auto* s = static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a);
            ASSERT_EQ(s->tvListe->topLevelItemCount(), 1);
            QTreeWidgetItem* r = s->tvListe->topLevelItem(0)->child(0);
            ASSERT_NE(r, nullptr);
            // The form opens with the stored 20 % and not with the proposal of 25 %, so pressing
            // "5" below adds the missing part instead of removing it.
            EXPECT_EQ(haken(r) + r->text(7), QStringLiteral("x-20%"));
            auf(s, r);
            taste(s->tvListe, Qt::Key_5);
            taste(s->tvListe, Qt::Key_F12);
        });
        taste(d->nbHFU, Qt::Key_Space);
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    // 250 is 25 % of the full 1000, not of the 800 left after the first rebooking, which shows
    // that the old one was undone before the new one was calculated. Vendor 33001 keeps 750 + 300
    // = 1050.
    EXPECT_EQ(zeilen(laufID), (QStringList {QStringLiteral("33001 ") + qktest::Zahl("-1050.00"), QStringLiteral("36000 ") + qktest::Zahl("-250.00")}));
    EXPECT_EQ(umbuchungen(), QStringList {QStringLiteral("20240310 AGH AR R1 01.03.2024 ") + qktest::Zahl("25.00") + u'%'}) << "the old rebooking is undone";
    EXPECT_TRUE(aghInfo(d1).contains(QStringLiteral("\r\nZLG: JA 25%\r\n")));
    // R1 stands twice under 33001: once as the invoice and once as the item the rebooking created
    // there under the same number.
    EXPECT_EQ(posten(laufID), (QStringList {QStringLiteral("33001:R1/"), QStringLiteral("33001:R2/"), QStringLiteral("33001:R1/"),
                                            QStringLiteral("36000:R1/33001")}))
        << "the social insurance's item under the subcontractor's project";

    // Both parts taken away: the rebooking goes, and the invoice is not proposed again.
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ui.services.ExpectMessage(QStringLiteral("Abfrage der HFU-Liste wurde bereits am "), stammtest::kJa);
        ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
            auto* s = static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a);
            QTreeWidgetItem* v = s->tvListe->topLevelItem(0);
            // On the vendor row both keys act on the invoice below it: starting from 25 %, "2" and
            // then "5" remove one part each and leave "--".
            auf(s, v);
            taste(s->tvListe, Qt::Key_2);
            taste(s->tvListe, Qt::Key_5);
            EXPECT_EQ(haken(v->child(0)), QStringLiteral("--"));
            taste(s->tvListe, Qt::Key_F12);
        });
        taste(d->nbHFU, Qt::Key_Space);
        // The question comes again although no rebooking is left, since the check time was noted
        // for the choice of nothing as well.
        ui.services.ExpectMessage(QStringLiteral("Abfrage der HFU-Liste wurde bereits am "), stammtest::kJa);
        ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
            auto* s = static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a);
            QTreeWidgetItem* r = s->tvListe->topLevelItem(0)->child(0);
            EXPECT_EQ(haken(r), QStringLiteral("--"));
            // A stored choice of nothing is kept apart from a fresh case: the boxes stay empty
            // instead of returning to 25 %, and the note begins with "(0%) ".
            EXPECT_TRUE(r->text(4).startsWith(QStringLiteral("(0%) "))) << r->text(4).toStdString();
            taste(s->tvListe, Qt::Key_Escape);
        });
        taste(d->nbHFU, Qt::Key_Space);
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    // With both parts gone the 250 is back on the vendor's line, 1050 + 250 = 1300, and the line
    // of 36000 has disappeared.
    EXPECT_EQ(zeilen(laufID), QStringList {QStringLiteral("33001 ") + qktest::Zahl("-1300.00")});
    EXPECT_EQ(umbuchungen(), QStringList {});
    EXPECT_TRUE(aghInfo(d1).contains(QStringLiteral("\r\nZLG: NEIN\r\n")));
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
}

// Takes the check time through its states: absent after Esc, set by OK so that a second print does
// not ask, and cleared when an item is added.
TEST_F(HFUFenster, TheListPrintChecksTheRunOnceAndEscWritesNothing)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t r1 = bauRechnung("R1", "1000");
    const int32_t laufID = laufMit({r1});
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    // Esc in the selection form: the list is not printed and nothing is written.
    ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
        taste(static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a)->tvListe, Qt::Key_Escape);
    });
    // No report window is queued here; the list must not open after Esc.
    listeDrucken(b);
    // The bank file is checked the same way before it is written.
    ASSERT_TRUE(b->nbElectronicBanking->isEnabled());
    ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
        taste(static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a)->tvListe, Qt::Key_Escape);
    });
    taste(b->nbElectronicBanking, Qt::Key_Space);
    EXPECT_EQ(zeilen(laufID), QStringList {QStringLiteral("33001 ") + qktest::Zahl("-1000.00")});
    EXPECT_EQ(umbuchungen(), QStringList {});
    EXPECT_EQ(aghInfo(detailVon(laufID, r1)), QString());
    EXPECT_EQ(hfuDatum(laufID), TDateTime(NullDateTime));
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();

    // OK: both parts rebooked, then the list; a second print asks no more.
    ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
        taste(static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a)->tvListe, Qt::Key_F12);
    });
    // Queued after the selection form because the report opens once the rebooking has been
    // written.
    auswertungSchliessen();
    listeDrucken(b);
    // 25 % of the single invoice of 1000: 250 goes to 36000 and 750 stays.
    EXPECT_EQ(zeilen(laufID), (QStringList {QStringLiteral("33001 ") + qktest::Zahl("-750.00"), QStringLiteral("36000 ") + qktest::Zahl("-250.00")}));
    EXPECT_EQ(umbuchungen(), QStringList {QStringLiteral("20240310 AGH AR R1 01.03.2024 ") + qktest::Zahl("25.00") + u'%'});
    EXPECT_NE(hfuDatum(laufID), TDateTime(NullDateTime));
    {
        // The run's stored totals are those of its two lines again.
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, laufID));
        // The stored total is positive whereas the line sums are negative: 750 + 250 gives 1000 on
        // two lines.
        EXPECT_EQ(zv.LSummeZahlung(), C("1000"));
        EXPECT_EQ(int(zv.fAnz_Zeilen), 2);
    }
    // This time only the report window is queued. A selection form would be an unexpected dialog,
    // so this proves that the stored check time suppresses the second check.
    auswertungSchliessen();
    listeDrucken(b);
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();

    // Adding another item clears the check time: the next print checks again.
    const int32_t r2 = rechnung("R2", "300", fensterTag(3, 1));
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_NE(d->AddOP(r2, false, 0), 0);
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(hfuDatum(laufID), TDateTime(NullDateTime));
}

// The proposal per vendor: the exempt vendor gets nothing ("JA"), the one without employer
// number is not checked, and neither needs a number when saving.
TEST_F(HFUFenster, ExemptVendorsAndVendorsWithoutNumberGetNoPayment)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t befreit = mitBank(weitererLieferant("34001"), "AT483200000012345864");
    dienstgebernummer(befreit, "123456789");
    const int32_t ohne = mitBank(weitererLieferant("35001"), "AT611904300234573201");
    // The empty number needs the flag passed as true; without it the saving would stop with
    // "Dienstgebernummer fehlt bei".
    dienstgebernummer(ohne, "", true);
    const int32_t r1 = bauRechnung("R1", "1000", befreit);
    const int32_t r2 = bauRechnung("R2", "400", ohne);
    const int32_t laufID = laufMit({r1, r2});
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
        auto* s = static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a);
        ASSERT_EQ(s->tvListe->topLevelItemCount(), 2);
        QStringList texte;
        for (int i = 0; i < 2; ++i) {
            QTreeWidgetItem* v = s->tvListe->topLevelItem(i);
            // One string per vendor: account, result, the vendor's two boxes and the invoice's two
            // boxes, with " rot" added if the row is red. "34001 JA ----" therefore also says that
            // paying nothing for an exempt vendor is not marked as against the rule.
            texte << v->text(0) + u' ' + v->text(4) + u' ' + haken(v) + haken(v->child(0)) + (rot(v) ? QStringLiteral(" rot") : QString());
        }
        EXPECT_EQ(texte, (QStringList {QStringLiteral("34001 JA ----"), QStringLiteral("35001 keine Prüfung ----")}));
        taste(s->tvListe, Qt::Key_F12);
    });
    auswertungSchliessen();
    listeDrucken(b);
    EXPECT_EQ(umbuchungen(), QStringList {});
    EXPECT_TRUE(aghInfo(detailVon(laufID, r1)).contains(QStringLiteral("\r\nZLG: NEIN\r\nAG: 987654321\r\nAB: 123456789\r\nUID: \r\nHFU: Ja")));
    // The check counts as done and its time is noted although nothing was rebooked.
    EXPECT_NE(hfuDatum(laufID), TDateTime(NullDateTime));
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
}

// Employer numbers missing or malformed stop the saving before anything is written.
TEST_F(HFUFenster, NumberErrorsStopTheSavingBeforeAnythingIsWritten)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t r1 = bauRechnung("R1", "1000");
    const int32_t laufID = laufMit({r1});
    TBaseKonto gk;
    ASSERT_TRUE(OPLiesID(gk, gkkKto));
    // One pair of numbers, the company's own and the vendor's, and the message that must end the
    // saving.
    struct Fall {
        const char* eigene;
        const char* lieferant;
        QString meldung;
    };
    const QString rest = QStringLiteral("33001 Baufirma!\r\nBitte überarbeiten Sie die Stammdaten, da sonst\r\nkeine Zahlungsdatei erstellt werden kann!");
    // In each case exactly one of the two numbers is wrong, so the message can be tied to it.
    // "98765432" has eight digits and "23456" five, which counts as malformed; the word "KEINE" is
    // treated like an empty number and reported as missing.
    const std::vector<Fall> faelle = {
        {"", "234567890", QStringLiteral("Eigene Dienstgebernummer fehlt im Firmenstamm!")},
        {"98765432", "234567890", QStringLiteral("Eigene Dienstgebernummer nicht 9-stellig im Firmenstamm!")},
        {"987654321", "", QStringLiteral("Dienstgebernummer fehlt bei ") + rest},
        {"987654321", "KEINE", QStringLiteral("Dienstgebernummer fehlt bei ") + rest},
        {"987654321", "23456", QStringLiteral("Dienstgebernummer nicht 9-stellig bei ") + rest},
    };
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.meldung.toStdString());
        // Both numbers are written for every case, so a wrong value from the case before cannot
        // carry over.
        firma(QString::fromLatin1(f.eigene), gk.fLieferant_Adresse_ID);
        dienstgebernummer(lief, f.lieferant);
        speichernScheitert(b, laufID, r1, f.meldung);
    }
}

// A run without construction services has nothing to check; "Alle DLZ-AGH Zahlungen löschen"
// undoes every rebooking of the run; a click on a check box toggles its part.
TEST_F(HFUFenster, TheEditorTellsARunWithoutConstructionServicesAndDeletesAllRebookings)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t r1 = bauRechnung("R1", "1000");
    const int32_t r2 = rechnung("R2", "300", fensterTag(3, 1));
    const int32_t ohneBau = laufMit({r2});
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == ohneBau);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ui.services.ExpectMessage(QStringLiteral("Es befinden sich keine Bauleistungszahlungen im Zahlungsvorschlag!"), mrOk);
        taste(d->nbHFU, Qt::Key_Space);
        // The run was checked without result: no time is noted.
        EXPECT_EQ(d->Lauf().LHFU_Datum(), TDateTime(NullDateTime));
        // The construction invoice added in the editor, then checked with a click on "5%".
        EXPECT_NE(d->AddOP(r1, false, 0), 0);
        ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
            auto* s = static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a);
            QTreeWidgetItem* r = s->tvListe->topLevelItem(0)->child(0);
            // The row's rectangle supplies the height and the header supplies the column's left
            // edge. Both are viewport coordinates, so the click has to go to the viewport; the 8
            // pixels to the right bring it onto the check box.
            const QRect feld = s->tvListe->visualItemRect(r);
            const int x = s->tvListe->header()->sectionViewportPosition(TfmSVAGHDAAuswahlZahlungsverker::sp5) + 8;
            QTest::mouseClick(s->tvListe->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, feld.center().y()));
            // The proposal had both boxes checked, so the click takes the 5 % part away and 20 %
            // is left.
            EXPECT_EQ(haken(r) + r->text(7), QStringLiteral("x-20%"));
            taste(s->tvListe, Qt::Key_F12);
        });
        taste(d->nbHFU, Qt::Key_Space);
        // The result is already stored while the editor is still open: 1300 less the 200 that
        // moved to 36000.
        EXPECT_EQ(zeilen(ohneBau), (QStringList {QStringLiteral("33001 ") + qktest::Zahl("-1100.00"), QStringLiteral("36000 ") + qktest::Zahl("-200.00")}));
        EXPECT_TRUE(d->miAlleHFUZahlungenlschen->isVisible() && d->miAlleHFUZahlungenlschen->isEnabled());
        d->lvZahlOP->setFocus();
        d->miAlleHFUZahlungenlschen->trigger();
        // Deleting gives the 200 back to 33001 and clears the check time as well, so unlike
        // choosing nothing in the form it leaves the run as never checked.
        EXPECT_EQ(zeilen(ohneBau), QStringList {QStringLiteral("33001 ") + qktest::Zahl("-1300.00")});
        EXPECT_EQ(d->Lauf().LHFU_Datum(), TDateTime(NullDateTime));
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(umbuchungen(), QStringList {});
    // The same state is looked up again in the stored run, because closing the editor with F12
    // saves and could have written an older value back.
    EXPECT_EQ(hfuDatum(ohneBau), TDateTime(NullDateTime));
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
}

// Removing a line takes the rebookings with it: the social insurance's line undoes the
// rebooking of its invoice, the subcontractor's line its invoice's rebooking before the invoice.
TEST_F(HFUFenster, RemovingALineUndoesItsRebookings)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t r1 = bauRechnung("R1", "1000");
    const int32_t r2 = rechnung("R2", "300", fensterTag(3, 1));
    const int32_t laufID = laufMit({r1, r2});
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    // Queues the selection form and presses the button. If the run already has a check time, the
    // caller must queue the question first, because it appears before the form.
    const auto pruefenMitOK = [&](TfmZahlungsverkehrD* d) {
        ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
            taste(static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a)->tvListe, Qt::Key_F12);
        });
        taste(d->nbHFU, Qt::Key_Space);
    };
    // Makes the line of that account current and asserts it, so that the remove button cannot take
    // away a different line unnoticed.
    const auto zeileWaehlen = [](TfmZahlungsverkehrD* d, const QString& kto) {
        for (int i = 0; i < d->lvZahlOP->topLevelItemCount(); ++i)
            if (d->lvZahlOP->topLevelItem(i)->text(0).trimmed() == kto)
                d->lvZahlOP->setCurrentItem(d->lvZahlOP->topLevelItem(i));
        ASSERT_EQ(d->lvZahlOP->currentItem()->text(0).trimmed(), kto);
    };
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        pruefenMitOK(d);
        EXPECT_EQ(zeilen(laufID), (QStringList {QStringLiteral("33001 ") + qktest::Zahl("-1050.00"), QStringLiteral("36000 ") + qktest::Zahl("-250.00")}));
        zeileWaehlen(d, QStringLiteral("36000"));
        taste(d->sbRemOne, Qt::Key_Space);
        // Removing the line of 36000 does not lose its 250: the invoice gets it back, so 33001
        // rises from 1050 to 1300.
        EXPECT_EQ(zeilen(laufID), QStringList {QStringLiteral("33001 ") + qktest::Zahl("-1300.00")});
        EXPECT_EQ(umbuchungen(), QStringList {});
        // Checked again (the addition's question answered): the subcontractor's line goes whole.
        ui.services.ExpectMessage(QStringLiteral("Abfrage der HFU-Liste wurde bereits am "), stammtest::kJa);
        pruefenMitOK(d);
        EXPECT_EQ(umbuchungen().size(), 1);
        zeileWaehlen(d, QStringLiteral("33001"));
        taste(d->sbRemOne, Qt::Key_Space);
        // The run is empty after removing just one line. The line of 36000 consisted solely of the
        // rebooked part, so it goes when the rebooking is undone.
        EXPECT_EQ(zeilen(laufID), QStringList {});
        EXPECT_EQ(umbuchungen(), QStringList {});
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    // The full amounts are open again, which shows that neither the split nor the payment proposal
    // left anything behind on the items.
    for (int32_t id : {r1, r2})
        EXPECT_EQ(offenerBetrag(id), C(id == r1 ? "1000" : "300")) << "no proposal is left on the invoice";
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
}

// A rebooking whose voucher was processed cannot be undone: the error stops the saving and the
// run stays as it was.
TEST_F(HFUFenster, AProcessedRebookingIsNotUndoneAndNothingChanges)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t r1 = bauRechnung("R1", "1000");
    const int32_t laufID = laufMit({r1});
    const int32_t d1 = detailVon(laufID, r1);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
        taste(static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a)->tvListe, Qt::Key_F12);
    });
    auswertungSchliessen();
    listeDrucken(b);
    // The loop below changes the first matching voucher; this makes sure there is exactly one to
    // find.
    ASSERT_EQ(umbuchungen().size(), 1);
    {
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle().trimmed() == QStringLiteral("GKK Umbuchung")) {
                h.fVerarbeitet = true;
                gebucht([&] { h.GetPB()->Update(); });
                break;
            }
    }
    // Holds the time stamp of the first rebooking too, so the comparison at the end would notice
    // even a rewrite with the same percentage.
    const QString vorher = aghInfo(d1);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ui.services.ExpectMessage(QStringLiteral("Abfrage der HFU-Liste wurde bereits am "), stammtest::kJa);
        ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
            auto* s = static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a);
            auf(s, s->tvListe->topLevelItem(0));
            // Takes the 5 % part away on the vendor row. The choice has to differ from the stored
            // one.
            taste(s->tvListe, Qt::Key_5);
            taste(s->tvListe, Qt::Key_F12);
        });
        // The error follows the selection form's OK; the expected text is the beginning that comes
        // before the voucher's details.
        ui.services.ExpectMessage(QStringLiteral("Die Buchung: "), mrOk);
        taste(d->nbHFU, Qt::Key_Space);
        EXPECT_EQ(zeilen(laufID), (QStringList {QStringLiteral("33001 ") + qktest::Zahl("-750.00"), QStringLiteral("36000 ") + qktest::Zahl("-250.00")}));
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    // Compared again after F12 in the editor, as its own saving must not bring in the rejected
    // choice either.
    EXPECT_EQ(zeilen(laufID), (QStringList {QStringLiteral("33001 ") + qktest::Zahl("-750.00"), QStringLiteral("36000 ") + qktest::Zahl("-250.00")}));
    EXPECT_EQ(umbuchungen(), QStringList {QStringLiteral("20240310 AGH AR R1 01.03.2024 ") + qktest::Zahl("25.00") + u'%'});
    EXPECT_EQ(aghInfo(d1), vorher);
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
}

// A rebooked item's number already taken by an item of the account on that day becomes its first
// ten characters with "_A", then "_B".
TEST_F(HFUFenster, ANumberTakenOnTheDayGetsTheNextLetter)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t r1 = bauRechnung("RE-2024-000123", "100");
    const int32_t r2 = bauRechnung("RE-2024-000124", "100");
    // This run is dated 1 March, the invoices' own day, and so does not use laufMit(), which takes
    // 10 March. Only on the same day does the invoice itself already occupy the number the
    // rebooked item would get.
    const int32_t laufID = neuerLauf(fensterTag(3, 1));
    for (int32_t id : {r1, r2})
        EXPECT_NE(hinzufuegen(laufID, id).detailID, 0);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    ui.services.ExpectModal(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"), [&](TFormBase* a) {
        taste(static_cast<TfmSVAGHDAAuswahlZahlungsverker*>(a)->tvListe, Qt::Key_F12);
    });
    auswertungSchliessen();
    listeDrucken(b);
    const QStringList p = posten(laufID);
    // On 33001 the first item becomes "RE-2024-00_A"; the second is cut to the same ten
    // characters, finds "_A" taken and gets "_B". On 36000 the full numbers are free and stay
    // unchanged, with the project 33001 naming the subcontractor.
    for (const char* nr : {"33001:RE-2024-00_A/", "33001:RE-2024-00_B/", "36000:RE-2024-000123/33001", "36000:RE-2024-000124/33001"})
        EXPECT_TRUE(p.contains(QString::fromLatin1(nr))) << nr << "\n" << p.join(u'\n').toStdString();
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
}

// The social-insurance vendor, its document type and its bank connection are checked before the
// rebooking: each missing one stops the saving with its message and nothing is written.
TEST_F(HFUFenster, TheSocialInsuranceVendorIsCheckedBeforeAnythingIsWritten)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t r1 = bauRechnung("R1", "1000");
    const int32_t laufID = laufMit({r1});
    TBaseKonto gk;
    ASSERT_TRUE(OPLiesID(gk, gkkKto));
    TBaseLieferant gkk;
    ASSERT_TRUE(OPLiesID(gkk, gk.fLieferant_Adresse_ID));
    TBaseAdresseBank ab;
    ASSERT_TRUE(OPLiesID(ab, gkk.fAdresse_Bank_ID));
    // Sets the vendor's link to the bank connection and the connection's entry kind separately. An
    // id of 0 removes the link only; the bank record ab itself stays and is updated in every case.
    const auto verbindung = [&](int32_t id, TBankkontoeingabeart art) {
        gkk.fAdresse_Bank_ID = id;
        gebucht([&] { gkk.GetPB()->Update(); });
        ab.SBankkontoeingabeart_Nr(art);
        gebucht([&] { ab.GetPB()->Update(); });
    };
    // A full set of the values checked: the vendor's address id, the document type as firma()
    // takes it (-1 for the fixture's, 0 for none), the bank connection and its entry kind.
    struct Fall {
        int32_t gkkAdresse;
        int32_t art;
        int32_t bank;
        TBankkontoeingabeart eingabe;
        QString meldung;
    };
    // Each case spoils one value and leaves the others valid. The last one keeps the link to the
    // connection and changes nothing but the entry kind, from beIBAN to beKontonummer.
    const std::vector<Fall> faelle = {
        {0, -1, int32_t(ab.fID), beIBAN, QStringLiteral("GKK-Lieferant im Firmenstamm fehlt!")},
        {int32_t(gk.fLieferant_Adresse_ID), 0, int32_t(ab.fID), beIBAN, QStringLiteral("GKK-Belegart im Firmenstamm fehlt!")},
        {int32_t(gk.fLieferant_Adresse_ID), -1, 0, beIBAN, QStringLiteral("Bankverbindung des GKK-Lieferant fehlt!")},
        {int32_t(gk.fLieferant_Adresse_ID), -1, int32_t(ab.fID), beKontonummer,
         QStringLiteral("Bankverbindung des GKK-Lieferant muss mit IBAN und BIC befüllt sein!")},
    };
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.meldung.toStdString());
        // All four values are written anew per case, which also repairs what the previous case had
        // spoilt.
        firma(QStringLiteral("987654321"), f.gkkAdresse, f.art);
        verbindung(f.bank, f.eingabe);
        speichernScheitert(b, laufID, r1, f.meldung);
    }
}

} // namespace
