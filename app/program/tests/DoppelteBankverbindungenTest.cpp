// Family one's duplicate bank connections on the program's real start: a client whose
// corrections stand just before that step drops the superfluous connection of an address, keeps
// the customer's and the supplier's and names the doubtful pair in "AdrBank.log".

#include "ProgrammStart.h"
#include "app/program/tests/PaketPartner.h"

#include "app/clientconversion/MandantKorrekturen.h"
#include "app/services/FProtokollD.h"
#include "app/settlement/BankverbindungenPruefen.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>
#include <vector>

using namespace programmstart;

namespace {

// A customer and a supplier with the same account at two banks (the account key is the IBAN
// from its tenth character): both are kept and reported.
const paketpartner::TPartner kKunde {true,  "20001", "ALPHA", "Alpha Handel", "Ring 1", "Wien", "AT611904300234573201", "ATU12345675"};
const paketpartner::TPartner kLieferant {false, "33001", "BETA", "Beta Bau", "Gasse 2", "Graz", "AT721200000234573201", "ATU99999999"};

// The address of a customer or supplier by account number.
template <class Rolle>
Rolle* rolle(Rolle& r, const char* ktonr)
{
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (r.LKtonr().trimmed() == QLatin1String(ktonr))
            return &r;
    return nullptr;
}

// Every bank connection: id, account text.
std::map<int32_t, QString> verbindungen()
{
    std::map<int32_t, QString> r;
    TAdresseBank b;
    b.GetPB()->SetStatusFilter({9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        r[b.fID] = b.LBankkonto().trimmed();
    return r;
}

QByteArray logInhalt(const QString& name)
{
    QFile f(ProgExportOrdner + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(ErsterTag, FamilyOneDropsTheSuperfluousBankConnectionOfAnAddressAndLogsTheDoubtfulPair)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    int32_t kundeBank = 0, lieferantBank = 0, erste = 0, zweite = 0, mandant = 0;
    std::map<int32_t, QString> vorher;
    int rc = starten([&](TfmMainFibu&) {
        mandant = FibuInfo->Mandant()->fCode;
        ASSERT_NO_FATAL_FAILURE(paketpartner::partnerSchreiben(kKunde, paketpartner::bankAnlegen(71, QStringLiteral("19043"))));
        ASSERT_NO_FATAL_FAILURE(paketpartner::partnerSchreiben(kLieferant, paketpartner::bankAnlegen(72, QStringLiteral("12000"))));
        TKunde k;
        TLieferant l;
        ASSERT_NE(rolle(k, kKunde.ktonr), nullptr);
        ASSERT_NE(rolle(l, kLieferant.ktonr), nullptr);
        gebucht([&] {
            // The partners' connections become their default ones, as the partner window sets them.
            TAdresseBank b;
            b.GetPB()->SetStatusFilter({4});
            b.SetKeyCode(k.fAdresse_ID, 1);
            b.GetPB()->Curr();
            ASSERT_EQ(b.GetPB()->status(), 0);
            kundeBank = b.fID;
            k.fAdresse_Bank_ID = kundeBank;
            k.GetPB()->Update();
            b.SetKeyCode(l.fAdresse_ID, 1);
            b.GetPB()->Curr();
            ASSERT_EQ(b.GetPB()->status(), 0);
            lieferantBank = b.fID;
            l.fAdresse_Bank_ID = lieferantBank;
            l.GetPB()->Update();
            // A second connection of each address with the same plain account number: belonging to
            // no partner, one of them is superfluous.
            for (int32_t adresse : {k.fAdresse_ID, l.fAdresse_ID}) {
                TAdresseBank n;
                n.Init();
                n.fAdresse_ID = adresse;
                n.fCode = 2;
                n.fBank_ID = b.fBank_ID;
                n.fNation_ID = b.fNation_ID;
                n.SBankkontoeingabeart_Nr(beKontonummer);
                n.SBankkonto(QStringLiteral("12345678"));
                n.GetPB()->Insert();
                ASSERT_EQ(n.GetPB()->status(), 0);
                (erste == 0 ? erste : zweite) = n.fID;
            }
            MandantDivEinstellung->SetKey();
            MandantDivEinstellung->GetPB()->Get(5);
            MandantDivEinstellung->SKorrekturCount(133);
            MandantDivEinstellung->GetPB()->Update();
        });
        vorher = verbindungen();
    });
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(vorher.size(), 4u);
    QFile::remove(ProgExportOrdner + QStringLiteral("AdrBank.log"));
    ASSERT_TRUE(QDir().mkpath(ProgExportOrdner));
    // The connections are walked by account text, then their id as decimal text: of the two plain
    // ones the one coming second is tried first, and it may go.
    const int32_t weg = (QStringLiteral("12345678") + QString::number(zweite)) > (QStringLiteral("12345678") + QString::number(erste)) ? zweite : erste;
    std::map<int32_t, QString> erwartet = vorher;
    erwartet.erase(weg);

    wiederAnmeldenErwarten();
    QList<int> gelaufen;
    DMandantConvert2::NachSchritt() = [&gelaufen](int familie, int nr) {
        if (familie == DMandantConvert2::fmEins)
            gelaufen << nr;
    };
    // The main window shows the new log once, in the protocol window, and keeps it numbered.
    QString titel;
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
        titel = static_cast<TfmProtokollD*>(f)->meTitel->toPlainText().trimmed();
        f->SetModalResult(mrOk);
    });
    rc = starten([&](TfmMainFibu&) {
        EXPECT_EQ(gelaufen, (QList<int> {134, 135, 136}));
        EXPECT_EQ(DMandantConvert2::Zaehler().eins, 136);
        EXPECT_EQ(verbindungen(), erwartet);
        TKunde k;
        TLieferant l;
        ASSERT_NE(rolle(k, kKunde.ktonr), nullptr);
        ASSERT_NE(rolle(l, kLieferant.ktonr), nullptr);
        EXPECT_EQ(k.fAdresse_Bank_ID, kundeBank);
        EXPECT_EQ(l.fAdresse_Bank_ID, lieferantBank);
    });
    DMandantConvert2::NachSchritt() = nullptr;
    EXPECT_EQ(rc, 0);
    const QByteArray crlf("\r\n");
    const QByteArray bericht = "Bitte \xfc" "berpr\xfc" "fen Sie bei folgende Bankverbindungen" + crlf + "im Mandant " + QByteArray::number(mandant)
        + crlf + "ob sie dem korrekten Kunden bzw. Lieferanten zugeordnet sind:" + crlf + crlf;
    EXPECT_EQ(titel, QStringLiteral("Bankverbindungen prüfen"));
    EXPECT_FALSE(QFileInfo::exists(ProgExportOrdner + QStringLiteral("AdrBank.log")));
    const QByteArray log = logInhalt(QStringLiteral("AdrBank.log1"));
    EXPECT_TRUE(log.startsWith(bericht)) << log.toStdString();
    // The customer's IBAN sorts first, so the supplier's connection finds it in the list and is
    // described first.
    const QByteArray paar = "Lieferant: 33001 Beta Bau Graz" + crlf + " IBAN: " + kLieferant.iban + crlf + "Kunde: 20001 Alpha Handel Wien"
        + crlf + " IBAN: " + kKunde.iban + crlf;
    EXPECT_TRUE(log.contains(paar)) << log.toStdString();

    // A second open runs no step again: nothing changes, nothing is logged again.
    wiederAnmeldenErwarten();
    rc = starten([&](TfmMainFibu&) { EXPECT_EQ(verbindungen(), erwartet); });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(QFileInfo::exists(ProgExportOrdner + QStringLiteral("AdrBank.log")));
    EXPECT_FALSE(QFileInfo::exists(ProgExportOrdner + QStringLiteral("AdrBank.log2")));
    EXPECT_EQ(logInhalt(QStringLiteral("AdrBank.log1")), log);
}

// Forty connections share one account key at most: of 41 customers' connections with the same
// account number the one walked last is neither kept in the list nor compared with the customer's
// IBAN at another bank that comes after them; the other forty pairs with it are reported once each,
// the account numbers among themselves (same bank) not at all, and nothing is deleted.
TEST_F(ErsterTag, AtMostFortyConnectionsShareAnAccountKeyAndEachIsComparedWithTheLaterOnes)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    int rc = starten([&](TfmMainFibu&) {
        std::vector<std::pair<QString, QString>> konten; // sort text, customer account
        QString ibanKunde;
        gebucht([&] {
            for (int i = 0; i <= 41; ++i) {
                const bool iban = i == 41;
                TBaseAdresse a;
                a.Init();
                a.SNummer(QStringLiteral("BV%1").arg(i));
                a.SFirmenname_1(QStringLiteral("Firma %1").arg(i));
                a.GetPB()->Insert();
                ASSERT_EQ(a.GetPB()->status(), 0);
                TBaseAdresseBank b;
                b.Init();
                b.fAdresse_ID = a.fID;
                b.fCode = 1;
                b.fBank_ID = iban ? 902 : 901;
                b.SBankkontoeingabeart_Nr(iban ? beIBAN : beKontonummer);
                const QString konto = iban ? QStringLiteral("AT611904300012345678") : QStringLiteral("12345678");
                b.SBankkonto(konto);
                b.SBankkontoBereinigt(konto);
                b.GetPB()->Insert();
                ASSERT_EQ(b.GetPB()->status(), 0);
                TBaseKunde k;
                k.Init();
                k.fAdresse_ID = a.fID;
                k.fAdresse_Bank_ID = b.fID;
                const QString ktonr = QString::number(9100 + i);
                k.SKtonr(ktonr);
                k.GetPB()->Insert();
                ASSERT_EQ(k.GetPB()->status(), 0);
                if (iban)
                    ibanKunde = ktonr;
                else
                    konten.emplace_back(konto + QString::number(b.fID), ktonr);
            }
        });
        // The walk's order: account text, then the id as decimal text.
        std::stable_sort(konten.begin(), konten.end(),
                         [](const auto& x, const auto& y) { return x.first.compare(y.first, Qt::CaseInsensitive) < 0; });
        const std::map<int32_t, QString> vorher = verbindungen();
        ASSERT_TRUE(QDir().mkpath(ProgExportOrdner));
        QFile::remove(ProgExportOrdner + QStringLiteral("AdrBank.log"));
        BankverbindungenPruefen(false, false);
        EXPECT_EQ(verbindungen(), vorher) << "customers' connections are kept";
        const QString log = QString::fromLatin1(logInhalt(QStringLiteral("AdrBank.log")));
        EXPECT_EQ(log.count(QStringLiteral(" IBAN: ")), 40) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Kunde: ") + ibanKunde + u' '), 40);
        for (size_t i = 0; i < konten.size(); ++i)
            EXPECT_EQ(log.count(QStringLiteral("Kunde: ") + konten[i].second + u' '), i < 40 ? 1 : 0) << "walked " << i + 1;
    });
    EXPECT_EQ(rc, 0);
}
