#pragma once
// The names by which formulas reference structure lines: every matchcode of a line with its
// "_ID" form and, for balance lines, its opening-value and change forms, each mapped to the
// line's formula identifier; and the translation of a formula from those names to identifiers.

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

class TEAGliederungEx;

struct TEAGldNamensEintrag {
    QString bezeichnung;   // what the name stands for, e.g. "Anfangswert von Kassa"
    QString identifier;    // the name as stored in formulas (GUID identifier and suffix)
    QString guid;          // the line's GUID
};
using TEAGldNamensliste = QHash<QString, TEAGldNamensEintrag>;

// The names of every living line below the root (root itself excluded), in tree order; a name
// used twice raises an error naming both lines.
TEAGldNamensliste EAGldNamensliste(TEAGliederungEx& root);

// The GUIDs of the lines computed from grenze on, children first: grenze, its parents and the
// lines after it; EAGldAbGrenze also takes a copy of one of them (its GUID ends with theirs).
QSet<QString> EAGldGUIDsAbGrenze(const TEAGliederungEx& grenze);
bool EAGldAbGrenze(const QSet<QString>& spaeter, const QString& guid);

// A formula of the line grenze may name only the lines computed before it: its descendants and
// the lines before it in its structure. Leaves out of the list every name of grenze itself, its
// parents and the lines after it, also where another structure carries a copy of them.
void EAGldNamenAbGrenzeEntfernen(TEAGldNamensliste& liste, const TEAGliederungEx& grenze);

// Replaces the names of the list in the formula by their identifiers, longest names first so
// that a name containing a shorter one stays intact; pieces shorter than 4 are never names.
QString EAGldNamenZuIdentifiern(const QString& formel, const TEAGldNamensliste& liste);
