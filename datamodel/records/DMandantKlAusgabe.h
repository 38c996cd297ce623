#pragma once
// How documents of a list go out in mass sending and batch printing: named output media and the
// output settings at four levels of detail (list, list and medium, address, contact person),
// where a more specific setting is laid over a more general one; and the text data of a
// payment-run line.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TDDEnum;

class TAusgabemedium : public TBaseAusgabemedium {
    QK_OBJECT(TAusgabemedium, TBaseAusgabemedium, TRecordClassInfo)
public:
    // Gives a new medium the code after the highest one: reserved media 1 to 99, others from 100.
    void InitCode(bool reserviert);
    QString IdText() override;
};

class TAusgabe : public TBaseAusgabe {
    QK_OBJECT(TAusgabe, TBaseAusgabe, TRecordClassInfo)
public:
    TDDEnum* LDruckmedium();
    void SDruckmedium(TDDEnum* value);
    // Also copies the medium's code (none clears both).
    void SAusgabemedium(TBaseAusgabemedium* value);

    // 10 the list, 20 list and medium, 30 an address, 40 an address and an active contact
    // person, 0 an address with an inactive contact person.
    int GetLevel() const;
    // Index 1 the first-page tray, any other the following-page tray, by name on the printer.
    QString LSchachtBez(int index);
    void SSchachtBez(int index, const QString& name);
    // Takes over from s what its level decides.
    void OverlayWith(TAusgabe* s);

    QString IdText() override;
};

class TZahlungsZeileDaten : public TBaseZahlungsZeileDaten {
    QK_OBJECT(TZahlungsZeileDaten, TBaseZahlungsZeileDaten, TRecordClassInfo)
};
