// The export of addresses and contact persons as vCard files: the tags that mark the client's own
// cards, and full and marked runs over a folder that also holds other cards.

#include "app/masterdata/KontaktExport.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/UiServices.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

namespace {

// Checks the vCard export in two parts: building and reading tags on a bare export object, then
// real runs against a temporary folder. The fixture stores addresses and persons, plants two
// foreign cards, and hands their IDs to the tests. After each run the tests read the folder's
// files themselves and compare the tags found there, so the export is judged by what is on disk.
// The last test goes through the dialog instead, scripted before it is shown.
TEST(KontaktTag, OnlyTheClientsOwnTagsAreRead)
{
    TKontaktExport ex(12);
    EXPECT_EQ(ex.Tag(TKontaktTag::Person, 55), QStringLiteral("ZFIBU1012P55"));
    EXPECT_EQ(ex.Tag(TKontaktTag::Adresse, 7), QStringLiteral("ZFIBU1012A7"));
    struct Fall {
        const char* tag;
        bool eigenerOrdner;
        int art; // -1 none, 0 person, 1 address
        int id;
    };
    const Fall faelle[] = {
        {"ZFIBU1012P55", false, 0, 55},
        {"ZFIBU1012A7", false, 1, 7},
        {"ZFIBU1013P55", false, -1, 0},  // another client
        {"ZFIBU10120P5", false, -1, 0},  // client 120: its number is read whole
        {"ZFIBU 44", true, 0, 44},       // older tag in the client's own folder
        {"ZFIBU 44", false, -1, 0},      // the same in a shared folder could be any client's
        {"ZFIBU A9", true, 1, 9},
        {"ZFIBU1012", false, -1, 0},
        {"ZFIBU1012X1", false, -1, 0},
        {"", false, -1, 0},
        {"Kunde 4711", false, -1, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.tag);
        // The second argument admits tags without a client number: "ZFIBU 44" reads as person 44
        // only when it is true.
        const auto t = ex.TagLesen(QString::fromLatin1(f.tag), f.eigenerOrdner);
        // A mismatch ends the whole test here, as the lines below rely on the presence of a value
        // agreeing with the table.
        ASSERT_EQ(t.has_value(), f.art >= 0);
        if (t) {
            EXPECT_EQ(int(t->Art), f.art);
            EXPECT_EQ(t->ID, f.id);
        }
    }
    // Client 12 is written as 1 and 012, client 1234 as 1 and 1234. The tag ZFIBU11234P1 therefore
    // begins with the prefix ZFIBU1123 of client 123, who must still not take it for his own.
    TKontaktExport gross(1234);
    EXPECT_EQ(gross.Tag(TKontaktTag::Person, 1), QStringLiteral("ZFIBU11234P1"));
    EXPECT_TRUE(gross.TagLesen(QStringLiteral("ZFIBU11234P1"), false));
    EXPECT_FALSE(TKontaktExport(123).TagLesen(QStringLiteral("ZFIBU11234P1"), false));
}

// Client 12 with two live addresses, one deleted address and three persons. Its folder holds two
// cards that no run may touch.
class KontaktExportTest : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        // Moves the export's default folder into the test's temporary directory. This has to come
        // before EigenerOrdner() is asked, since the client's folder lies beneath it.
        TKontaktExport::StandardOrdner() = tmp.file(QStringLiteral("Kontakte"));
        QDir().mkpath(TKontaktExport::StandardOrdner());
        ordner = ex.EigenerOrdner();
        a1 = adresse("MEIER", false);
        a2 = adresse("HUBER", false);
        // The deleted address and the nameless person p2 are there to be skipped; no expected list
        // contains them.
        weg = adresse("ALT", true);
        p1 = person(a1, "Meier", "Anna", QDate(1980, 5, 1));
        p2 = person(a1, "", "", QDate());
        p3 = person(a2, "Huber", "Karl", QDate());
        // One card has a tag of quite another form, the other a well-formed tag of client 13.
        karte(QStringLiteral("fremd.vcf"), QStringLiteral("Kunde 4711"));
        karte(QStringLiteral("anderer.vcf"), QStringLiteral("ZFIBU1013A1"));
    }
    static int32_t adresse(const char* mc, bool geloescht)
    {
        TBaseAdresse a;
        a.Init();
        // Runs on across the tests of the process, so no two addresses share a number. The tests
        // compare IDs and don't depend on its value.
        static int nummer = 0;
        a.SNummer(QString::number(++nummer));
        a.SGLN(QString());
        a.SMatchcode(QString::fromLatin1(mc));
        a.SFirmenname_1(QStringLiteral("Firma ") + QString::fromLatin1(mc));
        a.STelefon_1(QStringLiteral("01 234"));
        a.fGeloescht = geloescht;
        a.GetPB()->Insert();
        return a.fID;
    }
    static int32_t person(int32_t adr, const char* nach, const char* vor, QDate geburt)
    {
        TBaseAnsprechpartner p;
        p.Init();
        static int32_t code = 0;
        p.fAdresse_ID = adr;
        p.fCode = ++code;
        p.SNachname(QString::fromLatin1(nach));
        p.SVorname(QString::fromLatin1(vor));
        // An invalid date leaves the field as Init() set it, which is how p3 comes to have no
        // birth date.
        if (geburt.isValid())
            p.SGeburtsdatum(TDateTime::FromDate(geburt));
        p.GetPB()->Insert();
        return p.fID;
    }
    void karte(const QString& name, const QString& tag)
    {
        // The folder must already exist, because opening a file for writing doesn't create it. A
        // failed ASSERT leaves only this helper, not the calling test.
        QFile f(QDir(ordner).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nX-CUSTOMERID:%1\r\nFN:x\r\nEND:VCARD\r\n").arg(tag).toUtf8());
    }
    // The tags of the cards in the folder, sorted.
    QStringList tags() const
    {
        QStringList out;
        for (const QString& n : QDir(ordner).entryList({QStringLiteral("*.vcf")}, QDir::Files)) {
            QFile f(QDir(ordner).filePath(n));
            f.open(QIODevice::ReadOnly);
            // Lines are cut at CRLF, the line end karte() writes too. The 13 characters dropped
            // are the length of "X-CUSTOMERID:", leaving the bare tag.
            for (const QString& z : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")))
                if (z.startsWith(QStringLiteral("X-CUSTOMERID:")))
                    out << z.mid(13);
        }
        // Files are listed by name, which need not be the order of their tags. Duplicates stay in
        // the list, so a card written twice would show up.
        out.sort();
        return out;
    }
    QString inhalt(const QString& tag) const
    {
        // Relies on the export naming each file after its tag. A file that can't be opened gives
        // an empty string.
        QFile f(QDir(ordner).filePath(tag + QStringLiteral(".vcf")));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    TKontaktExport ex {12};
    QString ordner;
    int32_t a1 = 0, a2 = 0, weg = 0, p1 = 0, p2 = 0, p3 = 0;
};

TEST_F(KontaktExportTest, FullExportWritesOneCardPerAddressAndNamedPersonAndLeavesOthersAlone)
{
    const QStringList fremde {QStringLiteral("Kunde 4711"), QStringLiteral("ZFIBU1013A1")};
    // Four cards of the client's own and two foreign ones: neither the deleted address nor p2 is
    // among them.
    const QStringList erwartet = QStringList {ex.Tag(TKontaktTag::Adresse, a1), ex.Tag(TKontaktTag::Adresse, a2),
                                              ex.Tag(TKontaktTag::Person, p1), ex.Tag(TKontaktTag::Person, p3)} + fremde;
    auto sortiert = [](QStringList l) { l.sort(); return l; };
    // The flag decides whether persons are exported along with the addresses.
    ex.Exportieren(ordner, true);
    EXPECT_EQ(tags(), sortiert(erwartet));
    ex.Exportieren(ordner, true);
    EXPECT_EQ(tags(), sortiert(erwartet)) << "a second run leaves one card each";
    const QString anna = inhalt(ex.Tag(TKontaktTag::Person, p1));
    EXPECT_TRUE(anna.contains(QStringLiteral("N:Meier;Anna;;;")));
    EXPECT_TRUE(anna.contains(QStringLiteral("BDAY:1980-05-01")));
    EXPECT_TRUE(anna.contains(QStringLiteral("TEL;TYPE=WORK,VOICE:01 234"))) << "the address's telephone stands in";
    EXPECT_FALSE(inhalt(ex.Tag(TKontaktTag::Person, p3)).contains(QStringLiteral("BDAY"))) << "no birth date, no date";
    // Addresses only: the person cards go and are not written again.
    ex.Exportieren(ordner, false);
    EXPECT_EQ(tags(), sortiert(QStringList {ex.Tag(TKontaktTag::Adresse, a1), ex.Tag(TKontaktTag::Adresse, a2)} + fremde));
    // Deletes by tag, not by folder: both foreign cards outlive it.
    ex.Loeschen(ordner);
    EXPECT_EQ(tags(), sortiert(fremde));
}

TEST_F(KontaktExportTest, MarkedPersonsAreExportedAndRemovedAlone)
{
    // Of the two marked persons only p1 has a name, so one card joins the two foreign ones and the
    // count is 3. Address cards are not written by this call.
    ex.PersonenExportieren(ordner, {p1, p2});
    EXPECT_TRUE(tags().contains(ex.Tag(TKontaktTag::Person, p1)));
    EXPECT_FALSE(tags().contains(ex.Tag(TKontaktTag::Person, p2))) << "a person without a name gets no card";
    EXPECT_EQ(tags().size(), 3);
    ex.PersonenLoeschen(ordner, {p1});
    EXPECT_EQ(tags().size(), 2);
}

// The dialog with keys: addresses without their persons, into the client's own folder, found in
// another letter case.
TEST_F(KontaktExportTest, DialogExportsIntoTheClientsOwnFolder)
{
    const QString kleiner = QDir(TKontaktExport::StandardOrdner()).filePath(QStringLiteral("veltara 12"));
    ASSERT_TRUE(QDir().rename(ordner, kleiner));
    // The helpers read through this member, so it has to follow the renamed folder.
    ordner = kleiner;
    TScriptedUiScope ui;
    // Only queued here; the handler runs once ShowModal() below has opened the dialog, and its
    // last key press ends the dialog.
    ui.services.ExpectModal(QStringLiteral("fmOutlookSynchronisationD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmOutlookSynchronisationD*>(f);
        EXPECT_TRUE(d->rbEigenerOrdner->isChecked());
        // Focus can be given only within the active window, and the key events below depend on the
        // focused control.
        QApplication::setActiveWindow(d);
        d->rbKontakte->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d->rbKontakte, Qt::Key_Space);
        EXPECT_TRUE(d->rbKontakte->isChecked());
        d->nbOk->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d->nbOk, Qt::Key_Space);
    });
    std::unique_ptr<TfmOutlookSynchronisationD> d(TFormBase::CreateForm<TfmOutlookSynchronisationD>());
    // Must be set before the dialog is shown, as the export belongs to this client's folder.
    d->MandantNr = 12;
    EXPECT_EQ(d->ShowModal(), mrOk);
    EXPECT_TRUE(tags().contains(ex.Tag(TKontaktTag::Adresse, a1)));
    EXPECT_FALSE(tags().contains(ex.Tag(TKontaktTag::Person, p1)));
    // The folder found under its other spelling is used again; a search by exact case would have
    // made a second one beside it.
    EXPECT_EQ(QDir(TKontaktExport::StandardOrdner()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1) << "no second folder";
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

} // namespace
