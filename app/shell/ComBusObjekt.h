#pragma once
// One object of the automation on a bus connection (a virtual object with its connection in
// fBus): offered at its path, taken back with everything below it. Never freed at the program's
// static end: the connection may be gone by then.

#include <QtDBus/QDBusConnection>

#include <memory>

template <class T>
class TComBusObjekt {
public:
    bool Anbieten(std::unique_ptr<T> neu, const QString& pfad, QDBusConnection::VirtualObjectRegisterOption art)
    {
        Zuruecknehmen();
        if (!neu->fBus.isConnected() || !neu->fBus.registerVirtualObject(pfad, neu.get(), art))
            return false;
        fPfad = pfad;
        fObjekt = neu.release();
        return true;
    }
    void Zuruecknehmen()
    {
        if (!fObjekt)
            return;
        fObjekt->fBus.unregisterObject(fPfad, QDBusConnection::UnregisterTree);
        delete fObjekt;
        fObjekt = nullptr;
    }
    T* Objekt() const { return fObjekt; }

private:
    T* fObjekt = nullptr;
    QString fPfad;
};
