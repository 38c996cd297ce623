/*
 * Holds German user texts as shared constants, some complete and some with a %1 that the caller
 * fills in through QString::arg.
 */
#pragma once
// Texts of the database inspector and of the lists of the data-model package.

#include <QtCore/QString>

inline const QString SKeineRecordKlasseFuerTabelleVerfuegbar = QStringLiteral("Keine Record-Klasse für Tabelle '%1' verfügbar!");
inline const QString SImOrdnerBefindetSichKeineDatenbank = QStringLiteral("Im Ordner '%1' befindet sich keine Datenbank.");
inline const QString SDatenbankAuswahl = QStringLiteral("Datenbank - Auswahl");
inline const QString SDieSystemdatenbankKannNurVomAdministratorInspiziertWerden =
    QStringLiteral("Die Systemdatenbank kann nur vom Administrator inspiziert werden");
inline const QString SAnmeldename = QStringLiteral("Anmeldename");
inline const QString SName = QStringLiteral("Name");
// The blanks on both sides belong to the text, which is meant to stand between two others.
inline const QString SFuer = QStringLiteral(" für ");
inline const QString SExistiertNichtMehrOderWurdeGeaendert = QStringLiteral("%1 existiert nicht mehr oder wurde geändert!");
inline const QString SDieUebersichtWirdAktualisiert = QStringLiteral("Die Übersicht wird aktualisiert.");
// Built from the two texts above, which must therefore stay defined before it. The %1 of the first
// part is still open in the result, so the caller fills it in here too.
inline const QString SBelegPosExistiertNichtMehrOderWurdeGeaendert =
    SExistiertNichtMehrOderWurdeGeaendert + QStringLiteral("\r\n") + SDieUebersichtWirdAktualisiert;
