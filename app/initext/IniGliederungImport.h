#pragma once
// Structure keys and structure assignments of the ini text import: the key file builds the
// trees of the classic report structures from level codes (roots 10 and 11, keys 1 to 9), each
// structure head in one transaction, so that a failing line leaves the head as it was; the
// assignment files hang accounts (also by number patterns) and cost objects onto the keys that
// the key file numbered.

#include "app/initext/IniTextImport.h"

#include <functional>

namespace IniText {

// The key file: the number of rejected lines (each handed to ablehnen).
int GliederschluesselDateiImportieren(const TImportEinstellungen& e, const QString& tabelle, const QStringList& felder, int anzahl,
                                      const std::function<const QStringList&(int)>& zeile, const std::function<void(int)>& schritt,
                                      const std::function<void(int)>& ablehnen);

// One assignment line in its own transaction; true when at least one assignment was made.
bool GliederungImportieren(const TImportEinstellungen& e, const QString& tabelle, TTabellenTyp tt, const QStringList& felder,
                           int& zaehler, const QStringList& werte);

// "*" matches the rest, "?" any one character that exists, any other character itself; without
// "*" the number is exactly as long as the pattern.
bool PasstZuMuster(const QString& nummer, const QString& muster);
// "4*@B": the pattern before "@" and the account kinds the suffix selects (bit 0 balance sheet,
// bit 1 P&L; no or another suffix both).
void MusterArtTrennen(const QString& text, int& artMaske, QString& muster);

} // namespace IniText
