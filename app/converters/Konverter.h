#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
// The converters of the special import, each registered with the creator registry at start.

class TBaseVtlImportConverter;

namespace Konverter {
void VeltaraRegistrieren();
void VeltaraGruppierenRegistrieren();
void DatevExtfRegistrieren();
void DatevKneRegistrieren();
void As400Registrieren();
void KassaRegistrieren();
void DatevFormatRegistrieren();
void RzaRegistrieren();
void VeltaraBelegartRegistrieren();
void SwsLohnRegistrieren();
void BmdRegistrieren();
// SWS takeover
void SwsRegistrieren();
// The generic CSV interface and the RZL interfaces.
void CsvRegistrieren();
void RzlRegistrieren();
// The payment-provider payout and card-settlement interfaces.
void ZahlungsanbieterRegistrieren();
void HobexRegistrieren();
// IGEL takeover
void IgelRegistrieren();
// Small upstream-system converters: the cash book in tab-separated text.
void RaikaRegistrieren();
// The hotel system's XML export
void HogastRegistrieren();
// The HS Finanzwesen DF2, JetFIBU, SWS/SBS payroll (cost split) and SAP interfaces.
void Df2Registrieren();
void JetfibuRegistrieren();
void LohnKoresplitRegistrieren();
void SapRegistrieren();
// DPW payroll
void DpwRegistrieren();
void DpwLohnRegistrieren();
// The ACOSY interface and its cash-register variant
void AcosyRegistrieren();
// The S8 AS400 master-data and booking files, the ACL lists and the BMD fixed-asset lists.
void S8As400Registrieren();
void AclRegistrieren();
void BmdAfaRegistrieren();
// Upstream systems II: rental, hotel, merchandise and bank-statement interfaces.
void EasyRentRegistrieren();
void BeskoRegistrieren();
void FeratelRegistrieren();
void BuerowareRegistrieren();
void JtlRegistrieren();
void ElegRegistrieren();
void MgmRegistrieren();
void TomasRegistrieren();
void AduloRegistrieren();
// The LGL and Lexware split journals
void LglRegistrieren();
void LexwareRegistrieren();
// The forwarding software's addresses and invoices, the workshop software's vouchers
void WinSpedRegistrieren();
void WerbasRegistrieren();
// The Abacus booking export
void AbacusRegistrieren();
// DATEV EXTF bookings with the julitec CRM's contacts
void JulitecRegistrieren();
// The billing items with their collection runs
void ValueMasterRegistrieren();
// The headerless booking and customer files with total-line groups
void AgpRegistrieren();
// The configured-column booking files of the hotel and the logistics system
void MontanaRegistrieren();
void CargosoftRegistrieren();
// The hotel and business systems' customer and booking files
void ProtelRegistrieren();
void ProSysRegistrieren();
// The dealer system's fixed-width customer and booking files
void DcmRegistrieren();
// The grouping converter's merge of a booking file into tmpOrdner's "Journal.txt" (".csv" for a
// ";"-separated input); answers the file written.
QString VeltaraGruppieren(const QString& journal, const QString& tmpOrdner);
// The service menu's commands of the transit account 9999.
void TransitkontoBefehleRegistrieren();
// The service menu's VAT repairs of converted bookings.
void SteuerKorrekturBefehleRegistrieren();
// The BMD NTCS booking export
void BmdNtcsRegistrieren();
// RZL's audit-data export: journal, account list and tax file
void RzlGdpduRegistrieren();
// SWS's asset master file and depreciation journal
void SwsAfaRegistrieren();
// RZL's open-item list, and the RZL and BMD balance-list checks
void RzlOpRegistrieren();
void SaldoCheckRegistrieren();
// The RZL and IGEL open-item settlements through the clearing dialog
void OpAusgleichRegistrieren();
// The booking exports with accounts by booking code, and the hotel software's guests and journal
void BraskoPelumaRegistrieren();
void TrelvinRegistrieren();
// The futura invoice export, customer and vendor invoices, each also by credit purchase
void FuturaRegistrieren();
// The tourism software's journal export
void BewotecRegistrieren();
// Lunet's business partners and bookings
void LunetRegistrieren();
// Kalvorn's booking file
void KalvornRegistrieren();
// WinTOP's card settlements as invoices or payments
void WinTopRegistrieren();
// Turista's customers, vendors and bookings
void TuristaRegistrieren();
// The direct-debit customers a "BMD Schnittstelle" converter's master-data conversion found.
QSet<QString> BmdEinzugsKunden(TBaseVtlImportConverter& k);
// Every converter and importer kind, in the order the dialog lists them.
void AlleRegistrieren();
} // namespace Konverter
