/*
 * Reads the letters from the ini file and runs one of them. LoadFromIni turns the numbered
 * sections into Liste; Start later works on a single entry and needs nothing else from the loader.
 * It finds the definition, works out the data file, backs it up, exports and only then launches
 * the document, so a missing definition or a cancelled export launches nothing.
 */
#include "app/exchange/serienbriefe/Serienbrief.h"

#include "app/accountingreports/FExportB.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/DesktopLauncher.h"
#include "platform/IniData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

namespace {

// Case and outer blanks do not matter, so " ja " is true; an empty or any other text is false.
bool Wahr(const QString& v)
{
    const QString t = v.trimmed().toUpper();
    return t == QLatin1String("1") || t == QLatin1String("TRUE") || t == QLatin1String("J") || t == QLatin1String("JA")
        || t == QLatin1String("Y") || t == QLatin1String("YES");
}

// The client's definition of the code, else the standard one; false when neither exists.
bool DefinitionLesen(TExport& d, int32_t code)
{
    d.GetPB()->SetStatusFilter({4, 9});
    for (const bool standard : {false, true}) {
        d.SetKeyCode(standard, code);
        d.GetPB()->Get(5);
        if (d.GetPB()->status() == 0)
            return true;
    }
    return false;
}

} // namespace

void TSerienbriefMgr::LoadFromIni(const TIniData& ini)
{
    Liste.clear();
    for (int i = 1; i <= 255; ++i) {
        const QString s = QString::number(i);
        // A gap does not end the list: sections 1 and 3 alone become entries 0 and 1.
        if (!ini.SectionExists(s))
            continue;
        TSerienbriefCfg c;
        bool ok = false;
        c.ExportCode = ini.Value(s, QStringLiteral("ExportCode")).toInt(&ok);
        if (!ok)
            c.ExportCode = 0;
        c.WordFile = ini.Value(s, QStringLiteral("WordFile"));
        if (c.ExportCode == 0 || c.WordFile.isEmpty())
            continue;
        c.Beschreibung = ini.Value(s, QStringLiteral("Beschreibung"));
        c.Parameter = ini.Value(s, QStringLiteral("Parameter"));
        c.ExportFile = ini.Value(s, QStringLiteral("ExportFile"));
        c.FilterAnzeigen = Wahr(ini.Value(s, QStringLiteral("FilterAnzeigen")));
        Liste.push_back(c);
    }
}

void TSerienbriefMgr::LoadFromIni()
{
    TIniData ini;
    QFile f(GetProgIniName(QStringLiteral("Serienbrief.ini")));
    // A file that cannot be opened leaves ini empty; the call below still runs and clears the list
    // of an earlier load.
    if (f.open(QIODevice::ReadOnly))
        ini.Parse(AnsiToStr(f.readAll()));
    LoadFromIni(ini);
}

void TSerienbriefCfg::Start() const
{
    TExport d;
    if (!DefinitionLesen(d, ExportCode))
        throw Exception(QStringLiteral("Die Exportdefinition %1 existiert nicht!").arg(ExportCode));
    const QString datei = FExportB::CalcFQFileName(d, ExportFile);
    if (datei.isEmpty())
        throw Exception(QStringLiteral("Die Exportdefinition %1 nennt keine Datei.").arg(ExportCode));
    // The previous merge data as ".bak"; the data file itself is replaced only by a finished run.
    const QFileInfo fi(datei);
    // Only the last suffix is replaced: "kunden.2.txt" is kept as "kunden.2.bak" in the same
    // folder.
    const QString bak = fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".bak");
    if (fi.exists()) {
        // QFile::copy does not overwrite, so an older ".bak" has to go first.
        QFile::remove(bak);
        QFile::copy(datei, bak);
    }
    const QString geschrieben = FilterAnzeigen ? FExportB::DatenExportMitFilter(d, datei) : FExportB::DatenExport(d, datei);
    if (geschrieben.isEmpty() || !QFileInfo::exists(datei))
        return; // cancelled in the filter dialog: nothing to open
    // With parameters, WordFile is the program and they are its arguments, split at blanks outside
    // quotes. Without them an executable file runs by itself, and anything else is handed to
    // xdg-open. Each way starts in the folder of the data file.
    bool gestartet = false;
    if (!Parameter.trimmed().isEmpty())
        gestartet = DesktopLauncher().StartDetached(WordFile, QProcess::splitCommand(Parameter), fi.absolutePath());
    else if (QFileInfo(WordFile).isExecutable() && !QFileInfo(WordFile).isDir())
        gestartet = DesktopLauncher().StartDetached(WordFile, {}, fi.absolutePath());
    else
        gestartet = DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {WordFile}, fi.absolutePath());
    if (!gestartet)
        throw Exception(QStringLiteral("%1 konnte nicht gestartet werden!").arg(WordFile));
}
