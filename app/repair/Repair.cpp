/*
 * Turns a command line into one repair job and carries it out. RepairParameterLesen sorts the
 * arguments into a TRepairParameter, which RepairAusfuehren then works through: roll back an
 * update state, else show a message, else restore archives. The folder variables live in TArchive
 * itself, not in an object here, so RepairVariablenSetzen has to run before an archive is
 * restored. Errors travel as exceptions to the caller, and the wait display closes on the way.
 */
#include "app/repair/Repair.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/Rtl.h"
#include "base/utils/UpdateUtils.h"
#include "platform/DesktopLauncher.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

// An empty folder stays empty, because callers read that as "no target given" and a lone "/" would
// name the root. "C:\a" becomes "C:/a/".
QString mitTrennzeichen(QString ordner)
{
    ordner.replace(u'\\', u'/');
    return ordner.isEmpty() || ordner.endsWith(u'/') ? ordner : ordner + u'/';
}

// The base folder above a "Prog" folder (with its separator).
QString elternOrdner(const QString& ordnerMitTrenner)
{
    // The last separator must go first, or lastIndexOf would find that one: "/opt/v/Prog/" gives
    // "/opt/v/", and "Prog/" gives an empty string. The argument must not be empty.
    const QString ohne = ordnerMitTrenner.chopped(1);
    const qsizetype schnitt = ohne.lastIndexOf(u'/');
    return schnitt < 0 ? QString() : ohne.left(schnitt + 1);
}

// Ties the wait display to a scope, so WaitStop also runs when the work inside throws. It needs a
// named variable; a temporary would end the display at once.
struct TWarten {
    explicit TWarten(const QString& titel)
    {
        WaitStart();
        WaitEnableAbort();
        WaitInit(-1, -1, titel);
    }
    ~TWarten() { WaitStop(); }
};

} // namespace

TRepairParameter RepairParameterLesen(const QStringList& argumente, const QString& eigenerPfad, bool updateStatusDa)
{
    TRepairParameter p;
    p.EigenerPfad = eigenerPfad;
    // The index of a name here is the case number in the switch below, so both must change
    // together.
    static const char* const schalter[] = {"ARCHIVE=", "TO=", "TITLE=", "MSG=", "WATCHFILE=", "WATCHPID="};
    int stelle = 0;
    for (const QString& a : argumente) {
        // Switches count as places too, so only the very first argument can become
        // ErsetzenProgramm.
        ++stelle;
        const QString name = a.mid(1);
        int treffer = -1;
        for (int i = 0; i < int(std::size(schalter)); ++i)
            if (name.startsWith(QLatin1String(schalter[i]), Qt::CaseInsensitive)) {
                treffer = i;
                break;
            }
        // A "/" starts a switch only for a switch name ("/H", "/?" too): otherwise it is a path.
        const bool schalterForm = a.startsWith(u'-')
                                  || (a.startsWith(u'/') && (treffer >= 0 || name.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0 || name == QLatin1String("?")));
        // Once ErsetzenProgramm is set, later arguments are no longer read as switches: in "prog
        // start -TO=x" the "-TO=x" goes unchanged into Argumente for the started program.
        if (p.ErsetzenProgramm.isEmpty() && schalterForm) {
            const QString wert = treffer < 0 ? QString() : name.mid(int(qstrlen(schalter[treffer])));
            switch (treffer) {
            case 0: p.Archive << wert; break;
            case 1: p.Zielordner = mitTrennzeichen(wert); break;
            case 2: p.Titel = wert; break;
            case 3: p.Meldung = wert; break;
            case 4: p.WatchFile = wert; break;
            case 5: {
                bool ok = false;
                const qint64 pid = wert.toLongLong(&ok);
                // Text that is no number leaves the value at 0, while 4294967296 is a number one
                // above the range and raises.
                if (ok && (pid < 0 || pid > qint64(UINT32_MAX)))
                    throw ERangeError(QStringLiteral("Der Wert %1 liegt außerhalb des gültigen Bereichs.").arg(wert));
                p.WatchPid = ok ? quint32(pid) : 0;
                break;
            }
            default: p.Hilfe = true;
            }
            continue;
        }
        if (stelle == 1)
            p.ErsetzenProgramm = a;
        else if (stelle == 2)
            p.StartProgramm = a;
        else
            p.Argumente << a;
    }
    const bool eigenerName = QFileInfo(eigenerPfad).fileName().compare(QLatin1String("Repair"), Qt::CaseInsensitive) == 0;
    // Under another name than "Repair", or without any job, the program repairs its own folder.
    p.SelbstReparatur = !eigenerName
                        || (p.ErsetzenProgramm.isEmpty() && p.Archive.isEmpty() && p.Meldung.isEmpty() && p.WatchFile.isEmpty());
    if (p.SelbstReparatur) {
        // The positional arguments were meant for this program itself, so they are put back in
        // their order and it is started again with them after the repair: "a b c" becomes
        // Argumente a, b, c with the own path as StartProgramm.
        if (!p.ErsetzenProgramm.isEmpty()) {
            QStringList weiter {p.ErsetzenProgramm};
            if (!p.StartProgramm.isEmpty())
                weiter << p.StartProgramm;
            p.Argumente = weiter + p.Argumente;
            p.StartProgramm = eigenerPfad;
        }
        p.ErsetzenProgramm = eigenerPfad;
        // In self repair the update state alone decides about the help; this replaces what an
        // unknown switch set before.
        p.Hilfe = !updateStatusDa;
    } else {
        const bool ersetzen = !p.ErsetzenProgramm.isEmpty();
        // Jobs that exclude each other lead to the help: a program to repair with a target or
        // archives, a target without archives, a title or message with archives.
        if ((ersetzen && !p.Zielordner.isEmpty()) || (ersetzen && !p.Archive.isEmpty()) || (!p.Zielordner.isEmpty() && p.Archive.isEmpty())
            || ((!p.Titel.isEmpty() || !p.Meldung.isEmpty()) && !p.Archive.isEmpty()))
            p.Hilfe = true;
    }
    return p;
}

QString RepairHilfeText(const QString& eigenerPfad, const QStringList& kommandozeile)
{
    QString zeile;
    for (const QString& a : kommandozeile)
        zeile += a + u' ';
    return QStringLiteral("Kommandozeilenparameter für VELTARA Repair\n\nSyntax: ") + eigenerPfad + QStringLiteral(" [Optionen]\nOptionen:\n")
           + QStringLiteral("-H, -?\t\t\t\t\tdiese Hilfe\n") + QStringLiteral("-ARCHIVE=\"Archiv-Datei\"\t\tzu extrahierende Archive\n")
           + QStringLiteral("-TO=\"Zielordner\"\t\t\talternativer Zielordner\n\nVerwendete Kommandozeile:\n") + zeile;
}

void RepairVariablenSetzen(const QString& progOrdner, const QString& zielordner)
{
    // Entries of an earlier call would otherwise remain beside the new ones.
    TArchive::ClearDirToVar();
    const QString p = mitTrennzeichen(progOrdner);
    const QString basis = elternOrdner(p);
    if (zielordner.isEmpty()) {
        TArchive::AddDirToVar(p, QStringLiteral("Prog"));
        TArchive::AddDirToVar(p.chopped(1), QStringLiteral("."));
        TArchive::AddDirToVar(basis + QStringLiteral("Import/"), QStringLiteral("Import"));
        TArchive::AddDirToVar(basis + QStringLiteral("Export/"), QStringLiteral("Export"));
        TArchive::AddDirToVar(basis, QStringLiteral("Basis"));
        return;
    }
    const QString t = mitTrennzeichen(zielordner);
    // Without its last separator the path yields the folder's own name: "/opt/v/Prog/" with target
    // "/tmp/z" maps "Prog" to "/tmp/z/Prog/".
    const QString n = QFileInfo(p.chopped(1)).fileName();
    TArchive::AddDirToVar(t + n + u'/', QStringLiteral("Prog"));
    TArchive::AddDirToVar(t + n, QStringLiteral("."));
    TArchive::AddDirToVar(t + QStringLiteral("Import/"), QStringLiteral("Import"));
    TArchive::AddDirToVar(t + QStringLiteral("Export/"), QStringLiteral("Export"));
    TArchive::AddDirToVar(t, QStringLiteral("Basis"));
}

bool RepairOrdnerReparieren(const QString& ordner)
{
    const QString f = mitTrennzeichen(ordner);
    if (!TUpdateState::Exists(f))
        return false;
    TUpdateState st(f);
    // The state is judged only after it has been read from the folder.
    st.Read();
    if (st.state() == usFine)
        return false;
    try {
        TWarten warten(QStringLiteral("Reparieren:"));
        st.Repair();
    } catch (const EOSError& e) {
        // A file another program still holds: a restart frees it.
        throw EOSError(e.Message() + QStringLiteral("\r\n\r\nEin Neustart des Systems kann helfen diese Datei freizugeben."));
    }
    return true;
}

void RepairArchivWiederherstellen(const QString& archiv, const QString& zielordner)
{
    TWarten warten(QStringLiteral("Reparieren:"));
    TArchive a(archiv, true, false);
    if (zielordner.isEmpty()) {
        a.RestoreFiles();
    } else {
        const QString ziel = QDir::cleanPath(zielordner);
        // The total size over all entries is the progress range, since the files are restored one
        // by one here.
        int64_t summe = 0;
        for (int i = 0; i < a.indexCount(); ++i)
            summe += a.fileSize(i);
        a.setProgBias(0);
        a.setProgSize(summe);
        for (int i = 0; i < a.indexCount(); ++i) {
            QString name = a.fileName(i);
            if (!TArchive::ExpandVar(name)) {
                // A name without variable goes below the target folder without its root.
                QString rest = QString(name).replace(u'\\', u'/');
                // Drive and leading separators are dropped, so "C:\data\x.txt" lands in
                // "data/x.txt" below the target.
                if (rest.size() > 1 && rest.at(1) == u':')
                    rest = rest.mid(2);
                while (rest.startsWith(u'/'))
                    rest = rest.mid(1);
                name = mitTrennzeichen(zielordner) + rest;
            }
            // A stored name with ".." never leaves the target folder.
            name = QDir::cleanPath(name);
            // The separator belongs to the comparison: without it "/tmp/z2/a" would pass for the
            // target "/tmp/z". Entries before the refused one are already restored.
            if (!name.startsWith(ziel + u'/'))
                throw EArchiveError(QStringLiteral("Der Pfad %1 führt aus dem Ordner %2 hinaus.").arg(a.fileName(i), ziel));
            a.RestoreFile(i, name);
        }
    }
    a.Close();
}

void RepairAusfuehren(const TRepairParameter& p)
{
    // The caller starts the repair in the installation's program folder.
    RepairVariablenSetzen(p.ErsetzenProgramm.isEmpty() ? QDir::currentPath() : QFileInfo(p.ErsetzenProgramm).absolutePath(), p.Zielordner);
    if (!p.ErsetzenProgramm.isEmpty()) {
        // The error is kept until the program has been started, so a failed repair still brings it
        // up; only then does the caller get the error.
        std::exception_ptr fehler;
        try {
            RepairOrdnerReparieren(QFileInfo(p.ErsetzenProgramm).absolutePath());
        } catch (...) {
            fehler = std::current_exception();
        }
        if (!p.StartProgramm.isEmpty())
            DesktopLauncher().StartDetached(p.StartProgramm, p.Argumente, QFileInfo(p.StartProgramm).absolutePath());
        if (fehler)
            std::rethrow_exception(fehler);
        return;
    }
    // A message ends the run here, before any archive is looked at.
    if (!p.Meldung.isEmpty()) {
        UiServices().MessageBox(p.Meldung, p.Titel, 0x10);
        return;
    }
    for (const QString& archiv : p.Archive)
        RepairArchivWiederherstellen(archiv, p.Zielordner);
}
