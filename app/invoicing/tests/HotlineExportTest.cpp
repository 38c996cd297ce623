// A stored customer of the maker's own client goes to the merchandise-management program: both
// export definitions run for exactly this customer and each file arrives at a loopback listener
// as one framed message; the marker for the ticket-system synchronisation is written only once
// both transfers went through, and a refused connection names its error and writes no marker.

#include "app/accountingreports/ExportDefinitionZEX.h"
#include "app/invoicing/FakturaInstallieren.h"
#include "app/invoicing/KundenUeberleitung.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/services/EMailReplace.h"
#include "app/shell/FMainShared.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/posting/tests/EAFixture.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/VeltaraUtilsProg.h"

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

struct Nachricht {
    QByteArray code;
    QByteArray inhalt;
};

// Reads one message as the other side does: the big-endian length of the rest, then the code
// and the file, each after its little-endian length; the whole rest must be used exactly.
bool zerlegen(const QByteArray& roh, Nachricht& n, QString& fehler)
{
    if (roh.size() < 4)
        return fehler = QStringLiteral("short"), false;
    const qint32 rest = qFromBigEndian<qint32>(roh.constData());
    if (rest != roh.size() - 4)
        return fehler = QStringLiteral("length %1, got %2").arg(rest).arg(roh.size() - 4), false;
    int pos = 4;
    const auto teil = [&](QByteArray& ziel) {
        if (pos + 4 > roh.size())
            return false;
        const qint32 len = qFromLittleEndian<qint32>(roh.constData() + pos);
        pos += 4;
        if (len < 0 || pos + len > roh.size())
            return false;
        ziel = roh.mid(pos, len);
        pos += len;
        return true;
    };
    if (!teil(n.code) || !teil(n.inhalt) || pos != roh.size())
        return fehler = QStringLiteral("bad frame"), false;
    return true;
}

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
        TExportMgr mgr;
        auto* p = new TMkExport(&mgr);
        p->instanceName = QStringLiteral("Kunde");
        p->SetDictName(QStringLiteral("Mandant"));
        p->SetInstClassName(QStringLiteral("TBaseKunde"));
        p->indexNo = 1;
        for (const auto& [name, ausdruck] : std::vector<std::pair<QString, QString>> {
                 {QStringLiteral("Art"), QStringLiteral("=\"%1\"").arg(QString::fromLatin1(tag))},
                 {QStringLiteral("Nr"), QStringLiteral("Kunde.Ktonr")}}) {
            TExportField* f = mgr.fields.Add();
            f->name = name;
            f->expr = ausdruck;
        }
        gebucht([&] {
            TExport e;
            e.fCode = code;
            e.SBezeichnung(QStringLiteral("Kunden %1").arg(code));
            e.SArt_Nr(eaText);
            e.GetPB()->Insert();
            ASSERT_EQ(e.GetPB()->status(), 0);
            FExportD::SpeichereExportMgr(mgr, e);
        });
    }
    QString marker() const { return QDir(ProgExportOrdner).filePath(QStringLiteral("EVKundenOTRS.txt")); }
    // Every connection the listener took, read to its end.
    static std::vector<QByteArray> empfangen(QTcpServer& peer)
    {
        std::vector<QByteArray> alle;
        while (peer.hasPendingConnections() || peer.waitForNewConnection(alle.empty() ? 2000 : 200)) {
            QTcpSocket* s = peer.nextPendingConnection();
            if (!s)
                break;
            // up to the length the message announces, or to the end of the connection
            const auto ganz = [](const QByteArray& r) { return r.size() >= 4 && r.size() - 4 >= qFromBigEndian<qint32>(r.constData()); };
            QByteArray roh = s->readAll();
            while (!ganz(roh) && s->waitForReadyRead(2000))
                roh += s->readAll();
            roh += s->readAll();
            alle.push_back(roh);
            delete s;
        }
        return alle;
    }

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

TEST(HotlineNachricht, TheFrameCarriesTheLengthsInTheirByteOrders)
{
    const QByteArray m = KundenUeberleitung::Nachricht(902, QByteArray("a;b\r\n"));
    // 4 + 3 (code) + 4 + 5 (file) = 16 bytes after the first length
    EXPECT_EQ(m.toHex(), QByteArray("00000010" "03000000" "393032" "05000000" "613b620d0a"));
}

} // namespace
