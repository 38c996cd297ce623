// The further journal-table import/exporters through the shipped configuration ImpExp.cfg and the
// engine's reader: opening balances of the standard format's "EB" lines (where they are taken,
// added up, carried into the following years), document types by code or description, and the
// account number of a "KTONR" field.

#include "app/bookingimport/WeitereJournalImpExporter.h"
#include "app/bookingimport/tests/KonfigurierterImport.h"
#include "app/exchange/tests/ProgrammFormate.h"
#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/ImpExpMsg.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>

namespace {

class WeitereJournalTabellen : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(FindConfMKImpExporterClass(QStringLiteral("Journal_EB"))) << "registered by the program's start";
        konfiguration = std::make_unique<TKonfigurierterImport>();
    }
    void TearDown() override
    {
        konfiguration.reset();
        OPAusgleichFixture::TearDown();
    }

    // Imports the lines (each a top-level record of the data name); the rejected lines come back.
    QStringList importieren(const QString& name, const std::vector<QStringList>& zeilen)
    {
        QByteArray in;
        for (const QStringList& werte : zeilen) {
            TDataLine l;
            l.Deep = 1;
            l.DataName = name;
            l.Mode = dlmCreate;
            l.Data = werte;
            in += l.AsLine().toLatin1() + "\r\n";
        }
        return TKonfigurierterImport::Importieren(in);
    }

    // The opening balance of the account's book-currency year balance (none: 999999).
    static Currency eb(int32_t konto, int32_t bj)
    {
        TBaseSaldoJahr s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyNach_Konto(konto, bj, 0);
        s.GetPB()->Curr();
        return s.GetPB()->status() == 0 ? Currency(s.fEB) : Currency(999999);
    }
    static bool ebAutomatisch(int32_t konto, int32_t bj) { return TSaldoJahr::IstEBAutomatisch(bj, konto); }

    // The program's number and date formats, which its files follow.
    ProgrammFormate formate;
    std::unique_ptr<TKonfigurierterImport> konfiguration;
};

} // namespace

TEST_F(WeitereJournalTabellen, OpeningBalancesAreTakenWhereTheyAreTheAccountsOwnAndAddUp)
{
    // A G/L account kept by hand in 2024, whose 2025 follows automatically.
    const int32_t hand = konto("2500");
    gebucht([&] { TSaldoJahr::MakeAutomatic(j2024, hand, false, true); });
    const int32_t auto24 = konto("2510");
    ASSERT_FALSE(ebAutomatisch(hand, j2024));
    ASSERT_TRUE(ebAutomatisch(auto24, j2024));
    ASSERT_TRUE(ebAutomatisch(hand, j2025));

    const QStringList abgelehnt = importieren(QStringLiteral("EB"), {
        {"2500", "31.12.2024", "1000", "1000"},
        {"2500", "31.12.2024", "250,50", "250,50"},   // the same account and year: added
        {"2510", "31.12.2024", "700", "700"},         // automatic, not the first year: left alone
        {"20001", "31.12.2024", "300", "300"},        // a customer after the first year: left alone
        {"20001", "31.12.2023", "400", "400"},        // a customer in the first year
        {"9999", "31.12.2024", "5", "5"},             // no such account
    });
    ASSERT_EQ(abgelehnt.size(), 1) << abgelehnt.join(u'\n').toStdString() << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(abgelehnt[0].contains(QStringLiteral("9999")));

    EXPECT_EQ(eb(hand, j2024), C("1250.50")) << "1000 + 250.50";
    EXPECT_FALSE(ebAutomatisch(hand, j2024));
    EXPECT_EQ(eb(auto24, j2024), Currency(999999)) << "nothing written";
    EXPECT_EQ(eb(kundeKto, j2023), C("400"));
    // The customer's 2024 line was left alone; 2024 opens with what 2023 carried.
    EXPECT_EQ(eb(kundeKto, j2024), C("400"));
    // The following automatic year takes the new closing balance (no movements: the opening
    // balance itself), as a posted opening balance is carried.
    EXPECT_EQ(eb(hand, j2025), C("1250.50"));
}

TEST_F(WeitereJournalTabellen, AnAccountNumberOfAKtonrFieldIsTheStoredAccountOrTheLineFails)
{
    // A configuration of accounts by their number through the class "Konto".
    auto* t = new TImpExporterTableConfig;
    t->DataName = QStringLiteral("KONTO_NR");
    t->DictionaryName = QStringLiteral("Mandant");
    t->TableName = QStringLiteral("Konto");
    t->IndexNo = 1;
    t->NoSearch = false;
    t->ImpExporterFriendlyClassName = TConfMKImpexpKonto::GetFriendlyName();
    auto* f = new TImpExporterFieldConfig;
    f->Name = QStringLiteral("KTONR");
    f->IndexField = true;
    t->AddFieldConfig(f);
    konfiguration->config->AddTableConfig(t);
    t->RegisterConfig();
    TBaseKonto k;
    const int vorher = k.GetPB()->GetRecCount();
    const QStringList abgelehnt = importieren(QStringLiteral("KONTO_NR"), {{"20001"}, {"4711"}});
    ASSERT_EQ(abgelehnt.size(), 1) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(abgelehnt[0].contains(QStringLiteral("4711")));
    EXPECT_EQ(konfiguration->meldungen.filter(QStringLiteral("Konto \"4711\" nicht gefunden!")).size(), 1) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(k.GetPB()->GetRecCount(), vorher) << "the existing account is found, none is added";
}

TEST_F(WeitereJournalTabellen, ADocumentTypeIsFoundByItsCodeOrByItsDescription)
{
    auto* t = new TImpExporterTableConfig;
    t->DataName = QStringLiteral("BELEGART_TEST");
    t->DictionaryName = QStringLiteral("Mandant");
    t->TableName = QStringLiteral("Belegart");
    t->IndexNo = 1;
    t->ImpExporterFriendlyClassName = TConfMKImpexpBelegart::GetFriendlyName();
    auto* f = new TImpExporterFieldConfig;
    f->Name = QStringLiteral("Bezeichnung");
    f->IndexField = true;
    t->AddFieldConfig(f);
    konfiguration->config->AddTableConfig(t);
    t->RegisterConfig();
    TBaseBelegart b;
    const int vorher = b.GetPB()->GetRecCount();
    // "AR" is no code: found by its description; "2" is the code of "BA".
    const QStringList abgelehnt = importieren(QStringLiteral("BELEGART_TEST"), {{"AR"}, {"2"}});
    EXPECT_TRUE(abgelehnt.isEmpty()) << abgelehnt.join(u'\n').toStdString() << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(b.GetPB()->GetRecCount(), vorher) << "both are the stored document types";
}
