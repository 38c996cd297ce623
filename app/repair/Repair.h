#pragma once
// The repair program: rolls an interrupted update of an installation back (the data files the
// update state recorded; the program files belong to the system's package manager and are never
// touched), restores update archives to their places or into another folder, and shows a message
// for a program that cannot show it itself.

#include <QtCore/QStringList>

struct TRepairParameter {
    QStringList Archive;       // each "ARCHIVE="
    QString Zielordner;        // "TO=", with a trailing separator
    QString ErsetzenProgramm;  // first positional argument: its folder holds the update state
    QString StartProgramm;     // second positional argument
    QStringList Argumente;     // the later positional arguments, each as its own argument
    QString Titel;             // "TITLE="
    QString Meldung;           // "MSG="
    QString WatchFile;         // "WATCHFILE="
    quint32 WatchPid = 0;      // "WATCHPID="
    QString EigenerPfad;
    bool Hilfe = false;
    bool SelbstReparatur = false;
};

// The command line (without the program path) read by its places; a "WATCHPID=" beyond 32 bits
// raises ERangeError. updateStatusDa: whether the own folder holds an update state (self repair).
TRepairParameter RepairParameterLesen(const QStringList& argumente, const QString& eigenerPfad, bool updateStatusDa);
// The help text naming the command line as it was started (program path first).
QString RepairHilfeText(const QString& eigenerPfad, const QStringList& kommandozeile);

// The archive variables ("Prog", ".", "Import", "Export", "Basis") for the installation folder
// (its "Prog" folder) or, with a target folder, inside that folder.
void RepairVariablenSetzen(const QString& progOrdner, const QString& zielordner);
// Job 1: rolls the update state of the folder back when it is not fine; true when it repaired.
// Errors raise with their text (a file in use gets the hint that a restart may free it).
bool RepairOrdnerReparieren(const QString& ordner);
// Job 2: every file of the archive back to its place, or below the target folder.
void RepairArchivWiederherstellen(const QString& archiv, const QString& zielordner);
// The whole run; the program's exit code is always 0.
void RepairAusfuehren(const TRepairParameter& p);
