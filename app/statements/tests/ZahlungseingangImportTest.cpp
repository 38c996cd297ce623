// Importing a statement folder: statements are recognised, read, stored and moved to bak, other
// files are ignored by name, size and time, files still being written wait, and hostile files
// neither stop the import nor get lost.

#include "app/statements/ZahlungseingangFileMgr.h"
#include "app/statements/ZahlungseingangImport.h"
#include "app/statements/tests/BankabgleichFixture.h"
#include "app/statements/tests/LeserTestHilfen.h"

#include "app/services/tests/StdWaitProtokoll.h"
#include "base/forms/WaitProxy.h"
#include "tests/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

namespace {

class ZEImport : public BankabgleichFixture {
protected:
    // A file in the folder, dated a minute ago unless frisch.
    void datei(const QString& name, const QByteArray& inhalt, bool frisch = false)
    {
        QFile f(ordner.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        f.flush();
        if (!frisch)
            f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
    static QByteArray inhalt(const QString& pfad)
    {
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
        return f.readAll();
    }
    qktest::TempFolder ordner;
    QStringList ignoriert;
};

TEST_F(ZEImport, StatementsAreStoredAndMovedWhileOtherFilesAreIgnoredOrWait)
{
    const QByteArray camt = inhalt(probe("camt053.v2.multi.statement.xml"));
    datei(QStringLiteral("auszug.xml"), camt);
    datei(QStringLiteral("mt940.sta"), inhalt(Testdatei("mt940/wolph-mt940", "self-provided/february_30.sta")));
    datei(QStringLiteral("cremul.dat"), inhalt(Testdatei("cremul/perspilling-cremul-parser", "CREMUL0003.DAT")));
    datei(QStringLiteral("notiz.docx"), "not read");
    datei(QStringLiteral("muell.bin"), QByteArray("\x01\x02 kein Auszug", 14));
    datei(QStringLiteral("gross.sta"), QByteArray(TZahlungseingangFileMgr::kMaxGroesse + 1, 'x'));
    datei(QStringLiteral("halb.xml"), camt.left(200), true);
    datei(QStringLiteral("kaputt.xml"), camt.left(camt.size() / 2));

    const auto r = ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
    EXPECT_EQ(r.dateien, 3);
    // 3 camt, 1 MT940 and 29 CREMUL turnovers.
    EXPECT_EQ(r.umsaetze, 33);
    EXPECT_EQ(gespeicherte(), 33);
    const QDir d(ordner.path());
    for (const char* name : {"auszug.xml", "mt940.sta", "cremul.dat"}) {
        EXPECT_FALSE(d.exists(QString::fromLatin1(name))) << name;
        EXPECT_TRUE(d.exists(QStringLiteral("bak/") + QString::fromLatin1(name))) << name;
    }
    // The broken statement is reported and set aside; the one still being written waits.
    EXPECT_TRUE(d.exists(QStringLiteral("fehler/kaputt.xml")));
    EXPECT_TRUE(d.exists(QStringLiteral("halb.xml")));
    EXPECT_TRUE(r.meldungen.filter(QStringLiteral("kaputt.xml")).size() == 1) << r.meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(r.meldungen.filter(QStringLiteral("gross.sta")).size() == 1);
    // Only the file that is no statement is ignored from now on.
    ASSERT_EQ(ignoriert.size(), 1);
    EXPECT_TRUE(ignoriert.front().contains(QStringLiteral("/muell.bin#")));
    for (const QString& e : ignoriert)
        EXPECT_FALSE(e.contains(QStringLiteral("halb.xml")) || e.contains(QStringLiteral("gross.sta")));

    // The next import reads the finished file; a new file named like the ignored one is read too.
    datei(QStringLiteral("halb.xml"), camt);
    QFile::remove(ordner.file(QStringLiteral("muell.bin")));
    datei(QStringLiteral("muell.bin"), inhalt(Testdatei("mt940/wolph-mt940", "self-provided/february_30.sta")));
    const auto zweite = ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
    EXPECT_EQ(zweite.dateien, 2);
    EXPECT_EQ(zweite.umsaetze, 4);
    // A second statement of the same name in bak keeps the first.
    EXPECT_TRUE(d.exists(QStringLiteral("bak/halb.xml")));
}

// A statement file cut short, or with an amount that is none, is read not at all: the user is told
// which file and why, nothing of it is stored, and it is set aside instead of going to bak.
TEST_F(ZEImport, AFileCutShortOrWithABrokenAmountIsReportedAndNothingOfItIsStored)
{
    const QByteArray mt = inhalt(Testdatei("mt940/wolph-mt940", "betterplace/sepa_snippet.sta"));
    const QByteArray cremul = inhalt(Testdatei("cremul/perspilling-cremul-parser", "CREMUL0003.DAT"));
    struct Fall {
        const char* name;
        QByteArray inhalt;
        const char* grund;
    };
    const Fall faelle[] = {
        // The second statement without its closing balance: the first one alone is not imported.
        {"halb.sta", mt.left(mt.lastIndexOf(":62F:")), "Schlusssaldo (:62F:) fehlt"},
        {"betrag.sta", QByteArray(mt).replace("CR335,33NTRF", "CR3X5,33NTRF"), "3X5,33"},
        // Cut in the second line: its four credits do not reach its total, and the message has no end.
        {"halb.dat", cremul.left(cremul.indexOf("LIN+3")), "CREMUL-Datei ist unvollständig"},
        // A credit whose amount is under a qualifier of no credit amount.
        {"ohne_betrag.dat", QByteArray(cremul).replace("MOA+143:1394", "MOA+998:1394"), "hat keinen Betrag"},
    };
    for (const Fall& f : faelle)
        datei(QString::fromLatin1(f.name), f.inhalt);
    const auto r = ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
    EXPECT_EQ(r.dateien, 0);
    EXPECT_EQ(r.umsaetze, 0);
    EXPECT_EQ(gespeicherte(), 0);
    const QDir d(ordner.path());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString name = QString::fromLatin1(f.name);
        EXPECT_FALSE(d.exists(QStringLiteral("bak/") + name));
        EXPECT_TRUE(d.exists(QStringLiteral("fehler/") + name));
        const QStringList m = r.meldungen.filter(name);
        ASSERT_EQ(m.size(), 1) << r.meldungen.join(u'\n').toStdString();
        EXPECT_TRUE(m.front().contains(QString::fromUtf8(f.grund))) << m.front().toStdString();
        EXPECT_TRUE(ignoriert.filter(name).isEmpty()) << "a file refused is not ignored silently either";
    }
}

TEST_F(ZEImport, ACopyNeverOverwritesAFileOfTheSameName)
{
    QDir(ordner.path()).mkdir(QStringLiteral("bak"));
    datei(QStringLiteral("bak/a.xml"), "first");
    datei(QStringLiteral("bak/a (1).xml"), "second");
    EXPECT_EQ(EindeutigerDateiname(ordner.file(QStringLiteral("bak")), QStringLiteral("a.xml")), QStringLiteral("a (2).xml"));
    EXPECT_EQ(EindeutigerDateiname(ordner.file(QStringLiteral("bak")), QStringLiteral("b.xml")), QStringLiteral("b.xml"));
}

TEST_F(ZEImport, TheKindOfAFileComesFromItsContent)
{
    struct Fall {
        QByteArray anfang;
        bool lesbar;
        TZEFileType art;
    };
    const Fall faelle[] = {
        {"UNA:+,? 'UNB+UNOC:3", true, zeftCREMUL},
        {"<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.02\">", true, zeftCAMT},
        {"<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">", false, zeftCAMT},
        {":20:STARTUMSE\r\n:25:1/2", true, zeftMT940},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.anfang.constData());
        const QString name = QStringLiteral("f%1").arg(++n);
        datei(name, f.anfang);
        TZEFileType art = zeftText;
        EXPECT_EQ(TZahlungseingangFileMgr::DateiArt(ordner.file(name), art), f.lesbar);
        if (f.lesbar)
            EXPECT_EQ(art, f.art);
    }
}

} // namespace

#include <zip.h>

namespace {

class ZEArchiv : public ZEImport {
protected:
    // An archive of the entries (name, content) in the folder.
    void archiv(const QString& name, const std::vector<std::pair<QString, QByteArray>>& eintraege)
    {
        int fehler = 0;
        zip_t* za = zip_open(QFile::encodeName(ordner.file(name)).constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
        ASSERT_NE(za, nullptr);
        daten.clear();
        for (const auto& [n, inhalt] : eintraege) {
            daten.push_back(inhalt);
            zip_source_t* src = zip_source_buffer(za, daten.back().constData(), zip_uint64_t(daten.back().size()), 0);
            ASSERT_GE(zip_file_add(za, n.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8), 0);
        }
        ASSERT_EQ(zip_close(za), 0);
        QFile f(ordner.file(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
    std::list<QByteArray> daten;
};

TEST_F(ZEArchiv, AnArchivesStatementsAreImportedAndHostileArchivesRefused)
{
    const QByteArray camt = inhalt(probe("camt053.v2.multi.statement.xml"));
    archiv(QStringLiteral("gut.zip"), {{QStringLiteral("ordner/auszug.xml"), camt}});
    archiv(QStringLiteral("boese.zip"), {{QStringLiteral("harmlos.xml"), camt}, {QStringLiteral("../ausserhalb.xml"), camt}});
    archiv(QStringLiteral("absolut.zip"), {{QStringLiteral("/tmp/absolut.xml"), camt}});
    archiv(QStringLiteral("bombe.zip"), {{QStringLiteral("null.sta"), QByteArray(int(kArchivMaxBytes) + 1, '\0')}});
    const auto r = ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
    const QDir d(ordner.path());
    // Only the good archive's statement is read; the refused archives are set aside whole.
    EXPECT_EQ(r.dateien, 1);
    EXPECT_EQ(r.umsaetze, 3);
    EXPECT_TRUE(d.exists(QStringLiteral("bak/gut.zip")));
    EXPECT_TRUE(d.exists(QStringLiteral("bak/auszug.xml")));
    for (const char* n : {"boese.zip", "absolut.zip", "bombe.zip"}) {
        EXPECT_TRUE(d.exists(QStringLiteral("fehler/") + QString::fromLatin1(n))) << n;
        const QStringList m = r.meldungen.filter(QString::fromLatin1(n));
        ASSERT_EQ(m.size(), 1) << n << r.meldungen.join(u'\n').toStdString();
        EXPECT_TRUE(m[0].startsWith(QStringLiteral("Datei ") + QString::fromLatin1(n) + QStringLiteral(" unerwarteter fehler unzip:\r\n"))) << m[0].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(ordner.file(QStringLiteral("../ausserhalb.xml"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/absolut.xml")));
    EXPECT_FALSE(d.exists(QStringLiteral("harmlos.xml")));
    EXPECT_FALSE(d.exists(QStringLiteral("null.sta")));
}

TEST_F(ZEArchiv, TheWaitWindowNamesTheFolderItsArchivesAndItsFiles)
{
    archiv(QStringLiteral("gut.zip"), {{QStringLiteral("auszug.xml"), inhalt(probe("camt053.v2.multi.statement.xml"))}});
    datei(QStringLiteral("mt940.sta"), inhalt(Testdatei("mt940/wolph-mt940", "self-provided/february_30.sta")));
    auto* warten = new TStdWaitProtokoll;
    PlugInWaitForm(warten);
    WaitStart();
    const auto r = ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
    WaitStop();
    PlugOutWaitForm(warten);
    EXPECT_EQ(r.dateien, 2);
    // The search's own passes follow the import's three titles.
    EXPECT_EQ(warten->titel.mid(0, 3), (QStringList {QStringLiteral("Suche Zahlungseingang ZIP-Dateien..."), QStringLiteral("Suche Zahlungseingang Dateien..."),
                                           QStringLiteral("Suche Zahlungseingang-Files...")}));
    // The folder for each search, the archive, each file looked at, then each file read.
    for (const QString& info : {ordner.path(), QStringLiteral("gut.zip"), QStringLiteral("auszug.xml"), QStringLiteral("mt940.sta")})
        EXPECT_TRUE(warten->infos.contains(info)) << info.toStdString() << " in " << warten->infos.join(u'|').toStdString();
    EXPECT_EQ(warten->infos.count(ordner.path()), 2);
    EXPECT_EQ(warten->infos.count(QStringLiteral("auszug.xml")), 2) << "looked at, then read";
    delete warten;
}

} // namespace

namespace {

const char* const kEingangTextAuszug = "Konto: NL26 VAYB 8060 4768 90\n"
                                "Auszug: 3\n"
                                "Alter Saldo: 100,00\n"
                                "01.12.2014 Gutschrift 4711 12,50\n"
                                "02.12.2014 Lastschrift 7,25-\n"
                                "Neuer Saldo: 105,25\n";

// The kinds of the stored turnovers, each once, in the order stored.
QStringList gespeicherteArten()
{
    QStringList arten;
    TBaseZahlungseingang z;
    z.GetPB()->SetStatusFilter({4, 9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        if (!arten.contains(z.LDateiTyp().trimmed()))
            arten << z.LDateiTyp().trimmed();
    return arten;
}

TEST_F(ZEImport, AFolderWithACsvLayoutHoldsCsvStatementsOnly)
{
    datei(QStringLiteral("Bankautomatik.cfg"), "[Config]\r\nSpalteDatum=Datum\r\nSpalteBetrag=Betrag\r\nSpalteVerwendungszweck=Text\r\n");
    datei(QStringLiteral("umsaetze.csv"), "Datum;Text;Betrag\r\n01.12.2014;Rechnung 4711;12,50\r\n02.12.2014;Gebuehr;-3,00\r\n");
    datei(QStringLiteral("mt940.sta"), inhalt(Testdatei("mt940/wolph-mt940", "self-provided/february_30.sta")));
    TZahlungseingangMgr mgr {QString()};
    mgr.UserHausbank_ID = hausbank;
    TZahlungseingangFileMgr scan(&mgr);
    scan.BaseDir = ordner.path();
    scan.SetIgnoreList(&ignoriert, QString::number(hausbank));
    scan.Start();
    ASSERT_EQ(scan.FileList().size(), 1u);
    const TZEFile& f = scan.FileList().front();
    EXPECT_EQ(f.FileName, QStringLiteral("umsaetze.csv"));
    EXPECT_EQ(f.FileTypeAsText(), QStringLiteral("CSV"));
    EXPECT_EQ(f.AnzahlUmsaetze, 2);
    EXPECT_EQ(f.Belegdatums, QStringLiteral("01.12.2014, 02.12.2014"));
    EXPECT_EQ(f.Belegnummern, QStringLiteral("0"));
    // The file names no account: the house bank's IBAN without blanks.
    EXPECT_EQ(f.HausbankKonto, QString::fromLatin1(kIban));
    EXPECT_TRUE(f.Ist_IBAN_BIC);
    // The MT940 file is no CSV statement of this layout; the configuration itself is never read.
    ASSERT_EQ(ignoriert.size(), 1);
    EXPECT_TRUE(ignoriert.front().contains(QStringLiteral("/mt940.sta#")));

    const auto r = ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
    EXPECT_EQ(r.dateien, 1);
    EXPECT_EQ(r.umsaetze, 2);
    EXPECT_EQ(gespeicherteArten(), QStringList {QStringLiteral("CSV")});
    EXPECT_TRUE(QDir(ordner.path()).exists(QStringLiteral("bak/umsaetze.csv")));
    EXPECT_TRUE(QDir(ordner.path()).exists(QStringLiteral("mt940.sta")));
}

TEST_F(ZEImport, PrintedStatementsAreReadForTheirTwoExtensions)
{
    struct Fall {
        const char* name;
        bool gelesen;
    };
    // The text reader takes ".txt" and ".csv" exactly as written; other names are tried as
    // CREMUL and MT940 only.
    const Fall faelle[] = {{"auszug.txt", true}, {"auszug2.csv", true}, {"GROSS.TXT", false}, {"auszug.dat", false}};
    for (const Fall& f : faelle)
        datei(QString::fromLatin1(f.name), kEingangTextAuszug);
    const auto r = ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
    EXPECT_EQ(r.dateien, 2);
    EXPECT_EQ(r.umsaetze, 4);
    EXPECT_EQ(gespeicherteArten(), QStringList {QStringLiteral("TEXT")});
    const QDir d(ordner.path());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(d.exists(QStringLiteral("bak/") + QString::fromLatin1(f.name)), f.gelesen);
        EXPECT_EQ(ignoriert.filter(QStringLiteral("/") + QString::fromLatin1(f.name) + u'#').size(), f.gelesen ? 0 : 1);
    }
    // A text statement whose balance does not add up is reported and set aside, not ignored.
    QByteArray falsch = kEingangTextAuszug;
    falsch.replace("105,25", "999,99");
    datei(QStringLiteral("falsch.txt"), falsch);
    const auto zweite = ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
    EXPECT_EQ(zweite.dateien, 0);
    EXPECT_TRUE(d.exists(QStringLiteral("fehler/falsch.txt")));
    EXPECT_EQ(zweite.meldungen.filter(QStringLiteral("falsch.txt")).size(), 1) << zweite.meldungen.join(u'\n').toStdString();
}

class ZEKonverter : public ZEImport {
protected:
    // An executable shell script in the converter folder.
    void skript(const QString& name, const QByteArray& rumpf, bool ausfuehrbar = true)
    {
        QDir().mkpath(konverter());
        const QString pfad = QDir(konverter()).filePath(name);
        qktest::writeAll(pfad, "#!/bin/sh\n" + rumpf + "\n");
        QFile::setPermissions(pfad, ausfuehrbar ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner : QFile::ReadOwner | QFile::WriteOwner);
    }
    QString konverter() const { return ordner.file(QStringLiteral("Konverter")); }
};

TEST_F(ZEKonverter, ConvertersRunWithATimeLimitAndTheirOutputIsAStatement)
{
    skript(QStringLiteral("a_auszug"), QByteArray("printf '") + QByteArray(kEingangTextAuszug).replace("\n", "\\n") + "'");
    skript(QStringLiteral("b_haengt"), "sleep 30");
    skript(QStringLiteral("c_fehler"), "echo 'Konto: X'; exit 3");
    skript(QStringLiteral("d_leer"), "pwd > gelaufen.txt");
    skript(QStringLiteral("e_nicht_ausfuehrbar"), "touch nie.txt", false);
    QStringList meldungen;
    const auto ausgaben = KonverterAusfuehren(konverter(), ordner.path(), 1000, meldungen);
    ASSERT_EQ(ausgaben.size(), 1u) << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(ausgaben[0].ordner, QDir(ordner.path()).absolutePath());
    EXPECT_TRUE(ausgaben[0].name.startsWith(QStringLiteral("a_auszug_")));
    EXPECT_EQ(qktest::readAll(QDir(ausgaben[0].ordner).filePath(ausgaben[0].name)), QByteArray(kEingangTextAuszug));
    // The hanging one is stopped, the failing one reported; both do not stop the others.
    ASSERT_EQ(meldungen.size(), 2) << meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(meldungen[0].contains(QStringLiteral("b_haengt")) && meldungen[0].contains(QStringLiteral("abgebrochen")));
    EXPECT_TRUE(meldungen[1].contains(QStringLiteral("c_fehler")) && meldungen[1].contains(QStringLiteral("3")));
    // Each runs in the converter folder; a file without execute permission is not run.
    EXPECT_EQ(qktest::readAll(QDir(konverter()).filePath(QStringLiteral("gelaufen.txt"))).trimmed(),
        QDir(konverter()).canonicalPath().toUtf8());
    EXPECT_FALSE(QFileInfo::exists(QDir(konverter()).filePath(QStringLiteral("nie.txt"))));

    // Written just now, the converter's statement is still read at once.
    const auto r = ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert, {ausgaben[0].name});
    EXPECT_EQ(r.dateien, 1);
    EXPECT_EQ(r.umsaetze, 2);
    EXPECT_TRUE(QDir(ordner.path()).exists(QStringLiteral("bak/") + ausgaben[0].name));
}

} // namespace

namespace {

TEST_F(ZEImport, AnImportedMT940StatementStoresItsUnstructuredPurposesWithoutTheCode999)
{
    datei(QStringLiteral("mt940.sta"), inhalt(Testdatei("mt940/wolph-mt940", "cmxl/mt940.sta")));
    const auto r = ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
    ASSERT_EQ(r.dateien, 1) << r.meldungen.join(u'\n').toStdString();
    QStringList zwecke;
    TBaseZahlungseingang z;
    z.GetPB()->SetStatusFilter({4, 9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        zwecke << z.LVerwendungszweck();
    EXPECT_TRUE(zwecke.contains(QStringLiteral("PN5477SCHECK-NR. 0000016703074"))) << zwecke.join(u'|').toStdString();
    EXPECT_TRUE(zwecke.filter(QRegularExpression(QStringLiteral("^999"))).isEmpty()) << zwecke.join(u'|').toStdString();
}

TEST_F(ZEImport, TheHouseBanksSepaLettersShapeTheMT940PurposeText)
{
    const QString pfad = Testdatei("mt940/wolph-mt940", "betterplace/sepa_snippet.sta");
    const auto ohne = TZahlungseingangFileMgr::Lesen(pfad, zeftMT940, hausbank);
    ASSERT_FALSE(ohne.empty());
    EXPECT_TRUE(ohne.front().Verwendungszweck.startsWith(QStringLiteral("GUTSCHRIFT "))) << ohne.front().Verwendungszweck.toStdString();
    // "C": the booking text of field 86 is left out of the purpose.
    TBaseHausbank hb;
    ASSERT_TRUE(OPLiesID(hb, hausbank));
    hb.SUeb_SEPA_Version(QStringLiteral("CL"));
    hb.GetPB()->Update();
    const auto mit = TZahlungseingangFileMgr::Lesen(pfad, zeftMT940, hausbank);
    ASSERT_EQ(mit.size(), ohne.size());
    EXPECT_TRUE(mit.front().Verwendungszweck.startsWith(QStringLiteral("EREF+EndToEndId"))) << mit.front().Verwendungszweck.toStdString();
    EXPECT_EQ(mit.front().Betrag, ohne.front().Betrag);
    // Without a house bank the file is read as it stands.
    EXPECT_EQ(TZahlungseingangFileMgr::Lesen(pfad, zeftMT940).front().Verwendungszweck, ohne.front().Verwendungszweck);
}

} // namespace

namespace {

TEST_F(ZEImport, ImportedTurnoversTakeTheHouseBanksSplitSetting)
{
    // The import only stores the turnovers, and that is where the house bank's choice reaches them.
    for (const bool einzeln : {true, false}) {
        SCOPED_TRACE(einzeln);
        TBaseHausbank hb;
        ASSERT_TRUE(OPLiesID(hb, hausbank));
        hb.fZESplitEinzelnBuchen = einzeln;
        hb.GetPB()->Update();
        datei(QStringLiteral("auszug%1.xml").arg(int(einzeln)), inhalt(probe("camt053.v2.minimal.xml")));
        const auto r = ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
        ASSERT_EQ(r.dateien, 1) << r.meldungen.join(u'\n').toStdString();
        int gelesen = 0;
        TBaseZahlungseingang z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
            if (z.LDateiname() != QStringLiteral("auszug%1.xml").arg(int(einzeln)))
                continue;
            ++gelesen;
            EXPECT_EQ(bool(z.fSplitEinzelnBuchen), einzeln);
        }
        EXPECT_EQ(gelesen, r.umsaetze);
    }
}

TEST_F(ZEImport, WithOnlyHouseBankStatementsAForeignAccountsFileStaysUnread)
{
    ASSERT_NE(MandantDivEinstellung, nullptr);
    MandantDivEinstellung->SMT940NurMitHausbank(true);
    struct Zurueck {
        ~Zurueck() { MandantDivEinstellung->SMT940NurMitHausbank(false); }
    } zurueck;
    // The camt statement is of the house bank's IBAN; the MT940 one of an account of no house bank.
    datei(QStringLiteral("auszug.xml"), inhalt(probe("camt053.v2.multi.statement.xml")));
    datei(QStringLiteral("fremd.sta"), inhalt(Testdatei("mt940/wolph-mt940", "self-provided/february_30.sta")));
    const auto r = ZahlungseingangOrdnerImportieren(ordner.path(), 0, ignoriert);
    EXPECT_EQ(r.dateien, 1);
    EXPECT_EQ(r.umsaetze, 3);
    const QDir d(ordner.path());
    EXPECT_TRUE(d.exists(QStringLiteral("bak/auszug.xml")));
    EXPECT_TRUE(d.exists(QStringLiteral("fremd.sta")));
    EXPECT_EQ(ignoriert.filter(QStringLiteral("/fremd.sta#")).size(), 1);
    EXPECT_EQ(r.meldungen.filter(QStringLiteral("fremd.sta")).size(), 1) << r.meldungen.join(u'\n').toStdString();
}

} // namespace

namespace {

TEST_F(ZEArchiv, ArchivesAreUnpackedWhereTheFolderOrItsConfigurationSaysSo)
{
    const QByteArray camt = inhalt(probe("camt053.v2.multi.statement.xml"));
    struct Fall {
        const char* cfg; // content of Bankautomatik.cfg, none for nullptr
        bool immer;      // the folder unpacks archives by itself
        bool entpackt;
    };
    const Fall faelle[] = {
        {nullptr, true, true},
        {nullptr, false, false},
        {"[Config]\r\nZIPMask=\r\n", true, false},
        {"[Config]\r\nZIPMask=*.zip\r\n", false, true},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(n);
        const QString unter = QStringLiteral("f%1").arg(n++);
        ASSERT_TRUE(QDir(ordner.path()).mkdir(unter));
        const QString pfad = ordner.file(unter);
        archiv(unter + QStringLiteral("/a.zip"), {{QStringLiteral("auszug.xml"), camt}});
        if (f.cfg)
            qktest::writeAll(QDir(pfad).filePath(QStringLiteral("Bankautomatik.cfg")), f.cfg);
        ZahlungseingangOrdnerImportieren(pfad, hausbank, ignoriert, {}, f.immer);
        EXPECT_EQ(QDir(pfad).exists(QStringLiteral("a.zip")), !f.entpackt);
        EXPECT_EQ(QDir(pfad).exists(QStringLiteral("bak/a.zip")), f.entpackt);
    }
}

} // namespace

namespace {

TEST(ZEIgnoreListe, ReadingAndWritingTheListTryUpToTenTimes)
{
    // Tries that fail before the one that works: 0, 3, and one more than allowed.
    const struct {
        int fehlschlaege, versuche;
        bool ergebnis;
    } faelle[] = {{0, 1, true}, {3, 4, true}, {TZahlungseingangFileMgr::kIgnoreVersuche, TZahlungseingangFileMgr::kIgnoreVersuche, false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fehlschlaege);
        int gezaehlt = 0;
        const bool ok = TZahlungseingangFileMgr::IgnoreVersuchen([&] { return ++gezaehlt > f.fehlschlaege; });
        EXPECT_EQ(ok, f.ergebnis);
        EXPECT_EQ(gezaehlt, f.versuche);
    }
    EXPECT_EQ(TZahlungseingangFileMgr::kIgnoreVersuche, 10);
}

TEST_F(ZEImport, ShiftEmptiesTheIgnoreListBeforeTheScan)
{
    datei(QStringLiteral("muell.bin"), "kein Auszug");
    const QString alt = QStringLiteral("0#/nirgends/alt.bin#1#2");
    ignoriert << alt;
    ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
    EXPECT_TRUE(ignoriert.contains(alt));
    ASSERT_EQ(ignoriert.size(), 2);
    // With Shift the list starts empty: only what this scan finds is ignored.
    ui.services.Shift = true;
    ZahlungseingangOrdnerImportieren(ordner.path(), hausbank, ignoriert);
    ui.services.Shift = false;
    ASSERT_EQ(ignoriert.size(), 1);
    EXPECT_TRUE(ignoriert.front().contains(QStringLiteral("/muell.bin#")));
}

} // namespace

// The filter modes of a folder scan: by the manager's document date or number the readers take
// only those turnovers, and a file left without any is not listed; without a number filter of its
// own a CREMUL file is not taken by number. The sample folders are scanned in place.
TEST_F(ZEImport, TheFilterModesTakeTheTurnoversOfTheManagersDateOrNumber)
{
    struct Fall {
        const char* ordner;
        int modus;
        TDateTime datum;
        const char* nummer;
        const char* datei;  // listed, with this many turnovers; none: no file with turnovers
        int anzahl;
        const char* ignoriert;  // a file the scan enters in the ignore list
    };
    const TDateTime tag = TDateTime::EncodeDate(2007, 9, 4);
    const Fall faelle[] = {
        {"cremul/perspilling-cremul-parser", 0, TDateTime::EncodeDate(2011, 1, 11), "", "cremul_multi_lines.txt", 2, "CREMUL0001.DAT"},
        {"cremul/perspilling-cremul-parser", 1, TDateTime(), "1", nullptr, 0, "cremul_multi_lines.txt"},
        {"mt940/wolph-mt940/betterplace", 1, TDateTime(), "Auszug 4", "sepa_snippet.sta", 11, nullptr},
        {"mt940/wolph-mt940/betterplace", 1, TDateTime(), "5", nullptr, 0, "sepa_snippet.sta"},
        {"mt940/wolph-mt940/betterplace", 0, tag, "", "sepa_snippet.sta", 11, nullptr},
        {"mt940/wolph-mt940/betterplace", 0, tag + 1, "", nullptr, 0, "sepa_snippet.sta"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.ordner) + " " + std::to_string(f.modus) + " " + f.nummer);
        const QString pfad = Testdatei(f.ordner, "");
        TZahlungseingangMgr mgr {QString()};
        mgr.Belegdatum = f.datum;
        mgr.Belegnummer = QString::fromLatin1(f.nummer);
        const int nummer = QString::fromLatin1(f.nummer).remove(QRegularExpression(QStringLiteral("\\D"))).toInt();
        TZahlungseingangFileMgr scan(&mgr);
        scan.BaseDir = pfad;
        scan.FilterMode = f.modus;
        QStringList liste;
        scan.SetIgnoreList(&liste, QStringLiteral("0"));
        scan.Start();
        bool gefunden = false;
        for (const TZEFile& d : scan.FileList()) {
            SCOPED_TRACE(d.FileName.toStdString());
            if (f.modus == 1)
                EXPECT_NE(d.FileType, zeftCREMUL) << "CREMUL is taken by date only";
            // Each listed file holds exactly its turnovers of that date or number (an MT940 file
            // without any turnover is listed as an empty statement).
            int passend = 0;
            for (const TEdifactUmsatz& u : TZahlungseingangFileMgr::Lesen(pfad + d.FileName, d.FileType))
                passend += u.UmsatzType == 0 && (f.modus == 0 ? u.LIN_Datum == f.datum : u.Belegnummer == nummer);
            EXPECT_EQ(d.AnzahlUmsaetze, passend);
            if (!f.datei)
                EXPECT_EQ(d.AnzahlUmsaetze, 0);
            if (f.datei && d.FileName == QString::fromLatin1(f.datei)) {
                gefunden = true;
                EXPECT_EQ(d.AnzahlUmsaetze, f.anzahl);
                // The numbers and dates of the turnovers the filter took.
                if (f.modus == 1)
                    EXPECT_EQ(d.Belegnummern, QString::number(nummer));
                if (f.modus == 0)
                    EXPECT_EQ(d.Belegdatums, f.datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
            }
        }
        EXPECT_EQ(gefunden, f.datei != nullptr);
        if (f.ignoriert) {
            const QString name = u'/' + QString::fromLatin1(f.ignoriert) + u'#';
            EXPECT_TRUE(std::any_of(liste.begin(), liste.end(), [&](const QString& e) { return e.contains(name); }));
        }
    }
}
