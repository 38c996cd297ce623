// A stored customer of the maker's own client goes to the merchandise-management program: both
// export definitions run for exactly this customer and each file arrives at a loopback listener
// as one framed message; the marker for the ticket-system synchronisation is written only once
// both transfers went through, and a refused connection names its error and writes no marker.

#include "app/accountingreports/ExportDefinitionZEX.h"
#include "app/invoicing/FakturaInstallieren.h"
#include "app/invoicing/KundenUeberleitung.h"
#include "app/invoicing/tests/HotlineNachricht.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/services/EMailReplace.h"
#include "app/shell/FMainShared.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/posting/tests/EAFixture.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/schema/MkExport.h"
#include "base/utils/IniFiles.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

namespace {

using hotlinetest::Nachricht;
using hotlinetest::zerlegen;

class HotlineExport : public EAFixture {
protected:
    void SetUp() override
    {
        EAFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ordner.isValid());
        altInst = ProgOrdnerINST;
        altExport = ProgExportOrdner;
        altModus = EigenverwaltungActiv;
        ProgOrdnerINST = ordner.path() + QStringLiteral("/");
        ProgExportOrdner = ordner.path() + QStringLiteral("/Export/");
        EigenverwaltungActiv = QStringLiteral("Qxr");
        {
            std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
            for (const char* s : {"File1", "File2"})
                ini->WriteString(QString::fromLatin1(s), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
            ini->WriteString(QStringLiteral("File2"), QStringLiteral("VoziCode"), QStringLiteral("1777"));
            ini->UpdateFile();
        }
        ASSERT_EQ(FibuInfo, nullptr);
        DFibuKl::CreateFibuInfo(ordner.path() + QStringLiteral("/Fibu"));
        mandant.Init();
        mandant.fCode = 1;
        mandant.SMatchcode(QStringLiteral("EIGEN"));
        FibuInfo->SMandant(&mandant);
        // the composition root's installation of the invoicing
        Faktura::Installieren();
        kundeMitAdresse("20002");
        definition(902, "Kunde");
        definition(1003, "Ansp");
    }
    void TearDown() override
    {
        if (FibuInfo)
            FibuInfo->SMandant(nullptr);
        DFibuKl::FreeFibuInfo();
        TfmAnsprechpartnerD::KundeExportieren = nullptr;
        TEMailReplace::KundeExportieren = nullptr;
        EigenverwaltungActiv = altModus;
        ProgExportOrdner = altExport;
        ProgOrdnerINST = altInst;
        EAFixture::TearDown();
    }

    // A text definition over the client's customers: a fixed tag and the account number.
    void definition(int32_t code, const char* tag)
    {
        gebucht([&] { ASSERT_TRUE(hotlinetest::kundenDefinitionSpeichern(code, tag)); });
    }
    QString marker() const { return QDir(ProgExportOrdner).filePath(QStringLiteral("EVKundenOTRS.txt")); }
    static std::vector<QByteArray> empfangen(QTcpServer& peer) { return hotlinetest::empfangen(peer); }

    QTemporaryDir ordner;
    QString altInst, altExport, altModus;
    DFibuKl::TMandant mandant;
};

TEST_F(HotlineExport, AStoredCustomerArrivesAtTheListenerAndTheMarkerIsWrittenAfterwards)
{
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, KundenUeberleitung::Port)) << peer.errorString().toStdString();
    ASSERT_TRUE(TfmAnsprechpartnerD::KundeExportieren) << "installed by the invoicing";
    const QStringList vorher = QDir(QDir::tempPath()).entryList({QStringLiteral("EVX-*")}, QDir::Dirs);
    TfmAnsprechpartnerD::KundeExportieren(QStringLiteral("20001"));
    const std::vector<QByteArray> roh = empfangen(peer);
    ASSERT_EQ(roh.size(), 2u) << "one connection per file";
    const struct {
        const char* code;
        const char* tag;
    } erwartet[] = {{"902", "Kunde"}, {"1777", "Ansp"}};
    for (size_t i = 0; i < roh.size(); ++i) {
        SCOPED_TRACE(erwartet[i].tag);
        Nachricht n;
        QString fehler;
        ASSERT_TRUE(zerlegen(roh[i], n, fehler)) << fehler.toStdString();
        EXPECT_EQ(n.code, QByteArray(erwartet[i].code));
        const QList<QByteArray> zeilen = n.inhalt.trimmed().split('\n');
        ASSERT_EQ(zeilen.size(), 1) << "exactly this customer: " << n.inhalt.toStdString();
        EXPECT_TRUE(zeilen[0].contains(erwartet[i].tag)) << zeilen[0].toStdString();
        EXPECT_TRUE(zeilen[0].contains("20001")) << zeilen[0].toStdString();
        EXPECT_FALSE(zeilen[0].contains("20002"));
    }
    EXPECT_TRUE(QFile::exists(marker()));
    // the temporary location is gone with its files
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({QStringLiteral("EVX-*")}, QDir::Dirs), vorher);
}

TEST_F(HotlineExport, ARefusedConnectionNamesTheErrorAndWritesNoMarker)
{
    // nothing listens on the port
    QTcpServer belegt;
    ASSERT_TRUE(belegt.listen(QHostAddress::LocalHost, KundenUeberleitung::Port)) << belegt.errorString().toStdString();
    belegt.close();
    try {
        TfmAnsprechpartnerD::KundeExportieren(QStringLiteral("20001"));
        ADD_FAILURE() << "the failed transfer was taken as done";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("SendToVozi Keine Verbindung zu 127.0.0.1:11551"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(marker()));
}

// Without the contact persons' definition no file is written for them: the customers' file has
// gone, the missing one is named to the caller and the marker stays unwritten.
TEST_F(HotlineExport, AMissingDefinitionFailsOnItsFileAndWritesNoMarker)
{
    gebucht([] {
        TExport e;
        e.GetPB()->SetStatusFilter({4, 9});
        e.SetKeyCode(false, 1003);
        e.GetPB()->Get(5);
        ASSERT_EQ(e.GetPB()->status(), 0);
        e.GetPB()->Remove();
    });
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, KundenUeberleitung::Port)) << peer.errorString().toStdString();
    try {
        TfmAnsprechpartnerD::KundeExportieren(QStringLiteral("20001"));
        ADD_FAILURE() << "a transfer without its file was taken as done";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("SendToVozi "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("EVAnspr.txt"))) << e.Message().toStdString();
    }
    EXPECT_EQ(empfangen(peer).size(), 1u) << "the customers' file only";
    EXPECT_FALSE(QFile::exists(marker()));
}

TEST_F(HotlineExport, OnlyTheMakersOwnClientSendsAndOnlyAKnownCustomerOrNoneWritesTheMarker)
{
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, KundenUeberleitung::Port)) << peer.errorString().toStdString();
    // another mode, another client: nothing at all
    for (const auto& [modus, code] : {std::pair {QStringLiteral("EV"), 1}, std::pair {QStringLiteral("Qxr"), 2}}) {
        EigenverwaltungActiv = modus;
        mandant.fCode = code;
        FibuInfo->SMandant(&mandant);
        TfmAnsprechpartnerD::KundeExportieren(QStringLiteral("20001"));
        TfmAnsprechpartnerD::KundeExportieren(QString());
        EXPECT_FALSE(peer.waitForNewConnection(200)) << modus.toStdString() << code;
        EXPECT_FALSE(QFile::exists(marker())) << modus.toStdString() << code;
    }
    EigenverwaltungActiv = QStringLiteral("Qxr");
    mandant.fCode = 1;
    FibuInfo->SMandant(&mandant);
    // an account number of no customer: neither a transfer nor the marker
    TfmAnsprechpartnerD::KundeExportieren(QStringLiteral("29999"));
    EXPECT_FALSE(peer.waitForNewConnection(200));
    EXPECT_FALSE(QFile::exists(marker()));
    // an address that is no customer: the marker only
    TfmAnsprechpartnerD::KundeExportieren(QString());
    EXPECT_FALSE(peer.waitForNewConnection(200));
    EXPECT_TRUE(QFile::exists(marker()));
}

// "ALLE aktiven Kunden in die VOZI überleiten" lists every contact-person slot a customer's
// address lacks (each department, numbers 1 to 20), so that the other side can delete them; a
// deleted customer is left out, the answer "Nein" writes nothing, outside the maker's own client
// the entry says why, and "mit OTRS Synchronisieren" writes only the marker.
TEST_F(HotlineExport, AllCustomersListTheirMissingContactSlotsForTheOtherSide)
{
    gebucht([&] {
        for (const int32_t code : {5, 1})
            qktest::MandantTestDb::Insert<TBaseAbteilung>([&](TBaseAbteilung& a) {
                a.fCode = code;
                a.SBezeichnung(QStringLiteral("Abteilung %1").arg(code));
            });
    });
    kundeMitAdresse("20003");
    kundeMitAdresse("20004");
    const auto kunde = [](const char* nr, TBaseKunde& k) {
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKtonr(QString::fromLatin1(nr));
        k.GetPB()->Curr();
        EXPECT_EQ(k.GetPB()->status(), 0) << nr;
    };
    // 20001 has contact persons 1 and 3 in department 1 and 20 in department 5; 20004 is deleted
    TBaseKunde k1;
    kunde("20001", k1);
    const int32_t adresse1 = k1.fAdresse_ID;
    gebucht([&] {
        for (const auto& [abteilung, nr] : {std::pair {1, 1}, std::pair {1, 3}, std::pair {5, 20}})
            qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& a) {
                a.fAdresse_ID = adresse1;
                a.fAbteilung_Code = abteilung;
                a.fCode = nr;
                a.SNachname(QStringLiteral("Person %1/%2").arg(abteilung).arg(nr));
            });
        TBaseKunde k;
        kunde("20004", k);
        k.fGeloescht = true;
        k.GetPB()->Update();
        ASSERT_EQ(k.GetPB()->status(), 0);
    });
    // the lines built apart from the code: account, department, number of every empty slot
    QStringList soll {QStringLiteral("Ktonr\tAbteilung_Code\tAnsp_Code")};
    for (const char* nr : {"20001", "20002", "20003"})
        for (const int abteilung : {1, 5})
            for (int i = 1; i <= 20; ++i) {
                const bool belegt = QByteArray(nr) == "20001" && ((abteilung == 1 && (i == 1 || i == 3)) || (abteilung == 5 && i == 20));
                if (!belegt)
                    soll << QStringLiteral("%1\t%2\t%3").arg(QString::fromLatin1(nr)).arg(abteilung).arg(i);
            }
    ASSERT_EQ(soll.size(), 1 + 37 + 40 + 40);

    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miALLEaktivenKundenindieWAWIberleiten"));
    ASSERT_TRUE(befehl) << "installed by the invoicing";
    const QString datei = QDir(ProgExportOrdner).filePath(QStringLiteral("AnspDelete.txt"));
    TScriptedUiScope ui;
    ui.services.ExpectMessage(QStringLiteral("VOZI vorher Sichern!\r\nWirklich durchführen?"), IDNO);
    befehl(nullptr);
    EXPECT_FALSE(QFile::exists(datei)) << "\"Nein\" writes nothing";

    // an older list is replaced whole
    QDir().mkpath(ProgExportOrdner);
    {
        QFile alt(datei);
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("alt\r\nalt\r\nalt\r\n");
    }
    ui.services.ExpectMessage(QStringLiteral("Alle Kunden und Ansprechpartner werden in die VOZI übergeleitet."), IDYES);
    befehl(nullptr);
    EXPECT_EQ(ui.services.Pending(), 0);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    EXPECT_TRUE(inhalt.endsWith("\r\n"));
    EXPECT_EQ(QString::fromLatin1(inhalt).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), soll);
    f.close();

    // "mit OTRS Synchronisieren" sends no customer, it only leaves the marker
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, KundenUeberleitung::Port)) << peer.errorString().toStdString();
    const auto sync = FMainFibuModulBefehle().value(QStringLiteral("miEVmitOTRSSynchronisieren"));
    ASSERT_TRUE(sync);
    sync(nullptr);
    EXPECT_FALSE(peer.waitForNewConnection(200));
    EXPECT_TRUE(QFile::exists(marker()));

    // another client of the maker: both entries say why and touch nothing
    QFile::remove(datei);
    QFile::remove(marker());
    mandant.fCode = 2;
    FibuInfo->SMandant(&mandant);
    for (const auto& b : {befehl, sync}) {
        ui.services.ExpectMessage(QStringLiteral("ist nur im eigenen Mandanten der Eigenverwaltung"), mrOk);
        b(nullptr);
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(QFile::exists(datei));
    EXPECT_FALSE(QFile::exists(marker()));
}

TEST(HotlineNachricht, TheFrameCarriesTheLengthsInTheirByteOrders)
{
    const QByteArray m = KundenUeberleitung::Nachricht(902, QByteArray("a;b\r\n"));
    // 4 + 3 (code) + 4 + 5 (file) = 16 bytes after the first length
    EXPECT_EQ(m.toHex(), QByteArray("00000010" "03000000" "393032" "05000000" "613b620d0a"));
}

} // namespace
