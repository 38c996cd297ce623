#pragma once
// The outward links of the in-house administration: the pages of the ticket system and the
// customer information (ini section "EV"), and the online module, a separately installed module
// whose public functions the window calls through the action manager.

#include <QtCore/QString>

namespace EvOnline {

// The online module registered its functions: only then are "Online" and "Sync" offered.
bool ModulDa();
// The product code "Online LOG" sends for a programme category.
QString LogCode(int kategorie);
// The link of the ini value (section "EV") with the account number in place of its "%s"; empty
// when none is set. Only http and https links are handed on.
QString Link(const QString& name, const QString& ktonr);
// The link as Link gives it; raises naming the ini value when none is set or it is refused.
QString LinkPflicht(const QString& name, const QString& ktonr);
// Hands a link to the desktop's browser; a missing or refused link is said.
void LinkOeffnen(const QString& name, const QString& ktonr);
// The module's result for one customer ("Update.txt") replaces the customer's lines of the
// collected upload file "KuCP.txt" in the folder: each line whose third tab field is the account
// number goes, the others stay, the update's lines follow; the old file stays as ".bak".
void KuCPErneuern(const QString& ordner, const QString& ktonr);
// "Sync": the module exports the customer into "Update.txt" (a leftover one is waited for, then
// deleted), the upload file is renewed and the upload command started.
void Synchronisieren(const QString& ktonr);

} // namespace EvOnline
