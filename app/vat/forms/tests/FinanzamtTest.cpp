// The VAT rates and the tax offices on a real client, worked with keys from the main menu: the
// next free code of a nation's rates, the list limited to an office's nation, and a new office.
#include "app/masterdata/tests/StammFenster.h"

#include "app/vat/forms/FFinanzamt.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"

namespace {

using stammtest::StammFenster;

class SteuerTabellen : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        at = nation("A", "AT");
        it = nation("I", "IT");
    }
    static int32_t nation(const char* code, const char* iso) { return NationAnlegen(code, iso); }
    static void satz(int32_t nationID, const char* code, int nr, const char* prozent)
    {
        TMwstProzent p;
        p.Init();
        p.fNation_ID = nationID;
        p.SNation_Code(QString::fromLatin1(code));
        p.fCode = nr;
        p.fProzentsatz = Currency::FromString(QString::fromLatin1(prozent));
        p.GetPB()->Insert();
    }
    // The codes stored for a nation, in code order, each with its rate.
    static QStringList saetze(const QString& nation)
    {
        QStringList out;
        TBaseMwstProzent p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyNation(nation, 0);
        for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.LNation_Code().trimmed() == nation; p.GetPB()->Next())
            out << QStringLiteral("%1=%2").arg(p.fCode).arg(Currency(p.fProzentsatz).ToDouble());
        return out;
    }
    int32_t at = 0, it = 0;
};

TEST_F(SteuerTabellen, ANewRateGetsTheNextCodeOfItsNation)
{
    for (int nr = 1; nr <= 4; ++nr)
        satz(at, "A", nr, nr == 3 ? "20" : "10");
    auto* b = Befehl<TfmMwstProzentB>("miStammdatenSachkontenMwstProzentsaetze");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("MwSt-Prozentsätze"));
    struct Fall {
        const char* nation;
        const char* prozent;
        QStringList danach;
    };
    const std::vector<Fall> faelle {
        {"I", "22", {QStringLiteral("1=22")}},
        {"A", "13", {QStringLiteral("1=10"), QStringLiteral("2=10"), QStringLiteral("3=20"), QStringLiteral("4=10"), QStringLiteral("5=13")}},
    };
    // One new rate after the other in the detail, which stays open for the next.
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmMwstProzentD>(b);
    ASSERT_NE(d, nullptr);
    for (const Fall& f : faelle) {
        FeldTippe(d->edNation->edit, QString::fromLatin1(f.nation));
        EXPECT_EQ(d->edCode->text().trimmed(), QString::number(f.danach.size())) << "proposed on leaving the nation";
        FeldTippe(d->edProzentsatz, QString::fromLatin1(f.prozent));
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(saetze(QString::fromLatin1(f.nation)), f.danach) << f.nation;
    }
    // Limited to the nation of an Italian office.
    TBaseHausfinanzamt hf;
    hf.Init();
    hf.fNation_ID = it;
    b->SetFuerHausfinanzamt(&hf);
    b->RefreshDataFirst();
    EXPECT_EQ(Spalte(b, 1), QStringList {QStringLiteral("I")});
    b->SetFuerHausfinanzamt(nullptr);
    b->RefreshDataFirst();
    EXPECT_EQ(Spalte(b, 1).size(), 6);
}

// A code is a whole number of up to three digits: typed over the proposal it is stored as typed.
TEST_F(SteuerTabellen, ATypedCodeIsStoredAsTyped)
{
    auto* b = Befehl<TfmMwstProzentB>("miStammdatenSachkontenMwstProzentsaetze");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmMwstProzentD>(b);
    ASSERT_NE(d, nullptr);
    QStringList erwartet;
    for (const char* code : {"7", "123"}) {
        FeldTippe(d->edNation->edit, QStringLiteral("I"));
        FeldTippe(d->edCode, QString::fromLatin1(code));
        EXPECT_EQ(d->edCode->text().trimmed(), QString::fromLatin1(code));
        FeldTippe(d->edProzentsatz, QStringLiteral("22"));
        Ok();
        QApplication::processEvents();
        erwartet << QStringLiteral("%1=22").arg(QString::fromLatin1(code));
        EXPECT_EQ(saetze(QStringLiteral("I")), erwartet) << code;
    }
}

TEST_F(SteuerTabellen, ATaxOfficeIsEnteredWithItsNumbersAndAddress)
{
    auto* b = Befehl<TfmFinanzamtB>("miStammdatenTabellenallgemeinFinanzaemter");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Finanzämter"));
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmFinanzamtD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFANummer, QStringLiteral("03"));
    FeldTippe(d->edFANummerNeu, QStringLiteral("03"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Wien 3/6/7/11/15"));
    FeldTippe(d->edPlz, QStringLiteral("1030"));
    FeldTippe(d->edOrt, QStringLiteral("Wien"));
    Ok();
    QApplication::processEvents();
    TFinanzamt fa;
    fa.GetPB()->SetStatusFilter({4, 9});
    fa.SetKeyFinanzamt_Code(QStringLiteral("A"), QStringLiteral("03"));
    fa.GetPB()->Curr();
    ASSERT_EQ(fa.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(fa.fNation_ID), at);
    EXPECT_EQ(fa.LFA_Nummer_Neu().trimmed(), QStringLiteral("03"));
    EXPECT_EQ(fa.LBezeichnung().trimmed(), QStringLiteral("Wien 3/6/7/11/15"));
    b->RefreshData();
    EXPECT_EQ(Spalte(b, 3), QStringList {QStringLiteral("Wien 3/6/7/11/15")});
    EXPECT_EQ(Spalte(b, 5), QStringList {QStringLiteral("Wien")});
}

} // namespace
