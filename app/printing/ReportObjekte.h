#pragma once
// Objects that print-form formulas hand around as integers: a formula reads an object property as
// the object's identity number, and the report functions turn that number back into the object
// only when the print run registered it here. An unknown number is an evaluation error, never a
// pointer taken on trust.

#include "base/values/TypInfo.h"

#include <QtCore/QHash>
#include <QtCore/QString>

class TReportObjekte {
public:
    // Makes the object known for the current run; returns its number (0 for none).
    static int32_t Anmelden(TInstance instance);
    static void Abmelden(TInstance instance);
    // The registered object of that number; none for 0; an unknown number raises
    // EFormulaCalcError naming the function.
    static TInstance Aufloesen(int32_t handle, const QString& funktion);
    // The object as T (records and plain objects); none for 0 or another class.
    template <class T>
    static T* Als(int32_t handle, const QString& funktion)
    {
        const TInstance inst = Aufloesen(handle, funktion);
        return dynamic_cast<T*>(inst.AsObject());
    }
    static void Leeren();
    static int Anzahl();

private:
    static QHash<int32_t, TInstance>& Tabelle();
};

// Registers an object for the lifetime of the guard.
class TReportObjektAnmeldung {
public:
    explicit TReportObjektAnmeldung(TInstance instance)
        : m_instance(instance)
    {
        TReportObjekte::Anmelden(instance);
    }
    ~TReportObjektAnmeldung() { TReportObjekte::Abmelden(m_instance); }
    TReportObjektAnmeldung(const TReportObjektAnmeldung&) = delete;
    TReportObjektAnmeldung& operator=(const TReportObjektAnmeldung&) = delete;

private:
    TInstance m_instance;
};
