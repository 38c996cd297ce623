// The bank directory: the national banks' lists read in their published layouts (the German
// central bank's fixed-width file, lists with a heading line such as the Austrian one), put into
// the client's banks, and the merge of the Austrian banks behind "Banken zusammenfassen...",
// which reads the lists of the standard import folder.

#include "BankingFixture.h"

#include "app/banking/Bankverzeichnis.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <utility>

namespace {

using banktest::BankingFixture;

// One record of the German central bank's bank code file, its fields padded to their widths:
// code, kind, name, postcode, town, short name, PAN, BIC, check method, number, change, deletion,
// successor.
QString bundesbank(const char* blz, char merkmal, const char* name, const char* plz, const char* ort, const char* bic, char aenderung = 'U')
{
    const auto feld = [](const QString& s, int breite) { return s.leftJustified(breite, u' ', true); };
    return feld(QString::fromLatin1(blz), 8) + QChar::fromLatin1(merkmal) + feld(QString::fromUtf8(name), 58)
           + feld(QString::fromLatin1(plz), 5) + feld(QString::fromUtf8(ort), 35) + feld(QString::fromUtf8(name), 27) + feld(QString(), 5)
           + feld(QString::fromLatin1(bic), 11) + QStringLiteral("09") + QStringLiteral("000001") + QChar::fromLatin1(aenderung)
           + QStringLiteral("0") + QStringLiteral("00000000");
}

// A list with a title line and a heading line in Windows-1252, as the Austrian national bank's
// directory comes (columns in its order, some left empty here).
QByteArray oesterreichListe()
{
    const QString t = QStringLiteral("SEPA-Zahlungsverkehrs-Verzeichnis;Stand 01.12.2026\r\n"
                                     "Kennzeichen;Identnummer;Bankleitzahl;Institutsart;Sektor;Firmenbuchnummer;Bankenname;"
                                     "Straße;PLZ;Ort;SWIFT-Code\r\n"
                                     "Hauptanstalt;1;32000;Bank;Raiffeisen;FN 1;\"Raiffeisenlandesbank NÖ-Wien AG\";"
                                     "F.-W.-Raiffeisen-Platz 1;1020;Wien;RLNW ATWW XXX\r\n"
                                     "Zweigstelle;2;32000;Bank;Raiffeisen;FN 1;\"Raiffeisenlandesbank NÖ-Wien AG; Filiale\";"
                                     "Ring 2;3100;St. Pölten;\r\n"
                                     "Hauptanstalt;3;20111;Sparkasse;Sparkassen;FN 2;Erste Bank der oesterreichischen Sparkassen AG;"
                                     "Am Belvedere 1;1100;Wien;GIBAATWWXXX\r\n");
    return StrToAnsi(t);
}

class Bankverzeichnisse : public BankingFixture {
protected:
    // The banks of a nation as "code BLZ BIC name", in code order.
    static QStringList banken(const QString& nation)
    {
        QStringList r;
        TBaseBank b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyCode(nation, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.LNation_Code().trimmed() == nation; b.GetPB()->Next())
            r << QStringLiteral("%1 %2 %3 %4").arg(b.fCode).arg(b.LBlz().trimmed(), b.LSwiftcode().trimmed(), b.LBezeichnung_1().trimmed());
        return r;
    }
    static int32_t bankMitBlz(int code, const char* nation, const char* blz, const char* bic)
    {
        TNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyAlle_Nationen(QString::fromLatin1(nation));
        n.GetPB()->Curr();
        TBank b;
        b.Init();
        b.SNation(&n);
        b.fCode = code;
        b.SBlz(QString::fromLatin1(blz));
        b.SSwiftcode(QString::fromLatin1(bic));
        gebucht([&] { b.GetPB()->Insert(); });
        EXPECT_EQ(b.GetPB()->status(), 0);
        return b.fID;
    }
    static void gebucht(const std::function<void()>& f)
    {
        BeginTransaction();
        f();
        EndTransaction();
    }
};

TEST_F(Bankverzeichnisse, TheCentralBanksFileGivesOneBankPerCodeWithTheInstitutesBicAndLeavesDeletedOnesOut)
{
    const QString text = bundesbank("37040044", '2', "Commerzbank Filiale", "50667", "Köln", "") + QStringLiteral("\r\n")
                         + bundesbank("37040044", '1', "Commerzbank", "50447", "Köln", "COBADEFFXXX") + QStringLiteral("\r\n")
                         + bundesbank("10020890", '1', "UniCredit Bank - HypoVereinsbank", "10896", "Berlin", "HYVEDEMM488") + QStringLiteral("\r\n")
                         + bundesbank("12030000", '1', "Deutsche Kreditbank Berlin", "10919", "Berlin", "BYLADEM1001", 'D') + QStringLiteral("\r\n");
    ASSERT_EQ(bundesbank("37040044", '1', "x", "1", "y", "z").size(), 168) << "the record length the central bank publishes";
    QString fehler;
    const auto e = Bankverzeichnis::Lesen(StrToAnsi(text), fehler);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    ASSERT_EQ(e.size(), 2u) << "the deleted code is left out";
    EXPECT_EQ(e[0].blz, QStringLiteral("37040044"));
    EXPECT_EQ(e[0].bic, QStringLiteral("COBADEFFXXX")) << "the institute's own record, not its branch";
    EXPECT_EQ(e[0].name, QStringLiteral("Commerzbank"));
    EXPECT_EQ(e[0].plz, QStringLiteral("50447"));
    EXPECT_EQ(e[0].ort, QStringLiteral("Köln")) << "read in the central bank's code page";
    EXPECT_EQ(e[1].bic, QStringLiteral("HYVEDEMM488"));
}

TEST_F(Bankverzeichnisse, AListWithAHeadingLineIsReadByItsColumnNamesInEitherCodePage)
{
    for (bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8);
        const QByteArray roh = utf8 ? AnsiToStr(oesterreichListe()).toUtf8() : oesterreichListe();
        QString fehler;
        const auto e = Bankverzeichnis::Lesen(roh, fehler);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
        ASSERT_EQ(e.size(), 2u) << "a bank code's branch adds no bank";
        EXPECT_EQ(e[0].blz, QStringLiteral("32000"));
        EXPECT_EQ(e[0].bic, QStringLiteral("RLNWATWWXXX")) << "written without blanks";
        EXPECT_EQ(e[0].name, QStringLiteral("Raiffeisenlandesbank NÖ-Wien AG"));
        EXPECT_EQ(e[0].strasse, QStringLiteral("F.-W.-Raiffeisen-Platz 1"));
        EXPECT_EQ(e[0].plz, QStringLiteral("1020"));
        EXPECT_EQ(e[1].bic, QStringLiteral("GIBAATWWXXX"));
    }
    QString fehler;
    EXPECT_TRUE(Bankverzeichnis::Lesen(QByteArrayLiteral("Name;Konto\r\nMaier;123\r\n"), fehler).empty());
    EXPECT_EQ(fehler, QStringLiteral("Die Datei ist keine Bankenliste: es fehlt eine Kopfzeile mit den Spalten \"Bankleitzahl\" und \"BIC\"."));
}

TEST_F(Bankverzeichnisse, ImportedBanksGetTheirBankCodeAsCodeInAustriaAndKnownOnesTheirBic)
{
    // A bank typed before with its code but no BIC, and the code 20111 already taken.
    bankMitBlz(5, "AT", "32000", "");
    bankMitBlz(20111, "AT", "99999", "OTHRATWWXXX");
    QString fehler;
    const auto e = Bankverzeichnis::Lesen(oesterreichListe(), fehler);
    const Bankverzeichnis::TErgebnis r = Bankverzeichnis::Importieren(QStringLiteral("AT"), e);
    EXPECT_EQ(r.neu, 1);
    EXPECT_EQ(r.ergaenzt, 1);
    EXPECT_EQ(r.unveraendert, 0);
    EXPECT_FALSE(TransactionActive());
    const QStringList at = banken(QStringLiteral("AT"));
    EXPECT_TRUE(at.contains(QStringLiteral("5 32000 RLNWATWWXXX Raiffeisenlandesbank NÖ-Wien AG"))) << at.join(u'|').toStdString();
    EXPECT_TRUE(at.contains(QStringLiteral("20112 20111 GIBAATWWXXX Erste Bank der oesterreichischen Sp")))
        << "the bank code is taken: the nation's next code, and the name cut to its field; " << at.join(u'|').toStdString();
    // A second import finds them all.
    const Bankverzeichnis::TErgebnis zweites = Bankverzeichnis::Importieren(QStringLiteral("AT"), e);
    EXPECT_EQ(zweites.neu, 0);
    EXPECT_EQ(zweites.unveraendert, 2);
    // German codes of eight digits never become bank codes: the next free one.
    const QString de = bundesbank("37040044", '1', "Commerzbank", "50447", "Köln", "COBADEFFXXX");
    const auto d = Bankverzeichnis::Lesen(StrToAnsi(de), fehler);
    EXPECT_EQ(Bankverzeichnis::Importieren(QStringLiteral("DE"), d).neu, 1);
    EXPECT_EQ(banken(QStringLiteral("DE")), (QStringList {QStringLiteral("2  COBADEFFXXX Bank 2"), QStringLiteral("3 37040044 COBADEFFXXX Commerzbank")}));
}

TEST_F(Bankverzeichnisse, TheMergeLeavesOneAustrianBankPerCodeNamedByItAndTheMenuReadsTheStandardList)
{
    // Two Austrian banks of one code, each named by a bank connection; one without a code number.
    const int32_t eins = bankMitBlz(7, "AT", "32000", "RLNWATWWXXX");
    const int32_t zwei = bankMitBlz(8, "AT", "32000", "RLNWATWWXXX");
    const int32_t ohne = bankMitBlz(9, "AT", "X1", "");
    const TPartner a = partner(QStringLiteral("Alpha"), false, at, eins, QStringLiteral("AT483200000012345864"));
    const TPartner b = partner(QStringLiteral("Beta"), false, at, zwei, QStringLiteral("AT483200000012345864"));
    const TPartner c = partner(QStringLiteral("Gamma"), false, at, ohne, QStringLiteral("AT611904300234573201"));
    const auto bankDer = [](int32_t verbindung) {
        TBaseAdresseBank ab;
        ab.GetPB()->SetStatusFilter({4});
        ab.SetKeyID(verbindung);
        ab.GetPB()->Curr();
        return int32_t(ab.fBank_ID);
    };
    // The standard list the user put into the installation's standard import folder.
    QDir().mkpath(tmp.file(QStringLiteral("std/fbstddat")));
    const auto importVorher = std::exchange(ProgImportOrdnerSTD, tmp.file(QStringLiteral("std")) + u'/');
    const auto zurueck = qScopeGuard([&] { ProgImportOrdnerSTD = importVorher; });
    {
        QFile f(tmp.file(QStringLiteral("std/fbstddat/bank-at.TXT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(oesterreichListe());
    }
    EXPECT_EQ(Bankverzeichnis::StandardListe(QStringLiteral("AT")), tmp.file(QStringLiteral("std/fbstddat/bank-at.TXT")))
        << "found whatever the case";
    ui.services.ExpectMessage(QStringLiteral("Sollen jetzt alle österreichischen Banken mit der selben BLZ zusammengefasst werden?"), mrYes);
    // The survivor of 32000 had no name: the list gives it one.
    ui.services.ExpectMessage(QStringLiteral("Bankenliste bank-at.TXT: 1 Banken neu, 1 ergänzt, 0 unverändert."), mrOk);
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miExtrasSonstigesBankenZusammenfassen"));
    ASSERT_TRUE(befehl);
    befehl(main);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(bankDer(a.verbindung), eins);
    EXPECT_EQ(bankDer(b.verbindung), eins) << "both name the first bank of the code";
    EXPECT_EQ(bankDer(c.verbindung), ohne);
    // In the order of their records: the house bank's bank without bank code, then the bank
    // connections' banks; the ones without a number take the codes from 99999 down.
    EXPECT_EQ(banken(QStringLiteral("AT")),
              (QStringList {QStringLiteral("20111 20111 GIBAATWWXXX Erste Bank der oesterreichischen Sp"),
                            QStringLiteral("32000 32000 RLNWATWWXXX Raiffeisenlandesbank NÖ-Wien AG"), QStringLiteral("99998 X1  "),
                            QStringLiteral("99999  GIBAATWWXXX Bank 1")}));
    // The unreferenced second bank and the test's own bank without code are gone.
    TBaseBank weg;
    weg.GetPB()->SetStatusFilter({4});
    weg.SetKeyID(zwei);
    weg.GetPB()->Curr();
    EXPECT_EQ(weg.GetPB()->status(), 4);
}

// Without the Austrian list the merge does not run: it would remove the banks no one names and
// nothing would bring them back.
TEST_F(Bankverzeichnisse, WithoutAStandardListTheMenuSaysWhereTheListsGoAndKeepsTheBanks)
{
    const int32_t frei = bankMitBlz(7, "AT", "32000", "RLNWATWWXXX");
    const auto importVorher = std::exchange(ProgImportOrdnerSTD, tmp.file(QStringLiteral("leer")) + u'/');
    const auto zurueck = qScopeGuard([&] { ProgImportOrdnerSTD = importVorher; });
    ui.services.ExpectMessage(QString(), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Es ist keine Bankenliste vorhanden. Die Verzeichnisse der Nationalbanken (Bankleitzahlen mit BIC) "
                                             "werden als \"Bank-AT.txt\" oder \"Bank-DE.txt\" im Ordner \"FBSTDDAT\" von ")
                                  + QDir::toNativeSeparators(tmp.file(QStringLiteral("leer")) + u'/') + QStringLiteral(" eingelesen."),
                              mrOk);
    FMainFibuModulBefehle().value(QStringLiteral("miExtrasSonstigesBankenZusammenfassen"))(main);
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseBank b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyID(frei);
    b.GetPB()->Curr();
    EXPECT_EQ(b.GetPB()->status(), 0) << "the bank no one names is still there";
    EXPECT_EQ(int32_t(b.fCode), 7);
}

} // namespace
