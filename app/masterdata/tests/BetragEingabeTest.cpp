// The amount-entry component on a host form of a euro client with a dollar and the schilling (a
// former euro-area currency): typed amounts in home and foreign currency come out exact in all
// parts, the rate follows or stays locked, the sign can be reversed, and the host hears of every
// change but an unchanged value.

#include "StammFenster.h"

#include "app/masterdata/BetragEingabe.h"
#include "app/masterdata/FWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsSpeed.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

namespace {

class BetragEingabe : public stammtest::StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        eur = waehrung(1, "EUR", true, 1, 0);
        usd = waehrung(2, "USD", false, 0, 1.25);
        ats = waehrung(3, "ATS", true, 13.7603, 0);
        TBaseFirma f;
        f.Init();
        f.fID = 0;
        f.fWaehrung_Pri_ID = eur;
        f.fWaehrung_Sek_ID = eur;
        f.GetPB()->Insert();
        CreateMandantInland(quelle);
        host = std::make_unique<QWidget>();
        host->resize(400, 200);
        comp = new TBetragEingabeComp(host.get());
        comp->onChangeBetrag = [this](TBetragEingabeComp*, QWidget* c, TLineNo line) {
            meldungen << QStringLiteral("%1:%2").arg(c->objectName()).arg(int(line));
        };
        comp->Setvisible(true);
        comp->Loaded();
        host->show();
        f1 = comp->betragEingabeForm()->edFirstLine;
        f2 = comp->betragEingabeForm()->edSecondLine;
        kurs = comp->betragEingabeForm()->edKurs;
    }
    void TearDown() override
    {
        host.reset();
        FreeMandantInland();
        ClearWehSnapshotList();
        StammFenster::TearDown();
    }
    static int32_t waehrung(int code, const char* name, bool eu, double eurokurs, double kurs)
    {
        TBaseWaehrung w;
        w.Init();
        w.fCode = code;
        w.SBezeichnung(QString::fromLatin1(name));
        w.fEU_Waehrung = eu;
        w.fEurokurs = eurokurs;
        w.fAnkaufskurs = kurs;
        w.fVerkaufskurs = kurs;
        w.GetPB()->Insert();
        return w.fID;
    }
    // The parts of the amount: transaction currency, book, euro and transaction part.
    std::string teile()
    {
        const TbetragRec& b = comp->Betrag();
        return QStringLiteral("%1 %2 %3 %4")
            .arg(b.InternFWaehrung() ? b.InternFWaehrung()->Bezeichnung.trimmed() : QString())
            .arg(b.InternBetragPri().ToString(2), b.InternBetragEuro().ToString(2), b.InternBetragF().ToString(2))
            .toStdString();
    }
    void tippe(QWidget* feld, const QString& text) { FeldTippe(feld, text); }

    TMandantInlandDatenbank quelle;
    std::unique_ptr<QWidget> host;
    TBetragEingabeComp* comp = nullptr;
    TCustomNumericEdit *f1 = nullptr, *f2 = nullptr, *kurs = nullptr;
    QStringList meldungen;
    int32_t eur = 0, usd = 0, ats = 0;
};

TEST_F(BetragEingabe, HomeAndForeignAmountsComeOutExact)
{
    struct Fall {
        const char* name;
        const char* waehrung;
        bool sperre;
        int zeile;          // 1 home line, 2 second line, 3 rate field
        const char* text;
        const char* teile;  // currency, book, euro, transaction part
        double kurs;        // the rate shown afterwards
    };
    const Fall faelle[] = {
        {"home amount", "EUR", false, 1, "1234,56", "EUR 1234.56 1234.56 1234.56", 1},
        {"a third decimal is refused, not cut", "EUR", false, 1, "0,005", "EUR 0.00 0.00 0.00", 1},
        {"dollars typed in their own line", "USD", false, 2, "100", "USD 80.00 80.00 100.00", 1.25},
        {"dollars with cents that do not divide", "USD", false, 2, "0,10", "USD 0.08 0.08 0.10", 1.25},
        {"rate typed", "USD", false, 3, "2", "USD 0.00 0.00 0.00", 2},
        {"schilling at the fixed euro rate", "ATS", false, 2, "137,60", "ATS 10.00 10.00 137.60", 13.7603},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        comp->SetBetrag(TbetragRec());
        // a former euro-area amount stays in its own currency, without the changeover
        comp->SetautoEuro(aeNicht);
        comp->Setwaehrung(QString::fromLatin1(f.waehrung));
        EXPECT_EQ(comp->waehrung(), QString::fromLatin1(f.waehrung));
        tippe(f.zeile == 1 ? f1 : f.zeile == 2 ? f2 : kurs, QString::fromLatin1(f.text));
        EXPECT_EQ(teile(), f.teile);
        EXPECT_NEAR(comp->Kurs(), f.kurs, 1e-9);
    }
    // a former euro-area currency shows its fixed rate in a disabled field
    EXPECT_FALSE(kurs->isEnabled());
    comp->Setwaehrung(QStringLiteral("USD"));
    EXPECT_TRUE(kurs->isEnabled());
    EXPECT_EQ(comp->betragEingabeForm()->lbFirstLine->text(), QStringLiteral("EUR"));
    EXPECT_EQ(comp->betragEingabeForm()->edWEH->text(), QStringLiteral("USD"));
    EXPECT_TRUE(comp->betragEingabeForm()->cbChangeWEH->isChecked());
}

// German and Austrian users type the points of thousands; the amount is the one they typed.
TEST_F(BetragEingabe, ThousandsSeparatorsAreTakenAsTyped)
{
    const QLocale vorher;
    for (const QLocale& l : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::German, QLocale::Austria)}) {
        SCOPED_TRACE(l.name().toStdString());
        QLocale::setDefault(l);
        comp->SetBetrag(TbetragRec());
        comp->SetautoEuro(aeNicht);
        comp->Setwaehrung(QStringLiteral("EUR"));
        tippe(f1, QStringLiteral("1.234.567,89"));
        EXPECT_EQ(teile(), "EUR 1234567.89 1234567.89 1234567.89");
        tippe(f1, QStringLiteral("12.5"));
        EXPECT_EQ(teile(), "EUR 12.50 12.50 12.50") << "the point of the number pad";
    }
    QLocale::setDefault(vorher);
}

TEST_F(BetragEingabe, TypingTheHomeAmountOfAForeignAmountMovesTheRateUnlessItIsLocked)
{
    comp->Setwaehrung(QStringLiteral("USD"));
    tippe(f2, QStringLiteral("100"));
    ASSERT_EQ(teile(), "USD 80.00 80.00 100.00");
    // the dollars stay, the rate results from the two amounts
    tippe(f1, QStringLiteral("40"));
    EXPECT_EQ(teile(), "USD 40.00 40.00 100.00");
    EXPECT_NEAR(comp->Kurs(), 2.5, 1e-9);
    // locked: the shown rate stays and the dollars follow the euro amount
    comp->SetkursSperre(true);
    tippe(f1, QStringLiteral("50"));
    EXPECT_EQ(teile(), "USD 50.00 50.00 125.00");
    EXPECT_NEAR(comp->Kurs(), 2.5, 1e-9);
    // home fixed: typing dollars keeps the home amount and shows the rate
    comp->SetkursSperre(false);
    comp->betragEingabeForm()->InlandFixiert = true;
    tippe(f2, QStringLiteral("200"));
    EXPECT_EQ(teile(), "USD 50.00 50.00 200.00");
    EXPECT_NEAR(comp->Kurs(), 4, 1e-9);
}

TEST_F(BetragEingabe, SignReversalAndChangeReports)
{
    comp->SetvorzeichenUmdrehen(true);
    TbetragRec hundert(comp->Betrag().InternFWaehrung(), Currency(100), Currency(100), Currency(100), aeNicht);
    comp->SetBetrag(hundert);
    EXPECT_EQ(f1->GetAsCurrency(), Currency(-100));
    meldungen.clear();
    tippe(f1, QStringLiteral("50"));
    EXPECT_EQ(teile(), "EUR -50.00 -50.00 -50.00");
    ASSERT_FALSE(meldungen.isEmpty());
    EXPECT_EQ(meldungen.last(), QStringLiteral("edFirstLine:0"));
    // the value already stored: nothing to report
    meldungen.clear();
    f1->SetAsCurrency(Currency(50));
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(u' ').toStdString();
    // the currency field shows for a home amount only when asked to, and reports as such
    EXPECT_FALSE(comp->betragEingabeForm()->edWEH->isVisible());
    comp->SetAlwaysWEH(true);
    EXPECT_TRUE(comp->betragEingabeForm()->edWEH->isVisible());
    tippe(comp->betragEingabeForm()->edWEH, QStringLiteral("USD"));
    EXPECT_EQ(comp->waehrung(), QStringLiteral("USD"));
    EXPECT_EQ(meldungen.last(), QStringLiteral("edWEH:3"));
}

TEST_F(BetragEingabe, UnknownCurrencyFallsBackToTheBookCurrencyAndTheSingleLineHidesTheRate)
{
    comp->Setwaehrung(QStringLiteral("XYZ"));
    EXPECT_EQ(comp->waehrung(), QStringLiteral("EUR"));
    comp->Setwaehrung(QStringLiteral("USD"));
    EXPECT_TRUE(kurs->isVisible());
    comp->SetwithSecondLine(false);
    comp->Setvisible(true);
    EXPECT_FALSE(kurs->isVisible()) << "single line: no rate for a foreign amount";
    EXPECT_FALSE(f2->isVisible());
    // the single line shows the amount in its own currency
    EXPECT_EQ(comp->betragEingabeForm()->lbFirstLine->text(), QStringLiteral("USD"));
    tippe(f1, QStringLiteral("10"));
    EXPECT_EQ(teile(), "USD 8.00 8.00 10.00");
}

} // namespace
