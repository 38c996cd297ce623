// The payment files of a US house bank: ACH records per paid open item with cleaned fields and
// the control line, check numbers from the client's setting, wire records per line, and an ACH
// line with an IBAN refused before anything is written.

#include "BankingFixture.h"

#include "app/banking/SepaMapUS.h"

#include "datamodel/records/DMandantKlEinst.h"

namespace {

// Each test sends a payment run through Banking::ElectronicBanking and compares the CSV file it
// leaves, split at the tilde, field by field. SetUp builds the US house bank and the one vendor
// that the tests share; a test then creates a run with lauf(), adds lines with zeile(), and queues
// its answers to the dialogs before the export starts. Pending() being 0 afterwards proves that
// every queued dialog really appeared. Amounts go in as currency units and come out as whole
// cents.
class UsDatei : public banktest::BankingFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since nation(), bank(), hausbank() and partner() store
        // records in what it prepares.
        BankingFixture::SetUp();
        us = nation("US", lrKeine);
        const int32_t chase = bank(7, us, "US", "CHASUS33");
        hbUS = hausbank(4, us, chase, "");
        hausbankAendern(hbUS, [](TBaseHausbank& h) { h.SEB_Sender_ID(QStringLiteral("ACME01")); });
        // The quotes in the name and the tilde in the street below are deliberate: the first must
        // vanish from the file, the second is the field separator itself.
        lieferant = partner(QStringLiteral("Acme \"Tools\" Inc"), false, us, chase, QStringLiteral("000123456"), QString(), kvBlz);
        TBaseAdresseBank v;
        v.GetPB()->SetStatusFilter({4});
        v.SetKeyID(lieferant.verbindung);
        v.GetPB()->Curr();
        v.SBankkontoeingabeart_Nr(beKontonummer);
        v.SKtonrBeiClearingStel(QStringLiteral("026009593"));
        v.GetPB()->Update();
        // partner() hands back the account, not the address, so the account has to be loaded
        // before its fAdresse_ID can serve as the key of the address.
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKonto_ID(lieferant.konto);
        k.GetPB()->Curr();
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4});
        a.SetKeyID(k.fAdresse_ID);
        a.GetPB()->Curr();
        a.SStrasse(QStringLiteral("Main St~5"));
        a.SPlz(QStringLiteral("NY 10001"));
        a.SOrt(QStringLiteral("New York"));
        a.GetPB()->Update();
    }
    // Gives the records of a file without their CRLF. Empty parts are skipped, so a closing line
    // end does not count as a record; a file that cannot be opened gives an empty list, which the
    // size checks then report.
    QStringList zeilen(const QString& datei)
    {
        QFile f(datei);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QString usDatei(const char* prefix) const
    {
        // The 4 before the extension is the number SetUp gives the house bank, so every run of
        // this bank with the same prefix lands on the same path.
        return QDir::cleanPath(installation + QStringLiteral("/Export/EBanking/0/") + QString::fromLatin1(prefix) + QStringLiteral("__4.CSV"));
    }
    int32_t us = 0, hbUS = 0;
    TPartner lieferant;
};

TEST_F(UsDatei, AnAchFileHasARecordPerPaidItemWithCleanedFieldsAndAControlLine)
{
    const int32_t l = lauf(hbUS, zvZahlung, zzInlandUeberw);
    // The half cent tests the rounding: 100 + 50 + 25.005 = 175.005 becomes 17501 cents for the
    // line, and 25.005 alone becomes 2501.
    zeile(l, lieferant, {"100", "50", "25.005"});
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
    Banking::ElectronicBanking(l);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QString f = usDatei("DSV-ACH");
    const QStringList saetze = zeilen(f);
    ASSERT_EQ(saetze.size(), 3);
    for (const QString& s : saetze) {
        // Unlike zeilen(), this split keeps empty parts. The indexes below depend on that, because
        // unused fields still hold their place among the 30.
        const QStringList feld = s.split(u'~');
        ASSERT_EQ(feld.size(), 30) << s.toStdString();
        EXPECT_EQ(feld.mid(0, 4), (QStringList {QStringLiteral("ACH"), QStringLiteral("ACME01"), QStringLiteral("AP0"), QStringLiteral("1")}));
        EXPECT_EQ(feld[4], TDateTime::Today().ToDate().toString(QStringLiteral("yyyyMMdd")));
        EXPECT_EQ(feld[5], QStringLiteral("17501")) << "the whole line, in cents";
        EXPECT_EQ(feld[6], QStringLiteral("Acme Tools Inc"));
        EXPECT_EQ(feld.mid(7, 5), (QStringList {QStringLiteral("026009593"), QStringLiteral("000123456"), QStringLiteral("22"),
                                                QStringLiteral("CTX"), QString()}));
        // The currency is not derived from the country of the house bank: a US bank still gets EUR
        // here.
        EXPECT_EQ(feld[13], QStringLiteral("EUR"));
        EXPECT_EQ(feld[14], QStringLiteral("0421")) << "the digits of the file number and the line counter";
        EXPECT_EQ(feld[25], QStringLiteral("Main St 5")) << "the separator in a value becomes a blank";
        EXPECT_EQ(feld[28], QStringLiteral("NY 10001"));
    }
    // Field 21 differs per record while field 5 repeats the line total. The rounded items must add
    // up to it: 10000 + 5000 + 2501 = 17501.
    EXPECT_EQ((QStringList {saetze[0].split(u'~')[21], saetze[1].split(u'~')[21], saetze[2].split(u'~')[21]}),
              (QStringList {QStringLiteral("10000"), QStringLiteral("5000"), QStringLiteral("2501")}));
    // The control line counts the payment once although it fills three records: the second field
    // is 1, and the total is 17501, not three times that.
    EXPECT_EQ(zeilen(f + QStringLiteral(".CTRL")), QStringList {QStringLiteral("ACME01~1~17501")});
    // This only derives a name: the addition goes before the first dot of the file name, not
    // before the last one.
    EXPECT_EQ(TZVToCSVMapUS::KontrollDatei(QStringLiteral("/x/payments.in.csv")), QStringLiteral("/x/payments.cntrl.in.csv"));
    EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LStatus_Nr(), zsErledigt);
}

TEST_F(UsDatei, AnAchLineWithAnIbanIsRefusedAndNoFileIsLeft)
{
    // Turns the shared vendor's bank connection from account number to IBAN; the house bank and
    // the run stay as in the successful case, so the IBAN alone causes the refusal.
    TBaseAdresseBank v;
    v.GetPB()->SetStatusFilter({4});
    v.SetKeyID(lieferant.verbindung);
    v.GetPB()->Curr();
    v.SBankkontoeingabeart_Nr(beIBAN);
    v.SBankkonto(QStringLiteral("DE02120300000000202051"));
    v.GetPB()->Update();
    const int32_t l = lauf(hbUS, zvZahlung, zzInlandUeberw);
    zeile(l, lieferant, {"100"});
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("ACH mit IBAN nicht möglich!"), mrOk);
    Banking::ElectronicBanking(l);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(QFile::exists(usDatei("DSV-ACH")));
    EXPECT_FALSE(QFile::exists(usDatei("DSV-ACH") + QStringLiteral(".CTRL")));
    // The temporary file is checked as well, so a refusal may not leave a half-written one behind.
    EXPECT_FALSE(QFile::exists(usDatei("DSV-ACH") + QStringLiteral(".tmp")));
    // The run must not count as done: a successful export sets zsErledigt instead.
    EXPECT_EQ(lesen<TZahlungsverkehr>(l)->LStatus_Nr(), zsGedruckt);
}

TEST_F(UsDatei, ChecksTakeTheNextNumberOfTheClientAndKeepItWhenWrittenAgain)
{
    // With 0 in the setting the first check gets 300000. Afterwards the setting holds the last
    // number used, not the next free one.
    MandantDivEinstellung2->SSchecknummer(0);
    MandantDivEinstellung2->GetPB()->Update();
    const int32_t l = lauf(hbUS, zvZahlung, zzInlandScheck);
    const int32_t z = zeile(l, lieferant, {"80"});
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
    Banking::ElectronicBanking(l);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QStringList saetze = zeilen(usDatei("DSV-Check"));
    ASSERT_EQ(saetze.size(), 1);
    const QStringList feld = saetze[0].split(u'~');
    ASSERT_EQ(feld.size(), 29);
    EXPECT_EQ(feld[0], QStringLiteral("CHK"));
    EXPECT_EQ(feld[8], QStringLiteral("8000"));
    // Here the postal code "NY 10001" is divided into two fields, whereas the ACH record carries
    // it whole in field 28.
    EXPECT_EQ(feld[15], QStringLiteral("NY"));
    EXPECT_EQ(feld[16], QStringLiteral("10001"));
    EXPECT_EQ(feld[18], QStringLiteral("300000"));
    EXPECT_EQ(MandantDivEinstellung2->LSchecknummer(), 300000);
    // The number is also stored on the line itself, which lets a repeated export find it again.
    EXPECT_EQ(lesen<TZahlungsverkehrZeile>(z)->LSonstiger_ZG_4().trimmed(), QStringLiteral("300000"));
    // Written again, the line keeps its check; a new line takes the next number.
    ui.services.ExpectMessage(QStringLiteral("Soll die Erstellung der SEPA-Datei"), mrYes);
    // In a repeated export the question whether to create the file again comes before the date, so
    // its answer is queued first.
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
    Banking::ElectronicBanking(l);
    EXPECT_EQ(zeilen(usDatei("DSV-Check")).value(0).split(u'~').value(18), QStringLiteral("300000"));
    const int32_t n = lauf(hbUS, zvZahlung, zzInlandScheck);
    zeile(n, lieferant, {"5"});
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
    Banking::ElectronicBanking(n);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The second run writes to the same path, so finding 300001 in the first record also shows
    // that the old content was replaced, not extended.
    EXPECT_EQ(zeilen(usDatei("DSV-Check")).value(0).split(u'~').value(18), QStringLiteral("300001"));
}

TEST_F(UsDatei, AWireFileHasOneRecordPerLineNamingItsBank)
{
    const int32_t l = lauf(hbUS, zvZahlung, zzSEPAUeberw);
    // Two items on one line make one wire record over their sum, 100 + 20 = 120 or 12000 cents,
    // where ACH would write two.
    zeile(l, lieferant, {"100", "20"});
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
    Banking::ElectronicBanking(l);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QStringList saetze = zeilen(usDatei("DSV-WIRE"));
    ASSERT_EQ(saetze.size(), 1);
    const QStringList feld = saetze[0].split(u'~');
    ASSERT_EQ(feld.size(), 29);
    EXPECT_EQ(feld.mid(0, 3), (QStringList {QStringLiteral("FWT"), QStringLiteral("ACME01"), QStringLiteral("EUR")}));
    EXPECT_EQ(feld[4], QStringLiteral("12000"));
    EXPECT_EQ(feld.mid(6, 5), (QStringList {QString(), QStringLiteral("026009593"), QStringLiteral("000123456"), QStringLiteral("A"),
                                            QStringLiteral("D")}));
    // The name belongs to the vendor's bank, which SetUp created with the number 7.
    EXPECT_EQ(feld[18], QStringLiteral("Bank 7"));
    EXPECT_EQ(zeilen(usDatei("DSV-WIRE") + QStringLiteral(".CTRL")), QStringList {QStringLiteral("ACME01~1~12000")});
}

} // namespace
