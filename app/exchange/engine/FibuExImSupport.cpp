/*
 * Loads and frees the configuration and the format list that the accounting's text imports run on,
 * saves that list with a backup, imports data files and checks a text file line by line. The
 * configuration lives in one global that loading replaces and freeing clears, so a run is
 * bracketed by the two. The format list belongs to its caller, but loading it also loads the
 * configuration, and one overload gives both back. Load failures throw, whereas a failed save is
 * mostly reported as a message.
 */
#include "app/exchange/engine/FibuExImSupport.h"

#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/engine/ImpExpFormat.h"
#include "app/exchange/engine/ImpExpReadWrite.h"

#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/ImpExpMsg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

// Owning pointer, null while nothing is loaded. glbImpExpConfigMain is set to the same object and
// must never outlive it.
TImpExporterConfig* glbImpExpKonfiguration = nullptr;

// Handed out by reference so that a caller can set the folder. While it is empty, ProgrammDatei
// looks in the folder of the running program instead.
QString& ImpExpLieferordner()
{
    static QString ordner;
    return ordner;
}

// The result ends in a slash, so callers append a file name directly.
QString ImpExpProgrammordner()
{
    QString dir = systemInfo ? systemInfo->Programmordner() : QString();
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

// The tables of the accounting's configured imports are written through the data model's
// classes, so a ledger account gets its account row as when it is typed in, and a customer or
// vendor its personal account.
void TabellenKlassenRegistrieren()
{
    // The initialiser of a function-local static runs once, so loading the configuration
    // repeatedly does not register the classes again.
    static const bool einmal = [] {
        for (const TRecordClassInfo* c :
             {static_cast<const TRecordClassInfo*>(TSprache::StaticClass()), TNation::StaticClass(), TWaehrung::StaticClass(),
              TMwstBereich::StaticClass(), TBelegart::StaticClass(), TMwstProzent::StaticClass(), TUVADetail::StaticClass(),
              THausfinanzamt::StaticClass(), TSachkonto::StaticClass(), TMwstSammelkonto::StaticClass(), TBereich::StaticClass(),
              TFirma::StaticClass(), TLieferart::StaticClass(), TLieferartNation::StaticClass(),
              TLieferartBestimmung::StaticClass(), TAdresse::StaticClass(), TKunde::StaticClass(), TLieferant::StaticClass(),
              TZahlungsbedingung::StaticClass(), TKostenstelle::StaticClass()})
            RegisterImpExpTabellenKlasse(c);
        return true;
    }();
    (void)einmal;
}

namespace {

// A data file of the program folder; without one there, the one shipped beside the program file
// when that exists.
QString ProgrammDatei(const QString& name)
{
    const QString file = ImpExpProgrammordner() + name;
    const QString& geliefert = ImpExpLieferordner();
    const QString beiProgramm = (geliefert.isEmpty() ? QCoreApplication::applicationDirPath() : geliefert) + u'/' + name;
    // When neither file exists the path in the program folder is returned, so the caller's error
    // message names that one.
    if (!QFileInfo::exists(file) && QFileInfo::exists(beiProgramm))
        return beiProgramm;
    return file;
}

} // namespace

void LadeImpExpKonfiguration()
{
    TabellenKlassenRegistrieren();
    SendIEMsg(TIEMsg(5, QStringLiteral("Konfiguration laden ...")));
    // The installation's own configuration, else the one shipped beside the program file.
    const QString file = ImpExpKonfigurationsDatei();
    // Checked before the old configuration is released: a missing file throws and leaves the
    // loaded one in place.
    if (!QFileInfo::exists(file))
        throw Exception(QStringLiteral("File %1 nicht gefunden!").arg(QDir::toNativeSeparators(file)));
    // From here on the old configuration is gone, so if reading the file fails, none is loaded.
    GibImpExpKonfigurationFrei();
    std::unique_ptr<TImpExporterConfig> c = LoadImpExpObject<TImpExporterConfig>(file);
    if (!c)
        throw Exception(QStringLiteral("File %1 enthält keine Konfiguration!").arg(QDir::toNativeSeparators(file)));
    glbImpExpKonfiguration = c.release();
    glbImpExpConfigMain = glbImpExpKonfiguration;
    glbImpExpKonfiguration->RegisterAll();
}

// Can be called repeatedly, as it does nothing once the global is null. Unregistering has to come
// before the delete because it works on the object itself.
void GibImpExpKonfigurationFrei()
{
    if (!glbImpExpKonfiguration)
        return;
    glbImpExpKonfiguration->UnregisterAll();
    // Cleared only if it still refers to this configuration; one set by someone else stays.
    if (glbImpExpConfigMain == glbImpExpKonfiguration)
        glbImpExpConfigMain = nullptr;
    delete glbImpExpKonfiguration;
    glbImpExpKonfiguration = nullptr;
}

// Takes the list over and unregisters and destroys it while the configuration still exists. A null
// list just frees the configuration.
void GibImpExpKonfigurationFrei(std::unique_ptr<TImpExporterFormatList> formate)
{
    if (formate)
        formate->UnregisterAll();
    formate.reset();
    GibImpExpKonfigurationFrei();
}

QString ImpExpFormatDatei() { return ProgrammDatei(QStringLiteral("ImpExpFm.cfg")); }

QString ImpExpKonfigurationsDatei() { return ProgrammDatei(QStringLiteral("ImpExp.cfg")); }

// On success the configuration stays loaded together with the returned list, and the caller ends
// both with the overload of GibImpExpKonfigurationFrei that takes the list. If the format file is
// missing or its reading throws, the configuration is freed here, since the caller gets no list to
// hand back.
std::unique_ptr<TImpExporterFormatList> LadeImpExpFormatierung()
{
    LadeImpExpKonfiguration();
    const QString file = ImpExpFormatDatei();
    if (!QFileInfo::exists(file)) {
        GibImpExpKonfigurationFrei();
        throw Exception(QStringLiteral("File %1nicht gefunden!").arg(QDir::toNativeSeparators(file)));
    }
    SendIEMsg(TIEMsg(5, QStringLiteral("Formatierung laden ...")));
    std::unique_ptr<TImpExporterFormatList> formate;
    try {
        formate = LoadImpExpObject<TImpExporterFormatList>(file);
    } catch (...) {
        GibImpExpKonfigurationFrei();
        throw;
    }
    // A file that holds no list gives an empty one, as the dialog reads it.
    if (!formate)
        formate = std::make_unique<TImpExporterFormatList>();
    formate->RegisterAll();
    return formate;
}

// QFile::rename does not overwrite an existing target, so an older backup has to go first. It also
// fails when the file itself is missing.
bool AlsBakBehalten(const QString& file, const QString& bak)
{
    if (QFile::exists(bak) && !QFile::remove(bak))
        return false;
    return QFile::rename(file, bak);
}

// With bakBehalten the caller must already have moved the previous list to bak. If writing throws,
// the half-written file is removed first, because the rename back needs the name free, and the
// exception is passed on. The writer is local to the try block and so is destroyed before the
// handler touches the file.
void SchreibeFormatListe(const QString& file, const QString& bak, bool bakBehalten, TImpExporterFormatList& formate)
{
    try {
        std::unique_ptr<TImpExporterWriteToFile> w = TImpExporterWriteToFile::CreateForOutput(file, true);
        w->WriteOne(QStringLiteral("ImpExporterFormatList"), {nullptr, &formate}, true);
    } catch (...) {
        QFile::remove(file);
        if (bakBehalten)
            QFile::rename(bak, file);
        throw;
    }
}

void SpeichereImpExpFormatierung(TImpExporterFormatList& formate)
{
    // The installation's own list, never the one shipped beside the program: a list read from
    // there becomes the installation's on its first save, the shipped file stays as it came.
    const QString file = ImpExpProgrammordner() + QStringLiteral("ImpExpFm.cfg");
    const QString bak = QFileInfo(file).path() + QStringLiteral("/ImpExpFm.bak");
    const QString gelesen = ImpExpFormatDatei();
    // On the first save the shipped list is copied in, which gives AlsBakBehalten a file to move;
    // without one it would fail and nothing would be saved.
    if (!QFileInfo::exists(file) && gelesen != file && QFileInfo::exists(gelesen)) {
        if (QFileInfo::exists(bak))
            QFile::remove(bak);
        if (!QFile::copy(gelesen, file)) {
            SendIEMsg(TIEMsg(7, QStringLiteral("File %1 schreibgeschützt !?").arg(QDir::toNativeSeparators(file))));
            return;
        }
    }
    // Without the previous list kept (missing or locked) nothing is written.
    if (!AlsBakBehalten(file, bak)) {
        SendIEMsg(TIEMsg(7, QStringLiteral("File %1 schreibgeschützt !?").arg(QDir::toNativeSeparators(file))));
        return;
    }
    try {
        SchreibeFormatListe(file, bak, true, formate);
    } catch (const Exception&) {
        // By now SchreibeFormatListe has tried to put the previous list back under its own name.
        SendIEMsg(TIEMsg(7, QStringLiteral("Formatierung konnte nicht gespeichert werden!")));
    }
}

int ImportiereDatenzeilenDatei(const QString& fileName)
{
    // No text format is registered on this reader, so every line is taken as a data line.
    std::unique_ptr<TImpExporterReadFromFile> r = TImpExporterReadFromFile::CreateForInput(fileName);
    r->StartReading();
    return r->ErrFileCount;
}

// The extension is given without its dot and compared regardless of case: "txt" becomes ".TXT" and
// matches "Daten.Txt". Files are imported in name order, also ignoring case.
int ImportiereOrdner(const QString& folder, const QString& extension)
{
    const QString endung = u'.' + extension.toUpper();
    const QDir dir(folder);
    QStringList files;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (name.toUpper().endsWith(endung))
            files << dir.filePath(name);
    return ImportiereDateien(files);
}

// One configuration serves the whole batch and is freed on either way out, so one the caller had
// loaded before is gone afterwards. An exception in one file ends the batch, and the remaining
// files are not read.
int ImportiereDateien(const QStringList& files)
{
    LadeImpExpKonfiguration();
    int abgelehnt = 0;
    try {
        for (const QString& file : files)
            abgelehnt += ImportiereDatenzeilenDatei(file);
    } catch (...) {
        GibImpExpKonfigurationFrei();
        throw;
    }
    GibImpExpKonfigurationFrei();
    return abgelehnt;
}

// Reports only lines that are too short; surplus fields or characters pass. With four fields and
// ";" as delimiter, "a;b;c" splits into three parts and is incomplete, while "a;b;c;" gives four
// and passes. With fixed widths of 10 and 5, a line of 14 characters is incomplete.
bool ZeileUnvollstaendig(const TBaseImpExpFormat& format, const QString& zeile)
{
    if (!format.FixeFeldlaenge)
        return size_t(zeile.split(format.FieldDelimiter).size()) < format.FormatFieldInfoList.size();
    qsizetype laenge = 0;
    for (const auto& c : format.FormatFieldInfoList)
        laenge += c->FeldLaenge;
    return zeile.size() < laenge;
}

// Returns the first objection found, or an empty string when there is none, which is also the
// result for a file that cannot be opened. Blank lines are skipped but counted, so the number
// reported is the line's real position in the file.
QString TextdateiFehler(const QString& datei, const std::function<const TBaseImpExpFormat*(const QString& zeile)>& formatDerZeile)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    bool text = false;
    for (int nr = 1; !f.atEnd(); ++nr) {
        QByteArray roh = f.readLine();
        // Has to be determined before the line ends are chopped off. Only a last line without a
        // line break can have been cut off, so only that one is checked for completeness.
        const bool ohneEnde = !roh.endsWith('\n') && f.atEnd();
        while (roh.endsWith('\n') || roh.endsWith('\r'))
            roh.chop(1);
        if (roh.trimmed().isEmpty())
            continue;
        text = true;
        // Tested on the raw bytes, before AnsiToStr converts them.
        if (KeinAnsiText(roh))
            return QStringLiteral("Zeile: %1 Die Zeile ist nicht in Windows-1252 (ANSI) geschrieben").arg(nr);
        if (!ohneEnde)
            continue;
        const QString zeile = AnsiToStr(roh);
        // Without a callback, or when it knows no format for the line, the completeness check is
        // left out.
        const TBaseImpExpFormat* format = formatDerZeile ? formatDerZeile(zeile) : nullptr;
        if (format && ZeileUnvollstaendig(*format, zeile))
            return QStringLiteral("Zeile: %1 Die Zeile ist unvollständig (abgeschnitten?)").arg(nr);
    }
    // A file of nothing but blank lines counts as empty too.
    return text ? QString() : QStringLiteral("Die Datei ist leer: es wurde nichts importiert");
}
