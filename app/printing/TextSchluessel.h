#pragma once
// The credentials the program keeps in fields of a client's records (the tax office's
// FinanzOnline ids and PIN, the survey portal's user and password, an address's PDF password).
// They are stored in the installation's encrypted store (DTresor: AES-256-GCM with the key of the
// installation, the field holding only a reference). Values of earlier versions, scrambled with
// a key triple, are still read, and written anew in the store when next saved or by the one-time
// migration (ZugangsdatenUebernehmen); nothing is scrambled any more.

#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DTresor.h"

#include <QtCore/QString>

#include <cstdint>

namespace ListenDruck {

// The scrambler of earlier versions, for reading what they stored.
QString EntschluesseleText(const QString& text, int32_t startKey, int32_t multiplier, int32_t addend);

// The credentials of one area (the settings section earlier versions kept their key triple in:
// "FinanzOnline", "LSE", "AdressePDF").
struct TTextSchluessel {
    QString Bereich;
    // The key triple of earlier versions (settings keys "SchluesselStart", "SchluesselMult",
    // "SchluesselAdd" of the section), only to read their values.
    int32_t Start = 0, Mult = 0, Add = 0;
    static TTextSchluessel Lesen(const char* abschnitt);

    // A stored value in clear: a reference read from the store, a value of an earlier version
    // descrambled.
    QString Entschluesseln(const QString& gespeichert) const;
    // The clear value for a window: empty when this installation cannot read it (it is typed anew).
    QString Anzeige(const QString& gespeichert) const;
    // The text for the field: the clear value stored in the store (empty stays empty).
    QString Verschluesseln(const QString& klar) const { return DTresor::Speichern(Bereich, klar.trimmed()); }
    // The text for the field when klar is saved: the stored one while it holds the same (moved
    // into the store when it was still scrambled), else a new entry.
    QString Aendern(const QString& klar, const QString& gespeichert) const;
    // A value of an earlier version, still scrambled.
    static bool Veraltet(const QString& gespeichert) { return !gespeichert.trimmed().isEmpty() && !DTresor::IstVerweis(gespeichert.trimmed()); }

    // The longest clear text the dialogs take for a stored field of that width.
    static constexpr int KlarLaenge(int gespeichertBreite) { return gespeichertBreite / 4 * 3; }
    // A stored secret is shown as one "*" per character; a field still showing only "*" over a
    // stored secret was left untouched and stands for that secret.
    QString Maske(const QString& gespeichert) const { return QString(Anzeige(gespeichert).size(), u'*'); }
    static bool Unberuehrt(const QString& feld, const QString& gespeichert)
    {
        return !gespeichert.trimmed().isEmpty() && !feld.isEmpty() && feld.count(u'*') == feld.size();
    }
    // The secret in clear: the stored one while the mask is untouched, else what was typed.
    QString Klartext(const QString& feld, const QString& gespeichert) const
    {
        return Unberuehrt(feld, gespeichert) ? Entschluesseln(gespeichert) : feld;
    }
    // The value to store: the stored one while the mask is untouched (moved into the store when
    // it was still scrambled), else what was typed.
    QString Neu(const QString& feld, const QString& gespeichert) const
    {
        if (!Unberuehrt(feld, gespeichert))
            return Verschluesseln(feld);
        return Veraltet(gespeichert) ? Verschluesseln(Entschluesseln(gespeichert)) : gespeichert.trimmed();
    }
};
// The statistics portal's user and password stored with the home tax office: section "LSE".
TTextSchluessel LSESchluessel();
// The PDF password of an address.
TTextSchluessel AdressePDFSchluessel();

} // namespace ListenDruck
