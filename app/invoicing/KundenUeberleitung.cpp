#include "app/invoicing/KundenUeberleitung.h"

#include "app/accountingreports/FExportB.h"
#include "app/shell/FMainShared.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/MkExport.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QTcpSocket>

#include <limits>
#include <vector>

namespace KundenUeberleitung {

namespace {

constexpr int kZeitlimitMs = 10000;

void le32(QByteArray& b, int32_t v)
{
    char n[4];
    qToLittleEndian<qint32>(v, n);
    b.append(n, 4);
}

// The customer's key 1 as the only range of the definition's first data pipeline, read on key 1.
FExportB::TUpdateFilterEvent nurKunde(TBaseKunde& kunde)
{
    return [&kunde](TExportMgr& mgr) {
        for (int i = 0; i < mgr.GetPipelineCount(); ++i) {
            auto* p = dynamic_cast<TMkExport*>(mgr.GetPipeline(i));
            if (!p)
                continue;
            p->indexNo = 1;
            p->GetValueFilter();
            auto* bereich = dynamic_cast<TUniversalFilter*>(p->filter());
            if (bereich)
                bereich->SetKeyFilter(new TKeyFilter(kunde.GetPB()->keyBuffer(), kunde.GetPB()->keyBuffer()));
            return;
        }
    };
}

void exportierenUndSenden(const QString& ordner, const QString& abschnitt, int32_t code, const QString& name,
                          TBaseKunde& kunde)
{
    const QString datei = QDir(ordner).filePath(name);
    FExportB::DatenExport(false, code, datei, nurKunde(kunde));
    DateiUebertragen(datei, abschnitt);
}

} // namespace

bool Aktiv()
{
    return EigenverwaltungActiv == QStringLiteral("Qxr") && FibuInfo && FibuInfo->Mandant() && FibuInfo->Mandant()->fCode <= 1;
}

QByteArray Nachricht(int32_t code, const QByteArray& inhalt)
{
    const QByteArray codeText = QByteArray::number(code);
    QByteArray rumpf;
    le32(rumpf, int32_t(codeText.size()));
    rumpf += codeText;
    le32(rumpf, int32_t(inhalt.size()));
    rumpf += inhalt;
    char n[4];
    qToBigEndian<qint32>(qint32(rumpf.size()), n);
    return QByteArray(n, 4) + rumpf;
}

void DateiUebertragen(const QString& datei, const QString& abschnitt)
{
    std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    const int32_t code = ini->ReadInteger(abschnitt, QStringLiteral("VoziCode"), 902);
    const QString host = ini->ReadString(abschnitt, QStringLiteral("Host"), QHostInfo::localHostName()).trimmed();
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden. %2").arg(datei, f.errorString()));
    // The export wrote the file in the ANSI code page already: its bytes go as they are.
    const QByteArray nachricht = Nachricht(code, f.readAll());
    f.close();
    QTcpSocket s;
    s.connectToHost(host, Port);
    if (!s.waitForConnected(kZeitlimitMs))
        throw EInOutError(QStringLiteral("Keine Verbindung zu %1:%2: %3").arg(host).arg(Port).arg(s.errorString()));
    // A message cut short would be taken for a customer the other side never got: every byte
    // must be handed to the connection, else the transfer fails.
    const auto gescheitert = [&] {
        return EInOutError(QStringLiteral("Übertragung an %1:%2 fehlgeschlagen: %3").arg(host).arg(Port).arg(s.errorString()));
    };
    if (s.write(nachricht) != nachricht.size())
        throw gescheitert();
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(kZeitlimitMs))
            throw gescheitert();
    s.disconnectFromHost();
    if (s.state() != QAbstractSocket::UnconnectedState)
        s.waitForDisconnected(kZeitlimitMs);
}

void SendToVozi(const QString& ktonr)
{
    if (!Aktiv())
        return;
    try {
        std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
        const int32_t code1 = ini->ReadInteger(QStringLiteral("File1"), QStringLiteral("Code"), 902);
        const int32_t code2 = ini->ReadInteger(QStringLiteral("File2"), QStringLiteral("Code"), 1003);
        ini.reset();
        if (!ktonr.isEmpty()) {
            TBaseKunde kunde;
            kunde.GetPB()->SetStatusFilter({4, 9});
            kunde.SetKeyKtonr(ktonr);
            kunde.GetPB()->Curr();
            if (kunde.GetPB()->status() != 0)
                return;
            // the folder and its files go also when a step failed
            QTemporaryDir ort(QDir(QDir::tempPath()).filePath(QStringLiteral("EVX-XXXXXX")));
            if (!ort.isValid())
                throw EInOutError(QStringLiteral("Der temporäre Ordner kann nicht angelegt werden. %1").arg(ort.errorString()));
            exportierenUndSenden(ort.path(), QStringLiteral("File1"), code1, QStringLiteral("EVKunden.txt"), kunde);
            exportierenUndSenden(ort.path(), QStringLiteral("File2"), code2, QStringLiteral("EVAnspr.txt"), kunde);
        }
        const QString marker = QDir(ProgExportOrdner).filePath(QStringLiteral("EVKundenOTRS.txt"));
        if (!QFile::exists(marker)) {
            QDir().mkpath(ProgExportOrdner);
            QFile m(marker);
            (void)m.open(QIODevice::WriteOnly); // the synchronisation also runs without it
        }
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("SendToVozi ") + e.Message());
    }
}

namespace {

// The slots (department code, number) the address has contact persons in.
QSet<QPair<int32_t, int32_t>> belegteSlots(int32_t adresseID)
{
    QSet<QPair<int32_t, int32_t>> belegt;
    TBaseAnsprechpartner a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyAbteilung(adresseID, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min());
    a.GetPB()->Get(9);
    while (a.GetPB()->status() == 0 && a.fAdresse_ID == adresseID) {
        belegt.insert({a.fAbteilung_Code, a.fCode});
        a.GetPB()->Next();
    }
    return belegt;
}

// Outside the maker's own client the entries would do nothing; the user learns why.
bool aktivSonstMelden(const QString& eintrag)
{
    if (Aktiv())
        return true;
    UiServices().MessageDlg(QStringLiteral("\"%1\" ist nur im eigenen Mandanten der Eigenverwaltung (Modus \"Qxr\", Mandant 1) möglich.")
                                .arg(eintrag),
                            mtInformation, mbOKOnly, 0);
    return false;
}

} // namespace

QString SendAlleKundenToVOZI()
{
    constexpr int32_t kSlots = 20;
    std::vector<int32_t> abteilungen;
    {
        TBaseAbteilung ab;
        ab.GetPB()->SetStatusFilter({4, 9});
        ab.SetKeyCode(std::numeric_limits<int32_t>::min());
        ab.GetPB()->Get(9);
        while (ab.GetPB()->status() == 0) {
            abteilungen.push_back(ab.fCode);
            ab.GetPB()->Next();
        }
    }
    QByteArray text = "Ktonr\tAbteilung_Code\tAnsp_Code\r\n";
    TWaitScope warten;
    TBaseKunde kunde;
    kunde.GetPB()->SetStatusFilter({4, 9});
    WaitIndicator().Init(0, kunde.GetPB()->GetRecCount(), QStringLiteral("Kunden Export..."));
    kunde.SetKeyKtonr(QString());
    kunde.GetPB()->Get(9);
    int64_t gelesen = 0;
    while (kunde.GetPB()->status() == 0) {
        const QString ktonr = kunde.LKtonr().trimmed();
        WaitIndicator().Info(++gelesen, ktonr);
        if (!kunde.fGeloescht) {
            const QSet<QPair<int32_t, int32_t>> belegt = belegteSlots(kunde.fAdresse_ID);
            const QByteArray konto = StrToAnsi(ktonr);
            for (const int32_t abteilung : abteilungen)
                for (int32_t nr = 1; nr <= kSlots; ++nr)
                    if (!belegt.contains({abteilung, nr}))
                        text += konto + '\t' + QByteArray::number(abteilung) + '\t' + QByteArray::number(nr) + "\r\n";
        }
        kunde.GetPB()->Next();
    }
    // the old list stays whole until the new one is complete
    QDir().mkpath(ProgExportOrdner);
    const QString datei = QDir(ProgExportOrdner).filePath(QStringLiteral("AnspDelete.txt"));
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden. %2").arg(datei, f.errorString()));
    return datei;
}

void AlleKundenUeberleiten()
{
    if (!aktivSonstMelden(QStringLiteral("ALLE aktiven Kunden in die VOZI überleiten")))
        return;
    if (UiServices().MessageBox(
            QStringLiteral("Alle Kunden und Ansprechpartner werden in die VOZI übergeleitet. VOZI vorher Sichern!\r\nWirklich durchführen?"),
            QCoreApplication::applicationName(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        != IDYES)
        return;
    SendAlleKundenToVOZI();
}

void MitOTRSSynchronisieren()
{
    if (aktivSonstMelden(QStringLiteral("mit OTRS Synchronisieren")))
        SendToVozi(QString());
}

} // namespace KundenUeberleitung
