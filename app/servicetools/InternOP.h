#pragma once
// The open-item and currency repairs and searches of the service menu "Intern": one-off
// corrections of the open client's euro parts, automatic-euro markers, exchange-difference and
// down-payment signs, voucher numbers and payment terms, and two read-only comparisons of open
// items with account movements and balances. The menu is their only gate; none asks a right.

#include <QtCore/QString>

namespace InternOP {

// The report file of "EuroKorr": the file of the ini entry [Intern] "EuroKorrDatei", else
// "eurKorr.txt" in the client's export folder.
QString EuroKorrDatei();

void EuroKorr();
void OPAutoEuro();
void KursdiffUmkehren();
void AkontoVorzeichen();
void OPBBelegnummerAusKB();
void OPOhneNummer();
void OPSofortFaelligUpdate();
void OPNettotageKleinerSkontotage();
void OPKontoSuchen();
void OPKontobewSuchen();

// Registers the main window's commands of these tools by their entries' component names.
void Installieren();

} // namespace InternOP
