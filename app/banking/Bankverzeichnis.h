#pragma once
// The bank directory of the client: the national banks' public lists of bank codes and BICs
// read into the banks (so an IBAN finds its bank and BIC), and the merge of the Austrian banks
// that share a bank code, after which the standard bank list is imported again.
//
// The lists are the user's, as the national banks publish them, put into the standard import
// folder's "FBSTDDAT" under "Bank-AT.txt" (Austria) or "Bank-DE.txt" (Germany). Read are the
// fixed-width bank code file of the German central bank and every list with a heading line
// whose columns name the bank code ("Bankleitzahl", "BLZ") and the BIC ("BIC", "SWIFT-Code"),
// separated by ";", "," or tabs, in UTF-8 or Windows-1252.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace Bankverzeichnis {

struct TEintrag {
    QString blz, bic, name, strasse, plz, ort;
};

// The entries of a list text, one per bank code (the first entry with a BIC wins); fehler says
// why a text yields nothing.
std::vector<TEintrag> Lesen(const QByteArray& inhalt, QString& fehler);

struct TErgebnis {
    int neu = 0, ergaenzt = 0, unveraendert = 0;
};

// Puts the entries into the banks of the nation (by its code): a bank of the same bank code
// gets a missing or changed BIC and its missing name and address; a new bank gets the bank code
// as its code where that is free and a number (Austria), else the nation's next free code.
// Written in transactions of a few hundred banks; progress goes to the wait indication.
TErgebnis Importieren(const QString& nationCode, const std::vector<TEintrag>& eintraege);

// The standard list files of the installation by nation ISO code ("AT" -> ".../Bank-AT.txt"),
// found whatever the case of folder and name; empty when there is none.
QString StandardListe(const QString& isoCode);

// The merge of the Austrian banks by bank code: every reference (bank connections, tax offices,
// house banks, VAT refunds) points at the first bank of its nation and code, the banks left
// without reference are removed and the others numbered by their bank code.
void BankenZusammenfassen();

// The main menu's "Banken zusammenfassen...": asks, merges (only when the Austrian list is
// there to bring back what the merge removes) and imports the standard lists there are, and says
// what came in.
void BankenZusammenfassenBefehl();

void Installieren();
void Entfernen();

} // namespace Bankverzeichnis
