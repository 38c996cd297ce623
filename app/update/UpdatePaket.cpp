#include "app/update/UpdatePaket.h"

#include "app/update/UpdateSignatur.h"

#include "datamodel/services/VeltaraConst.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

#ifndef QK_PROGRAMM_VERSION
#define QK_PROGRAMM_VERSION "0"
#endif


namespace {

const QString kAelter = QStringLiteral("Die aktuelle Version ist %1.\r\nEs kann nicht auf eine ältere Version aktualisiert werden.");

// The control fields of a Debian package; read only after the signature was found good.
bool steuerdatenLesen(const QString& paket, QString& name, QString& version)
{
    QProcess p;
    p.setProgram(QStringLiteral("dpkg-deb"));
    p.setArguments({QStringLiteral("--field"), paket, QStringLiteral("Package"), QStringLiteral("Version")});
    p.start();
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    for (const QString& zeile : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (zeile.startsWith(QLatin1String("Package:")))
            name = zeile.mid(8).trimmed();
        else if (zeile.startsWith(QLatin1String("Version:")))
            version = zeile.mid(8).trimmed();
    }
    return !name.isEmpty() && !version.isEmpty();
}

QString versionLang(VersionUtils::TVersion v) { return FormatInfoLong(v); }

} // namespace

VersionUtils::TVersion UpdateVersionAusText(const QString& text)
{
    QString t = text.trimmed();
    // A Debian epoch ("1:") is no part of the program's version.
    if (const int doppel = t.indexOf(u':'); doppel >= 0)
        t = t.mid(doppel + 1);
    const int ende = t.indexOf(QRegularExpression(QStringLiteral("[-~+]")));
    if (ende >= 0)
        t = t.left(ende);
    const QStringList teile = t.split(u'.');
    uint16_t n[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < teile.size(); ++i) {
        bool ok = false;
        const uint wert = teile[i].toUInt(&ok);
        if (!ok || wert > 0xFFFF)
            return i == 0 ? VersionUtils::TVersion() : VersionUtils::TVersion(n[0], n[1], n[2], n[3]);
        n[i] = uint16_t(wert);
    }
    return VersionUtils::TVersion(n[0], n[1], n[2], n[3]);
}

VersionUtils::TVersion UpdateProgrammVersion() { return UpdateVersionAusText(QString::fromLatin1(QK_PROGRAMM_VERSION)); }

TUpdatePaketInfo UpdatePaketLesen(const QString& paket, const QString& schluesselBase64, QString* sha256Base64)
{
    TUpdatePaketInfo info;
    info.pfad = paket;
    const TUpdateSignaturErgebnis sig = UpdatePaketSignaturPruefen(paket, QString(), schluesselBase64, sha256Base64);
    if (!sig.gueltig) {
        info.grund = sig.grund;
        return info;
    }
    QString name, version;
    if (!steuerdatenLesen(paket, name, version)) {
        info.grund = QStringLiteral("Die Datei %1 ist kein lesbares Installationspaket.").arg(QDir::toNativeSeparators(paket));
        return info;
    }
    if (name != QLatin1String(kUpdatePaketName)) {
        info.grund = QStringLiteral("Das Paket %1 ist kein Paket von %2.").arg(name, VeltaraConst::ProductName());
        return info;
    }
    info.version = UpdateVersionAusText(version);
    if (info.version.Version == 0) {
        info.grund = QStringLiteral("Die Version %1 des Pakets ist unlesbar.").arg(version);
        return info;
    }
    info.gueltig = true;
    return info;
}

bool UpdatePaketNameGueltig(const QString& dateiname)
{
    if (dateiname.contains(u'/') || dateiname.contains(u'\\'))
        return false;
    const QRegularExpression muster(QStringLiteral("^%1-[^/\\\\.]{5}\\.zap$").arg(QRegularExpression::escape(VeltaraConst::ProductPrefix())),
                                    QRegularExpression::CaseInsensitiveOption);
    return muster.match(dateiname).hasMatch();
}

TUpdatePaketInfo UpdateNeuestesPaket(const QString& ordner, const QStringList& masken, const QString& schluesselBase64,
                                     const std::function<void(const QString&)>& pruefen)
{
    TUpdatePaketInfo bestes;
    const QDir dir(ordner);
    for (const QFileInfo& fi : dir.entryInfoList(masken, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (pruefen)
            pruefen(fi.absoluteFilePath());
        const TUpdatePaketInfo info = UpdatePaketLesen(fi.absoluteFilePath(), schluesselBase64);
        if (!info.gueltig) {
            if (!bestes.gueltig && bestes.grund.isEmpty())
                bestes.grund = info.grund;
            continue;
        }
        if (!bestes.gueltig || info.version > bestes.version)
            bestes = info;
    }
    return bestes;
}

TUpdateQuellPruefung UpdateQuellordnerPruefen(const QString& ordner, VersionUtils::TVersion aktuell, const QString& schluesselBase64)
{
    TUpdateQuellPruefung r;
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) {
        r.text = QStringLiteral("Dieser Ordner existiert nicht.");
        return r;
    }
    r.paket = UpdateNeuestesPaket(ordner, {QString::fromLatin1(kUpdatePaketName) + QStringLiteral("_*.deb")}, schluesselBase64);
    if (!r.paket.gueltig) {
        r.text = QStringLiteral("In diesem Ordner befinden sich keine VELTARA-Installationsdaten.");
        if (!r.paket.grund.isEmpty())
            r.text += QStringLiteral("\r\n\r\n") + r.paket.grund;
        return r;
    }
    r.text = QStringLiteral("In diesem Ordner befinden sich Installationsdaten für %1 %2 .")
                 .arg(VeltaraConst::ProductName(), versionLang(r.paket.version));
    if (aktuell.Version != 0 && r.paket.version < aktuell) {
        r.text += QStringLiteral("\r\n\r\n") + kAelter.arg(versionLang(aktuell));
        return r;
    }
    r.ok = true;
    return r;
}

TUpdateQuellPruefung UpdatePaketPruefen(const QString& pfad, VersionUtils::TVersion aktuell, const QString& schluesselBase64,
                                        const std::function<void(const QString&)>& pruefen)
{
    TUpdateQuellPruefung r;
    const bool ordner = pfad.endsWith(u'/') || QFileInfo(pfad).isDir();
    if (ordner) {
        if (!QFileInfo(pfad).isDir()) {
            r.text = QStringLiteral("Dieser Ordner existiert nicht.");
            return r;
        }
        // Only names of the package pattern: a longer name is no package of ours.
        r.paket = UpdateNeuestesPaket(pfad, {VeltaraConst::ProductPrefix() + QStringLiteral("-?????.zap")}, schluesselBase64, pruefen);
    } else {
        if (!QFileInfo::exists(pfad)) {
            r.text = QStringLiteral("Diese Datei existiert nicht.");
            return r;
        }
        if (pruefen)
            pruefen(pfad);
        if (UpdatePaketNameGueltig(QFileInfo(pfad).fileName()))
            r.paket = UpdatePaketLesen(QFileInfo(pfad).absoluteFilePath(), schluesselBase64);
    }
    if (!r.paket.gueltig) {
        r.text = ordner ? QStringLiteral("In diesem Ordner befinden sich keine VELTARA-Aktualisierungspakete.")
                        : QStringLiteral("Diese Datei ist kein VELTARA-Aktualisierungspaket.");
        if (!r.paket.grund.isEmpty())
            r.text += QStringLiteral("\r\n\r\n") + r.paket.grund;
        return r;
    }
    r.text = (ordner ? QStringLiteral("Dieser Ordner enthält ") : QStringLiteral("Diese Datei ist "))
             + QStringLiteral("ein VELTARA-Aktualisierungspaket für ") + VeltaraConst::ProductName() + u' '
             + versionLang(r.paket.version) + u'.';
    if (aktuell.Version != 0 && r.paket.version < aktuell) {
        r.text += QStringLiteral("\r\n\r\n") + kAelter.arg(versionLang(aktuell));
        return r;
    }
    r.ok = true;
    return r;
}
