#pragma once
// The service menu's one-off corrections of the VAT data of postings: VAT-return accounts and
// details of main and tax postings, VAT rates of journal lines, VAT and EU sales-list periods and
// VAT ids. They repair what older versions and imports wrote; each runs on the open client.

#include <QtCore/QString>

namespace InternMwst {

// The tools, as the menu entries call them.
void UVAKontoBereinigen();
void MwstProzentAusBetrag();
void SteuerfreiOhneMwst();
void UIDNRAusStamm();
void MwstPeriodeImFalschenBJ();
void UEOhneVEBeiSplit();
void HauptUndSteuerbuchungInUVA();
void MwstSammelkontoAktualisieren();
void US5BeiVorsteuer();
void VereinnahmtesEntgeltNichtAufUVA();
void UIDPeriodeKorrigieren();
void Mwst80Auf77();

// The EU sales-list period of a VAT period (year * 100 + month): the quarter's first month.
int32_t UIDPeriodeZu(int32_t mwstPeriode);

// Puts the tools behind their entries of the main window's service menu.
void Installieren();

} // namespace InternMwst
