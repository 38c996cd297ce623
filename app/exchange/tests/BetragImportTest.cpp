// The amount sub-line "Betrag_mit_Kurs" of the configured import: the multi-currency amount built
// from its seven values (currency, book amount, rate, transaction amount, euro amount, home
// currency, home amount), checked against amounts computed here, and the line refused for a
// currency the client does not have.

#include "app/exchange/config/ImpExporterBetrag.h"

#include "app/exchange/tests/ProgrammFormate.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/tests/SaldoFixture.h"

#include <gtest/gtest.h>

namespace {

class BetragImport : public SaldoFixture {
protected:
    void SetUp() override
    {
        SaldoFixture::SetUp();
        ImpExporterBetrag::Registrieren();
    }
    // A number as the engine's readers hand it on (the float text of the program's formats).
    static QString Z(const char* t) { return t[0] ? FloatToStrGeneral(Extended(QString::fromLatin1(t).toDouble()), 15) : QString(); }
    struct TErgebnis {
        QString waehrung;
        Currency pri, euro, fremd;
        bool operator==(const TErgebnis&) const = default;
    };
    static TErgebnis lesen(const QStringList& werte)
    {
        std::unique_ptr<TBaseImpExporter> ie(CreateRegisteredImpExporter(QStringLiteral("Betrag_mit_Kurs"), nullptr, dlmSimpleImpExport, 2));
        ie->DataLine.DataName = QStringLiteral("Betrag_mit_Kurs");
        ie->DataLine.Deep = 2;
        ie->DataLine.Mode = dlmSimpleImpExport;
        ie->DataLine.Data = werte;
        ie->WriteRecord();
        auto* b = dynamic_cast<TbetragRec*>(ie->CreatedRecord.rec);
        if (!b || !b->InternFWaehrung())
            return {};
        return {b->InternFWaehrung()->Bezeichnung, b->InternBetragPri(), b->InternBetragEuro(), b->InternBetragF()};
    }
    ProgrammFormate formate;
};

} // namespace

TEST_F(BetragImport, TheSevenValuesGiveTheAmountInItsCurrencies)
{
    struct TFall {
        const char* name;
        QStringList werte;
        TErgebnis erwartet;
    };
    // USD at the buying rate 1.25 per euro: 100 USD are 80 EUR.
    const std::vector<TFall> faelle {
        {"book amount, no currency: the home currency", {"", Z("100.005"), "", "", "", "", ""}, {"EUR", C("100.005"), C("100.005"), C("100.005")}},
        {"home amount alone", {"", "", "", "", "", "", Z("55.5")}, {"EUR", C("55.5"), C("55.5"), C("55.5")}},
        {"foreign amount at the currency's rate", {"USD", "", "", Z("100"), "", "", ""}, {"USD", C("80"), C("80"), C("100")}},
        {"foreign amount at the line's rate", {"USD", "", Z("2"), Z("100"), "", "", ""}, {"USD", C("50"), C("50"), C("100")}},
        {"foreign amount with its home amount", {"USD", "", "", Z("100"), "", "EUR", Z("90")}, {"USD", C("90"), C("90"), C("100")}},
        {"a home currency that is not the client's leaves its amount out", {"", "", "", "", "", "USD", Z("30")}, {"EUR", C("0"), C("0"), C("0")}},
        {"empty marks count as nothing", {"@E_", Z("12.34"), "@E_", "@E_", "@E_", "@E_", "@E_"}, {"EUR", C("12.34"), C("12.34"), C("12.34")}},
    };
    for (const TFall& f : faelle)
        EXPECT_EQ(lesen(f.werte), f.erwartet) << f.name;
    try {
        lesen({QStringLiteral("XYZ"), Z("1"), "", "", "", "", ""});
        ADD_FAILURE() << "an unknown currency is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Währung XYZ nicht gefunden!"));
    }
}

namespace {
class BetragImportSchilling : public BetragImport {
protected:
    BetragImportSchilling() { schillingBuch = true; }
};
} // namespace

// In a book kept in schillings the euro part is converted at the euro rate and rounded to cents;
// the book part keeps the amount as given.
TEST_F(BetragImportSchilling, TheEuroPartIsConvertedToTheCent)
{
    // 137.60 ATS / 13.7603 = 9.99978 EUR; 1000.005 ATS / 13.7603 = 72.6729 EUR.
    EXPECT_EQ(lesen({"", Z("137.60"), "", "", "", "", ""}), (TErgebnis {"ATS", C("137.60"), C("10.00"), C("137.60")}));
    EXPECT_EQ(lesen({"", Z("1000.005"), "", "", "", "", ""}), (TErgebnis {"ATS", C("1000.005"), C("72.67"), C("1000.005")}));
}

namespace {
// The client's settings, as the open client holds them, for the length of a test.
struct TEinstellungen {
    TEinstellungen() { CreateMandantEinstellungen(); }
    ~TEinstellungen() { FreeMandantEinstellungen(); }
};
} // namespace

// "Schnittstelle ignoriert EURO": the home amount a line gives for a foreign amount is left out and
// the currency's rate converts it; a home amount alone stays as it is.
TEST_F(BetragImport, WhenTheInterfacesIgnoreTheEuroTheRateConvertsAForeignAmount)
{
    TEinstellungen einstellungen;
    ASSERT_NE(MandantDivEinstellung, nullptr);
    const QStringList mitInland {"USD", "", "", Z("100"), "", "EUR", Z("90")};
    EXPECT_EQ(lesen(mitInland), (TErgebnis {"USD", C("90"), C("90"), C("100")})) << "switched off: the home amount given";
    MandantDivEinstellung->SSchnittstelleIgnoriereEURO(true);
    EXPECT_EQ(lesen(mitInland), (TErgebnis {"USD", C("80"), C("80"), C("100")})) << "100 USD at 1.25";
    EXPECT_EQ(lesen({"", "", "", "", "", "", Z("55.5")}), (TErgebnis {"EUR", C("55.5"), C("55.5"), C("55.5")}));
}

// "Inlandswährung in Dos-Schnittstelle = EURO": in a book kept in schillings a home amount without
// its currency is in euro, the book part converted from it to the cent.
TEST_F(BetragImportSchilling, WithTheDosInterfaceInEuroAHomeAmountWithoutItsCurrencyIsInEuro)
{
    TEinstellungen einstellungen;
    ASSERT_NE(MandantDivEinstellung, nullptr);
    const QStringList zehn {"", "", "", "", "", "", Z("10")};
    // 10 ATS / 13.7603 = 0.72673 EUR.
    EXPECT_EQ(lesen(zehn), (TErgebnis {"ATS", C("10"), C("0.73"), C("10")})) << "switched off: schillings";
    MandantDivEinstellung->SDosSchnittstelle_IN_EURO(true);
    // 10 EUR x 13.7603 = 137.603 ATS.
    EXPECT_EQ(lesen(zehn), (TErgebnis {"ATS", C("137.60"), C("10"), C("137.60")}));
}
