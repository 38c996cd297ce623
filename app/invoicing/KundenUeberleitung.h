#pragma once
// The mirror of the maker's customers in the merchandise-management program: a stored customer
// and its contact persons go out through two export definitions of the client, each file as one
// TCP message; the marker file then tells the ticket-system synchronisation that customers changed.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace KundenUeberleitung {

constexpr quint16 Port = 11551;

// Only in the maker's own client: in-house mode "Qxr" and client number at most 1.
bool Aktiv();
// The message for one file: the body's length (big-endian), then the code text and the file
// content, each after its length (little-endian).
QByteArray Nachricht(int32_t code, const QByteArray& inhalt);
// Sends the file with the settings of the ini section ("File1", "File2"); a connection or write
// that fails raises with the reason, so that nothing is taken as sent that was not.
void DateiUebertragen(const QString& datei, const QString& abschnitt);
// Exports and sends the customer of that account number (empty: none) and writes the marker
// "EVKundenOTRS.txt" once everything went through; errors reach the caller prefixed "SendToVozi ".
void SendToVozi(const QString& ktonr);
// Writes "AnspDelete.txt" into the export folder: for every customer not marked deleted, each
// contact-person slot (every department, numbers 1 to 20) its address does not have, so that the
// other side can delete them. Answers the file written.
QString SendAlleKundenToVOZI();
// The main window's entries "ALLE aktiven Kunden in die VOZI überleiten" (after the question)
// and "mit OTRS Synchronisieren"; outside the maker's own client they say why nothing happens.
void AlleKundenUeberleiten();
void MitOTRSSynchronisieren();

} // namespace KundenUeberleitung
