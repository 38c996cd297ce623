// Importing a statement folder: statements are recognised, read, stored and moved to bak, other
// files are ignored by name, size and time, files still being written wait, and hostile files
// neither stop the import nor get lost.

#include "app/statements/ZahlungseingangFileMgr.h"
#include "app/statements/ZahlungseingangImport.h"
#include "app/statements/tests/BankabgleichFixture.h"
#include "app/statements/tests/LeserTestHilfen.h"

#include "tests/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>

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
        EXPECT_EQ(r.meldungen.filter(QString::fromLatin1(n)).size(), 1) << n << r.meldungen.join(u'\n').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(ordner.file(QStringLiteral("../ausserhalb.xml"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/absolut.xml")));
    EXPECT_FALSE(d.exists(QStringLiteral("harmlos.xml")));
    EXPECT_FALSE(d.exists(QStringLiteral("null.sta")));
}

} // namespace
