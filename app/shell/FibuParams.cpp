#include "app/shell/FibuParams.h"

#include "app/shell/ComServer.h"

TFibuParams& FibuParams()
{
    static TFibuParams params;
    return params;
}

void TFibuParams::ParameterLesen(const QStringList& args)
{
    *this = TFibuParams();
    int positional = 0;
    for (const QString& raw : args) {
        QString a = raw;
        const bool isSwitch = a.startsWith(u'-') || a.startsWith(u'/');
        // The automation side's own switches are no switches of the program.
        if (IstComSchalter(a)) {
            ComStartMode = ComStartModus({a});
            continue;
        }
        if (!isSwitch) {
            if (positional == 0)
                Anmeldename = a;
            else if (positional == 1) {
                bool ok = false;
                Mandant = a.toInt(&ok);
                if (!ok) {
                    Hilfe = true;
                    Fehler = raw;
                }
            } else {
                Hilfe = true;
                Fehler = raw;
            }
            ++positional;
            continue;
        }
        while (a.startsWith(u'-') || a.startsWith(u'/'))
            a.remove(0, 1);
        const int eq = a.indexOf(u'=');
        const QString name = (eq < 0 ? a : a.left(eq)).toUpper();
        QString value = eq < 0 ? QString() : a.mid(eq + 1);
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        bool ok = true;
        if (name == QLatin1String("GUIACTION"))
            GuiAction = value;
        else if (name == QLatin1String("LOG"))
            Log = value;
        else if (name == QLatin1String("DBSICHERN"))
            DBSichern = value;
        else if (name == QLatin1String("SPERRCODE"))
            Sperrcode = value;
        else if (name == QLatin1String("ACTION"))
            Action = value;
        else if (name == QLatin1String("CHECK"))
            Check = value.split(u',', Qt::SkipEmptyParts);
        else if (name == QLatin1String("ELEVATION"))
            Elevation = value.toInt(&ok);
        else if (name == QLatin1String("USEEXISTING"))
            UseExisting = true;
        else if (name == QLatin1String("TSRV"))
            Tsrv = true;
        else if (name == QLatin1String("VIRTUALUI"))
            VirtualUI = true;
        else if (name == QLatin1String("WORKFLOWENTERMAINTENANCEMODE"))
            WorkflowEnterMaintenanceMode = true;
        else if (name == QLatin1String("WORKFLOWLEAVEMAINTENANCEMODE"))
            WorkflowLeaveMaintenanceMode = true;
        else if (name == QLatin1String("WKSSETUP"))
            WksSetup = true;
        else if (name == QLatin1String("DBINSPECT"))
            DBInspect = true;
        else if (name == QLatin1String("PREPAREINSTALL"))
            PrepareInstall = true;
        else if (name == QLatin1String("TEST"))
            Test = true;
        else if (name == QLatin1String("UPDATE"))
            Update = true;
        else if (name == QLatin1String("UPDCONTINUE"))
            UpdContinue = true;
        else if (name == QLatin1String("ENTSPERREN"))
            Entsperren = true;
        else if (name == QLatin1String("ALLEBEENDEN"))
            AlleBeenden = true;
        else
            ok = false;
        if (!ok) {
            Hilfe = true;
            Fehler = raw;
        }
    }
}

bool TFibuParams::Unbeaufsichtigt() const
{
    return !DBSichern.isEmpty() || !Action.isEmpty() || Elevation != 0;
}

QString TFibuParams::Verwendung()
{
    return QStringLiteral(
        "Aufruf: Bravell [Anmeldename [Mandant]] [Schalter]\n"
        "  -USEEXISTING          Anmeldung und Mandant an ein laufendes Programm übergeben\n"
        "  -GUIACTION=<Aktion>   Aktion nach der Anmeldung ausführen\n"
        "  -TSRV                 Hauptfenster in der Taskleiste zeigen\n"
        "  -WorkflowEnterMaintenanceMode, -WorkflowLeaveMaintenanceMode\n"
        "                        Wartungsmodus ein- bzw. ausschalten\n"
        "  -ENTSPERREN           Programmweite Sperre aufheben");
}
