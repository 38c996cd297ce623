// EXPORT= and IMPORT= on the program's start path: the definition with that number runs after the
// unattended log-in into or from FILE=, or through the queue of TXQ=/RXQ= (a spool folder of the
// installation), and the program ends with the run's exit code; an unknown number is an error.

#include "app/program/tests/UnbeaufsichtigterLauf.h"
#include "app/accountingreports/ExportDefinitionZEX.h"
#include "app/exchange/definitions/ImportDefinition.h"
#include "app/exchange/definitions/Warteschlange.h"
#include "app/exchange/definitions/tests/PostleitzahlImport.h"

#include "base/schema/MkExport.h"
#include "base/schema/MkImport.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

namespace {

class KommandozeilenDefinition : public UnbeaufsichtigterLauf {
protected:
    // The client's G/L accounts as "number|name", read here apart from any export.
    static QStringList konten()
    {
        QStringList r;
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
            r << sk.LKtonr().trimmed() + u'|' + sk.LBezeichnung().trimmed();
        r.sort();
        return r;
    }
    // An export file's lines as "number|name", without its head line.
    static QStringList exportZeilen(const QByteArray& inhalt)
    {
        QStringList z = QString::fromLatin1(inhalt).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!z.isEmpty() && z.first() == QStringLiteral("Konto;Name"))
            z.removeFirst();
        for (QString& s : z)
            s = s.split(u';').replaceInStrings(QRegularExpression(QStringLiteral("^\\s+|\\s+$")), QString()).join(u'|');
        z.sort();
        return z;
    }
    static QStringList postleitzahlen()
    {
        QStringList r;
        TBasePostleitzahl p;
        p.GetPB()->SetStatusFilter({4, 9});
        for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
            r << p.LNation_Code().trimmed() + u'|' + p.LPlz().trimmed() + u'|' + p.LOrt().trimmed();
        r.sort();
        return r;
    }

    // The definitions as a user leaves them in the client: export 31 of the G/L accounts into
    // "konten.txt", import 32 of "nation;postal code;place" lines.
    static void definitionenAnlegen()
    {
        TExportMgr aus;
        aus.colNames = true;
        auto* p = new TMkExport(&aus);
        p->instanceName = QStringLiteral("Konto");
        p->SetDictionary(dbMandant);
        p->SetInstClassName(QStringLiteral("TBaseSachkonto"));
        for (const auto& [name, pfad] : std::vector<std::pair<const char*, const char*>> {{"Konto", "Konto.Ktonr"}, {"Name", "Konto.Bezeichnung"}}) {
            TExportField* f = aus.fields.Add();
            f->name = QString::fromLatin1(name);
            f->expr = QString::fromLatin1(pfad);
        }
        std::unique_ptr<TImportMgr> ein = PostleitzahlImportManager();
        BeginTransaction();
        TExport e;
        e.fCode = 31;
        e.SBezeichnung(QStringLiteral("Konten zur Zentrale"));
        e.SDateiname(QStringLiteral("konten.txt"));
        e.SArt_Nr(eaText);
        e.GetPB()->Insert();
        FExportD::SpeichereExportMgr(aus, e);
        TImport i;
        i.fCode = 32;
        i.SBezeichnung(QStringLiteral("Postleitzahlen der Zentrale"));
        i.SDateiname(QStringLiteral("plz.txt"));
        i.SArt_Nr(iaText);
        i.GetPB()->Insert();
        FImportD::SpeichereImportMgr(*ein, i);
        EndTransaction();
    }

};

} // namespace

TEST_F(KommandozeilenDefinition, AnExportOrImportDefinitionRunsIntoAFileOrThroughAQueueAndEnds)
{
    QString wurzel, basis;
    QStringList erwartet, plzVorher;
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  definitionenAnlegen();
                  erwartet = konten();
                  plzVorher = postleitzahlen();
                  wurzel = TWarteschlange::Wurzel();
                  basis = systemInfo->Basisordner();
                  // The other side has put a list of postal codes into the queue "plz".
                  TWarteschlange(QStringLiteral(".\\plz")).Senden("A;9020;Klagenfurt\r\nA;9500;Villach\r\nD;90402;N\xfcrnberg\r\n",
                                                                  QStringLiteral("Postleitzahlen"));
              }),
              0);
    ASSERT_EQ(ui.services.Pending(), 0);
    ASSERT_GE(erwartet.size(), 2);
    ASSERT_FALSE(wurzel.isEmpty());

    // Into a file named relative to the installation's base folder.
    EXPECT_EQ(lauf({QStringLiteral("-EXPORT=31"), QStringLiteral("-FILE=aus\\konten.txt")}), 0) << fehler.toStdString();
    const QString datei = QDir(basis).filePath(QStringLiteral("aus/konten.txt"));
    ASSERT_TRUE(QFile::exists(datei)) << datei.toStdString();
    EXPECT_EQ(exportZeilen(qktest::readAll(datei)), erwartet);

    // Through the queue: one message with the whole export, named after the definition.
    EXPECT_EQ(lauf({QStringLiteral("-EXPORT=31"), QStringLiteral("-TXQ=.\\zentrale")}), 0) << fehler.toStdString();
    const QDir neu(QDir(wurzel).filePath(QStringLiteral("zentrale/new")));
    const QStringList nachrichten = neu.entryList(QDir::Files);
    ASSERT_EQ(nachrichten.size(), 1) << neu.path().toStdString();
    EXPECT_TRUE(nachrichten.first().contains(QStringLiteral("Konten_zur_Zentrale"))) << nachrichten.first().toStdString();
    EXPECT_EQ(exportZeilen(qktest::readAll(neu.filePath(nachrichten.first()))), erwartet);
    EXPECT_TRUE(QDir(QDir(wurzel).filePath(QStringLiteral("zentrale/tmp"))).isEmpty()) << "nothing half written";

    // From the queue: the message is imported and leaves the queue; a second run finds none.
    EXPECT_EQ(lauf({QStringLiteral("-IMPORT=32"), QStringLiteral("-RXQ=.\\plz")}), 0) << fehler.toStdString();
    EXPECT_TRUE(QDir(QDir(wurzel).filePath(QStringLiteral("plz/new"))).isEmpty());
    EXPECT_TRUE(QDir(QDir(wurzel).filePath(QStringLiteral("plz/cur"))).isEmpty());
    EXPECT_EQ(lauf({QStringLiteral("-IMPORT=32"), QStringLiteral("-RXQ=.\\plz")}), 0) << fehler.toStdString();

    // A number no definition has fails the run for its scheduler; so does a queue name that
    // would leave the spool folder.
    struct Fall {
        QStringList schalter;
        const char* meldung;
    };
    const Fall faelle[] = {
        {{QStringLiteral("-EXPORT=99"), QStringLiteral("-FILE=x.txt")}, "Die Exportkonfiguration 99 gibt es nicht."},
        {{QStringLiteral("-IMPORT=-98"), QStringLiteral("-FILE=x.txt")}, "Die Standard-Importkonfiguration 98 gibt es nicht."},
        {{QStringLiteral("-EXPORT=31"), QStringLiteral("-TXQ=../raus")}, "ist kein gültiger Name einer Warteschlange"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.schalter.join(u' ').toStdString());
        EXPECT_EQ(lauf(f.schalter), 2);
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.meldung))) << fehler.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(basis).filePath(QStringLiteral("x.txt"))));

    // The imported postal codes, read in the client as the next start opens it.
    QStringList plz;
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) { plz = postleitzahlen(); }), 0);
    // The client's list before, with the three lines of the message in their place.
    QStringList plzErwartet;
    const QStringList neue {QStringLiteral("A|9020|Klagenfurt"), QStringLiteral("A|9500|Villach"), QString::fromUtf8("D|90402|Nürnberg")};
    for (const QString& z : plzVorher)
        if (std::none_of(neue.begin(), neue.end(), [&](const QString& n) { return n.section(u'|', 0, 1) == z.section(u'|', 0, 1); }))
            plzErwartet << z;
    plzErwartet << neue;
    plzErwartet.sort();
    EXPECT_EQ(plz, plzErwartet);
}
