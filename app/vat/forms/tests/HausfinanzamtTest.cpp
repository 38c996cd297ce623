// The own tax offices on a real client, worked with keys from the company-data menu: the check
// of an Austrian tax number against the office's number, no check elsewhere, a collective VAT
// account refused as liability account, a new office stored and listed, and the office's log of
// VAT-id checks opened from its dialog.
#include "app/masterdata/tests/StammFenster.h"

#include "app/masterdata/tests/BelegarchivSpion.h"
#include "app/vat/forms/FHausfinanzamt.h"
#include "app/vat/forms/FHausfinanzamtUIDCheck.h"
#include "app/vat/UIDAbfrage.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFAJahr.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlUstBereich.h"

#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QPushButton>

namespace {

using stammtest::StammFenster;

class Hausfinanzaemter : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        at = NationAnlegen("A", "AT", lrOesterreich);
        it = NationAnlegen("I", "IT");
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
        ui.services.ExpectMessage(QStringLiteral("neu angelegte Hausfinanzamt"), mrOk);
        Ok();
    }
    // The stored office of Austria.
    static std::unique_ptr<THausfinanzamt> oesterreich()
    {
        auto hf = std::make_unique<THausfinanzamt>();
        hf->GetPB()->SetStatusFilter({4, 9});
        hf->SetKeyNationCode(QStringLiteral("A"));
        hf->GetPB()->Curr();
        return hf;
    }
    int32_t at = 0, it = 0;
};

TEST_F(Hausfinanzaemter, AnAustrianTaxNumberIsCheckedAgainstTheOfficeNumber)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    const QString ok = QStringLiteral("Prüfsumme der Steuernummer ist OK");
    const QString falsch = QStringLiteral("Prüfsumme der Steuernummer ist ungültig");
    struct Fall {
        const char* nation;
        const char* steuernummer;
        QString label;
    };
    // 46 and 123456 weighted 1,2,1,2...: 4+3+1+4+3+8+5+3 = 31, (100 - 31) mod 10 = 9.
    for (const Fall& f : {Fall {"A", "123/4567", falsch}, Fall {"A", "123/4569", ok}, Fall {"A", "123/45690", falsch},
                          Fall {"A", "EUOSS", QString()}, Fall {"I", "123/4567", QString()}}) {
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
    EXPECT_EQ(Spalte(b, 1), QStringList {QStringLiteral("Finanzamt Linz")});
    EXPECT_EQ(Spalte(b, 2), QStringList {QStringLiteral("Linz")});
}

TEST_F(Hausfinanzaemter, TheOfficesLogListsTheChecksOfEveryIdThroughItsNationNewestFirst)
{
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
        for (QAction* a : log->IndexMenu()->actions())
            if (!a->isSeparator() && !a->isChecked()) {
                a->trigger();
                break;
            }
        QApplication::processEvents();
        EXPECT_EQ(Spalte(log, 0), f.nachUID) << "by VAT id, each id's newest first";
        EXPECT_EQ(Spalte(log, 3).value(0), f.neu ? QStringLiteral("04.03.2026") : QStringLiteral("02.03.2026"));
        log->close();
        d->close();
        b->close();
        QApplication::processEvents();
    }
}

TEST_F(Hausfinanzaemter, TheOfficesListAndDialogCarryTheArchiveLinksOfTheirRecords)
{
    stammtest::BelegarchivSpion spion;
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(spion.listenDaten, b->dsDataSource);
    EXPECT_EQ(spion.detailDaten, d->dsDataSource);
    ASSERT_NE(d->nbBelegarchiv, nullptr);
    EXPECT_EQ(spion.knopf, d->nbBelegarchiv);
    ASSERT_FALSE(spion.fuerListe.isNull());
    ASSERT_FALSE(spion.fuerDetail.isNull());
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
    Taste(d->cbFONWebservice, Qt::Key_Space);
    Taste(d->rbFONTest, Qt::Key_Space);
    OkNeu();
    QApplication::processEvents();
    const TFONSchluessel k = TFONSchluessel::Lesen();
    const auto gespeichert = [] { return oesterreich(); };
    auto hf = gespeichert();
    ASSERT_EQ(hf->GetPB()->status(), 0);
    struct Feld {
        QString gespeichert, klar;
    };
    for (const Feld& f : {Feld {hf->LFON_Teilnehmerkenn().trimmed(), QStringLiteral("TN4711")},
                          Feld {hf->LFON_Benutzerkennung().trimmed(), QStringLiteral("WSBEN1")},
                          Feld {hf->LFON_PIN().trimmed(), QStringLiteral("geheim*1")}}) {
        EXPECT_FALSE(f.gespeichert.contains(f.klar)) << "stored in the clear: " << f.gespeichert.toStdString();
        EXPECT_EQ(k.Entschluesseln(f.gespeichert), f.klar);
    }
    const QString pinVorher = hf->LFON_PIN().trimmed();
    EXPECT_TRUE(bool(hf->fFON_NurTest)) << "the test transmission chosen";
    EXPECT_TRUE(bool(hf->fFON_Webservice));

    // Opened again: the ids restored, the PIN only as asterisks, which saving keeps.
    const auto oeffnen = [&] {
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
    EXPECT_EQ(hf.LKU_Befreiung_Ab().ToDate(), QDate(2024, 7, 1));
}

} // namespace

namespace {

Currency C(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

// The settings of a fiscal year, with 2024 the current one.
class HausfinanzamtJahre : public Hausfinanzaemter {
protected:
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
        aktuell = std::make_unique<TBuchungsjahr>();
        aktuell->SetKeyID(jahre[0]);
        aktuell->GetPB()->Curr();
        AktBuchungsJahr = aktuell.get();
    }
    void TearDown() override
    {
        AktBuchungsJahr = nullptr;
        aktuell.reset();
        Hausfinanzaemter::TearDown();
    }
    static std::unique_ptr<TBaseHausfinanzamtBJ> jahresdaten(int32_t jahr)
    {
        auto bj = std::make_unique<TBaseHausfinanzamtBJ>();
        bj->GetPB()->SetStatusFilter({4, 9});
        bj->SetKeyBuchungsjahr(oesterreich()->fID, jahr);
        bj->GetPB()->Curr();
        EXPECT_EQ(bj->GetPB()->status(), 0);
        return bj;
    }
    // The year is read before the databases close.
    std::unique_ptr<TBuchungsjahr> aktuell;
    std::vector<int32_t> jahre;
};

TEST_F(HausfinanzamtJahre, ANewOfficeGivesEveryYearItsPeriodsAndBandsAChangeOnlyTheCurrentYear)
{
    TfmHausfinanzamtB* b = nullptr;
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFinanzamt->edit, QStringLiteral("46"));
    EXPECT_TRUE(d->pnKU1->isVisibleTo(d)) << "the bands apply from 2019";
    FeldTippe(d->edUVAArt, QStringLiteral("v"));
    EXPECT_EQ(d->edUVAArt->text(), QStringLiteral("V"));
    // The input-tax rule of 2013 only with VAT on received consideration ("2").
    EXPECT_FALSE(d->cbUSTVereinnahmt2013->isEnabled());
    FeldTippe(d->edUSTVersion, QStringLiteral("2"));
    ASSERT_TRUE(d->cbUSTVereinnahmt2013->isEnabled());
    Taste(d->cbUSTVereinnahmt2013, Qt::Key_Space);
    Taste(d->cbNichtSteuerbar, Qt::Key_Space);
    FeldTippe(d->edKU1Prozent, QStringLiteral("0,29"));
    FeldTippe(d->edSchwellenwert[0], QStringLiteral("3600000"));
    FeldTippe(d->edReduzierung[0], QStringLiteral("10"));
    FeldTippe(d->edReduzierung[1], QStringLiteral("100"));
    // 0.29 % less 10 % of it; a step reduced by 100 % shows no rate.
    QString satz = QStringLiteral("=  0.2610%");
    satz.replace(u'.', FormatSettings().DecimalSeparator);
    EXPECT_EQ(d->lbKU1Satz[0]->text(), satz);
    EXPECT_TRUE(d->lbKU1Satz[1]->text().isEmpty());
    OkNeu();
    QApplication::processEvents();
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
    EXPECT_EQ(jahresdaten(jahre[0])->LUVA_Art_Nr(), uaMonatlich);
    EXPECT_FALSE(bool(jahresdaten(jahre[0])->fUSTVereinnahmt_2013));
    EXPECT_EQ(jahresdaten(jahre[1])->LUVA_Art_Nr(), uaVierteljj);
}

} // namespace
