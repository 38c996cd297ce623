/*
 * Keeps one process-wide table from identity number to instance, so that Aufloesen hands out an
 * object only while Anmelden has it registered.
 */
#include "app/printing/ReportObjekte.h"

#include "base/values/Formula.h"

QHash<int32_t, TInstance>& TReportObjekte::Tabelle()
{
    static QHash<int32_t, TInstance> t;
    return t;
}

int32_t TReportObjekte::Anmelden(TInstance instance)
{
    if (!instance)
        return 0;
    const int32_t id = instance.Identity();
    // Registrations are not counted: a repeated one replaces the entry, and a single Abmelden
    // removes it.
    Tabelle().insert(id, instance);
    return id;
}

void TReportObjekte::Abmelden(TInstance instance)
{
    if (!instance)
        return;
    // The entry goes only if it still holds this very pointer; one registered since under the same
    // number stays.
    auto it = Tabelle().find(instance.Identity());
    if (it != Tabelle().end() && it->Ptr == instance.Ptr)
        Tabelle().erase(it);
}

TInstance TReportObjekte::Aufloesen(int32_t handle, const QString& funktion)
{
    if (handle == 0)
        return TInstance();
    auto it = Tabelle().constFind(handle);
    if (it == Tabelle().constEnd())
        throw EFormulaCalcError(
            QStringLiteral("%1: die Zahl %2 bezeichnet kein Objekt dieses Ausdrucks").arg(funktion).arg(handle),
            TPosInfo());
    return *it;
}

void TReportObjekte::Leeren() { Tabelle().clear(); }

int TReportObjekte::Anzahl() { return int(Tabelle().size()); }
