// "Intern > intern > Erzeuge DB-Info" and "Erzeuge Form-Info" in service mode: the tables of the
// open databases and the components of the master-data forms go into files of the log folder,
// checked against the database folders on disk and the forms themselves.

#include "app/admin/InfoDumps.h"
#include "app/program/tests/ProgrammStart.h"

#include "base/controls/MkCtrls.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccSchema.h"
#include "datamodel/services/SharedExcLogger.h"

#include <QtCore/QDirIterator>
#include <QtCore/QScopeGuard>

namespace {

class InfoDumps : public ErsterTag {
protected:
    static QStringList zeilenVon(const QString& datei)
    {
        QFile f(datei);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList z = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        if (!z.isEmpty() && z.last().isEmpty())
            z.removeLast();
        return z;
    }
    // A start in service mode, whose hidden entries are usable, with the work inside it.
    void imServiceModus(const std::function<void(TfmMainFibu&)>& arbeit)
    {
        ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
        wiederAnmeldenErwarten();
        ASSERT_EQ(serviceModusEinschalten(false), 0);
        const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
        wiederAnmeldenErwarten();
        ASSERT_EQ(starten(arbeit), 0);
    }
    // Runs the hidden entry of the service mode and answers the message it gave.
    void eintrag(TfmMainFibu& main, const char* name, const QString& meldung)
    {
        QAction* a = main.Aktion(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << "the service mode's entry";
        ui.services.ExpectMessage(meldung, mrOk);
        a->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
};

TEST_F(InfoDumps, TheDatabaseDumpListsEveryTableOfEveryOpenDatabaseWithItsFileOnDisk)
{
    imServiceModus([&](TfmMainFibu& main) {
        const QString datei = ::InfoDumps::DBInfoDatei();
        EXPECT_EQ(QFileInfo(datei).absolutePath(), QFileInfo(GetLogfilename()).absolutePath()) << "in the log folder";
        eintrag(main, "miErzeugeDBInfo", QStringLiteral("Datenbank-Informationen wurden in die Datei"));
        const QStringList zeilen = zeilenVon(datei);
        ASSERT_FALSE(zeilen.isEmpty());
        // Per database folder: a line per table file of the folder's catalogue, the first
        // one named after the database; every file named is a file of the folder.
        const TDictList* liste = Dictionaries();
        int zeile = 0;
        int geprueft = 0;
        for (int d = 0; d < liste->GetDictCount(); ++d) {
            const TDictionary* dict = liste->GetDictionary(d);
            QSet<QString> dateien;
            for (QDirIterator it(dict->fLocation, QDir::Files); it.hasNext();)
                dateien.insert(QFileInfo(it.next()).completeBaseName().toUpper());
            for (int t = 0; t < dict->GetTableCount(); ++t, ++zeile) {
                ASSERT_LT(zeile, zeilen.size());
                const QStringList felder = zeilen[zeile].split(u'\t');
                ASSERT_EQ(felder.size(), 10) << zeilen[zeile].toStdString();
                EXPECT_EQ(felder[0], t == 0 ? dict->fName : QString()) << zeilen[zeile].toStdString();
                const QString tabelle = felder[1].section(u';', 0, 0);
                const QString datei = felder[1].section(u';', 1).mid(1).chopped(1);
                EXPECT_EQ(tabelle, dict->GetTableI(t)->fName);
                const QStringList feldnamen = felder[6].split(u';');
                EXPECT_EQ(felder[7].split(u';').size(), feldnamen.size()) << "a type per field";
                EXPECT_EQ(felder[9].split(u';').size(), feldnamen.size()) << "a null setting per field";
                if (dateien.contains(datei.toUpper()))
                    ++geprueft;
            }
        }
        EXPECT_EQ(zeile, zeilen.size()) << "no line more than tables";
        EXPECT_GT(geprueft, 50) << "the tables' files lie in their folders";
        // The client's accounts: their fields in the stored order.
        const auto konto = std::find_if(zeilen.begin(), zeilen.end(),
                                        [](const QString& z) { return z.section(u'\t', 1, 1).startsWith(QLatin1String("Konto;(")); });
        ASSERT_NE(konto, zeilen.end());
        EXPECT_TRUE(konto->section(u'\t', 6, 6).split(u';').contains(QStringLiteral("Ktonr"))) << konto->toStdString();
    });
}

TEST_F(InfoDumps, TheFormDumpListsTheComponentsOfTheMasterDataFormsWithTheirDataSources)
{
    imServiceModus([&](TfmMainFibu& main) {
        EXPECT_TRUE(::InfoDumps::FormKlasseNachNummer(9).IsNull()) << "a gap of the catalogue";
        EXPECT_TRUE(::InfoDumps::FormKlasseNachNummer(147).IsNull());
        ASSERT_FALSE(::InfoDumps::FormKlasseNachNummer(1).IsNull());
        EXPECT_STREQ(::InfoDumps::FormKlasseNachNummer(1).Meta()->className(), "TfmAbteilungB");
        eintrag(main, "miErzeugeFormInfo", QStringLiteral("Masken-Informationen wurden in die Datei"));
        const QStringList zeilen = zeilenVon(::InfoDumps::FormInfoDatei());
        ASSERT_FALSE(zeilen.isEmpty());
        // Each form's first line carries its name and class, the others two empty fields.
        int formen = 0;
        for (const QString& z : zeilen) {
            const QStringList f = z.split(u';');
            ASSERT_GE(f.size(), 4) << z.toStdString();
            if (!f[0].isEmpty()) {
                ++formen;
                EXPECT_TRUE(f[1].startsWith(QLatin1String("Tfm"))) << z.toStdString();
            } else {
                EXPECT_TRUE(f[1].isEmpty()) << z.toStdString();
            }
            EXPECT_NE(f[3], QStringLiteral("QLabel")) << "labels are left out";
        }
        EXPECT_GT(formen, 100);
        // The same form made apart: its data source's line names its database, record class
        // and table.
        std::unique_ptr<TFormBase> form(TFormBase::Construct(::InfoDumps::FormKlasseNachNummer(1).NewInstance(nullptr)));
        const auto* ds = form->findChild<TMkDataSource*>();
        ASSERT_NE(ds, nullptr);
        ASSERT_NE(ds->RecClass(), nullptr);
        const QString erwartet = ds->objectName() + QStringLiteral(";TMkDataSource;") + ds->Dictionary()->fName + u';'
                                 + ds->RecClass()->ClassName() + u';' + ds->RecClass()->GetTable()->fName + u';';
        EXPECT_TRUE(std::any_of(zeilen.begin(), zeilen.end(), [&](const QString& z) { return z.contains(erwartet); }))
            << erwartet.toStdString();
        const QStringList eigene = ::InfoDumps::FormZeilen(*form);
        ASSERT_FALSE(eigene.isEmpty());
        EXPECT_TRUE(eigene.first().startsWith(form->objectName() + QStringLiteral(";TfmAbteilungB;")));
        EXPECT_TRUE(zeilen.contains(eigene.first()));
    });
}

// Without a folder to write into nothing is written and the error says so.
TEST(InfoDumpsDatei, AFileThatCannotBeWrittenIsReported)
{
    qktest::TempFolder tmp;
    const QString ordner = tmp.file(QStringLiteral("gibtsnicht/tiefer/dbinfo.txt"));
    try {
        ::InfoDumps::Schreiben(ordner, {QStringLiteral("a")});
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("kann nicht geschrieben werden"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(ordner));
}

} // namespace
