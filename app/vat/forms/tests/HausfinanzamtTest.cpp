// The own tax offices on a real client, worked with keys from the company-data menu: the check
// of an Austrian tax number against the office's number, no check elsewhere, a collective VAT
// account refused as liability account, and a new office stored and listed.
#include "app/masterdata/tests/StammFenster.h"

#include "app/vat/forms/FHausfinanzamt.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlUstBereich.h"

#include <QtWidgets/QLabel>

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
    Ok();
    QApplication::processEvents();
    THausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyNationCode(QStringLiteral("A"));
    hf.GetPB()->Curr();
    ASSERT_EQ(hf.GetPB()->status(), 0);
    EXPECT_EQ(hf.LSteuernummer().trimmed(), QStringLiteral("123/4569"));
    EXPECT_EQ(int32_t(hf.fSachkonto_ID), zahllast);
    EXPECT_TRUE(bool(hf.fUVA_Steuer_Umbuchen)) << "rebooking is on for a new office";
    b->RefreshDataFirst();
    EXPECT_EQ(Spalte(b, 1), QStringList {QStringLiteral("Finanzamt Linz")});
    EXPECT_EQ(Spalte(b, 2), QStringList {QStringLiteral("Linz")});
}

} // namespace
