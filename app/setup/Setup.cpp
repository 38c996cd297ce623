/*
 * Decides between three outcomes and carries one out: stop because the main program runs, start
 * the installed program so it updates itself, or give a package to the system's installer.
 * SetupAusfuehren drives this in a fixed order: the running program first, then the medium's
 * package, then the user's consent, and only then a start or an installation. The caller fills
 * TSetupUmgebung beforehand, with SetupBasisOrdner and SetupInstallierteVersion supplying two of
 * its values. Nothing is kept between calls. Regular ends come back as TSetupErgebnis, while a No
 * or a failure leaves as an exception.
 */
#include "app/setup/Setup.h"

#include "app/shell/SingleInstance.h"
#include "app/update/UpdateLauf.h"
#include "app/update/UpdatePaket.h"
#include "app/update/UpdateSignatur.h"

#include "base/forms/UiServices.h"
#include "base/utils/Rtl.h"
#include "base/values/Validators.h"
#include "datamodel/services/VeltaraConst.h"
#include "platform/DesktopLauncher.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

namespace {

bool frage(const QString& text) { return UiServices().MessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes; }

void hinweis(const QString& text) { UiServices().MessageDlg(text, mtInformation, mbOKOnly, 0); }

} // namespace

QString SetupBasisOrdner(const QString& programmDatei)
{
    QString ordner = QFileInfo(programmDatei).absolutePath();
    // The replacement leaves a surplus slash that cleanPath then removes:
    // "/media/cd/DudIvar/Veltara/RADare" turns into "/media/cd/" and then "/media/cd". The
    // comparison is case-sensitive.
    ordner.replace(QStringLiteral("/DudIvar/Veltara/RADare"), QStringLiteral("/"));
    ordner = QDir::cleanPath(ordner);
    // A root folder keeps its slash through cleanPath, so appending without the test would give
    // "//".
    return ordner.endsWith(u'/') ? ordner : ordner + u'/';
}

TSetupAntwort SetupProgrammFragen(const QString& hauptProgramm, const QString& benutzer)
{
    TSingleInstanceMgr mgr;
    // The running instance is found by this identifier, so program file and user must be the same
    // values it registered with.
    mgr.SetAppIdentifier(TSingleInstanceMgr::Identifier(hauptProgramm, benutzer));
    if (!mgr.MainInstanceRuns())
        return TSetupAntwort::KeinProgramm;
    QString antwort;
    if (!mgr.SendToMain(QString::fromLatin1(kAktualisierungsAnfrage), 5000, &antwort))
        return TSetupAntwort::KeineMitarbeit;
    bool ok = false;
    // toLongLong gives 0 for text that is no number, such as "ERROR"; ok tells that apart from a
    // real value.
    const qlonglong wert = antwort.trimmed().toLongLong(&ok);
    if (ok && wert == kAktualisierungsAnfrageWert)
        return TSetupAntwort::AssistentGestartet;
    if (ok && wert == kAktualisierungsAnfrageModal)
        return TSetupAntwort::ModalOffen;
    // Every other reply, "0" included, counts as a program that runs but does not cooperate.
    return TSetupAntwort::KeineMitarbeit;
}

QString SetupAntwortText(TSetupAntwort antwort)
{
    const QString produkt = VeltaraConst::ProductName();
    switch (antwort) {
    case TSetupAntwort::ModalOffen:
        return QStringLiteral("%1 kann sich selbst aktualisieren.\r\nBitte führen Sie die Aktualisierung aus der %1 durch.").arg(produkt);
    case TSetupAntwort::KeineMitarbeit:
        return QStringLiteral("%1 läuft momentan.\r\nBitte beenden Sie diese, um die Aktualisierung durchzuführen.").arg(produkt);
    // Covers KeinProgramm and AssistentGestartet, where the user needs no message; SetupAusfuehren
    // tests for the empty text.
    default:
        return QString();
    }
}

VersionUtils::TVersion SetupInstallierteVersion()
{
    QProcess p;
    // No shell is involved, so ${Status} and the escaped \n reach dpkg-query as written, and it
    // expands them itself. Status and version arrive on a line each.
    p.start(QStringLiteral("dpkg-query"), {QStringLiteral("--show"), QStringLiteral("--showformat=${Status}\\n${Version}\\n"),
                                           QString::fromLatin1(kUpdatePaketName)});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return VersionUtils::TVersion();
    // An installed package gives "install ok installed" in the first line. The blank in front of
    // "installed" matters, because the status "not-installed" would otherwise match too.
    const QStringList zeilen = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    // A package removed but not purged has no program any more.
    if (zeilen.size() < 2 || !zeilen[0].endsWith(QLatin1String(" installed")))
        return VersionUtils::TVersion();
    return UpdateVersionAusText(zeilen[1]);
}

TSetupErgebnis SetupAusfuehren(const TSetupUmgebung& u)
{
    // A running program updates itself or must end first: the set-up goes either way.
    const TSetupAntwort antwort = SetupProgrammFragen(u.hauptProgramm, u.benutzer);
    // This comes before the medium is looked at, so a running program ends the set-up even when
    // the medium holds no usable package.
    if (antwort != TSetupAntwort::KeinProgramm) {
        if (!SetupAntwortText(antwort).isEmpty())
            hinweis(SetupAntwortText(antwort));
        return TSetupErgebnis::Beendet;
    }

    const QString produkt = VeltaraConst::ProductName();
    const QString schluessel = UpdateSignaturSchluessel(u.iniDatei);
    // The installed version goes into the check as well, so a package older than the installation
    // is refused here, before any question is put.
    const TUpdateQuellPruefung quelle = UpdateQuellordnerPruefen(u.basisOrdner, u.installiert, schluessel);
    if (!quelle.ok)
        throw EValidationViolation(quelle.text);

    // Both thresholds are inclusive: an installation exactly at ProductVersionNew is handed over
    // with the bare switch, and one exactly at ProductVersionNew2 already gets the folder.
    if (u.installiert.Version != 0 && u.installiert >= VeltaraConst::ProductVersionNew()) {
        if (!frage(QStringLiteral("%1 %2\r\n in '%3' kann sich selbst aktualisieren.\r\nSoll %1 gestartet werden?")
                       .arg(produkt, FormatInfoLong(u.installiert), QDir::toNativeSeparators(QFileInfo(u.hauptProgramm).absolutePath()))))
            throw EAbort(QString());
        // An argument list: the folder reaches the program whole, whatever characters it holds.
        const QString argument = u.installiert >= VeltaraConst::ProductVersionNew2()
                                     ? QStringLiteral("-UPDATE=") + QDir::cleanPath(u.basisOrdner)
                                     : QStringLiteral("-UPDATE");
        if (!DesktopLauncher().StartDetached(u.hauptProgramm, {argument}, QFileInfo(u.hauptProgramm).absolutePath()))
            throw EOSError(QStringLiteral("%1 kann nicht gestartet werden.").arg(QDir::toNativeSeparators(u.hauptProgramm)));
        return TSetupErgebnis::AnProgrammUebergeben;
    }

    const bool neu = u.installiert.Version == 0;
    const QString text = neu ? QStringLiteral("%1 %2 wird installiert.\r\nSoll die Installation durchgeführt werden?")
                                   .arg(produkt, FormatInfoLong(quelle.paket.version))
                             : QStringLiteral("%1 %2 wird auf die Version %3 aktualisiert.\r\nSoll die Aktualisierung durchgeführt werden?")
                                   .arg(produkt, FormatInfoLong(u.installiert), FormatInfoLong(quelle.paket.version));
    if (!frage(text))
        throw EAbort(QString());
    // What the installer gets is a private copy whose signature was checked once more.
    const QString paket = UpdatePaketKopieren(u.werkzeugOrdner, quelle.paket.pfad, quelle.paket.version, schluessel);
    // Removes the whole folder around the copy, on success as well as when the error below is
    // thrown. The copy must therefore lie in a folder of its own.
    const auto kopieWeg = qScopeGuard([&] { QDir(QFileInfo(paket).absolutePath()).removeRecursively(); });
    QString ausgabe;
    const int rc = UpdateInstallationsbefehl(u.iniDatei, paket, ausgabe);
    if (rc != 0) {
        // A negative rc means the command did not start; a positive one is its exit code, so 3
        // appears as "(Rückgabewert 3)".
        QString fehler = rc < 0 ? QStringLiteral("Das Installationsprogramm konnte nicht gestartet werden.")
                                : QStringLiteral("Die Installation des Pakets ist gescheitert (Rückgabewert %1).").arg(rc);
        // Just the last 2000 characters of the output are shown, which keeps the message box
        // bounded.
        if (!ausgabe.trimmed().isEmpty())
            fehler += QStringLiteral("\r\n\r\n") + ausgabe.trimmed().right(2000);
        throw Exception(fehler);
    }
    hinweis(neu ? QStringLiteral("%1 %2 wurde installiert.").arg(produkt, FormatInfoLong(quelle.paket.version))
                : QStringLiteral("%1 wurde auf die Version %2 aktualisiert.").arg(produkt, FormatInfoLong(quelle.paket.version)));
    return TSetupErgebnis::Installiert;
}
