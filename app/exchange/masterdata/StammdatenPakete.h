#pragma once
// The exchange packages with the merchandise system: the master-data exports (customers and
// vendors, customers, vendors: sub-signature "FBWW"; the complete accounting master data: "FIBU"),
// the import of its master-data package ("WWFB") and of its movement data, a selective package
// whose customers, vendors and cost accounting come first and whose journal then goes through the
// booking-file import, or a booking file itself; and the main menu's entries for them.

#include <QtCore/QString>

#include <vector>

class TRecordClassInfo;

namespace StammdatenPakete {

enum class TExport { KundenLieferanten, Kunden, Lieferanten, Fibu };

// The tables of an export, in the order the package carries them.
std::vector<const TRecordClassInfo*> ExportTabellen(TExport art);

// Writes the package of the export into datei. The client's "ExportFormat" decides its version:
// sub-version 1, else the older format of base version 5. subSignatur empty: the export's own.
void Exportiere(TExport art, const QString& datei, const QString& subSignatur = QString());
void ExportiereStammdatenKuLi(const QString& datei);
void ExportiereStammdatenKunden(const QString& datei);
void ExportiereStammdatenLieferanten(const QString& datei);
void ExportiereStammdatenFibu(const QString& datei);

// The master-data tables a package of the merchandise system may write.
bool StammdatenTabelle(const class TTable* table);
// Imports a complete package of sub-signature "WWFB"; false when it was not written.
bool ImportiereStammdaten(const QString& datei);

// Movement data: mode 0 decides by the name (".ZDS": a packed selective package, else a booking
// file), 1 a booking file, 2 a folder holding an unpacked package, which goes once imported. A
// package whose master data meet an error that cannot be recovered stays as it is and brings no
// journal; otherwise it becomes ".bak". quellOrdner: where the booking lines' documents are.
// True when no line was refused.
bool ImportiereBewegungsdaten(const QString& datei, int modus, const QString& quellOrdner = QString());

// The entries of the main menu "Extras > Export > Stammdaten" and "Extras > Import > Stammdaten >
// von Veltara-Vozi...": the file asked for, the run, its log.
void ExportMenue(TExport art);
void StammdatenImportieren();

} // namespace StammdatenPakete
