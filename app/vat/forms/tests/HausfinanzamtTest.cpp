// The own tax offices on a real client, worked with keys from the company-data menu: the check
// of an Austrian tax number against the office's number, no check elsewhere, a collective VAT
// account refused as liability account, a new office stored and listed, and the office's log of
// VAT-id checks opened from its dialog.
#include "app/masterdata/tests/StammFenster.h"

#include "app/masterdata/tests/BelegarchivSpion.h"
#include "app/vat/forms/FHausfinanzamt.h"
#include "app/vat/forms/FHausfinanzamtUIDCheck.h"
#include "app/vat/forms/FUVASelbstbemessung.h"
#include "app/vat/UIDAbfrage.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/printing/TextSchluessel.h"
#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DTresor.h"
#include "app/shell/FWaehlen.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/ListenWahl.h"
#include "tests/MandantTestDb.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFAJahr.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlUstBereich.h"

#include <QtGui/QAction>
#include <QtCore/QScopeGuard>

#include <set>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

using stammtest::StammFenster;

class Hausfinanzaemter : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        at = NationAnlegen("A", "AT", lrOesterreich);
        it = NationAnlegen("I", "IT");
        // Both tax offices have the number 46, so typing 46 finds Linz or Roma depending on the
        // nation alone. A lookup that ignored the nation would show up at once.
        finanzamt(at, "A", "46", "Linz");
        finanzamt(it, "I", "46", "Roma");
    }
    static void finanzamt(int32_t nationID, const char* nation, const char* nr, const char* ort)
    {
        TFinanzamt f;
        f.Init();
        f.fNation_ID = nationID;
        f.SNation_Code(QString::fromLatin1(nation));
        f.SFA_Nummer(QString::fromLatin1(nr));
        f.SFA_Nummer_Neu(QString::fromLatin1(nr));
        f.SBezeichnung(QStringLiteral("Finanzamt ") + QString::fromLatin1(ort));
        f.SOrt(QString::fromLatin1(ort));
        f.GetPB()->Insert();
    }
    // Opens the list by its menu command and a new dialog from it with Insert. The list comes back
    // through b and the dialog as the result. Null is returned when the list does not open, so
    // callers test the result before they use it.
    TfmHausfinanzamtD* neu(TfmHausfinanzamtB*& b)
    {
        b = Befehl<TfmHausfinanzamtB>("miStammdatenFirmendatenHausfinanzamt");
        if (!b)
            return nullptr;
        Taste(b->lvData, Qt::Key_Insert);
        return Detail<TfmHausfinanzamtD>(b);
    }
    // OK on a new office: it is stored, and the dialog tells what else booking on it needs.
    void OkNeu()
    {
        // The message appears during Ok(), so it is announced first. When a test changes an office
        // that is already stored, it calls Ok() alone, since this message belongs to new offices.
        ui.services.ExpectMessage(QStringLiteral("neu angelegte Hausfinanzamt"), mrOk);
        Ok();
    }
    // The stored office of Austria.
    static std::unique_ptr<THausfinanzamt> oesterreich()
    {
        // The record is returned whether or not an office was found: a status of 0 means found,
        // and some tests rely on another status to show that nothing is stored. Each call reads
        // the table anew, so a record fetched before a save does not show the changes of that
        // save.
        auto hf = std::make_unique<THausfinanzamt>();
        hf->GetPB()->SetStatusFilter({4, 9});
        hf->SetKeyNationCode(QStringLiteral("A"));
        hf->GetPB()->Curr();
        return hf;
    }
    int32_t at = 0, it = 0;
    // The client's home data, for the tests that write movements.
    TMandantInlandDatenbank quelle;
};

// At the size it opens with, every field of each page has its height and lies inside the dialog,
// the payable account on the page "UVA" among them.
TEST_F(Hausfinanzaemter, EachPageShowsAllItsFieldsAtTheDialogsSize)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    // Which fields are shown depends on the nation, so the pages are measured as an Austrian
    // office shows them.
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    QApplication::processEvents();
    QStringList seiten;
    for (int i = 0; i < d->pcSeiten->count(); ++i)
        seiten << d->pcSeiten->tabText(i);
    EXPECT_EQ(seiten, (QStringList {QStringLiteral("Allgemein"), QStringLiteral("UVA"), QStringLiteral("Kammerumlage"),
                                    QStringLiteral("Steuerliche Vertretung"), QStringLiteral("FinanzOnline"),
                                    QStringLiteral("Statistik Austria"), QStringLiteral("E1a/U1")}));
    int felder = 0;
    bool zahllast = false;
    for (int i = 0; i < d->pcSeiten->count(); ++i) {
        // The page is made current and the events are processed before anything is measured,
        // because a page that has not been shown yet need not have its final layout.
        d->pcSeiten->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget* seite = d->pcSeiten->widget(i);
        for (QWidget* w : seite->findChildren<QWidget*>()) {
            // isVisibleTo(d) leaves out the fields hidden for this nation. Of the rest only line
            // edits, combo boxes and buttons are measured; QAbstractButton covers check boxes and
            // radio buttons too.
            if (!w->isVisibleTo(d) || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)))
                continue;
            ++felder;
            zahllast = zahllast || w == d->edZahllastkonto->edit;
            // The rectangle is converted to the dialog's coordinates. The position inside a page
            // or group box would not tell whether the field lies within the dialog's edges.
            const QRect r(w->mapTo(d, QPoint(0, 0)), w->size());
            EXPECT_GT(r.height(), 8) << seiten[i].toStdString() << ": " << w->objectName().toStdString();
            EXPECT_TRUE(d->rect().contains(r)) << seiten[i].toStdString() << ": " << w->objectName().toStdString() << " at "
                                               << r.y() << "+" << r.height() << " in " << d->height();
        }
    }
    // Guards the loop itself: if it found no fields, all its checks would hold without having
    // looked at anything.
    EXPECT_GT(felder, 40);
    EXPECT_TRUE(zahllast) << "the payable account is a field of its page";
    // The dialog holds a new office with a nation typed in, so closing asks about it. No discards
    // it.
    ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
    d->close();
    QApplication::processEvents();
}

TEST_F(Hausfinanzaemter, AnAustrianTaxNumberIsCheckedAgainstTheOfficeNumber)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    const QString ok = QStringLiteral("Prüfsumme der Steuernummer ist OK");
    const QString falsch = QStringLiteral("Prüfsumme der Steuernummer ist ungültig");
    // In the check, a product of two digits counts by its digit sum: 6 times 2 is 12 and adds 3.
    // The last digit 9 therefore fits and 7 does not. 123/45690 has one digit too many and is
    // invalid as well. EUOSS and an Italian number get no verdict at all.
    struct Fall {
        const char* nation;
        const char* steuernummer;
        QString label;
    };
    // 46 and 123456 weighted 1,2,1,2...: 4+3+1+4+3+8+5+3 = 31, (100 - 31) mod 10 = 9.
    for (const Fall& f : {Fall {"A", "123/4567", falsch}, Fall {"A", "123/4569", ok}, Fall {"A", "123/45690", falsch},
                          Fall {"A", "EUOSS", QString()}, Fall {"I", "123/4567", QString()}}) {
        // All cases run in the same dialog, so each one also has to replace the label of the case
        // before. EUOSS, for example, has to clear the "ungültig" left by 123/45690.
        FeldTippe(d->edNation->edit, QString::fromLatin1(f.nation));
        FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));

        EXPECT_EQ(d->lbFANummerNeu->text(), QStringLiteral("46"));
        FeldTippe(d->edSteuernummer, QString::fromLatin1(f.steuernummer));
        EXPECT_EQ(d->lbSteuernummer->text(), f.label) << f.nation << " " << f.steuernummer;
    }
    // The check never blocks: the office is left unsaved.
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
}

TEST_F(Hausfinanzaemter, ACollectiveVatAccountIsNoLiabilityAccountAndANewOfficeIsListed)
{
    // 3500 is entered below as a collective VAT account of nation A, straight into its table. 3520
    // is an ordinary account, so it has to be accepted in the field that refused 3500.
    const int32_t sammel = Sachkonto("3500");
    const int32_t zahllast = Sachkonto("3520");
    TBaseMwstSammelkonto s;
    s.Init();
    s.fNation_ID = at;
    s.SNation_Code(QStringLiteral("A"));
    s.fSachkonto_ID = sammel;
    s.GetPB()->Insert();
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
    FeldTippe(d->edSteuernummer, QStringLiteral("123/4569"));
    // The refusal comes up while the account field is being left, so the message is announced
    // before the typing. The field must then be usable again, as 3520 is typed into it next.
    ui.services.ExpectMessage(QStringLiteral("Das gewählte Konto darf nicht eines der MWST-Sammelkonten sein!"), mrOk);
    FeldTippe(d->edZahllastkonto->edit, QStringLiteral("3500"));
    EXPECT_EQ(d->edZahllastkonto->Record(), nullptr) << "the field is cleared";
    FeldTippe(d->edZahllastkonto->edit, QStringLiteral("3520"));
    OkNeu();
    QApplication::processEvents();
    const std::unique_ptr<THausfinanzamt> amt = oesterreich();
    THausfinanzamt& hf = *amt;
    ASSERT_EQ(hf.GetPB()->status(), 0);
    EXPECT_EQ(hf.LSteuernummer().trimmed(), QStringLiteral("123/4569"));
    EXPECT_EQ(int32_t(hf.fSachkonto_ID), zahllast);
    EXPECT_TRUE(bool(hf.fUVA_Steuer_Umbuchen)) << "rebooking is on for a new office";
    b->RefreshDataFirst();
    // Name and town were never typed: the list takes them from the tax office behind number 46.
    EXPECT_EQ(Spalte(b, 1), QStringList {QStringLiteral("Finanzamt Linz")});
    EXPECT_EQ(Spalte(b, 2), QStringList {QStringLiteral("Linz")});
}

TEST_F(Hausfinanzaemter, TheOfficesLogListsTheChecksOfEveryIdThroughItsNationNewestFirst)
{
    // Writes one entry of the log. Only nation, VAT id and the day in March 2026 vary; the time is
    // the same for all, so the day alone decides the order by time.
    const auto pruefung = [](const char* nation, const char* uid, int tag) {
        THausfinUIDCheck c;
        c.Init();
        c.SNation_Code(QString::fromLatin1(nation));
        c.SUID_Nummer(QString::fromLatin1(uid));
        c.SPruefdatum(TDateTime::EncodeDate(2026, 3, tag));
        c.SPruefzeit(TDateTime::EncodeTime(10, 0, 0, 0));
        c.fCheckLevel = 6;
        c.SErgebnis_Nr(uceGueltig);
        c.GetPB()->Insert();
        ASSERT_EQ(c.GetPB()->status(), 0);
    };
    pruefung("A", "DE111111111", 1);
    pruefung("A", "IT222222222", 3);
    pruefung("A", "DE111111111", 2);
    pruefung("I", "DE999999999", 4);
    // nachZeit and nachUID are the VAT ids expected in column 0 under the two sort orders. For A
    // the days 3, 2, 1 give the Italian id and then the German one twice; sorted by id, the two
    // German entries come first.
    struct Fall {
        const char* nation;
        bool neu;
        QStringList nachZeit, nachUID;
    };
    const QString de1 = QStringLiteral("DE111111111"), it2 = QStringLiteral("IT222222222");
    // The Italian office is not stored yet: the button stores it first.
    for (const Fall& f : {Fall {"A", false, {it2, de1, de1}, {de1, de1, it2}},
                          Fall {"I", true, {QStringLiteral("DE999999999")}, {QStringLiteral("DE999999999")}}}) {
        SCOPED_TRACE(f.nation);
        TfmHausfinanzamtB* b = nullptr;
        TfmHausfinanzamtD* d = nullptr;
        if (f.neu) {
            d = neu(b);
            ASSERT_NE(d, nullptr);
            FeldTippe(d->edNation->edit, QString::fromLatin1(f.nation));
            FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
        } else {
            // This office is inserted directly. It is the only one stored so far, so Return on the
            // fresh list opens it.
            THausfinanzamt h;
            h.Init();
            h.fNation_ID = at;
            h.SNation_Code(QStringLiteral("A"));
            h.GetPB()->Insert();
            b = Befehl<TfmHausfinanzamtB>("miStammdatenFirmendatenHausfinanzamt");
            ASSERT_NE(b, nullptr);
            Taste(b->lvData, Qt::Key_Return);
            d = Detail<TfmHausfinanzamtD>(b);
            ASSERT_NE(d, nullptr);
        }
        // The dialog is made the active window before the button gets the focus, because keyboard
        // focus belongs to the active window.
        QApplication::setActiveWindow(d);
        d->nbUIDProtokoll->setFocus();
        QTest::keyClick(d->nbUIDProtokoll, Qt::Key_Space);
        QApplication::processEvents();
        THausfinanzamt gespeichert;
        gespeichert.GetPB()->SetStatusFilter({4, 9});
        gespeichert.SetKeyNationCode(QString::fromLatin1(f.nation));
        gespeichert.GetPB()->Curr();
        EXPECT_EQ(gespeichert.GetPB()->status(), 0) << "the office is stored before its log opens";
        const auto offen = Werkzeugfenster<TfmHausfinanzamtUIDCheckHausfinanzamtB>();
        ASSERT_EQ(offen.size(), 1u);
        auto* log = offen.front();
        EXPECT_EQ(log->windowTitle(), QStringLiteral("UID-Nummern Prüfprotokoll"));
        EXPECT_EQ(Spalte(log, 0), f.nachZeit) << "by time, newest first";
        // The menu holds the sort orders, with the current one checked, so the first entry that is
        // neither a separator nor checked is the other order. The loop has to stop there:
        // triggering changes the check marks, and going on could switch the order again.
        for (QAction* a : log->IndexMenu()->actions())
            if (!a->isSeparator() && !a->isChecked()) {
                a->trigger();
                break;
            }
        QApplication::processEvents();
        EXPECT_EQ(Spalte(log, 0), f.nachUID) << "by VAT id, each id's newest first";
        // The ids alone cannot show the order of the two equal German entries. The date of the
        // first row does: the entry of 2 March stands before that of 1 March.
        EXPECT_EQ(Spalte(log, 3).value(0), f.neu ? QStringLiteral("04.03.2026") : QStringLiteral("02.03.2026"));
        // Log, dialog and list are closed in each round, so the next round again finds exactly one
        // log window open.
        log->close();
        d->close();
        b->close();
        QApplication::processEvents();
    }
}

TEST_F(Hausfinanzaemter, TheOfficesListAndDialogCarryTheArchiveLinksOfTheirRecords)
{
    // The spy has to exist before the list and the dialog open, since it records the data sources
    // and the button handed over for the archive links at that time.
    stammtest::BelegarchivSpion spion;
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(spion.listenDaten, b->dsDataSource);
    EXPECT_EQ(spion.detailDaten, d->dsDataSource);
    ASSERT_NE(d->nbBelegarchiv, nullptr);
    EXPECT_EQ(spion.knopf, d->nbBelegarchiv);
    // The links must exist now, otherwise the later isNull() checks would also hold for links that
    // were never made.
    ASSERT_FALSE(spion.fuerListe.isNull());
    ASSERT_FALSE(spion.fuerDetail.isNull());
    // Dialog and list are deleted rather than closed, so that their destruction is finished by the
    // next line and the freed links can be checked at once. The dialog goes before the list it was
    // opened from.
    delete d;
    EXPECT_TRUE(spion.fuerDetail.isNull()) << "freed with the dialog";
    delete b;
    EXPECT_TRUE(spion.fuerListe.isNull()) << "freed with the list";
}

TEST_F(Hausfinanzaemter, TheFinanzOnlineCredentialsAreStoredScrambledAndAnUntouchedPinIsKept)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
    FeldTippe(d->edFONTeilnehmer, QStringLiteral("TN4711"));
    FeldTippe(d->edFONBenutzer, QStringLiteral("WSBEN1"));
    FeldTippe(d->edFONPin, QStringLiteral("geheim*1"));
    EXPECT_FALSE(d->cbFONWebservice->isChecked()) << "a new office does not upload until asked";
    EXPECT_TRUE(d->rbFONProduktiv->isChecked());
    // Both settings are switched away from what a new office starts with, so the stored values
    // further down can only come from these two keys.
    Taste(d->cbFONWebservice, Qt::Key_Space);
    Taste(d->rbFONTest, Qt::Key_Space);
    OkNeu();
    QApplication::processEvents();
    // The same key the fields are stored with, used here to turn the stored text back into what
    // was typed. Comparing with the plain text alone would not show whether the value can be
    // recovered.
    const ListenDruck::TTextSchluessel k = FONSchluessel();
    const auto gespeichert = [] { return oesterreich(); };
    auto hf = gespeichert();
    ASSERT_EQ(hf->GetPB()->status(), 0);
    struct Feld {
        QString gespeichert, klar;
    };
    for (const Feld& f : {Feld {hf->LFON_Teilnehmerkenn().trimmed(), QStringLiteral("TN4711")},
                          Feld {hf->LFON_Benutzerkennung().trimmed(), QStringLiteral("WSBEN1")},
                          Feld {hf->LFON_PIN().trimmed(), QStringLiteral("geheim*1")}}) {
        EXPECT_TRUE(DTresor::IstVerweis(f.gespeichert)) << "stored in the clear: " << f.gespeichert.toStdString();
        EXPECT_EQ(k.Entschluesseln(f.gespeichert), f.klar);
    }
    // Holds the stored text, not the typed PIN. After a save in which only the user id changes, it
    // has to be identical; if the asterisks shown in the field were taken for a new PIN, it would
    // differ.
    const QString pinVorher = hf->LFON_PIN().trimmed();
    EXPECT_TRUE(bool(hf->fFON_NurTest)) << "the test transmission chosen";
    EXPECT_TRUE(bool(hf->fFON_Webservice));

    // Opened again: the ids restored, the PIN only as asterisks, which saving keeps.
    const auto oeffnen = [&] {
        // The list is read again first, so Return opens the office as it was last stored.
        b->RefreshDataFirst();
        Taste(b->lvData, Qt::Key_Return);
        return Detail<TfmHausfinanzamtD>(b);
    };
    d = oeffnen();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edFONTeilnehmer->text(), QStringLiteral("TN4711"));
    EXPECT_EQ(d->edFONPin->text(), QStringLiteral("********"));
    EXPECT_TRUE(d->rbFONTest->isChecked());
    FeldTippe(d->edFONBenutzer, QStringLiteral("WSBEN2"));
    Ok();
    QApplication::processEvents();
    // hf is still the record read before the second save, so it is fetched anew before the
    // comparison.
    hf = gespeichert();
    EXPECT_EQ(k.Entschluesseln(hf->LFON_Benutzerkennung()), QStringLiteral("WSBEN2"));
    EXPECT_EQ(hf->LFON_PIN().trimmed(), pinVorher);

    // An emptied PIN field clears the stored PIN.
    d = oeffnen();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edFONPin, QString());
    Ok();
    QApplication::processEvents();
    EXPECT_TRUE(gespeichert()->LFON_PIN().trimmed().isEmpty());
}

} // namespace

namespace {

TEST_F(Hausfinanzaemter, TheChamberLevyIsSwitchedOnWithItsAccountRateAndExemptionDay)
{
    const int32_t ku = Sachkonto("7710");
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
    EXPECT_EQ(d->edKammerumlagePromille->GetAsCurrency(), Currency(3)) << "a new office starts at 3 per mille";
    EXPECT_FALSE(d->cbKammerumlageBerechnen->isChecked());
    FeldTippe(d->edKammerumlageKonto->edit, QStringLiteral("7710"));
    // The rate typed differs from the 3 a new office starts with, so the 4 read back from the
    // record can only be the input.
    FeldTippe(d->edKammerumlagePromille, QStringLiteral("4"));
    Taste(d->cbKammerumlageBerechnen, Qt::Key_Space);
    FeldTippe(d->edKUBefreiungAb, QStringLiteral("01.07.2024"));
    OkNeu();
    QApplication::processEvents();
    const std::unique_ptr<THausfinanzamt> amt = oesterreich();
    THausfinanzamt& hf = *amt;
    ASSERT_EQ(hf.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(hf.fKammerumlage_Kto_ID), ku);
    EXPECT_EQ(Currency(hf.fKammerumlage_Prozent), Currency(4));
    EXPECT_TRUE(bool(hf.fKammerumlage_Drucken)) << "the return computes the levy";
    // The date typed in German notation, 01.07.2024, has to arrive as the first of July and not as
    // the seventh of January.
    EXPECT_EQ(hf.LKU_Befreiung_Ab().ToDate(), QDate(2024, 7, 1));
}

} // namespace

namespace {

// Amounts are written here with a decimal point, as in "0.29", while the tests type the same
// amount into the dialog with a comma, "0,29". Comparing as Currency avoids the rounding of a
// double.
Currency C(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

// The settings of a fiscal year, with 2024 the current one.
class HausfinanzamtJahre : public Hausfinanzaemter {
protected:
    // The base set-up comes first, because the years are stored in the client it prepares. Both
    // fiscal years run from 1 January to 31 December.
    void SetUp() override
    {
        Hausfinanzaemter::SetUp();
        for (int jahr : {2024, 2025}) {
            TBuchungsjahr bj;
            bj.Init();
            bj.SVon_Datum(TDateTime::FromDate(QDate(jahr, 1, 1)));
            bj.SBis_Datum(TDateTime::FromDate(QDate(jahr, 12, 31)));
            bj.SatBJEditor(true);
            bj.GetPB()->Insert();
            ASSERT_EQ(bj.GetPB()->status(), 0);
            jahre.push_back(bj.fID);
        }
        // The current year is a record of its own, read by the id of 2024. AktBuchungsJahr merely
        // points to it, so the fixture has to keep it alive as long as the windows may ask for the
        // year.
        aktuell = std::make_unique<TBuchungsjahr>();
        aktuell->SetKeyID(jahre[0]);
        aktuell->GetPB()->Curr();
        AktBuchungsJahr = aktuell.get();
    }
    void TearDown() override
    {
        // The order is fixed: first the global pointer is cleared, then the record it pointed to
        // is freed, and only then does the base class take down the rest.
        AktBuchungsJahr = nullptr;
        aktuell.reset();
        Hausfinanzaemter::TearDown();
    }
    // jahr is the id of a fiscal year, an entry of the vector jahre, and not a number such as
    // 2024. The key joins it with the id of the stored Austrian office, which therefore has to
    // exist. A missing record fails the check inside, yet the object is still returned.
    static std::unique_ptr<TBaseHausfinanzamtBJ> jahresdaten(int32_t jahr)
    {
        auto bj = std::make_unique<TBaseHausfinanzamtBJ>();
        bj->GetPB()->SetStatusFilter({4, 9});
        bj->SetKeyBuchungsjahr(oesterreich()->fID, jahr);
        bj->GetPB()->Curr();
        EXPECT_EQ(bj->GetPB()->status(), 0);
        return bj;
    }
    // An Austrian office made in the dialog, stored, and opened again from the list.
    TfmHausfinanzamtD* gespeichertOeffnen(TfmHausfinanzamtB*& b)
    {
        // The detour over the list gives the test a dialog filled from the table instead of one
        // that still holds its own input. The dialog just stored is closed before the list opens
        // the office again. Null is passed on when the first dialog does not open.
        auto* d = neu(b);
        if (!d)
            return nullptr;
        FeldTippe(d->edNation->edit, QStringLiteral("A"));
        FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
        OkNeu();
        QApplication::processEvents();
        d->close();
        return wiederOeffnen(b);
    }
    TfmHausfinanzamtD* wiederOeffnen(TfmHausfinanzamtB* b)
    {
        // Opens the first row of the freshly read list, which is enough for tests that store a
        // single office.
        b->RefreshDataFirst();
        Taste(b->lvData, Qt::Key_Return);
        return Detail<TfmHausfinanzamtD>(b);
    }
    // The year is read before the databases close.
    std::unique_ptr<TBuchungsjahr> aktuell;
    // Filled by SetUp in the order of its loop: index 0 is 2024, the current year, and index 1 is
    // 2025.
    std::vector<int32_t> jahre;
};

TEST_F(HausfinanzamtJahre, ANewOfficeGivesEveryYearItsPeriodsAndBandsAChangeOnlyTheCurrentYear)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
    EXPECT_FALSE(d->pnKU1->isHidden()) << "the bands apply from 2019";
    // Typed in lower case: the field turns it into V, which is stored as uaVierteljj.
    FeldTippe(d->edUVAArt, QStringLiteral("v"));
    EXPECT_EQ(d->edUVAArt->text(), QStringLiteral("V"));
    // The input-tax rule of 2013 only with VAT on received consideration ("2").
    EXPECT_FALSE(d->cbUSTVereinnahmt2013->isEnabled());
    // The check box only becomes usable through this input, so the version is typed before the box
    // is ticked. With the key pressed on a disabled box nothing would change.
    FeldTippe(d->edUSTVersion, QStringLiteral("2"));
    ASSERT_TRUE(d->cbUSTVereinnahmt2013->isEnabled());
    Taste(d->cbUSTVereinnahmt2013, Qt::Key_Space);
    Taste(d->cbNichtSteuerbar, Qt::Key_Space);
    FeldTippe(d->edKU1Prozent, QStringLiteral("0,29"));
    // The edits count from 0 and the fields of the record from 1: edSchwellenwert[0] is stored as
    // fSchwellenwert_1 and edReduzierung[0] as fReduzierung_1.
    FeldTippe(d->edSchwellenwert[0], QStringLiteral("3600000"));
    FeldTippe(d->edReduzierung[0], QStringLiteral("10"));
    FeldTippe(d->edReduzierung[1], QStringLiteral("100"));
    // 0.29 % less 10 % of it; a step reduced by 100 % shows no rate.
    QString satz = QStringLiteral("=  0.2610%");
    // The label uses the program's decimal separator, so the point in the expected text is
    // exchanged for it. The number itself is 0.29 less 0.029, written with four decimals as
    // 0.2610.
    satz.replace(u'.', FormatSettings().DecimalSeparator);
    EXPECT_EQ(d->lbKU1Satz[0]->text(), satz);
    EXPECT_TRUE(d->lbKU1Satz[1]->text().isEmpty());
    OkNeu();
    QApplication::processEvents();
    // Saving the new office has to create one record for each fiscal year, not only for the
    // current one. Both are therefore read and compared with the same input.
    for (int32_t jahr : jahre) {
        SCOPED_TRACE(jahr);
        const std::unique_ptr<TBaseHausfinanzamtBJ> gelesen = jahresdaten(jahr);
        const TBaseHausfinanzamtBJ& bj = *gelesen;
        EXPECT_EQ(bj.LUVA_Art_Nr(), uaVierteljj);
        EXPECT_EQ(bj.LUST_Version_Nr(), uvVereinnahmt);
        EXPECT_TRUE(bool(bj.fUSTVereinnahmt_2013));
        EXPECT_TRUE(bool(bj.fNichtSteuerbar));
        EXPECT_EQ(Currency(bj.fKammerumlage_Prozent), C("0.29"));
        EXPECT_EQ(Currency(bj.fSchwellenwert_1), C("3600000"));
        EXPECT_EQ(Currency(bj.fReduzierung_1), C("10"));
    }

    // Opened again and changed: only 2024, the current year, becomes monthly.
    b->RefreshDataFirst();
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmHausfinanzamtD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edUVAArt->text(), QStringLiteral("V"));
    EXPECT_EQ(d->edSchwellenwert[0]->GetAsCurrency(), C("3600000"));
    EXPECT_TRUE(d->cbUSTVereinnahmt2013->isChecked());
    FeldTippe(d->edUVAArt, QStringLiteral("M"));
    // Back to agreed consideration: the rule of 2013 goes with it.
    FeldTippe(d->edUSTVersion, QStringLiteral("1"));
    EXPECT_FALSE(d->cbUSTVereinnahmt2013->isChecked());
    Ok();
    QApplication::processEvents();
    // 2025 still has V from the first save, so the two years now differ. That shows that the
    // values belong to a year and not to the office.
    EXPECT_EQ(jahresdaten(jahre[0])->LUVA_Art_Nr(), uaMonatlich);
    EXPECT_FALSE(bool(jahresdaten(jahre[0])->fUSTVereinnahmt_2013));
    EXPECT_EQ(jahresdaten(jahre[1])->LUVA_Art_Nr(), uaVierteljj);
}

} // namespace

namespace {

TEST_F(Hausfinanzaemter, TheClientWideVatSettingsShowByNationAndTheRepresentativesNumberNeedsNineDigits)
{
    NationAnlegen("D", "DE", lrDeutschland);
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    // The cases build on each other. The box for building services is ticked while D is shown, the
    // day is typed while an administrator sees A, and the last case ends on A for an ordinary
    // user. Both fields are hidden by then, and the save at the end still has to store them.
    struct Fall {
        const char* nation;
        bool admin;
        bool oesterreich, kz90, bauleistung;
    };
    for (const Fall& f : {Fall {"D", false, false, false, true}, Fall {"I", false, false, false, false},
                          Fall {"A", true, true, true, false}, Fall {"A", false, true, false, false}}) {
        SCOPED_TRACE(f.nation);
        // The flag is set before the nation is typed, so that the visibility worked out for the
        // nation already takes it into account. The last two cases differ in this flag alone.
        InternerAdmin = f.admin;
        FeldTippe(d->edNation->edit, QString::fromLatin1(f.nation));
        for (QWidget* w : std::initializer_list<QWidget*> {d->edKZ20, d->edStNrFON, d->cbStNrFONImXML})
            EXPECT_EQ(!w->isHidden(), f.oesterreich) << w->objectName().toStdString();
        EXPECT_EQ(!d->edKZ90ab->isHidden(), f.kz90) << "only internal administrators see the day";
        EXPECT_EQ(!d->cbBauleistung->isHidden(), f.bauleistung);
        if (f.bauleistung)
            Taste(d->cbBauleistung, Qt::Key_Space);
        if (f.kz90)
            FeldTippe(d->edKZ90ab, QStringLiteral("15.03.2025"));
    }
    // The flag is global and would otherwise carry over into the tests that follow.
    InternerAdmin = false;
    FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
    FeldTippe(d->edKZ20, QStringLiteral("VSt"));
    // Only digits count: 12-345/678 has 2 + 3 + 3 = 8 and is refused, while 12-345/6789 has 9 and
    // is accepted with its separators, which are stored too.
    FeldTippe(d->edStNrFON, QStringLiteral("12-345/678"));
    Taste(d->cbStNrFONImXML, Qt::Key_Space);
    ui.services.ExpectMessage(QStringLiteral("Die Steuernummer der steuerlichen Vertretung muss neunstellig sein!"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_NE(oesterreich()->GetPB()->status(), 0) << "nothing is stored";
    FeldTippe(d->edStNrFON, QStringLiteral("12-345/6789"));
    OkNeu();
    QApplication::processEvents();
    ASSERT_EQ(oesterreich()->GetPB()->status(), 0);
    // These values are not fields of the office. They are kept in two settings records of the
    // client, which are read here after the save.
    const auto e1 = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    const auto e2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    EXPECT_EQ(e1->LUVA_VST_Kennzeichen(), QStringLiteral("VSt"));
    EXPECT_EQ(e1->LSteuernummerFuerFinanzOnline(), QStringLiteral("12-345/6789"));
    EXPECT_TRUE(e1->LSteuernummerFuerFinanzOnlineImXML());
    // Of the typed 15.03.2025 only the month counts; it is kept as the last day of March.
    EXPECT_EQ(e2->LUVAGesamtsummeAufKZ90ab().ToDate(), QDate(2025, 3, 31)) << "kept by month";
    EXPECT_TRUE(e2->LZahlungsfreigabeFuerBauleistungDE()) << "set while the German office was shown";
}

TEST_F(Hausfinanzaemter, TheRepresentativeIsStoredAndHisNumberDialled)
{
    // The representative gets a nation of his own, different from the office's, so that the two
    // nation fields cannot be mistaken for each other when they are stored.
    NationAnlegen("D", "DE", lrDeutschland);
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
    Taste(d->cbStVertDrucken, Qt::Key_Space);
    FeldTippe(d->edStVertName1, QStringLiteral("Kanzlei Muster"));
    FeldTippe(d->edStVertStrasse, QStringLiteral("Hauptplatz 1"));
    FeldTippe(d->edStVertNation->edit, QStringLiteral("d"));
    FeldTippe(d->edStVertPlz, QStringLiteral("80331"));
    FeldTippe(d->edStVertOrt, QStringLiteral("Passau"));
    EXPECT_FALSE(d->nbWaehlen->isEnabled()) << "no number yet";
    FeldTippe(d->edStVertTelefon, QStringLiteral("089 12 34"));
    ASSERT_TRUE(d->nbWaehlen->isEnabled());
    QString gewaehlt;
    // Waehlen() hands out a reference to the function that dials. The test puts in one that only
    // notes the number and returns no call, and restores the previous function right after the key
    // press.
    const auto vorher = FWaehlen::Waehlen();
    FWaehlen::Waehlen() = [&gewaehlt](const QString& n) -> std::unique_ptr<TRLTapiCall> {
        gewaehlt = n;
        return nullptr;
    };
    // The client's system settings need not be loaded. Without them no dial prefix is expected.
    const QString praefix = sharedMandantSysEinst ? sharedMandantSysEinst->WaehlPraefix() : QString();
    ui.services.ExpectMessage(QString(), mrOk);
    Taste(d->nbWaehlen, Qt::Key_Space);
    FWaehlen::Waehlen() = vorher;
    // The blanks drop out of the number and the prefix goes in front: "089 12 34" is dialled as
    // 0891234 behind the prefix.
    EXPECT_EQ(gewaehlt, praefix + QStringLiteral("0891234"));
    OkNeu();
    QApplication::processEvents();
    const auto hf = oesterreich();
    ASSERT_EQ(hf->GetPB()->status(), 0);
    EXPECT_TRUE(bool(hf->fStVert_Drucken));
    EXPECT_EQ(hf->LStVert_Name1().trimmed(), QStringLiteral("Kanzlei Muster"));
    EXPECT_EQ(hf->LStVert_Ort().trimmed(), QStringLiteral("Passau"));
    EXPECT_EQ(hf->LStVert_Plz().trimmed(), QStringLiteral("80331"));
    // Neither 0 nor Austria's id: the representative's nation was found from the typed lower-case
    // d and is not simply the office's.
    EXPECT_NE(int32_t(hf->fStVert_Nation_ID), 0);
    EXPECT_NE(int32_t(hf->fStVert_Nation_ID), at);
}

TEST_F(Hausfinanzaemter, AnOfficeOnlyForTheOneStopShopLocksItsTaxNumberAndTheMiniShopItsDeliveryKinds)
{
    MandantMitEuro(quelle);
    // A failing ASSERT leaves the test at once, so the clean-up hangs on a scope guard, which runs
    // on every way out.
    const auto frei = qScopeGuard([] {
        FreeMandantInland();
        ClearWehSnapshotList();
    });
    CreateFirmenStamm();
    ASSERT_NE(firmenStamm, nullptr);
    THausfinanzamt eigen;
    eigen.Init();
    eigen.fNation_ID = at;
    eigen.SNation_Code(QStringLiteral("A"));
    eigen.GetPB()->Insert();
    ASSERT_EQ(eigen.GetPB()->status(), 0);
    // This makes the Austrian office the company's own. The Italian one thereby becomes a
    // destination office, where the box for the one-stop shop is offered and the OSS number is
    // hidden.
    firmenStamm->fHausfinanzamt_ID = eigen.fID;
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("I"));
    EXPECT_EQ(d->edKundeLieferart->text(), QStringLiteral("W")) << "goods are the leading sale";
    EXPECT_EQ(d->edLieferantLieferart->text(), QStringLiteral("E"));
    // The steps work on one dialog, each on the state the one before has left. Ticking the box
    // writes EUOSS into the tax number and locks it, unticking empties the number again. Typing
    // MOSS goes the other way and ticks the box; it alone also locks the two delivery kinds.
    struct Schritt {
        const char* was;
        std::function<void()> tun;
        QString steuernummer;
        bool haken, gesperrt, betriebsSt, lieferartGesperrt;
    };
    const std::vector<Schritt> schritte {
        {"shown", [] {}, QString(), false, false, true, false},
        {"checked", [&] { Taste(d->cbNurEUOSS, Qt::Key_Space); }, QStringLiteral("EUOSS"), true, true, false, false},
        {"unchecked", [&] { Taste(d->cbNurEUOSS, Qt::Key_Space); }, QString(), false, false, true, false},
        {"old mini shop", [&] { FeldTippe(d->edSteuernummer, QStringLiteral("MOSS")); }, QStringLiteral("MOSS"), true, true, false, true}};
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.was);
        s.tun();
        EXPECT_FALSE(d->cbNurEUOSS->isHidden());
        EXPECT_TRUE(d->edEUOSSSteuernummer->isHidden()) << "the OSS number belongs to the own office";
        EXPECT_EQ(d->edSteuernummer->text(), s.steuernummer);
        EXPECT_EQ(d->cbNurEUOSS->isChecked(), s.haken);
        EXPECT_EQ(d->edSteuernummer->isReadOnly(), s.gesperrt);
        EXPECT_EQ(!d->cbEUOSSBetriebsSt->isHidden(), s.betriebsSt);
        EXPECT_EQ(d->edKundeLieferart->isReadOnly(), s.lieferartGesperrt);
        EXPECT_EQ(d->edLieferantLieferart->isReadOnly(), s.lieferartGesperrt);
    }
    // W and E, seen when the dialog opened, have both given way to R through MOSS. They are stored
    // as lkReverseCharge for customers and llEmpfaenger for vendors.
    EXPECT_EQ(d->edKundeLieferart->text(), QStringLiteral("R")) << "other services only";
    EXPECT_EQ(d->edLieferantLieferart->text(), QStringLiteral("R"));
    OkNeu();
    QApplication::processEvents();
    THausfinanzamt italien;
    italien.GetPB()->SetStatusFilter({4, 9});
    italien.SetKeyNationCode(QStringLiteral("I"));
    italien.GetPB()->Curr();
    ASSERT_EQ(italien.GetPB()->status(), 0);
    EXPECT_EQ(italien.LSteuernummer().trimmed(), QStringLiteral("MOSS"));
    EXPECT_EQ(italien.LKunde_Lieferart_Nr(), lkReverseCharge);
    EXPECT_EQ(italien.LLieferant_Lieferart_Nr(), llEmpfaenger);

    // Its sales from the OSS start on are marked for the return, each movement only when it is a
    // main posting with output tax at a rate and no VAT id.
    d->close();
    b->RefreshDataFirst();
    // The Austrian office stands in the first row and the Italian one below it. The check of the
    // nation code further down makes sure that the right one was opened.
    Taste(b->lvData, Qt::Key_Down);
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmHausfinanzamtD>(b);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Hausfinanzamt()->LNation_Code().trimmed(), QStringLiteral("I"));
    EXPECT_TRUE(d->cbNurEUOSS->isChecked());
    EXPECT_TRUE(d->miEUOSSCheck->isVisible());
    EXPECT_TRUE(d->miEUOSSCheck->isEnabled());
    // Writes one movement and returns its id, by which it is read again after the check. The
    // period is the year times 100 plus the month, so a date in March 2024 gives 202403.
    const auto bewegung = [&](int32_t amt, TBuchtyp typ, TMwstart art, const char* uid, const char* satz, QDate datum) {
        TBaseKontoBewegung m;
        m.Init();
        m.fMwst_Hausf_ID = amt;
        m.SBuchungstyp_Nr(typ);
        m.SMwst_Art_Nr(art);
        m.SUIDNR(QString::fromLatin1(uid));
        m.fMwst_Prozent = Currency::FromString(QString::fromLatin1(satz));
        m.SBelegdatum(TDateTime::FromDate(datum));
        m.fMwst_Periode = datum.year() * 100 + datum.month();
        m.GetPB()->Insert();
        EXPECT_EQ(m.GetPB()->status(), 0);
        return int32_t(m.fID);
    };
    // The start day is read from the client's settings, and every date of the test is derived from
    // it. The day before it may lie in the same year or in the one before; the set below makes
    // sure that no fiscal year is inserted twice.
    const QDate start = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>()->LEUOSSDate().ToDate();
    // The movements' months belong to fiscal years.
    for (int jahr : std::set<int> {start.addDays(-1).year(), start.year()})
        qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([&](TBaseBuchungsjahr& j) {
            j.SVon_Datum(TDateTime::FromDate(QDate(jahr, 1, 1)));
            j.SBis_Datum(TDateTime::FromDate(QDate(jahr, 12, 31)));
        });
    // uid is what the movement has to contain after the check. The first row meets every condition
    // and is marked EUOSS. Each other row misses one of them: the date, the posting type, the tax
    // kind, the empty VAT id, the rate or the office. It has to keep what it had, including the
    // VAT id that was there.
    struct Fall {
        const char* was;
        int32_t id;
        QString uid;
    };
    const int32_t amt = italien.fID;
    const std::vector<Fall> faelle {
        {"a sale", bewegung(amt, btHaupt, maUmsatzsteuer, "", "22", start), QStringLiteral("EUOSS")},
        {"before the start", bewegung(amt, btHaupt, maUmsatzsteuer, "", "22", start.addDays(-1)), QString()},
        {"the tax line", bewegung(amt, btSteuer, maUmsatzsteuer, "", "22", start), QString()},
        {"input tax", bewegung(amt, btHaupt, maVorsteuer, "", "22", start), QString()},
        {"with a VAT id", bewegung(amt, btHaupt, maUmsatzsteuer, "IT01234567890", "22", start), QStringLiteral("IT01234567890")},
        {"no rate", bewegung(amt, btHaupt, maUmsatzsteuer, "", "0", start), QString()},
        {"another office", bewegung(eigen.fID, btHaupt, maUmsatzsteuer, "", "20", start), QString()}};
    // The office's returns of both months were printed: only the month that loses a sale to the
    // OSS return is due again.
    const auto periode = [](QDate t) { return t.year() * 100 + t.month(); };
    // The day before the start stands for the preceding month, whose only movement is left
    // unmarked by the check.
    const QDate vorher = start.addDays(-1);
    for (QDate t : {start, vorher})
        qktest::MandantTestDb::Insert<TBaseUVA>([&](TBaseUVA& u) {
            u.fHausfinanzamt_ID = amt;
            u.fMwst_Periode = periode(t);
            u.fGedruckt = true;
        });
    // Reads the return of a month again on each call. Both returns were stored as printed, and
    // fBerichtigung is what marks one of them as due again.
    const auto berichtigt = [&](QDate t) {
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyPeriode(amt, periode(t));
        u.GetPB()->Curr();
        EXPECT_EQ(u.GetPB()->status(), 0);
        return bool(u.fBerichtigung);
    };
    d->miEUOSSCheck->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(berichtigt(start));
    // If both dates fell in one month they would share a return, and the next check would
    // contradict the one before. The test depends on this, so it stops here if it does not hold.
    ASSERT_NE(periode(vorher), periode(start)) << "the OSS start is the first of a month";
    EXPECT_FALSE(berichtigt(vorher)) << "the month before the start keeps its return";
    for (const Fall& f : faelle) {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyID(f.id);
        m.GetPB()->Curr();
        ASSERT_EQ(m.GetPB()->status(), 0) << f.was;
        EXPECT_EQ(m.LUIDNR().trimmed(), f.uid) << f.was;
    }

    // The own office never is a destination only; it keeps the client's OSS number.
    d->close();
    b->RefreshDataFirst();
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmHausfinanzamtD>(b);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Hausfinanzamt()->LNation_Code().trimmed(), QStringLiteral("A"));
    EXPECT_TRUE(d->cbNurEUOSS->isHidden());
    ASSERT_FALSE(d->edEUOSSSteuernummer->isHidden());
    EXPECT_TRUE(d->cbEUOSSBetriebsSt->isHidden());
    FeldTippe(d->edEUOSSSteuernummer, QStringLiteral("ATOSS4711"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(oesterreich()->LEUOSS_Steuernummer().trimmed(), QStringLiteral("ATOSS4711"));
}

TEST_F(Hausfinanzaemter, AnOfficeChosenFromTheListBringsItsNation)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    // The number 46 exists twice, so the row is chosen by the town in column 5. The list has to
    // offer the Italian office although A is typed in the dialog.
    ui.services.ExpectModal(QStringLiteral("fmFinanzamtB"), [&](TFormBase* l) { qktest::InListeWaehlen(l, 5, QStringLiteral("Roma")); });
    Taste(d->edFinanzamt->edit, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("I"));
    EXPECT_EQ(int32_t(d->Hausfinanzamt()->fNation_ID), it);
    // The choice changes the nation, and a change of nation must not clear the office that has
    // just brought it.
    ASSERT_NE(d->edFinanzamt->Record(), nullptr) << "the office stays chosen";
    EXPECT_EQ(static_cast<TBaseFinanzamt*>(d->edFinanzamt->Record())->LOrt().trimmed(), QStringLiteral("Roma"));
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
}

TEST_F(Hausfinanzaemter, TheLeadingRateIsChosenOnlyOnAStoredOfficeAndFollowsTheNation)
{
    const auto satz = [](int32_t nation, const char* code, int32_t nr, const char* prozent) {
        TMwstProzent p;
        p.Init();
        p.fNation_ID = nation;
        p.SNation_Code(QString::fromLatin1(code));
        p.fCode = nr;
        p.fProzentsatz = Currency::FromString(QString::fromLatin1(prozent));
        p.GetPB()->Insert();
        EXPECT_EQ(p.GetPB()->status(), 0);
        return int32_t(p.fID);
    };
    // Code 3 exists in both nations, with 20 for A and 22 for I, so the same input has to lead to
    // different records. Code 1 is there for A only.
    const int32_t at20 = satz(at, "A", 3, "20");
    satz(at, "A", 1, "10");
    const int32_t it22 = satz(it, "I", 3, "22");
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
    // The question is asked while the rate field is being left. After No both the rate and the
    // office are missing; the same input followed by Yes stores the office and then takes the
    // rate.
    ui.services.ExpectMessage(QStringLiteral("Neuanlage  speichern?"), stammtest::kNein);
    FeldTippe(d->edFuehrenderMwst->edit, QStringLiteral("3"));
    EXPECT_EQ(d->edFuehrenderMwst->Record(), nullptr) << "declined: the choice is not taken";
    EXPECT_NE(oesterreich()->GetPB()->status(), 0);
    ui.services.ExpectMessage(QStringLiteral("Neuanlage  speichern?"), stammtest::kJa);
    FeldTippe(d->edFuehrenderMwst->edit, QStringLiteral("3"));
    ASSERT_NE(d->edFuehrenderMwst->Record(), nullptr);
    EXPECT_EQ(int32_t(static_cast<TBaseMwstProzent*>(d->edFuehrenderMwst->Record())->fID), at20);
    EXPECT_EQ(oesterreich()->GetPB()->status(), 0) << "the office is stored first";
    // F4 lists this office's rates only.
    QStringList nationen;
    ui.services.ExpectModal(QStringLiteral("fmMwstProzentB"), [&](TFormBase* l) {
        // The column is read before the choice, since choosing ends the list. Two rows of A show
        // that the Italian rate was left out.
        nationen = Spalte(static_cast<TFormCustomBrowse*>(l), 1);
        qktest::InListeWaehlen(l, 0, QStringLiteral("1"));
    });
    Taste(d->edFuehrenderMwst->edit, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(nationen, (QStringList {QStringLiteral("A"), QStringLiteral("A")}));
    EXPECT_EQ(d->edFuehrenderMwst->edit->text(), QStringLiteral("1"));
    // F4 has left code 1 in the field, which has no counterpart in I. Code 3 is typed again so
    // that the change of nation finds a rate.
    FeldTippe(d->edFuehrenderMwst->edit, QStringLiteral("3"));
    // Another nation: the same code names that nation's rate.
    FeldTippe(d->edNation->edit, QStringLiteral("I"));
    ASSERT_NE(d->edFuehrenderMwst->Record(), nullptr);
    EXPECT_EQ(int32_t(static_cast<TBaseMwstProzent*>(d->edFuehrenderMwst->Record())->fID), it22);
    Ok();
    QApplication::processEvents();
    THausfinanzamt hf;
    // The office was first stored for A and then saved with nation I, so it is looked up under I.
    // oesterreich() would look under the former nation.
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyNationCode(QStringLiteral("I"));
    hf.GetPB()->Curr();
    ASSERT_EQ(hf.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(hf.fFuehrendMwstProz_ID), it22);
}

TEST_F(Hausfinanzaemter, TheOfficeBecomesAVendorWithItsOwnBankAccountOnceItNamesOfficeAndBank)
{
    // The bank exists from the start, but the tax office does not refer to it yet. The third case
    // below makes that link.
    TBank bank;
    bank.Init();
    bank.fNation_ID = at;
    bank.fCode = 1;
    bank.SBlz(QStringLiteral("60000"));
    bank.SBezeichnung_1(QStringLiteral("Bundesbank"));
    bank.GetPB()->Insert();
    ASSERT_EQ(bank.GetPB()->status(), 0);
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    ASSERT_TRUE(d->nbZVAutomatisch->isEnabled());
    // Changes the tax office directly in its table while the dialog is open with this office
    // chosen. The messages expected afterwards show that the button works with the stored state of
    // the tax office at the time it is pressed.
    const auto amtAendern = [](const std::function<void(TFinanzamt&)>& aendern) {
        TFinanzamt f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.SetKeyFinanzamt_Code(QStringLiteral("A"), QStringLiteral("46"));
        f.GetPB()->Curr();
        ASSERT_EQ(f.GetPB()->status(), 0);
        aendern(f);
        f.GetPB()->Update();
        ASSERT_EQ(f.GetPB()->status(), 0);
    };
    // Each vorher removes the obstacle reported by the case before: first no office is chosen,
    // then office 46 has no bank, then the bank has no account. The steps add up, so their order
    // cannot be changed.
    struct Fall {
        const char* fehler;
        std::function<void()> vorher;
    };
    for (const Fall& f : {Fall {"Es ist kein Finanzamt ausgewählt!", [] {}},
                          Fall {"Es ist keine Bank im Finanzamt ausgewählt!", [&] { FeldTippe(d->edFinanzamt->edit, QStringLiteral("46")); }},
                          Fall {"Es ist kein Bankkonto im Finanzamt hinterlegt!",
                                [&] { amtAendern([&](TFinanzamt& fa) { fa.fBank_ID = bank.fID; }); }}}) {
        SCOPED_TRACE(f.fehler);
        f.vorher();
        ui.services.ExpectMessage(QString::fromUtf8(f.fehler), mrOk);
        Taste(d->nbZVAutomatisch, Qt::Key_Space);
        EXPECT_TRUE(d->edZVLieferant->edit->text().isEmpty());
    }
    amtAendern([](TFinanzamt& fa) {
        fa.SKontoverbindung_Nr(kvSwift);
        fa.SBankkontoeingabeart_Nr(beIBAN);
        fa.SBankkonto(QStringLiteral("AT610100000005030000"));
        fa.SStrasse(QStringLiteral("Bahnhofplatz 7"));
        fa.SPlz(QStringLiteral("4020"));
    });
    // A vendor the client's model cannot complete is refused, and nothing of it stays.
    const bool vorbildDa = mandantVorbild != nullptr;
    if (!vorbildDa)
        CreateMandantVorbild();
    // The client's model is freed only if this test created it. One that was there before belongs
    // to someone else and has to survive.
    const auto vorbildWeg = qScopeGuard([vorbildDa] {
        if (!vorbildDa)
            FreeMandantVorbild();
    });
    ui.services.ExpectMessage(QStringLiteral("darf nicht leer sein!"), mrOk);
    Taste(d->nbZVAutomatisch, Qt::Key_Space);
    {
        // Nothing else in this test writes an address, so any address found here would be left
        // over from the refused vendor. A status other than 0 on First() means that there is none.
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.GetPB()->First();
        EXPECT_NE(a.GetPB()->status(), 0) << "no address is left of the refused vendor";
        EXPECT_EQ(int32_t(oesterreich()->fZVLieferant_ID), 0);
    }
    {
        // Gives the model what the refused vendor lacked: an area with its collective account,
        // payment terms and a payment group. The same key press then succeeds with nothing else
        // changed.
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        // every area names its collective account
        const int32_t sammel = qktest::MandantTestDb::Insert<TBaseSachkonto>([](TBaseSachkonto& s) { s.SKtonr(QStringLiteral("3300")); })->fID;
        const auto bereich = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& x) {
            x.fCode = 1;
            x.fSammelkonto_ID = sammel;
        });
        const auto zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& z) { z.fCode = 1; });
        const auto gruppe = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& m) { m.fCode = 1; });
        v->SLieferantBereich_ID(bereich->fID);
        v->SLieferantZahlungsbed_ID(zb->fID);
        v->SLieferantZahlungsausgang_ID(gruppe->fID);
        v->GetPB()->Update();
        // The model was loaded before these values were stored, so it has to read them again
        // before the button is pressed.
        mandantVorbild->NeuLaden();
    }
    Taste(d->nbZVAutomatisch, Qt::Key_Space);
    QApplication::processEvents();
    const auto hf = oesterreich();
    ASSERT_EQ(hf->GetPB()->status(), 0);
    ASSERT_NE(int32_t(hf->fZVLieferant_ID), 0) << "the office names its vendor";
    // The result is followed along its ids: fZVLieferant_ID is the key of the address, the vendor
    // is found by the id of that address, and the vendor's fAdresse_Bank_ID leads to the account
    // copied from the tax office.
    TAdresse a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(hf->fZVLieferant_ID);
    a.GetPB()->Curr();
    ASSERT_EQ(a.GetPB()->status(), 0);
    EXPECT_EQ(a.LMatchcode().trimmed(), QStringLiteral("ZAHLLASTAT"));
    EXPECT_EQ(a.LFirmenname_2().trimmed(), QStringLiteral("Finanzamt Linz"));
    EXPECT_EQ(a.LOrt().trimmed(), QStringLiteral("Linz"));
    EXPECT_TRUE(bool(a.fIst_Lieferant));
    TLieferant l;
    l.GetPB()->SetStatusFilter({4, 9});
    l.SetKeyAdresseID(a.fID);
    l.GetPB()->Curr();
    ASSERT_EQ(l.GetPB()->status(), 0);
    EXPECT_EQ(a.LNummer().trimmed(), l.LKtonr().trimmed()) << "the address takes the vendor's number";
    EXPECT_EQ(l.LZahlart_Nr(), zlUeberweisung);
    TAdresseBank ab;
    ab.GetPB()->SetStatusFilter({4, 9});
    ab.SetKeyID(l.fAdresse_Bank_ID);
    ab.GetPB()->Curr();
    ASSERT_EQ(ab.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(ab.fBank_ID), int32_t(bank.fID));
    EXPECT_EQ(ab.LBankkonto().trimmed(), QStringLiteral("AT610100000005030000"));
    EXPECT_EQ(d->edZVLieferant->edit->text(), l.LKtonr().trimmed());
    EXPECT_FALSE(d->nbZVAutomatisch->isEnabled()) << "one vendor per office";
}

// An office only shown creates no vendor: the button follows the vendor field also when the
// dialog opens.
TEST_F(Hausfinanzaemter, AnOfficeOpenedForViewingOffersNoVendorToCreate)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    OkNeu();
    QApplication::processEvents();
    b->RefreshDataFirst();
    Taste(b->lvData, Qt::Key_Home);
    // The office is opened in the viewing mode dmViewDis, not with Return as in the other tests.
    b->ShowDetail(dmViewDis);
    d = Detail<TfmHausfinanzamtD>(b);
    ASSERT_NE(d, nullptr);
    // The vendor field is empty, the state in which an editable dialog offers the button, as the
    // test above shows for a new office. So it is the viewing alone that has to disable it.
    // Whether the field is disabled or read-only makes no difference here.
    EXPECT_TRUE(d->edZVLieferant->edit->text().trimmed().isEmpty());
    EXPECT_FALSE(d->edZVLieferant->edit->isEnabled() && !d->edZVLieferant->edit->isReadOnly());
    EXPECT_FALSE(d->nbZVAutomatisch->isEnabled());
}

TEST_F(Hausfinanzaemter, RefundsGoToAHouseBankShownWithItsBankAndGroupedIban)
{
    TBank bank;
    bank.Init();
    bank.fNation_ID = at;
    bank.fCode = 7;
    bank.SBezeichnung_1(QStringLiteral("Landesbank"));
    bank.GetPB()->Insert();
    TBaseHausbank hb;
    // Three records work together: the bank supplies the name, the house bank the IBAN, and the
    // office refers to the house bank. The differing codes 7 and 2 keep bank and house bank apart
    // when 2 is typed.
    hb.Init();
    hb.fCode = 2;
    hb.fBank_ID = bank.fID;
    hb.SIBAN(QStringLiteral("AT611904300234573201"));
    hb.GetPB()->Insert();
    ASSERT_EQ(hb.GetPB()->status(), 0);
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edRueckzahlungsbank->edit, QStringLiteral("2"));
    // The IBAN is stored without blanks. For display its 20 characters are split into five groups
    // of four and put behind the name of the bank.
    EXPECT_EQ(d->edRueckzahlungsbank->beschreibung->text(), QStringLiteral("Landesbank  AT61 1904 3002 3457 3201"));
    OkNeu();
    QApplication::processEvents();
    EXPECT_EQ(int32_t(oesterreich()->fRueckzahlung_ID), int32_t(hb.fID));
}

TEST_F(Hausfinanzaemter, TheStatisticsPortalAccountIsStoredScrambledWithItsOwnKeyAndTheDonationKindByItsCode)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
    FeldTippe(d->edLSEBenutzer, QStringLiteral("buchhaltung@example.at"));
    FeldTippe(d->edLSEPasswort, QStringLiteral("Kennwort*2026"));
    EXPECT_EQ(d->cbSpendenArt->count(), 16);
    // Two presses of Down end on the entry SO, the code that is checked in the record and shown
    // again when the office is opened later.
    Taste(d->cbSpendenArt, Qt::Key_Down);
    Taste(d->cbSpendenArt, Qt::Key_Down);
    FeldTippe(d->edVKZ, QStringLiteral("VKZ-123"));
    OkNeu();
    QApplication::processEvents();
    auto hf = oesterreich();
    ASSERT_EQ(hf->GetPB()->status(), 0);
    EXPECT_EQ(hf->LSpendenUeberAart(), QStringLiteral("SO"));
    EXPECT_EQ(hf->LVKZ().trimmed(), QStringLiteral("VKZ-123"));
    // Two keys for two areas: lse has to recover both portal fields, while fon, which belongs to
    // the FinanzOnline fields, has to fail on the same stored text with an exception instead of
    // returning something wrong.
    const ListenDruck::TTextSchluessel lse = ListenDruck::LSESchluessel();
    const ListenDruck::TTextSchluessel fon = FONSchluessel();
    struct Feld {
        QString gespeichert, klar;
    };
    for (const Feld& f : {Feld {hf->LLSE_Username().trimmed(), QStringLiteral("buchhaltung@example.at")},
                          Feld {hf->LLSE_Password().trimmed(), QStringLiteral("Kennwort*2026")}}) {
        EXPECT_TRUE(DTresor::IstVerweis(f.gespeichert)) << "only a reference into the installation's store";
        EXPECT_EQ(lse.Entschluesseln(f.gespeichert), f.klar);
        EXPECT_THROW(fon.Entschluesseln(f.gespeichert), EGeheimnisUnlesbar) << "bound to its own area";
    }
    const QString pwVorher = hf->LLSE_Password().trimmed();
    b->RefreshDataFirst();
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmHausfinanzamtD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edLSEBenutzer->text(), QStringLiteral("buchhaltung@example.at"));
    // The mask has one asterisk for each character of the password, 13 here, so the field shows
    // its length but not its content.
    EXPECT_EQ(d->edLSEPasswort->text(), QString(13, u'*'));
    EXPECT_EQ(d->cbSpendenArt->currentText(), QStringLiteral("SO"));
    // Another field is changed so that there is something to save. The mask goes through this save
    // untouched.
    FeldTippe(d->edVKZ, QStringLiteral("VKZ-124"));
    Ok();
    QApplication::processEvents();
    hf = oesterreich();
    EXPECT_EQ(hf->LLSE_Password().trimmed(), pwVorher) << "an untouched mask keeps the password";
    EXPECT_EQ(hf->LSpendenUeberAart(), QStringLiteral("SO"));
}

// A credential typed to the length its edit takes comes back whole: its scrambled form must fit
// the stored field.
TEST_F(Hausfinanzaemter, EveryCredentialTypedToTheLengthItsEditTakesIsShownAgainWhole)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
    // edit is a pointer to a member and not to a widget, so one table serves both dialogs: the one
    // typed into and the one opened afterwards.
    struct Feld {
        const char* name;
        QLineEdit* TfmHausfinanzamtD::*edit;
        bool maske;
    };
    const Feld felder[] = {{"participant id", &TfmHausfinanzamtD::edFONTeilnehmer, false},
                           {"web-service user", &TfmHausfinanzamtD::edFONBenutzer, false},
                           {"PIN", &TfmHausfinanzamtD::edFONPin, true},
                           {"portal user", &TfmHausfinanzamtD::edLSEBenutzer, false},
                           {"portal password", &TfmHausfinanzamtD::edLSEPasswort, true}};
    std::vector<QString> getippt;
    for (const Feld& f : felder) {
        // What the edit keeps of the 80 characters is noted and compared later. The test thus
        // needs no length limits of its own and still fits when a limit is changed.
        FeldTippe(d->*f.edit, QString(80, u'k'));
        getippt.push_back((d->*f.edit)->text());
        EXPECT_FALSE(getippt.back().isEmpty()) << f.name;
    }
    OkNeu();
    QApplication::processEvents();
    b->RefreshDataFirst();
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmHausfinanzamtD>(b);
    ASSERT_NE(d, nullptr);
    for (size_t i = 0; i < std::size(felder); ++i) {
        const Feld& f = felder[i];
        // A masked field can only be compared by its length: it has to show as many asterisks as
        // the edit had kept characters. The others must return the text itself.
        EXPECT_EQ((d->*f.edit)->text().toStdString(), (f.maske ? QString(getippt[i].size(), u'*') : getippt[i]).toStdString()) << f.name;
    }
}

TEST_F(Hausfinanzaemter, TheFinanzOnlineAndStatisticsPagesLinkToTheAddressesOfTheSettingsWebAddressesOnly)
{
    // The program's ini file is not part of the test's client, so the two keys are removed again
    // on every way out of the test.
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    const auto zurueck = qScopeGuard([&] {
        ini->DeleteKey(QStringLiteral("FinanzOnline"), QStringLiteral("WebserviceInfoLink"));
        ini->DeleteKey(QStringLiteral("LSE"), QStringLiteral("PortalLink"));
    });
    // Without a setting the built-in address is linked. A configured web address replaces it, with
    // its ampersand escaped for the label's rich text and surrounding blanks removed. An entry of
    // another scheme, such as file or javascript, hides the label and does not fall back to the
    // built-in address.
    struct Fall {
        const char *fon, *lse;      // the settings; nullptr: none
        const char *fonHref, *lseHref; // the links shown; nullptr: hidden
    } faelle[] = {
        {nullptr, nullptr, "https://finanzonline.bmf.gv.at/", "https://www.statistik.at/"},
        {"https://fon.example.test/anleitung?a=1&b=2", "file:///etc/passwd", "https://fon.example.test/anleitung?a=1&amp;b=2", nullptr},
        {"javascript:alert(1)", " https://portal.example.test/ ", nullptr, "https://portal.example.test/"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.fon ? f.fon : "(none)");
        // The settings are in place before the dialog is made, as it fills its labels on opening.
        // A null deletes the key, so that no value from the case before remains.
        for (auto [abschnitt, schluessel, wert] : {std::tuple{"FinanzOnline", "WebserviceInfoLink", f.fon}, std::tuple{"LSE", "PortalLink", f.lse}}) {
            if (wert)
                ini->WriteString(QLatin1String(abschnitt), QLatin1String(schluessel), QString::fromLatin1(wert));
            else
                ini->DeleteKey(QLatin1String(abschnitt), QLatin1String(schluessel));
        }
        TfmHausfinanzamtB* b = nullptr;
        auto* d = neu(b);
        ASSERT_NE(d, nullptr);
        for (auto [label, href, text] : {std::tuple{d->lbFONInfo, f.fonHref, "Informationen zum WebService-Benutzer"},
                                         std::tuple{d->lbLSEInfo, f.lseHref, "Portal und Erhebungsinformationen"}}) {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(!label->isHidden(), href != nullptr) << text;
            if (!href)
                continue;
            EXPECT_TRUE(label->openExternalLinks());
            // The whole text of the label is compared, so the escaped address and the caption are
            // both covered.
            EXPECT_EQ(label->text(), QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(href), QString::fromUtf8(text)));
        }
        // Dialog and list are closed after each case, so the next case gets a new dialog that
        // reads the changed settings.
        d->close();
        b->close();
        QApplication::processEvents();
    }
}

TEST_F(HausfinanzamtJahre, TheYearsE1aAndU1DataAreStoredForTheCurrentYearAndShownAgain)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = gespeichertOeffnen(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cbEinkommensart->currentText(), QStringLiteral("Selbständige Arbeit"));
    FeldTippe(d->edVorauszahlung, QStringLiteral("1234,56"));
    FeldTippe(d->edKammerumlageSumme, QStringLiteral("12,34"));
    FeldTippe(d->edBranchenkennzahl, QStringLiteral("6201"));
    FeldTippe(d->edVeraesserungsgewinn, QStringLiteral("0,01"));
    for (QCheckBox* c : {d->cbKammerumlagepflicht, d->cbUmgruendung})
        Taste(c, Qt::Key_Space);
    // The income kind by the arrow keys: the third is the trade.
    d->cbEinkommensart->setFocus();
    QTest::keyClick(d->cbEinkommensart, Qt::Key_Down);
    QTest::keyClick(d->cbEinkommensart, Qt::Key_Down);
    EXPECT_EQ(d->cbEinkommensart->currentText(), QStringLiteral("Gewerbebetrieb"));
    Ok();
    QApplication::processEvents();
    {
        const std::unique_ptr<TBaseHausfinanzamtBJ> bj = jahresdaten(jahre[0]);
        EXPECT_EQ(Currency(bj->fVorauszahlung), C("1234.56"));
        EXPECT_EQ(Currency(bj->fKammerumlageSumme), C("12.34"));
        EXPECT_EQ(Currency(bj->fVeraesserungsgewinn), C("0.01"));
        // Fields that were not typed have to stay at 0 or unchecked. This would reveal an amount
        // or a tick that had landed in a neighbouring field.
        EXPECT_EQ(Currency(bj->fAuslandsgewinn), C("0"));
        EXPECT_TRUE(bool(bj->fKammerumlagepflicht));
        EXPECT_TRUE(bool(bj->fUmgruendung));
        EXPECT_FALSE(bool(bj->fMischbetrieb));
        // The kind was chosen by its text in the combo box; the record has to hold the matching
        // value, eaGewerbebetrieb, two entries below the kind a new office shows.
        EXPECT_EQ(bj->LEinkommensart_Nr(), eaGewerbebetrieb);
        EXPECT_EQ(bj->LBranchenkennzahl().trimmed(), QStringLiteral("6201"));
    }
    EXPECT_EQ(Currency(jahresdaten(jahre[1])->fVorauszahlung), C("0")) << "only the current year";
    // Opened again: the stored values stand in the page.
    d = wiederOeffnen(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edVorauszahlung->GetAsCurrency(), C("1234.56"));
    EXPECT_TRUE(d->cbKammerumlagepflicht->isChecked());
    EXPECT_FALSE(d->cbMischbetrieb->isChecked());
    EXPECT_EQ(d->cbEinkommensart->currentText(), QStringLiteral("Gewerbebetrieb"));
    EXPECT_EQ(d->edBranchenkennzahl->text(), QStringLiteral("6201"));
}

TEST_F(HausfinanzamtJahre, AnotherFiscalYearStoresTheShownYearFirstAndShowsTheNewOnesSettings)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = gespeichertOeffnen(b);
    ASSERT_NE(d, nullptr);
    {
        // 2025 is made quarterly in the table itself, while the dialog shows 2024 with M. The V
        // seen after the change of year can therefore only come from the record of 2025.
        auto bj = jahresdaten(jahre[1]);
        bj->SUVA_Art_Nr(uaVierteljj);
        bj->GetPB()->Update();
        ASSERT_EQ(bj->GetPB()->status(), 0);
    }
    EXPECT_EQ(d->edUVAArt->text(), QStringLiteral("M"));
    // Typed but not confirmed with OK: storing it is left to the change of year.
    FeldTippe(d->edZMArt, QStringLiteral("V"));
    const int32_t vorher = aktuell->fID;
    // The fixture's record is read again with the id of 2025. AktBuchungsJahr points to this
    // record and so moves to the new year with it, which is why the old id is saved beforehand.
    aktuell->SetKeyID(jahre[1]);
    aktuell->GetPB()->Curr();
    // At this point the global year is already 2025 while the dialog still shows 2024. The pending
    // input therefore has to be stored under the year shown and not under the current one, as the
    // two checks below tell apart.
    ASSERT_TRUE(FMainFibuBJ::BJWechselAnfragen({d, b}, vorher));
    QApplication::processEvents();
    EXPECT_EQ(jahresdaten(jahre[0])->LZM_Art_Nr(), uaVierteljj) << "the change of 2024 stored before the year changed";
    EXPECT_EQ(jahresdaten(jahre[1])->LZM_Art_Nr(), uaMonatlich);
    EXPECT_EQ(d->edUVAArt->text(), QStringLiteral("V")) << "2025's period shown";
    EXPECT_EQ(d->edZMArt->text(), QStringLiteral("M"));
}

} // namespace

namespace {

TEST_F(HausfinanzamtJahre, TheListOpensTheSelfAssessedLeviesOfAnAustrianOfficesMonthsOfTheYear)
{
    const int32_t eur = MandantMitEuro(quelle);
    const auto frei = qScopeGuard([] {
        FreeMandantInland();
        ClearWehSnapshotList();
    });
    // Only the Austrian office's id is kept, since the returns below are all written for that
    // office. The Italian one is there to be refused.
    int32_t amt = 0;
    for (auto [nation, code] : {std::pair {at, "A"}, std::pair {it, "I"}}) {
        THausfinanzamt h;
        h.Init();
        h.fNation_ID = nation;
        h.SNation_Code(QString::fromLatin1(code));
        h.GetPB()->Insert();
        ASSERT_EQ(h.GetPB()->status(), 0);
        if (nation == at)
            amt = h.fID;
    }
    // Months of the year and one of the next: only the year's are offered.
    for (int32_t p : {202401, 202402, 202412, 202501}) {
        TBaseUVA u;
        u.Init();
        u.fHausfinanzamt_ID = amt;
        u.fMwst_Periode = p;
        u.fWaehrung_1_ID = eur;
        u.GetPB()->Insert();
        ASSERT_EQ(u.GetPB()->status(), 0);
    }
    auto* b = Befehl<TfmHausfinanzamtB>("miStammdatenFirmendatenHausfinanzamt");
    ASSERT_NE(b, nullptr);
    struct Fall {
        const char* nation;
        bool offen;
    };
    for (const Fall& f : {Fall {"A", true}, Fall {"I", false}}) {
        SCOPED_TRACE(f.nation);
        Taste(b->lvData, f.offen ? Qt::Key_Home : Qt::Key_End);
        // The menu is not really opened. Emitting aboutToShow lets it set the state of its entries
        // for the selected row, as opening it would.
        emit b->pmCommand->aboutToShow();
        EXPECT_EQ(b->miSelbstbemessung->isEnabled(), f.offen);
        // -1 stands for a dialog that did not open. Triggering a disabled action does nothing in
        // Qt, so the value stays for I. For A the dialog counts 202401, 202402 and 202412, three
        // of the four stored months.
        int perioden = -1;
        if (f.offen)
            ui.services.ExpectModal(QStringLiteral("TfmUvaSelbstbemessungD"), [&](TFormBase* form) {
                perioden = static_cast<TfmUvaSelbstbemessungD*>(form)->PeriodenAnzahl();
                // The dialog runs modally within trigger(), so the handler has to close it or the
                // test would not go on.
                form->close();
            });
        b->miSelbstbemessung->trigger();
        QApplication::processEvents();
        EXPECT_EQ(perioden, f.offen ? 3 : -1);
    }
}

} // namespace

TEST_F(Hausfinanzaemter, OnlyTheInternalAdministratorIsOfferedToMoveTheYearsRebookingsToTheInterimAccounts)
{
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin);
        // The flag is set before the dialog is made, and each round makes a new one, so the entry
        // is judged from the state at opening.
        InternerAdmin = admin;
        TfmHausfinanzamtB* b = nullptr;
        auto* d = neu(b);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->miZwischenkonten, nullptr);
        EXPECT_EQ(d->miZwischenkonten->text(), QStringLiteral("UST/VST Zwischnkonto ändern akt BJ (intern)"));
        EXPECT_EQ(d->miZwischenkonten->isVisible(), admin);
        EXPECT_EQ(d->miZwischenkonten->isEnabled(), admin);
        d->close();
        b->close();
        QApplication::processEvents();
    }
    // The last round leaves the global flag on, so it is switched off for the tests that follow.
    InternerAdmin = false;
}
