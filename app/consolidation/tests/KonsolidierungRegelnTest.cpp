// The mapping of member account numbers and the conversion of member amounts into the
// consolidation client's currencies, checked against values worked out by hand.

#include "app/consolidation/Konsolidierung.h"

#include <gtest/gtest.h>

namespace {

Currency geld(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

TEST(KonsolidierungRegeln, AMembersAccountNumberTakesItsSuffixInUpperCaseExceptTheOpeningAndPLAccounts)
{
    TKonsolidierungsHelper h;
    TKonsMitglied m;
    m.code = 13;
    m.sachkontoPostfix = QStringLiteral("a");
    h.ebKonto = QStringLiteral("9800");
    h.guvKonto = QStringLiteral("9890");
    struct Fall {
        const char* nr;
        const char* konzern;
        bool mitglied, konzernNr;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"4000", "", false, false, "4000"},      // the consolidation client's own account
        {"4000", "", true, false, "4000A"},      // a member's account with its suffix
        {"9800", "", true, false, "9800"},       // the opening-balance account stays one
        {"9890", "", true, false, "9890"},       // so does the P&L account
        {"4000", "40000", true, false, "4000A"}, // the group number only when asked for
        {"4000", "40000", true, true, "40000A"},
        {"4010", "", true, true, "4010A"},       // no group account: its own number
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nr);
        h.aktMitglied = f.mitglied ? &m : nullptr;
        h.mitKonzernKtonr = f.konzernNr;
        EXPECT_EQ(h.KontoNummer(QString::fromLatin1(f.nr), QString::fromLatin1(f.konzern)), QString::fromLatin1(f.erwartet));
    }
}

// Cost types take the member's cost-type suffix in upper case; a code that would no longer fit
// its twelve characters is refused rather than cut into another member's cost type.
TEST(KonsolidierungRegeln, AMembersCostTypeTakesItsSuffixAndACodeTooLongForItsFieldIsRefused)
{
    TKonsolidierungsHelper h;
    TKonsMitglied m;
    m.code = 13;
    m.kostenartPostfix = QStringLiteral("nord");
    EXPECT_EQ(h.KostenartCode(QStringLiteral(" 4000 ")), QStringLiteral("4000")) << "the consolidation client's own";
    h.aktMitglied = &m;
    EXPECT_EQ(h.KostenartCode(QStringLiteral("4000")), QStringLiteral("4000NORD"));
    EXPECT_EQ(h.KostenartCode(QStringLiteral("12345678")), QStringLiteral("12345678NORD")) << "exactly twelve characters";
    try {
        h.KostenartCode(QStringLiteral("123456789"));
        ADD_FAILURE() << "a thirteen-character code was accepted";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("123456789"))) << e.what();
    }
    m.kostenartPostfix.clear();
    EXPECT_EQ(h.KostenartCode(QStringLiteral("123456789012")), QStringLiteral("123456789012")) << "no suffix: the code as it is";
}

TEST(KonsolidierungRegeln, MemberAmountsAreConvertedAtTheRateOfTheirPeriodAndRoundedToTheCent)
{
    TKonsolidierungsHelper h;
    TKonsMitglied m;
    m.code = 14;
    h.aktMitglied = &m;
    // One rate per month end: January 1.5, February 2 (CHF per EUR, buying rate as multiplier here).
    std::vector<TDateTime> gefragt;
    h.umrechnen = [&gefragt](Currency betrag, const QString& von, const QString& nach, TDateTime datum) {
        gefragt.push_back(datum);
        EXPECT_EQ(von, QStringLiteral("CHF"));
        EXPECT_EQ(nach, QStringLiteral("EUR"));
        const double kurs = datum.ToDate().month() == 1 ? 1.0 / 1.5 : 0.5;
        return Currency::FromDouble(betrag.ToDouble() * kurs);
    };
    h.konsWaehrungen = {QStringLiteral("EUR"), QString()};
    h.mitgliedWaehrungen = {QStringLiteral("CHF"), QString()};
    const TKonsBetrag b {geld("100.01"), Currency(), geld("7")};
    const TKonsBetrag jan = h.Umrechnen(b, TDateTime::EncodeDate(2026, 1, 31));
    const TKonsBetrag feb = h.Umrechnen(b, TDateTime::EncodeDate(2026, 2, 28));
    // 100.01 / 1.5 = 66.67333 -> 66.67; 100.01 * 0.5 = 50.005 -> 50.01 (half away from zero).
    EXPECT_EQ(jan.buch, geld("66.67"));
    EXPECT_EQ(feb.buch, geld("50.01"));
    EXPECT_EQ(jan.fremd, geld("7")) << "the transaction part stays in its own currency";
    ASSERT_EQ(gefragt.size(), 2u);
    EXPECT_NE(gefragt[0], gefragt[1]) << "each period at its own rate";

    // Same currencies: nothing is converted, whatever the rates.
    h.mitgliedWaehrungen = h.konsWaehrungen;
    gefragt.clear();
    const TKonsBetrag gleich = h.Umrechnen(b, TDateTime::EncodeDate(2026, 1, 31));
    EXPECT_EQ(gleich.buch, b.buch);
    EXPECT_TRUE(gefragt.empty());

    // Another primary currency with the same secondary one: the euro part stays and becomes the
    // transaction part.
    h.konsWaehrungen = {QStringLiteral("EUR"), QStringLiteral("USD")};
    h.mitgliedWaehrungen = {QStringLiteral("CHF"), QStringLiteral("USD")};
    const TKonsBetrag zwei = h.Umrechnen(TKonsBetrag {geld("30"), geld("33.33"), geld("1")}, TDateTime::EncodeDate(2026, 2, 28));
    EXPECT_EQ(zwei.buch, geld("15"));
    EXPECT_EQ(zwei.euro, geld("33.33"));
    EXPECT_EQ(zwei.fremd, geld("33.33"));
}

} // namespace

#include "app/consolidation/XMLKonsolidierung.h"
#include "base/utils/IniFiles.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

// The consolidation of the selected items writes each one's status file; loaded again, the
// files are no longer newer than their consolidation.
TEST(XMLKonsolidierung, TheRunWritesTheStatusFileOfEverySelectedClientAndLeavesThemUnselected)
{
    qktest::TempFolder tmp;
    TXMLKonsolidierungMgr mgr;
    mgr.ExportDir = tmp.file(QStringLiteral("export/"));
    mgr.RootDir = mgr.ExportDir + QStringLiteral("FBFON/");
    mgr.Monat = QDate(2026, 3, 1);
    mgr.MandantenListe = {QStringLiteral("12"), QStringLiteral("13")};
    mgr.AktMandant = 99;
    for (const char* name : {"12/UV202603.xml", "13/RZ202603.xml", "13/ZM202603.xml"}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(mgr.RootDir + QString::fromLatin1(name)).path()));
        QFile f(mgr.RootDir + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<x/>");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 4, 2), QTime(8, 0)), QFileDevice::FileModificationTime));
    }
    mgr.Laden();
    ASSERT_EQ(mgr.Items.size(), 2u);
    EXPECT_TRUE(mgr.HasSelectedItems()) << "never consolidated";
    EXPECT_EQ(mgr.Items[1]->Dateiname[xiRZ], mgr.RootDir + QStringLiteral("13/RZ202603.xml"));
    EXPECT_TRUE(mgr.Items[1]->Dateiname[xiE1a].isEmpty()) << "the summary statement is another kind";
    mgr.Ausfuehren();
    EXPECT_TRUE(mgr.DateiName.startsWith(QStringLiteral("K_"))) << mgr.DateiName.toStdString();
    EXPECT_TRUE(mgr.DateiName.endsWith(QStringLiteral(".xml")));
    EXPECT_TRUE(QDir(mgr.ExportDir + QStringLiteral("EAFON/99")).exists());
    for (const char* kon : {"12/U30-202603.kon", "13/U30-202603.kon"}) {
        SCOPED_TRACE(kon);
        const TIniFile ini(mgr.RootDir + QString::fromLatin1(kon));
        EXPECT_EQ(ini.ReadString(QStringLiteral("XMLKonsolidierung"), QStringLiteral("Datei"), QString()), mgr.DateiName);
        EXPECT_EQ(ini.ReadString(QStringLiteral("XMLKonsolidierung"), QStringLiteral("Dir"), QString()),
                  mgr.ExportDir + QStringLiteral("EAFON/99/KON-U3x/"));
        EXPECT_EQ(QDateTime::fromString(ini.ReadString(QStringLiteral("XMLKonsolidierung"), QStringLiteral("Datum"), QString()),
                                        QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                  QDateTime::fromString(mgr.KonsDate.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    }
    // The files of April 2 are older than a consolidation of today.
    mgr.Laden();
    ASSERT_EQ(mgr.Items.size(), 2u);
    EXPECT_FALSE(mgr.HasSelectedItems());
    EXPECT_EQ(mgr.Items[0]->GetDisplayText(xiU30, true), TXMLKonsolidierungItem::DONE_TEXT());
    EXPECT_EQ(mgr.Items[0]->GetDisplayText(xiU31, false), TXMLKonsolidierungItem::NONE_TEXT());
    EXPECT_EQ(mgr.Items[0]->GetDisplayText(xiU30, false), QStringLiteral("02.04.26 08:00:00"));
}

} // namespace
