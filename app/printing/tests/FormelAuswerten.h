#pragma once
// A print-form formula evaluated through the standard library's chain (and a manager's own
// library put before it): its text, its number, or the message it failed with.

#include "app/printing/ListenDaten.h"

#include "base/values/Formula.h"

#include <QtCore/QString>

struct FormelErgebnis {
    bool fehler = false;
    QString text;
    long double zahl = 0;
    QString meldung;
};

inline FormelErgebnis formelAuswerten(const QString& formel, TLibrary* vorne = nullptr)
{
    InitDrucksystem();
    FormelErgebnis e;
    TFormula f;
    if (vorne)
        f.InsertLibrary(vorne);
    try {
        f.SetFormula(formel);
        f.Eval();
        TValue* v = f.Result();
        e.text = v->GetAsString();
        if (f.ResultType() == ftReal)
            e.zahl = static_cast<TValueFloat*>(v)->GetValue();
        else if (f.ResultType() == ftInteger)
            e.zahl = static_cast<TValueOrd*>(v)->GetValue();
    } catch (const Exception& ex) {
        e.fehler = true;
        e.meldung = ex.Message();
    }
    if (vorne)
        f.RemoveLibrary(vorne);
    return e;
}
