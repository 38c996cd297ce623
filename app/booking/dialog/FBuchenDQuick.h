#pragma once
// What the booking dialog asks of windows and modules that come with other parts of the program:
// the quick creation of an account and the fixed-asset entry. Unset, nothing is created or
// entered, and the dialog says so where the bookkeeper asked for it.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

struct TBuchenDAnschluesse {
    // The quick address form ("Adresse Quick") for a customer or vendor, or the general-ledger
    // account form ("Sachkonto"), in new mode: the new account's number, empty when cancelled.
    std::function<QString(TKontoart art, QWidget* feld)> KontoAnlegenQuick;
    // The fixed-asset module: whether its entry applies to a stored movement (the account ids of
    // the asset accounts, each followed by ","), and the entry itself, new or changing the
    // movement's asset.
    std::function<bool(TBaseKontoBewegung& kb, const QString& afaKontoFilter)> AnlagegutAnwendbar;
    std::function<void(TBaseKontoBewegung& kb, bool aendern)> AnlagegutErfassen;
};
TBuchenDAnschluesse& BuchenDAnschluesse();
